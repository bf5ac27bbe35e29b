#ifndef CFRAMELESSWINDOW_H
#define CFRAMELESSWINDOW_H

#include <QWidget>

#include "windowhittest.h"

// Base for a frameless top-level window that keeps the system's resizing and
// dragging and paints its own 5-pixel shadow.
class CFramelessWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CFramelessWindow(QWidget *parent = nullptr);

    void setBorderWidth(int width);
    void setTitleBarHeight(int height);
    int borderWidthValue() const { return borderWidth; }
    int titleBarHeightValue() const { return titleBarHeight; }

    // Classification used by the native handler and the mouse handler alike;
    // None leaves the point to the widgets (so does every border while maximized).
    WindowHitTest::Area hitTest(const QPoint &pos);

protected:
    // A derived window answers false for title-band points of its own controls.
    virtual bool isCaptionArea(int x, int y);

    void paintEvent(QPaintEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int borderWidth = 0;
    int titleBarHeight = 30;
};

#endif // CFRAMELESSWINDOW_H
