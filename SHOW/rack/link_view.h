#ifndef LINK_VIEW_H
#define LINK_VIEW_H

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

// Where Link_view draws, for a widget of w x h pixels (pure).
namespace LinkToggleGeometry {
struct Layout
{
    QRect bar;    // the rounded bar across the whole width
    QRect box;    // the box in the middle, full height
    QRect left;   // text area from the left edge to the box
    QRect right;  // text area from the box to the right edge
};
Layout layout(int w, int h);
} // namespace LinkToggleGeometry

// A self-drawn toggle: a bar with a box in its middle and three texts. A
// press inverts the state (the texts turn green while checked) and reports it.
class Link_view : public QWidget
{
    Q_OBJECT

public:
    explicit Link_view(QWidget *parent = nullptr);

    // Stores and redraws; emits nothing.
    void setChecked(bool on);
    // Shown from the next redraw (press, state change or resize).
    void setTexts(const QString &left, const QString &middle, const QString &right);

signals:
    void checkedChanged(bool);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void redraw();

    QPixmap buffer;
    bool checked = false;
    QString leftText;
    QString middleText;
    QString rightText;
};

#endif // LINK_VIEW_H
