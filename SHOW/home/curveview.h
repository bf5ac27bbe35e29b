#ifndef CURVEVIEW_H
#define CURVEVIEW_H

#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QWidget>

class QPainter;

// What the transfer-curve views share: the grid is rendered into a cached
// pixmap, the curve onto a copy of it, and painting only copies the result;
// a press and a release close to it make a click.
class CurveView : public QWidget
{
    Q_OBJECT

signals:
    void clicked();

protected:
    explicit CurveView(QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

    // Emits clicked() when the release lies close to the last press.
    void reportClick(const QMouseEvent *event);
    // "Norasi" in bold; the font matching substitutes it where it is missing.
    static QFont axisFont(int points);
    // One grid step: the line across the plot at y and the line down it at x.
    static void drawGridStep(QPainter &painter, const QRectF &plot, qreal x, qreal y);
    // A new grid is also the picture until a curve is drawn on it.
    void storeGrid(const QPixmap &grid);

    QPoint pressPos;
    QPixmap gridPixmap;
    QPixmap curvePixmap;
};

#endif // CURVEVIEW_H
