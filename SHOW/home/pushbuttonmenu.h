#ifndef PUSHBUTTONMENU_H
#define PUSHBUTTONMENU_H

#include <QIcon>
#include <QList>
#include <QPushButton>
#include <QRect>
#include <QToolButton>

class QAction;

namespace MenuTrigger {
// Whether a press of button opens a menu button's list: trigger 0 the left
// button only, 1 the right button only (the initial setting), any other
// value every button.
bool opens(int triggerButton, Qt::MouseButton button);
} // namespace MenuTrigger

// A push button whose list of entry buttons pops up below it on a press of
// the trigger button inside the trigger rectangle. The owner fills the list
// in its slot for signalRequestMenu(), which comes just before the list is
// read; the entries stay with the button between pop-ups.
class PushButtonMenu : public QPushButton
{
    Q_OBJECT

public:
    explicit PushButtonMenu(QWidget *parent = nullptr);
    ~PushButtonMenu() override;

    int addItem(const QString &text, bool checked, bool checkable);
    void clearItems();
    void setTriggerRect(const QRect &rect);
    void setTriggerButton(int button);
    void enableAutoClear();
    void disableAutoClear();

signals:
    void signalRequestMenu();
    void signalMenuClicked(int index, const QString &text, bool checked);

public slots:
    void OnShowMenu();
    void OnMenuClicked(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QList<QPushButton *> items;
    QRect triggerRect;
    bool autoClear = false;
    int triggerButton = 1;
};

// A tool button with a frameless drop-down menu of actions, opened by a press
// of the trigger button anywhere on it. A null entry is a separator.
class NPushButtonExtend : public QToolButton
{
    Q_OBJECT

public:
    explicit NPushButtonExtend(QWidget *parent = nullptr);
    ~NPushButtonExtend() override;

    int addItem(const QString &text, bool checked, bool checkable);
    int addItem(const QIcon &icon, const QString &text, bool checked, bool checkable);
    void addSeparator();
    QAction *itemByText(const QString &text) const;
    QAction *itemAt(int index) const;
    void setItemText(int index, const QString &text);
    void clearItems();
    // Only reported in the log: the menu opens wherever the press lands.
    void setTriggerRect(const QRect &rect);
    void setTriggerButton(int button);
    void enableAutoClear();
    void disableAutoClear();

signals:
    void signalRequestMenu();
    void signalMenuClicked(int index, const QString &text, bool checked);

public slots:
    void OnShowMenu();
    void OnMenuClicked(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QList<QAction *> items;
    QRect triggerRect;
    bool autoClear = false;
    int triggerButton = 1;
};

#endif // PUSHBUTTONMENU_H
