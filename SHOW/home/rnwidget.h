#ifndef RNWIDGET_H
#define RNWIDGET_H

#include <QColor>
#include <QHash>
#include <QLabel>
#include <QLine>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPoint>
#include <QVector>
#include <QWidget>

// Layout of the routing diagram, pure so that it is tested without a screen.
namespace RoutingLayout {

// Input nodes along the top edge and output nodes along the bottom edge,
// by the device model (8, 6 and 4 have their own rows; any other two and two).
struct Nodes
{
    QVector<QPoint> inputs;
    QVector<QPoint> outputs;
};
Nodes nodes(int modelKind, int width, int height);

// A route's line, inset by height / 24 from both nodes.
QLine routeLine(const QPoint &input, const QPoint &output, int height);

// Inputs 0..3 blue, red, green, magenta; further inputs repeat the four.
QColor inputColor(int input);

} // namespace RoutingLayout

// Draws input-to-output routes as straight lines between node positions
// laid out on each resize. It has no mouse handling; its signals are declared
// for an owner and never emitted.
class RNWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RNWidget(QWidget *parent = nullptr);

    void addRoute(const QPair<int, int> &route);
    // As addRoute, but each pair only once, and kept from the output's side too.
    void linkRoute(const QPair<int, int> &route);
    void clearRoutes();
    void refreshRoutes();
    // kind 0 an input, 1 an output; takes effect at the next drawing.
    void setNodePos(int kind, int index, int x, int y);
    // Whether p lies in the rectangle spanned by a and b and near their line.
    static bool isNearLine(const QPoint &a, const QPoint &b, const QPoint &p);

signals:
    void sigDataChange(QList<int>, QList<int>);
    void sigRouteChange();
    void sigClear();
    void addRouteLine(int, int);
    void delRouteLines(int);
    void delRouteLine(int, int);
    void routeRemoveAllLine();
    void setRouteAllLine();
    void setRouteSocietyLine();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Nothing is drawn before the first resize has made the layer.
    void drawRoutes();

    QHash<int, QPoint> inputPos;
    QHash<int, QPoint> outputPos;
    QHash<int, QList<int>> routes;
    QHash<int, QList<int>> reverseRoutes;
    QHash<int, QList<int>> highlightRoutes;
    QHash<int, QString> inputNames;
    QHash<int, QString> outputNames;
    QPixmap routeLayer;
};

// A label that draws a text of its own turned by 90 degrees, reading top to
// bottom; its ordinary text and frame are not drawn.
class RN_Label : public QLabel
{
    Q_OBJECT

public:
    explicit RN_Label(QWidget *parent = nullptr);

    void setVerticalText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString verticalText;
};

#endif // RNWIDGET_H
