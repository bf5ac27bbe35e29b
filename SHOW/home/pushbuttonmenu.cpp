/*
 * Two buttons that open a pop-up list below themselves on a chosen mouse button; MenuTrigger
 * decides which button that is. PushButtonMenu keeps hidden child push buttons; for each pop-up it
 * moves them into a container inside a QMenu, then takes them back. NPushButtonExtend keeps
 * QActions, with null entries as separators, and adds them to a fresh styled QMenu. In both, an
 * entry's index is its place in the list, and a click emits signalMenuClicked with that index, the
 * text and the checked state. With auto-clear on, the list is emptied before each pop-up, and
 * signalRequestMenu lets receivers fill it again.
 */
#include "pushbuttonmenu.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <memory>

#include "logging.h"
#include "pointerhit.h"

bool MenuTrigger::opens(int triggerButton, Qt::MouseButton button)
{
    switch (triggerButton) {
    case 0:
        // Setting 0 opens on the left button, 1 on the right, and any other setting on every
        // button.
        return button == Qt::LeftButton;
    case 1:
        return button == Qt::RightButton;
    default:
        return true;
    }
}

namespace {
// Where a menu button's list pops up: just below the button.
QPoint belowButton(const QWidget *button)
{
    return button->mapToGlobal(QPoint(0, 0)) + QPoint(0, button->height());
}
} // namespace

PushButtonMenu::PushButtonMenu(QWidget *parent)
    : QPushButton(parent)
{
    qCDebug(lcPages) << "测试控件PushButtonMenu1";
    // Taken from the size at construction and not updated on resize; setTriggerRect replaces it.
    triggerRect = QRect(0, 0, width(), height());
    qCDebug(lcPages) << "测试控件PushButtonMenu2";
}

PushButtonMenu::~PushButtonMenu()
{
    qCDebug(lcPages) << "测试控件PushButtonMenu1";
    clearItems();
    qCDebug(lcPages) << "测试控件PushButtonMenu2";
}

int PushButtonMenu::addItem(const QString &text, bool checked, bool checkable)
{
    auto *button = new QPushButton(text, this);
    // Entries show only in the pop-up, never on the button itself.
    button->hide();
    connect(button, &QPushButton::clicked, this, &PushButtonMenu::OnMenuClicked);
    if (checkable) {
        button->setCheckable(true);
        button->setChecked(checked);
    }
    items.append(button);
    // The returned index is what signalMenuClicked reports for this entry until the list is
    // cleared.
    return items.size() - 1;
}

void PushButtonMenu::clearItems()
{
    for (QPushButton *item : qAsConst(items))
        item->deleteLater();
    items.clear();
}

void PushButtonMenu::setTriggerRect(const QRect &rect)
{
    triggerRect = rect;
}

void PushButtonMenu::setTriggerButton(int button)
{
    triggerButton = button;
}

void PushButtonMenu::enableAutoClear()
{
    autoClear = true;
}

void PushButtonMenu::disableAutoClear()
{
    autoClear = false;
}

void PushButtonMenu::mousePressEvent(QMouseEvent *event)
{
    qCDebug(lcPages) << "测试按下按钮mousePressEvent";
    if (!MenuTrigger::opens(triggerButton, event->button())) {
        // Other mouse buttons get the ordinary push-button handling.
        QPushButton::mousePressEvent(event);
        return;
    }
    const bool inside = triggerRect.contains(PointerHit::rounded(event->localPos()));
    qCDebug(lcPages) << "测试按下按钮mousePressEvent1" << inside;
    if (!inside) {
        // Presses outside triggerRect are ordinary presses too.
        QPushButton::mousePressEvent(event);
        return;
    }
    qCDebug(lcPages) << "测试按下按钮mousePressEvent1" << inside;
    // The pop-up opens from the event loop once this handler has returned; the press itself is not
    // passed to QPushButton.
    QTimer::singleShot(1, this, &PushButtonMenu::OnShowMenu);
}

void PushButtonMenu::OnShowMenu()
{
    if (autoClear)
        clearItems();
    // Receivers connected directly run here and may call addItem, so the list is checked for
    // entries only afterwards.
    emit signalRequestMenu();
    qCDebug(lcPages) << "测试按下按钮" << items.size();

    auto container = std::make_unique<QWidget>();
    container->setStyleSheet(QStringLiteral("QWidget{background-color: red;border:1px solid green;}"
                                            "                                "
                                            "QPushButton:hover{background-color: yellow;}"));
    qCDebug(lcPages) << "测试按下按钮";
    auto *layout = new QVBoxLayout(container.get());
    qCDebug(lcPages) << "测试按下按钮";
    // With no entries, the unique_ptr destroys the unused container and no menu appears.
    if (items.isEmpty())
        return;
    qCDebug(lcPages) << "测试按下按钮" << items.size() << container.get();

    // exec runs a nested event loop; if the button is destroyed meanwhile, self turns null and
    // none of its members is touched afterwards.
    QPointer<PushButtonMenu> self(this);
    QPointer<QMenu> menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("push_button_extend_meu_obj_name"));
    // The layout sits on the container first, so that an entry is never shown
    // on the button while it moves over.
    for (QPushButton *item : qAsConst(items)) {
        layout->addWidget(item);
        item->show();
    }
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *action = new QWidgetAction(menu);
    // The action owns the container from here, and the menu the action.
    action->setDefaultWidget(container.release());
    menu->addAction(action);
    menu->move(belowButton(this));
    // Blocks until the menu closes; an entry's click is handled during this call.
    menu->exec();
    if (!self)
        return;
    // The entries outlive the container that held them in the pop-up.
    for (QPushButton *item : qAsConst(items)) {
        item->setParent(this);
        item->hide();
    }
    // Deleting the menu also deletes the action and the now-empty container; the entries are
    // already back on the button.
    delete menu;
}

void PushButtonMenu::OnMenuClicked(bool checked)
{
    auto *item = qobject_cast<QPushButton *>(sender());
    // A sender no longer in the list, for example after clearItems, gives -1 and is ignored.
    const int index = item ? items.indexOf(item) : -1;
    if (index < 0)
        return;
    emit signalMenuClicked(index, item->text(), checked);
}

NPushButtonExtend::NPushButtonExtend(QWidget *parent)
    : QToolButton(parent)
    , triggerRect(0, 0, width(), height())
{
}

NPushButtonExtend::~NPushButtonExtend()
{
    clearItems();
}

int NPushButtonExtend::addItem(const QString &text, bool checked, bool checkable)
{
    return addItem(QIcon(), text, checked, checkable);
}

int NPushButtonExtend::addItem(const QIcon &icon, const QString &text, bool checked, bool checkable)
{
    auto *action = new QAction(icon, text, this);
    connect(action, &QAction::triggered, this, &NPushButtonExtend::OnMenuClicked);
    if (checkable) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
    items.append(action);
    return items.size() - 1;
}

void NPushButtonExtend::addSeparator()
{
    // A separator takes an index like an entry, so the indices of later entries count it.
    items.append(nullptr);
}

QAction *NPushButtonExtend::itemByText(const QString &text) const
{
    for (QAction *item : items) {
        if (item && item->text() == text)
            return item;
    }
    return nullptr;
}

QAction *NPushButtonExtend::itemAt(int index) const
{
    // An index out of range gives null, as a separator's slot does.
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

void NPushButtonExtend::setItemText(int index, const QString &text)
{
    // Separators and bad indices are skipped without notice.
    if (QAction *item = itemAt(index))
        item->setText(text);
}

void NPushButtonExtend::clearItems()
{
    for (QAction *item : qAsConst(items)) {
        // Null separator slots have nothing to delete.
        if (item)
            item->deleteLater();
    }
    items.clear();
}

void NPushButtonExtend::setTriggerRect(const QRect &rect)
{
    triggerRect = rect;
}

void NPushButtonExtend::setTriggerButton(int button)
{
    triggerButton = button;
}

void NPushButtonExtend::enableAutoClear()
{
    autoClear = true;
}

void NPushButtonExtend::disableAutoClear()
{
    autoClear = false;
}

void NPushButtonExtend::mousePressEvent(QMouseEvent *event)
{
    if (!MenuTrigger::opens(triggerButton, event->button())) {
        QToolButton::mousePressEvent(event);
        return;
    }
    const bool inside = triggerRect.contains(PointerHit::rounded(event->localPos()));
    qCDebug(lcPages) << "测试按下按钮" << inside;
    qCDebug(lcPages) << "测试按下按钮" << inside;
    // The pop-up opens from the event loop once this handler has returned; the press is not passed
    // to QToolButton.
    QTimer::singleShot(1, this, &NPushButtonExtend::OnShowMenu);
}

void NPushButtonExtend::OnShowMenu()
{
    if (autoClear)
        clearItems();
    emit signalRequestMenu();
    qCDebug(lcPages) << "测试按下按钮" << items.size();
    if (items.isEmpty())
        return;

    QPointer<QMenu> menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("n_push_button_extend_meu_obj_name"));
    for (QAction *item : qAsConst(items)) {
        if (item)
            menu->addAction(item);
        else
            menu->addSeparator();
    }
    // Frameless and translucent, so only the rounded, bordered body drawn by the style sheet
    // shows.
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setStyleSheet(QStringLiteral("QMenu {  background-color: rgb(0, 0, 0);  border:2px solid rgb(255, 255, 255);"
                                       "  color:rgb(255,255,255);  border-radius:5px;}"
                                       "QMenu::item:hover {  background-color: rgb(50, 113, 174);"
                                       "  color:rgb(255,255,255);}"
                                       "QMenu::item:selected {  background-color: rgb(50, 113, 174);"
                                       "  color:rgb(0,0,0);}"));
    // Blocks until the menu closes; the triggered action is handled during this call.
    menu->exec(belowButton(this));
    // The actions survive this: they are children of the button, and QMenu::addAction does not
    // take ownership of them.
    delete menu;
}

void NPushButtonExtend::OnMenuClicked(bool checked)
{
    auto *item = qobject_cast<QAction *>(sender());
    const int index = item ? items.indexOf(item) : -1;
    if (index < 0)
        return;
    emit signalMenuClicked(index, item->text(), checked);
}
