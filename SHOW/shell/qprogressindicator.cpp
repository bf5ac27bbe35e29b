/*
 * Draws a busy spinner of twelve fading capsules around the widget centre, with optional text. A
 * timer started by startAnimation advances angle by 30 degrees per tick, and each tick repaints.
 * timerId is -1 while stopped, which is the state isAnimated tests and the one startAnimation and
 * stopAnimation guard against double starts or kills. capsuleGeometry derives the capsule sizes
 * from the smaller side of the widget.
 */
#include "qprogressindicator.h"

#include <QPainter>
#include <QStyleOption>

QProgressIndicator::QProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setFont(QFont(QStringLiteral("楷体"), 35));
}

// For example, at 100x80 the size is 80; integer division gives 80/5 - 1 = 15, so outer is 7,
// inner is int(2.85) = 2, capsuleHeight is 5, capsuleWidth is int(1.75) = 1 and radius is 0.
QProgressIndicator::Geometry QProgressIndicator::capsuleGeometry(int width, int height)
{
    Geometry g;
    g.size = qMin(width, height);
    g.outer = int((g.size / 5 - 1) * 0.5);
    g.inner = int((g.size / 5 - 1) * 0.5 * 0.38);
    g.capsuleHeight = g.outer - g.inner;
    // Above 164 pixels the capsules are made relatively thinner.
    g.capsuleWidth = int(g.capsuleHeight * (g.size > 164 ? 0.23 : 0.35));
    g.radius = g.capsuleWidth / 2;
    return g;
}

void QProgressIndicator::setText(const QString &text)
{
    m_text = text;
    update();
}

QSize QProgressIndicator::sizeHint() const
{
    return QSize(20, 20);
}

bool QProgressIndicator::hasHeightForWidth() const
{
    return true;
}

int QProgressIndicator::heightForWidth(int w) const
{
    // Keeps the spinner square: the height always equals the width.
    return w;
}

void QProgressIndicator::startAnimation()
{
    angle = 0;
    // A restart resets the angle but never starts a second timer.
    if (timerId == -1)
        timerId = startTimer(delay);
}

void QProgressIndicator::stopAnimation()
{
    if (timerId != -1)
        killTimer(timerId);
    timerId = -1;
    update();
}

void QProgressIndicator::setAnimationDelay(int delay)
{
    // A running timer is restarted at the new interval at once; a stopped one picks up the stored
    // delay on its next start.
    if (timerId != -1) {
        killTimer(timerId);
        timerId = startTimer(delay);
    }
    this->delay = delay;
}

void QProgressIndicator::setDisplayedWhenStopped(bool state)
{
    displayedWhenStopped = state;
    update();
}

void QProgressIndicator::setColor(QColor color)
{
    m_color = color;
    update();
}

void QProgressIndicator::timerEvent(QTimerEvent *event)
{
    Q_UNUSED(event)
    angle = (angle + 30) % 360;
    update();
}

void QProgressIndicator::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (!displayedWhenStopped && !isAnimated())
        return;

    QPainter painter(this);
    // Lets an owner's style sheet (the translucent backdrop) show.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = capsuleGeometry(width(), height());
    for (int i = 0; i < 12; ++i) {
        // The capsules are always white; the colour property is kept for owners only.
        QColor capsule(255, 255, 255);
        // Alpha falls from 1.0 for the leading capsule to 1/12 for the last one, forming a fading
        // tail.
        capsule.setAlphaF(1.0 - i / 12.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(capsule);
        painter.save();
        painter.translate((width() - 1) / 2, (height() - 1) / 2);
        painter.rotate(angle - 30 * i);
        painter.drawRoundedRect(int(-g.capsuleWidth * 0.5), -g.outer, g.capsuleWidth, g.capsuleHeight,
                                g.radius, g.radius);
        painter.restore();
    }

    const int cx = (width() - 1) / 2;
    const int cy = (height() - 1) / 2;
    // The text box is a fixed 500x500 rectangle starting 100 pixels up and left of the centre,
    // whatever the widget size.
    style()->drawItemText(&painter, QRect(cx - 100, cy - 100, 500, 500), Qt::AlignLeft | Qt::AlignTop,
                          palette(), true, m_text, QPalette::Dark);
}
