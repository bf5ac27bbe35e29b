/*
 * Declares the spinner widget. timerId doubles as the running flag, and the Geometry struct keeps
 * the size arithmetic callable without painting.
 */
#ifndef QPROGRESSINDICATOR_H
#define QPROGRESSINDICATOR_H

#include <QColor>
#include <QWidget>

// A spinner of twelve rotating capsules, laid over a window while work runs.
class QProgressIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int delay READ animationDelay WRITE setAnimationDelay)
    Q_PROPERTY(bool displayedWhenStopped READ isDisplayedWhenStopped WRITE setDisplayedWhenStopped)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    // Pixel sizes for one widget size: outer is the far end of a capsule from the centre, inner
    // the near end, and capsuleHeight the difference between them.
    struct Geometry
    {
        int size;
        int outer;
        int inner;
        int capsuleHeight;
        int capsuleWidth;
        int radius;
    };
    static Geometry capsuleGeometry(int width, int height);

    explicit QProgressIndicator(QWidget *parent = nullptr);

    int animationDelay() const { return delay; }
    bool isAnimated() const { return timerId != -1; }
    bool isDisplayedWhenStopped() const { return displayedWhenStopped; }
    const QColor &color() const { return m_color; }
    // Always a multiple of 30 in the range 0 to 330.
    int currentAngle() const { return angle; }
    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;

public slots:
    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int delay);
    void setDisplayedWhenStopped(bool state);
    void setColor(QColor color);

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int angle = 0;
    // -1 means no timer is running.
    int timerId = -1;
    // Timer interval in milliseconds.
    int delay = 40;
    bool displayedWhenStopped = false;
    QColor m_color = Qt::white;
};

#endif // QPROGRESSINDICATOR_H
