/*
 * Places input and output nodes for the device model, draws each route as a line on an off-screen
 * layer, and paints that layer with highlighted routes on top. resizeEvent rebuilds the layer and
 * the node positions from the layout functions. Every route change redraws the layer and schedules
 * a paint. Before the first resize the layer is null, so nothing is drawn.
 */
#include "rnwidget.h"

#include <QPainter>
#include <QResizeEvent>
#include <cstdlib>

#include "alldata.h"

namespace RoutingLayout {

namespace {
// i x width / divisor + width / offset: the first term in floating point,
// the second an integer division, the sum truncated.
int spread(int i, int width, double divisor, int offset)
{
    // For model 8 at width 1200, input 1 is 1 x 1200 / 6 + 1200 / 4 = 200 + 300 = 500, and output
    // 0 is 0 + 1200 / 13 = 92 after integer division.
    return static_cast<int>(i * width / divisor + width / offset);
}
} // namespace

Nodes nodes(int modelKind, int width, int height)
{
    Nodes result;
    const auto place = [&](int inputs, double inDivisor, int inOffset, int outputs, double outDivisor, int outOffset,
                           int inputY, int outputY) {
        for (int i = 0; i < inputs; ++i)
            result.inputs.append(QPoint(spread(i, width, inDivisor, inOffset), inputY));
        for (int j = 0; j < outputs; ++j)
            result.outputs.append(QPoint(spread(j, width, outDivisor, outOffset), outputY));
    };
    switch (modelKind) {
    case 8:
        place(4, 6, 4, 8, 8.5, 13, height / 12, height * 11 / 12);
        break;
    case 6:
        place(3, 5, 3, 6, 6.5, 10, height / 12, height * 11 / 12);
        break;
    case 4:
        place(2, 3.5, 3, 4, 4.5, 7, height / 12, height * 11 / 12);
        break;
    default:
        // With any other model, two inputs sit on the top edge and two outputs on the bottom edge;
        // at width 600 both rows are at x 100 and 500.
        place(2, 1.5, 6, 2, 1.5, 6, 0, height);
        break;
    }
    return result;
}

QLine routeLine(const QPoint &input, const QPoint &output, int height)
{
    // At height 240 the line starts 10 px below the input and ends 10 px above the output.
    return QLine(input.x(), input.y() + height / 24, output.x(), output.y() - height / 24);
}

QColor inputColor(int input)
{
    static const QColor colors[] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 255, 0), QColor(255, 0, 255)};
    // Adding 4 keeps negative inputs in range: -1 % 4 is -1, which becomes 3, magenta.
    return colors[((input % 4) + 4) % 4];
}

} // namespace RoutingLayout

namespace {
void appendOnce(QList<int> &list, int value)
{
    if (!list.contains(value))
        list.append(value);
}
} // namespace

RNWidget::RNWidget(QWidget *parent)
    : QWidget(parent)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void RNWidget::addRoute(const QPair<int, int> &route)
{
    // There is no duplicate check and no reverse entry, so a pair added twice is stored and drawn
    // twice.
    routes[route.first].append(route.second);
    drawRoutes();
    update();
}

void RNWidget::linkRoute(const QPair<int, int> &route)
{
    appendOnce(routes[route.first], route.second);
    appendOnce(reverseRoutes[route.second], route.first);
    drawRoutes();
    update();
}

void RNWidget::clearRoutes()
{
    routes.clear();
    reverseRoutes.clear();
    highlightRoutes.clear();
    drawRoutes();
    update();
}

void RNWidget::refreshRoutes()
{
    drawRoutes();
    update();
}

void RNWidget::setNodePos(int kind, int index, int x, int y)
{
    if (kind == 0)
        inputPos[index] = QPoint(x, y);
    else if (kind == 1)
        outputPos[index] = QPoint(x, y);
}

bool RNWidget::isNearLine(const QPoint &a, const QPoint &b, const QPoint &p)
{
    if (!QRect(a, b).normalized().contains(p))
        return false;
    // The cross product equals the distance from the line times the segment length, so the 400
    // limit allows less distance on longer segments. The 64-bit products keep large coordinates
    // from overflowing. With a (0,0) and b (100,100), p (52,50) gives 200, which counts as near,
    // and p (55,50) gives 500, which does not.
    const long long cross = static_cast<long long>(p.x() - b.x()) * (b.y() - a.y())
        - static_cast<long long>(p.y() - b.y()) * (b.x() - a.x());
    return std::llabs(cross) < 400;
}

void RNWidget::resizeEvent(QResizeEvent *event)
{
    const int w = event->size().width();
    const int h = event->size().height();
    // Node positions are overwritten by index here, so positions set with setNodePos last only
    // until the next resize.
    routeLayer = QPixmap(w, h);
    const RoutingLayout::Nodes nodes = RoutingLayout::nodes(AllData::modelKind, w, h);
    static const char *const names[] = {"IN A", "IN B", "IN C", "IN D"};
    for (int i = 0; i < nodes.inputs.size(); ++i) {
        inputPos[i] = nodes.inputs.at(i);
        inputNames[i] = QString::fromLatin1(names[i]);
    }
    for (int j = 0; j < nodes.outputs.size(); ++j) {
        outputPos[j] = nodes.outputs.at(j);
        outputNames[j] = QStringLiteral("OUT %1").arg(j + 1);
    }
    drawRoutes();
    QWidget::resizeEvent(event);
}

void RNWidget::drawRoutes()
{
    if (routeLayer.isNull())
        return;
    routeLayer.fill(Qt::transparent);
    QPainter painter(&routeLayer);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int h = routeLayer.height();
    // Only inputs that have a position are drawn, and only to outputs that have one; routes of
    // other indices stay stored but are not shown.
    for (auto input = inputPos.cbegin(); input != inputPos.cend(); ++input) {
        const QList<int> outputs = routes.value(input.key());
        painter.setPen(QPen(RoutingLayout::inputColor(input.key()), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        for (int output : outputs) {
            const auto at = outputPos.constFind(output);
            if (at != outputPos.cend())
                painter.drawLine(RoutingLayout::routeLine(input.value(), at.value(), h));
        }
    }
}

void RNWidget::paintEvent(QPaintEvent *)
{
    if (routeLayer.isNull())
        return;
    // Highlights go on a copy, so the route layer keeps only the routes. The inner scope ends that
    // painter before the copy is drawn, and highlight lines run node to node without the inset.
    QPixmap shown = routeLayer;
    {
        QPainter painter(&shown);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setPen(QPen(QColor(255, 255, 255), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        for (auto route = highlightRoutes.cbegin(); route != highlightRoutes.cend(); ++route) {
            const auto input = inputPos.constFind(route.key());
            if (input == inputPos.cend())
                continue;
            for (int output : route.value()) {
                const auto at = outputPos.constFind(output);
                if (at != outputPos.cend())
                    painter.drawLine(input.value(), at.value());
            }
        }
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, shown);
}

RN_Label::RN_Label(QWidget *parent)
    : QLabel(parent)
{
}

void RN_Label::setVerticalText(const QString &text)
{
    verticalText = text;
    update();
}

void RN_Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    // After the 90-degree turn, the point (10, -7) lies 7 px from the left edge and 10 px from the
    // top, and the text runs downward.
    painter.rotate(90);
    painter.drawText(10, -7, verticalText);
}
