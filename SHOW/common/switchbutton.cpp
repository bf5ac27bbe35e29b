/*
 * An animated on/off switch drawn in one of four styles. A press, or setChecked, flips checked and
 * emits checkedChanged. startSlide then aims knobEndX at the end for the new state, and a 5 ms
 * timer moves knobX toward it in updateValue, repainting on every tick. setChecked animates only
 * after ChangeBug has set slideEnabled; a press always animates. resizeEvent snaps the knob to its
 * end for the current state. paintEvent draws the background, the knob and the text from checked
 * and knobX.
 */
#include "switchbutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

SwitchButton::SwitchButton(QWidget *parent)
    : QWidget(parent)
    , step(slideStep(width()))
    , slideTimer(new QTimer(this))
{
    // One step per 5 ms: at width 100 the step is 2 and the Rounded end is 50, so a full slide
    // takes 25 ticks, about 125 ms.
    slideTimer->setInterval(5);
    connect(slideTimer, SIGNAL(timeout()), this, SLOT(updateValue()));

    QFont font(QStringLiteral("Microsoft Yahei"), 10);
    font.setWeight(QFont::Bold);
    setFont(font);
}

// The knob's x when checked. For Rounded it is the left edge of the right half, width - width / 2,
// so width 101 gives 51. For InnerKnob it places a circle of the widget's height flush right;
// OuterKnob moves that same circle right by space. Images has no knob and keeps `current`.
int SwitchButton::checkedEndPosition(ButtonStyle style, int width, int height, int space, int current)
{
    switch (style) {
    case Rounded:
        return width - width / 2;
    case InnerKnob:
        return width - height;
    case OuterKnob:
        return width - height + space;
    case Images:
        break;
    }
    return current;
}

int SwitchButton::slideStep(int width)
{
    // At least 1, so a widget narrower than 50 pixels still moves; width 120 gives 2.
    return qMax(1, width / 50);
}

bool SwitchButton::isSliding() const
{
    return slideTimer->isActive();
}

int SwitchButton::endPosition() const
{
    // The unchecked end is always 0.
    return checked ? checkedEndPosition(buttonStyle, width(), height(), space, knobEndX) : 0;
}

void SwitchButton::startSlide()
{
    step = slideStep(width());
    knobEndX = endPosition();
    slideTimer->start();
}

void SwitchButton::updateValue()
{
    if (checked) {
        // knobX may pass the end by up to step - 1; the next tick then snaps it back and stops.
        // Example: with end 51 and step 2, knobX goes 50 to 52 and then is set to 51.
        if (knobEndX > knobX) {
            knobX += step;
        } else {
            knobX = knobEndX;
            slideTimer->stop();
        }
    } else {
        if (knobEndX < knobX) {
            knobX -= step;
        } else {
            knobX = knobEndX;
            slideTimer->stop();
        }
    }
    update();
}

void SwitchButton::setChecked(bool checked)
{
    // Setting the same state emits nothing and starts no slide.
    if (this->checked == checked)
        return;
    this->checked = checked;
    emit checkedChanged(checked);
    if (slideEnabled)
        startSlide();
}

void SwitchButton::setButtonStyle(SwitchButton::ButtonStyle buttonStyle)
{
    this->buttonStyle = buttonStyle;
    update();
}

void SwitchButton::setBgColor(QColor bgColorOff, QColor bgColorOn)
{
    this->bgColorOff = bgColorOff;
    this->bgColorOn = bgColorOn;
    update();
}

void SwitchButton::setSliderColor(QColor sliderColorOff, QColor sliderColorOn)
{
    this->sliderColorOff = sliderColorOff;
    this->sliderColorOn = sliderColorOn;
    update();
}

void SwitchButton::setTextColor(QColor textColorOff, QColor textColorOn)
{
    this->textColorOff = textColorOff;
    this->textColorOn = textColorOn;
    update();
}

void SwitchButton::setText(QString textOff, QString textOn)
{
    this->textOff = textOff;
    this->textOn = textOn;
    update();
}

void SwitchButton::setImage(QString imageOff, QString imageOn)
{
    this->imageOff = imageOff;
    this->imageOn = imageOn;
    update();
}

void SwitchButton::setSpace(int space)
{
    this->space = space;
    update();
}

void SwitchButton::setRectRadius(int rectRadius)
{
    this->rectRadius = rectRadius;
    update();
}

void SwitchButton::ChangeBug()
{
    slideEnabled = true;
}

void SwitchButton::mousePressEvent(QMouseEvent *event)
{
    // A press anywhere toggles at once, without waiting for the release.
    Q_UNUSED(event)
    checked = !checked;
    emit checkedChanged(checked);
    startSlide();
}

void SwitchButton::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event)
    step = slideStep(width());
    // The knob jumps to its end without animation, because a new size moves the end positions.
    if (checked)
        knobX = checkedEndPosition(buttonStyle, width(), height(), space, knobX);
    else
        knobX = 0;
    update();
}

void SwitchButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();

    // Images style draws only the state's picture, centred, with no background, knob or text; a
    // picture that fails to load leaves the widget blank.
    if (buttonStyle == Images) {
        const QPixmap picture(checked ? imageOn : imageOff);
        if (!picture.isNull())
            painter.drawPixmap((w - 1) / 2 - picture.width() / 2, (h - 1) / 2 - picture.height() / 2, picture);
        return;
    }

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(checked ? bgColorOn : bgColorOff);
    if (buttonStyle == Rounded) {
        painter.drawRoundedRect(QRect(0, 0, w, h), rectRadius, rectRadius);
    } else if (buttonStyle == InnerKnob) {
        // InnerKnob background: half circles of diameter h at both ends, joined by straight top
        // and bottom edges.
        QPainterPath path;
        path.moveTo(h / 2, 0);
        path.arcTo(QRectF(0, 0, h, h), 90, 180);
        path.lineTo(w - h / 2, h);
        path.arcTo(QRectF(w - h, 0, h, h), 270, 180);
        path.lineTo(h / 2, 0);
        painter.drawPath(path);
    } else {
        // OuterKnob background is inset by space on every side, so its knob of diameter h - space,
        // drawn at y space / 2, overhangs it.
        painter.drawRoundedRect(QRect(space, space, w - 2 * space, h - 2 * space), rectRadius, rectRadius);
    }
    painter.restore();

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(checked ? sliderColorOn : sliderColorOff);
    if (buttonStyle == Rounded) {
        // The Rounded knob is half the width minus 2 * space, inset by space and offset by knobX.
        painter.drawRoundedRect(QRect(space + knobX, space, w / 2 - 2 * space, h - 2 * space), rectRadius, rectRadius);
    } else if (buttonStyle == InnerKnob) {
        const int d = h - 2 * space;
        // InnerKnob's circle is inset by space on every side of the height.
        painter.drawEllipse(QRect(space + knobX, space, d, d));
    } else {
        const int d = h - space;
        painter.drawEllipse(QRect(knobX, space / 2, d, d));
    }
    painter.restore();

    painter.save();
    painter.setPen(checked ? textColorOn : textColorOff);
    // When checked the knob sits on the right, so the on text is centred in the left half widened
    // by 2 * space. When unchecked the off text is centred in the right half, narrowed by space.
    if (checked)
        painter.drawText(QRect(0, 0, w / 2 + 2 * space, h), Qt::AlignCenter, textOn);
    else
        painter.drawText(QRect(w / 2, 0, w / 2 - space, h), Qt::AlignCenter, textOff);
    painter.restore();
}
