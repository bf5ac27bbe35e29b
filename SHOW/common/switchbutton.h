/*
 * Declares a two-state switch widget that draws in one of four styles and keeps its on and off
 * state in `checked`. Each state has its own pair of background, slider and text colours, texts
 * and image paths. A change of state emits checkedChanged. The knob then moves from knobX toward
 * knobEndX, and updateValue is the private slot that carries the slide. The static helpers work
 * out the checked end offset and the step size from plain numbers, so they can be called without a
 * widget.
 */
#ifndef SWITCHBUTTON_H
#define SWITCHBUTTON_H

#include <QColor>
#include <QWidget>

class QTimer;

// Two-state switch whose knob slides to its new end in 5 ms steps.
class SwitchButton : public QWidget
{
    Q_OBJECT

public:
    // The values are fixed integers. Images pairs with the imageOff and imageOn resource paths
    // instead of the colour fields.
    enum ButtonStyle {
        Rounded = 0,
        InnerKnob = 1,
        OuterKnob = 2,
        Images = 3
    };
    // Q_ENUM registers the names with the meta-object system, so a style prints by name in debug
    // output and can be looked up through QMetaEnum.
    Q_ENUM(ButtonStyle)

    explicit SwitchButton(QWidget *parent = nullptr);

    // Knob offset of the checked state; Images keeps the current offset.
    static int checkedEndPosition(ButtonStyle style, int width, int height, int space, int current);
    // Pixels per animation tick; at least 1 so that narrow switches still arrive.
    static int slideStep(int width);

    bool isChecked() const { return checked; }
    int knobPosition() const { return knobX; }
    int knobTarget() const { return knobEndX; }
    bool isSliding() const;

signals:
    void checkedChanged(bool checked);

private slots:
    void updateValue();

public slots:
    void setChecked(bool checked);
    void setButtonStyle(SwitchButton::ButtonStyle buttonStyle);
    void setBgColor(QColor bgColorOff, QColor bgColorOn);
    void setSliderColor(QColor sliderColorOff, QColor sliderColorOn);
    void setTextColor(QColor textColorOff, QColor textColorOn);
    void setText(QString textOff, QString textOn);
    void setImage(QString imageOff, QString imageOn);
    void setSpace(int space);
    void setRectRadius(int rectRadius);
    void ChangeBug();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int endPosition() const;
    void startSlide();

    bool checked = false;
    ButtonStyle buttonStyle = InnerKnob;
    QColor bgColorOff {190, 190, 190};
    QColor bgColorOn {209, 233, 255};
    QColor sliderColorOff {80, 80, 80};
    QColor sliderColorOn {100, 184, 255};
    QColor textColorOff {55, 55, 55};
    QColor textColorOn {0, 90, 170};
    QString textOff = QStringLiteral("OFF");
    QString textOn = QStringLiteral("ON");
    QString imageOff = QStringLiteral(":/image/btncheckoff1.png");
    QString imageOn = QStringLiteral(":/image/btncheckon1.png");
    int space = 2;
    int rectRadius = 10;
    int step = 1;
    // This is the knob's current horizontal offset, read by knobPosition. It moves toward
    // knobEndX, read by knobTarget, during a slide.
    int knobX = 0;
    int knobEndX = 0;
    QTimer *slideTimer = nullptr;
    bool slideEnabled = true;
};

#endif // SWITCHBUTTON_H
