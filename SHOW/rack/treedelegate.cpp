/*
 * Lays out and paints the rack tree rows from the record DTreeView keeps for each index. There are
 * three kinds of row: group bars with an expand arrow, device rows with icon, title, name, address
 * and status image, and bars for empty groups. TreeRowLayout holds the geometry and text fitting,
 * so paint and editorEvent work from the same rectangles. paint records in collapsedRows whether
 * each group row was last drawn collapsed. editorEvent reads that flag when a mouse release lands
 * in the arrow area and emits sigExpand or sigCollapse, so a row must have been painted before its
 * arrow click is decided.
 */
#include "treedelegate.h"

#include <QFontMetricsF>
#include <QtMath>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "dtreeview.h"
#include "pointerhit.h"

namespace TreeRowLayout {

Kind kindOf(int id, bool hasChildren, bool hasParent)
{
    // ID 0 or any child makes a group. A childless row with a parent is a device, and a childless
    // top-level row with a non-zero ID is an empty group. For example, ID 5 with no children under
    // a valid parent gives Device.
    if (id == 0 || hasChildren)
        return Kind::Group;
    return hasParent ? Kind::Device : Kind::EmptyGroup;
}

QRect groupBar(const QRect &row)
{
    // Starts at x 0 rather than at the row's left, so the bar also covers the indentation. It is
    // as wide as the row.
    return QRect(QPoint(0, row.top()), QPoint(row.right() - row.left(), row.bottom()));
}

QRect arrowSquare(const QRect &row)
{
    // A 20-pixel square ending 10 pixels before the row's right edge. With right 200 it spans x
    // 170 to 189.
    return QRect(row.right() - 30, row.top(), 20, 20);
}

QRect deviceBackground(const QRect &row)
{
    // Like groupBar, but 20 pixels wider, reaching past the row's right edge.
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
    // Any height within the row counts. Horizontally the area runs from right-29 to right-11; with
    // right 200 that is x 171 to 189.
    return row.contains(point) && point.x() >= row.right() - 29 && point.x() < row.right() - 10;
}

QString statusImage(int state)
{
    // Any other state gives an empty path, and drawImage then draws nothing.
    switch (state) {
    case 0: return QStringLiteral(":/image/image/red.png");
    case 1: return QStringLiteral(":/image/image/yellow.png");
    case 2: return QStringLiteral(":/image/image/green.png");
    case 3: return QStringLiteral(":/image/image/pink.png");
    default: return QString();
    }
}

QString arrowImage(bool expanded)
{
    return expanded ? QStringLiteral(":/image/image/up.png") : QStringLiteral(":/image/image/down.png");
}

QString shownName(QString name)
{
    // Only trailing NUL characters are removed, so they are neither measured nor drawn; an
    // embedded NUL stays.
    while (name.endsWith(QChar(0)))
        name.chop(1);
    return name;
}

DeviceTexts deviceTexts(const QRect &row, const QFontMetricsF &metrics, const QString &title, const QString &name,
                        const QString &address)
{
    // A gap between the texts and the status image, and between name and port.
    constexpr int Gap = 4;
    const int left = row.left();
    const int right = statusSquare(deviceBackground(row), row).left() - Gap;
    const int width = qMax(0, right - left + 1);
    const int lineHeight = qCeil(metrics.height());
    // Glyph advances are fractional: a box as wide as the rounded advance
    // would elide a text that fits.
    const auto advance = [&metrics](const QString &text) { return qCeil(metrics.horizontalAdvance(text)); };

    DeviceTexts texts;
    texts.titleBox = QRect(left, row.top(), width, lineHeight);
    texts.title = metrics.elidedText(title, Qt::ElideRight, width);

    const int bottomTop = row.bottom() - lineHeight + 1;
    const int nameWidth = advance(name);
    const int addressWidth = advance(address);
    int nameSpace = nameWidth;
    // Example with width 150, name 100 and address 80: 100+4+80 exceeds 150, so nameSpace becomes
    // min(100, 150-4-80) = 66. The next line raises it to min(100, 146/2) = 73, leaving the
    // address 150-73-4 = 73.
    if (nameWidth + Gap + addressWidth > width)
        nameSpace = qMin(nameWidth, qMax(0, width - Gap - addressWidth));
    // The name keeps at least half the line when both are long.
    nameSpace = qMax(nameSpace, qMin(nameWidth, (width - Gap) / 2));
    const int addressSpace = qMax(0, width - nameSpace - Gap);
    texts.nameBox = QRect(left, bottomTop, nameSpace, lineHeight);
    texts.name = metrics.elidedText(name, Qt::ElideRight, nameSpace);
    // The address box is right-aligned to end at the same x as the title box.
    texts.addressBox = QRect(right - addressSpace + 1, bottomTop, addressSpace, lineHeight);
    // Elided on the left, so the final characters of the address stay visible.
    texts.address = metrics.elidedText(address, Qt::ElideLeft, addressSpace);
    return texts;
}

QFont deviceFont(const QFont &font, int rowHeight)
{
    QFont fitted = font;
    // Shrinks the font in half-point steps until two text lines fit the row height, and stops once
    // the size is 5 points or less.
    while (2 * qCeil(QFontMetricsF(fitted).height()) > rowHeight && fitted.pointSizeF() > 5.0)
        fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
    return fitted;
}

QString groupName(const QRect &row, const QFontMetricsF &metrics, const QString &name)
{
    // The group name is cut 2 pixels before the arrow square.
    return metrics.elidedText(name, Qt::ElideRight, qMax(0, arrowSquare(row).left() - 2));
}

QColor textColour(bool selected)
{
    return selected ? QColor(Qt::black) : QColor(Qt::white);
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
    // The pixmap is scaled to the given size times the pixel ratio; callers pass the whole row or
    // background size. drawPixmap then fits it into the square.
    const qreal ratio = painter->device()->devicePixelRatioF();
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

// The flags are static and keyed only by row number, so every TreeDelegate and every group row
// with the same row number share one entry.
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
    // The model is checked because an index can have none.
    const bool hasChildren = index.model() && index.model()->hasChildren(index);

    switch (kindOf(info.ID, hasChildren, index.parent().isValid())) {
    case Kind::Group: {
        drawBar(painter, groupBar(row));
        // A group without rows counts as collapsed, whatever the view keeps.
        const bool expanded = hasChildren && option.state.testFlag(QStyle::State_Open);
        // A flag of 1 marks this row number as drawn collapsed; editorEvent reads it.
        collapsedRows.set(index.row(), expanded ? 0 : 1);
        drawImage(painter, arrowImage(expanded), row.size(), arrowSquare(row));
        painter->setPen(QPen(Qt::white));
        const QFontMetricsF metrics(painter->font(), painter->device());
        painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter, groupName(row, metrics, info.name));
        break;
    }
    case Kind::Device: {
        const QRect background = deviceBackground(row);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // Unselected device rows are filled with the colour in their record.
        painter->fillRect(background, selected ? QColor(180, 180, 180) : info.color);
        painter->setPen(QPen(Qt::white, 1));
        painter->drawRect(background);
        painter->setFont(deviceFont(QFont(QStringLiteral("Microsoft Yahei"), 9, QFont::Normal, false), row.height()));
        const QFontMetricsF metrics(painter->font(), painter->device());
        const DeviceTexts texts = deviceTexts(row, metrics, shownName(info.title), shownName(info.name), info.address);
        painter->setPen(QPen(textColour(selected)));
        painter->drawText(texts.titleBox, Qt::AlignLeft | Qt::AlignVCenter, texts.title);
        painter->drawText(texts.nameBox, Qt::AlignLeft | Qt::AlignVCenter, texts.name);
        painter->drawText(texts.addressBox, Qt::AlignRight | Qt::AlignVCenter, texts.address);
        drawImage(painter, info.icon, background.size(), iconSquare(background));
        drawImage(painter, statusImage(info.state), background.size(), statusSquare(background, row));
        break;
    }
    case Kind::EmptyGroup:
        drawBar(painter, groupBar(row));
        painter->setPen(QPen(Qt::white));
        // A fixed baseline 12 pixels below the top, with no elision.
        painter->drawText(QPoint(0, row.top() + 12), info.name);
        break;
    }
}

bool TreeDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // PointerHit::rounded turns the fractional local position into the integer point that
        // inArrowArea tests.
        const QPoint point = PointerHit::rounded(static_cast<QMouseEvent *>(event)->localPos());
        if (TreeRowLayout::inArrowArea(option.rect, point)) {
            // A non-zero flag means the arrow was last drawn collapsed, so the click asks to
            // expand.
            if (collapsedRows.at(index.row()) != 0)
                emit sigExpand(index);
            else
                emit sigCollapse(index);
        }
    }
    // The base handling runs for every event, arrow clicks included.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
