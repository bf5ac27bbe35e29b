/*
 * Paints each row's label and name as white text at fixed offsets, with a coloured fill when the
 * row is selected. Only the name is editable, in a validated line edit. The editor carries its
 * model index as a property. On each editingFinished, commitAndCloseEditor uses that index to
 * write the text back through setModelData, which stores it under NameRole and then emits
 * sigCurrentIndex. setEditorData emits sigSetModeName with the name about to be edited.
 */
#include "spinboxdelegate.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "logging.h"

SpinBoxDelegate::SpinBoxDelegate(QObject *parent) : QItemDelegate(parent)
{
}

void SpinBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    // The selection fill appears only when the view asks for selected decoration. The text is
    // drawn the same way either way.
    if (option.showDecorationSelected && (option.state & QStyle::State_Selected))
        painter->fillRect(option.rect, QColor(0, 156, 190));
    const QFont font(QStringLiteral("Microsoft YaHei UI"), 10);
    painter->setFont(font);
    painter->setPen(Qt::white);
    // Both baselines sit 20 pixels below the row top. The label starts 5 pixels and the name 30
    // pixels from the row's left edge.
    painter->drawText(QPoint(option.rect.left() + 5, option.rect.top() + 20), index.data(LabelRole).toString());
    painter->setFont(font);
    painter->drawText(QPoint(option.rect.left() + 30, option.rect.top() + 20), index.data(NameRole).toString());
    painter->restore();
}

QWidget *SpinBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    Q_UNUSED(option)
    qCDebug(lcRack) << "SpinBoxDelegate::createEditor";
    auto *editor = new QLineEdit(parent);
    // Stored on the editor because commitAndCloseEditor only learns the editor, through sender(),
    // and needs the row to write to.
    editor->setProperty("index", QVariant::fromValue(index));
    editor->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid rgb(255,255,255);"
                                         "                      background-color: rgb(0, 0, 0);"
                                         "                      color: rgb(255, 255, 255);"
                                         "                      border-radius:3px;}"));
    // The validator refuses any keystroke that would take the text outside the pattern. Because it
    // is parented to the editor, it is freed along with it.
    editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(namePattern())), editor));
    return editor;
}

void SpinBoxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line) {
        QItemDelegate::setEditorData(editor, index);
        return;
    }
    const QString text = index.data(NameRole).toString();
    line->setText(text);
    qCDebug(lcRack) << "SpinBoxDelegate::setEditorData" << text;
    auto *self = const_cast<SpinBoxDelegate *>(this);
    emit self->sigSetModeName(text);
    // QLineEdit emits editingFinished on Return or on losing focus. Each time, the text is written
    // back through commitAndCloseEditor.
    connect(line, &QLineEdit::editingFinished, self, &SpinBoxDelegate::commitAndCloseEditor);
}

void SpinBoxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    qCDebug(lcRack) << "SpinBoxDelegate::setModelData";
    // An editor that is not a line edit falls back to the base class handling.
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        const QString text = line->text();
        qCDebug(lcRack) << "SpinBoxDelegate::setModelData" << text << index << model;
        model->setData(index, text, NameRole);
        qCDebug(lcRack) << "SpinBoxDelegate::setModelData stored" << text << index;
        // Emitted only after the model holds the new name, so listeners read the stored value.
        emit const_cast<SpinBoxDelegate *>(this)->sigCurrentIndex(index);
    } else {
        QItemDelegate::setModelData(editor, model, index);
    }
    qCDebug(lcRack) << "SpinBoxDelegate::setModelData done";
}

void SpinBoxDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    Q_UNUSED(index)
    editor->setGeometry(option.rect);
}

void SpinBoxDelegate::commitAndCloseEditor()
{
    qCDebug(lcRack) << "SpinBoxDelegate::commitAndCloseEditor";
    auto *editor = qobject_cast<QLineEdit *>(sender());
    if (!editor)
        return;
    // The index comes from the property set in createEditor.
    const QModelIndex index = editor->property("index").value<QModelIndex>();
    qCDebug(lcRack) << "SpinBoxDelegate::commitAndCloseEditor" << index.model();
    // An index that outlived its model has none: nothing to store into.
    if (!index.isValid())
        return;
    // setModelData is const and takes a mutable model, hence the cast on the index's model.
    setModelData(editor, const_cast<QAbstractItemModel *>(index.model()), index);
}
