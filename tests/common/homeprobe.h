#ifndef HOMEPROBE_H
#define HOMEPROBE_H

// What the Home page tests read from a strip, by the object names of its
// form, and from its meter and indicator pictures.

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QWidget>

#include "dlevelbar.h"
#include "slider_gain.h"

namespace HomeProbe {

inline QWidget *strip(QWidget *page, int channel)
{
    static const char *const names[] = {"INA", "INB", "OUT1", "OUT2"};
    return page->findChild<QWidget *>(QLatin1String(names[channel]));
}

template <class T>
T *part(QWidget *owner, const char *name)
{
    return owner->findChild<T *>(QLatin1String(name));
}

inline QString volumeText(QWidget *strip)
{
    return part<QLineEdit>(strip, "lineEdit_vol")->text();
}

inline bool muteShown(QWidget *strip)
{
    return part<QToolButton>(strip, "toolButton_Mute")->isChecked();
}

inline QImage picture(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Separate runs of lit (not black) pixels in the meter's middle column,
// counted from the bottom: its lit blocks.
inline int litBlocks(DLevelBar *meter)
{
    const QImage image = picture(meter);
    int runs = 0;
    bool inRun = false;
    for (int y = image.height() - 1; y >= 0; --y) {
        const bool lit = (image.pixel(image.width() / 2, y) & 0xffffff) != 0;
        if (lit && !inRun)
            ++runs;
        inRun = lit;
    }
    return runs;
}

// The blocks a strip's meter of this height lights for a level (the strip's
// range 0..127, zones 100 / 25 / 2, blocks 1 px with 1 px gaps).
inline int blocksFor(int height, int value)
{
    MeterState state;
    state.setRange(0, 127);
    state.setZones(100, 25, 2);
    state.setValue(value);
    const QSize size(11, height);
    const int scale = LevelBarLayout::scaleBlockCount(size, 1, 1, Qt::Vertical);
    return LevelBarLayout::shownBlocks(LevelBarLayout::litCount(state, scale),
                                       LevelBarLayout::blocks(size, 1, 1, Qt::Vertical).size());
}

inline DLevelBar *meter(QWidget *strip)
{
    return part<DLevelBar>(strip, "widget_level");
}

inline bool meterShows(QWidget *strip, int value)
{
    DLevelBar *bar = meter(strip);
    return litBlocks(bar) == blocksFor(bar->height(), value);
}

// What a strip's compressor indicator (range 0..160) shows: 0 when its
// slot is empty at the bottom, 160 when the bar reaches the slot's top row,
// -1 for anything between.
inline int indicatorValue(QWidget *indicator)
{
    const QImage image = picture(indicator);
    const QRect slot = BarIndicatorGeometry::slot(image.size());
    auto red = [&image, &slot](int y) {
        const QRgb pixel = image.pixel(slot.center().x(), qBound(0, y, image.height() - 1));
        return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
    };
    if (!red(slot.bottom()))
        return 0;
    return red(slot.top()) ? 160 : -1;
}

inline slider_gain_red *indicator(QWidget *strip)
{
    return part<slider_gain_red>(strip, "widget_level_2");
}

} // namespace HomeProbe

#endif // HOMEPROBE_H
