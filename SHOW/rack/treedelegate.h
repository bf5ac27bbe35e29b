#ifndef TREEDELEGATE_H
#define TREEDELEGATE_H

#include <QFont>
#include <QFontMetricsF>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

#include "devicetable.h"

// Where the rack's row painter draws, for a row rectangle with edges L, T,
// R, B included (R = L + width - 1). Pure, so that tests need no screen.
namespace TreeRowLayout {

enum class Kind { Group, Device, EmptyGroup };

// A group row is "Main Rack" (ID 0) or a row with children; a device row has
// a parent; what is left is a device link without devices.
Kind kindOf(int id, bool hasChildren, bool hasParent);
// Group bar: from the view's left edge to R - L.
QRect groupBar(const QRect &row);
QRect arrowSquare(const QRect &row);
// Device background: from the view's left edge under the indentation to
// R - L + 20, the row's right edge for a child indented by 20 pixels.
QRect deviceBackground(const QRect &row);
QRect iconSquare(const QRect &background);
QRect statusSquare(const QRect &background, const QRect &row);
// The arrow area a release is looked at in: x from R - 29 up to R - 10.
bool inArrowArea(const QRect &row, const QPoint &point);
// The status image of a device state; empty for a state without one.
QString statusImage(int state);
QString arrowImage(bool expanded);
// A name as a device reports it keeps the zero bytes of its field.
QString shownName(QString name);

// A device row's texts as drawn: the title on the upper line, the name and
// the port on the lower one, all left of the status image and each elided to
// its box (the port from the left, since its end tells ports apart).
struct DeviceTexts
{
    QRect titleBox;
    QRect nameBox;
    QRect addressBox;
    QString title;
    QString name;
    QString address;
};
DeviceTexts deviceTexts(const QRect &row, const QFontMetricsF &metrics, const QString &title, const QString &name,
                        const QString &address);
// `font`, made smaller until two of its lines fit a row of `rowHeight`.
QFont deviceFont(const QFont &font, int rowHeight);
// A group's name, elided so that it ends left of the arrow.
QString groupName(const QRect &row, const QFontMetricsF &metrics, const QString &name);
// Text on the selected row's light grey is dark, elsewhere white.
QColor textColour(bool selected);

} // namespace TreeRowLayout

// Paints every row of the rack tree from its STR_TREE_VIEW_INFO: a dark bar
// for a group, a two-line entry with a status image for a device. It uses
// none of the standard item painting.
class TreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // One byte per top-level row: 1 when the row was last drawn collapsed.
    // Reads outside give 0, writes outside do nothing.
    class RowFlags
    {
    public:
        static constexpr int size() { return 1 + DeviceLimits::LinkGroups; }
        quint8 at(int row) const { return row >= 0 && row < size() ? m_flags[row] : 0; }
        void set(int row, quint8 value)
        {
            if (row >= 0 && row < size())
                m_flags[row] = value;
        }
        void clear()
        {
            for (quint8 &flag : m_flags)
                flag = 0;
        }

    private:
        quint8 m_flags[1 + DeviceLimits::LinkGroups] = {};
    };
    static RowFlags collapsedRows;

    explicit TreeDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void sigCollapse(QModelIndex index);
    void sigExpand(QModelIndex index);
};

#endif // TREEDELEGATE_H
