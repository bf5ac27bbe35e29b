/*
 * Paints the rows of DTreeView in three styles chosen by kindOf: group bars with an expand arrow,
 * device rows with icon, names, address and a status lamp, and empty-group bars. The TreeRowLayout
 * helpers hold the geometry and image choices without painting. When paint draws a group it
 * records whether that row is collapsed in the static collapsedRows. On a mouse release inside the
 * arrow area, editorEvent reads that record and emits sigExpand or sigCollapse.
 */
#include "treedelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "dtreeview.h"
#include "pointerhit.h"

namespace TreeRowLayout {

Kind kindOf(int id, bool hasChildren, bool hasParent)
{
    // Id 0 or any child makes a group; otherwise a leaf under a parent is a device and a top-level
    // leaf is an empty group.
    if (id == 0 || hasChildren)
        return Kind::Group;
    return hasParent ? Kind::Device : Kind::EmptyGroup;
}

QRect groupBar(const QRect &row)
{
    // Starts at x 0 whatever the row's indentation; a row from 20 to 219 gives a bar from 0 to
    // 199.
    return QRect(QPoint(0, row.top()), QPoint(row.right() - row.left(), row.bottom()));
}

QRect arrowSquare(const QRect &row)
{
    // For a row ending at 219 the square spans x 189 to 208, and inArrowArea accepts x 190 to 208.
    return QRect(row.right() - 30, row.top(), 20, 20);
}

QRect deviceBackground(const QRect &row)
{
    // Extends 20 pixels past the row width.
    return QRect(QPoint(0, row.top()), QPoint(row.right() - row.left() + 20, row.bottom()));
}

QRect iconSquare(const QRect &background)
{
    return QRect(background.left() + 5, background.top() + 5, 32, 32);
}

QRect statusSquare(const QRect &background, const QRect &row)
{
    return QRect(background.right() - 25, row.top() + 7, 25, 25);
}

bool inArrowArea(const QRect &row, const QPoint &point)
{
    return row.contains(point) && point.x() >= row.right() - 29 && point.x() < row.right() - 10;
}

QString statusImage(int state)
{
    switch (state) {
    case 0: return QStringLiteral(":/image/image/red.png");
    case 1: return QStringLiteral(":/image/image/yellow.png");
    case 2: return QStringLiteral(":/image/image/green.png");
    case 3: return QStringLiteral(":/image/image/pink.png");
    // Any other state gives an empty path, which drawImage skips, so no lamp is drawn.
    default: return QString();
    }
}

QString arrowImage(bool expanded)
{
    return expanded ? QStringLiteral(":/image/image/up.png") : QStringLiteral(":/image/image/down.png");
}

QString shownName(QString name)
{
    // Trailing NUL characters are stripped so names from fixed-size fields display cleanly.
    while (name.endsWith(QChar(0)))
        name.chop(1);
    return name;
}

} // namespace TreeRowLayout

namespace {

// The image scaled to the size times the paint device's pixel ratio, drawn
// whole into the square; an empty path or a missing image draws nothing.
void drawImage(QPainter *painter, const QString &path, const QSize &size, const QRect &square)
{
    if (path.isEmpty())
        return;
    const QPixmap image(path);
    if (image.isNull())
        return;
    const qreal ratio = painter->device()->devicePixelRatioF();
    // Scaled to the device pixel ratio, then fitted into the square by drawPixmap, so the image
    // stays sharp on high-DPI screens.
    const QSize scaled(int(size.width() * ratio), int(size.height() * ratio));
    painter->drawPixmap(square, image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void drawBar(QPainter *painter, const QRect &bar)
{
    painter->fillRect(bar, QColor(50, 50, 50));
    painter->setPen(QPen(Qt::black, 1));
    painter->drawRect(bar);
}

} // namespace

// Shared by every delegate instance and keyed by the row number alone, not by the parent.
TreeDelegate::RowFlags TreeDelegate::collapsedRows;

TreeDelegate::TreeDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
}

void TreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    using namespace TreeRowLayout;
    painter->setRenderHint(QPainter::Antialiasing);
    const STR_TREE_VIEW_INFO info = DTreeView::record(index);
    const QRect &row = option.rect;
    const bool hasChildren = index.model() && index.model()->hasChildren(index);

    switch (kindOf(info.ID, hasChildren, index.parent().isValid())) {
    case Kind::Group: {
        drawBar(painter, groupBar(row));
        // A group without rows counts as collapsed, whatever the view keeps.
        const bool expanded = hasChildren && option.state.testFlag(QStyle::State_Open);
        // 1 marks collapsed and 0 expanded; editorEvent depends on this being written during
        // paint.
        collapsedRows.set(index.row(), expanded ? 0 : 1);
        drawImage(painter, arrowImage(expanded), row.size(), arrowSquare(row));
        painter->setPen(QPen(Qt::white));
        painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter, info.name);
        break;
    }
    case Kind::Device: {
        const QRect background = deviceBackground(row);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // Selection replaces the record's own colour.
        painter->fillRect(background, selected ? QColor(180, 180, 180) : info.color);
        painter->setPen(QPen(Qt::white, 1));
        painter->drawRect(background);
        painter->setFont(QFont(QStringLiteral("Microsoft Yahei"), 9, QFont::Normal, false));
        painter->drawText(row, Qt::AlignLeft | Qt::AlignTop, shownName(info.title));
        painter->drawText(row, Qt::AlignLeft | Qt::AlignBottom, shownName(info.name));
        painter->drawText(row, Qt::AlignRight | Qt::AlignBottom, info.address + QStringLiteral("   "));
        drawImage(painter, info.icon, background.size(), iconSquare(background));
        drawImage(painter, statusImage(info.state), background.size(), statusSquare(background, row));
        break;
    }
    case Kind::EmptyGroup:
        drawBar(painter, groupBar(row));
        painter->setPen(QPen(Qt::white));
        // The name is drawn at a fixed baseline 12 pixels below the row top, not vertically
        // centred.
        painter->drawText(QPoint(0, row.top() + 12), info.name);
        break;
    }
}

bool TreeDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    // Only releases are handled; the event is still passed to the base class afterwards.
    if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint point = PointerHit::rounded(static_cast<QMouseEvent *>(event)->localPos());
        if (TreeRowLayout::inArrowArea(option.rect, point)) {
            // Requests the opposite of the state recorded at the last paint.
            if (collapsedRows.at(index.row()) != 0)
                emit sigExpand(index);
            else
                emit sigCollapse(index);
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
