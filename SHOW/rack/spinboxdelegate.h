#ifndef SPINBOXDELEGATE_H
#define SPINBOXDELEGATE_H

#include <QItemDelegate>
#include <QModelIndex>

// Rows of two texts, a label (Qt::UserRole) and a name (Qt::UserRole + 1),
// painted on one line; the name is edited in a line edit that takes at most
// 20 letters, digits, "_", "+" and "-".
class SpinBoxDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    static constexpr int LabelRole = Qt::UserRole;
    static constexpr int NameRole = Qt::UserRole + 1;
    // The names the editor accepts.
    static const char *namePattern() { return "^[0-9a-zA-Z_+-]{0,20}$"; }

    explicit SpinBoxDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    void sigCurrentIndex(QModelIndex);
    void sigSetModeName(QString name);

private slots:
    // Stores the name on every finished edit; the view closes the editor.
    void commitAndCloseEditor();
};

#endif // SPINBOXDELEGATE_H
