// Grabs the custom widgets of the Home page and the channel panels into PNG
// files, each sheet with the sizes and values the strips and panels use.
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "comp_page.h"
#include "cs_slider.h"
#include "dlevelbar.h"
#include "dslider.h"
#include "fontfallback.h"
#include "gate_view.h"
#include "pushbuttonmenu.h"
#include "rnwidget.h"
#include "slider_gain.h"

namespace {
// Output folder for every sheet: argv[1], or the working directory if none is given. main sets it
// before any sheet is saved.
QString g_out;

void save(QWidget *widget, const QString &name)
{
    // As in the shell helper, two event rounds let layout and paint run before grab().
    widget->show();
    QApplication::processEvents();
    QApplication::processEvents();
    widget->grab().save(QDir(g_out).filePath(name + QStringLiteral(".png")));
}

// A sheet in the panels' colours with a caption above each widget.
class Sheet : public QWidget
{
public:
    Sheet()
    {
        setObjectName(QStringLiteral("sheet"));
        // The #sheet selector keeps the dark background on the sheet itself rather than on its
        // children. WA_StyledBackground is what makes a plain QWidget paint a style-sheet
        // background.
        setStyleSheet(QStringLiteral("#sheet { background-color: rgb(47, 56, 65); } QLabel { color: white; }"));
        setAttribute(Qt::WA_StyledBackground);
        layout = new QGridLayout(this);
        layout->setSpacing(10);
    }
    // Each call takes the next grid column, with the caption in row 0 and the widget in row 1,
    // aligned to the top. The sheet becomes the widget's parent and so deletes it, and the fixed
    // size is the size the widget is drawn at.
    template <class W>
    W *add(W *widget, const QString &caption, const QSize &size)
    {
        widget->setParent(this);
        widget->setFixedSize(size);
        auto *label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label, 0, column);
        layout->addWidget(widget, 1, column, Qt::AlignHCenter | Qt::AlignTop);
        ++column;
        return widget;
    }

private:
    QGridLayout *layout;
    // Next free column; add() uses it and then moves it on by one.
    int column = 0;
};

// The channel strip's meter settings.
DLevelBar *stripMeter(int value)
{
    // Returned without a parent; Sheet::add reparents it.
    auto *meter = new DLevelBar;
    meter->setColors(Qt::red, Qt::yellow, Qt::green, 255);
    meter->setRange(0, 127);
    meter->setZones(100, 25, 2);
    meter->setBlockSize(1);
    meter->setBlockSpace(1);
    meter->setIdleAlpha(0);
    meter->setValue(value);
    return meter;
}

const char *const faderSheet =
    "QSlider::groove:vertical { background: black; width: 4px; border-radius: 2px; margin: 15px 0; }"
    "QSlider::handle:vertical { height: 30px; width: 10px; margin: -15px -9px; border-image: url(:/image/image/Fader.png); }";

void meters()
{
    Sheet sheet;
    // The values include both ends of the 0 to 127 range and sit on either side of 100, the first
    // setZones argument.
    for (int value : {0, 10, 30, 64, 99, 100, 110, 124, 126, 127})
        sheet.add(stripMeter(value), QString::number(value), QSize(11, 190));
    // A fixed value of 120 at heights 100, 101 and 300, one of them odd.
    for (int height : {100, 101, 300})
        sheet.add(stripMeter(120), QStringLiteral("%1").arg(height), QSize(11, height));
    save(&sheet, QStringLiteral("dlevelbar"));
}

void indicators()
{
    Sheet sheet;
    for (int value : {0, 80, 160}) {
        auto *red = new slider_gain_red;
        red->setColors(Qt::red, Qt::red, Qt::red);
        red->setRange(0, 160);
        red->setZones(110, 25, 25);
        red->setValue(value);
        sheet.add(red, QString::number(value), QSize(60, 15));
    }
    // Both ends of 0 to 160 and three steps between them.
    for (int value : {0, 40, 80, 130, 160}) {
        auto *bar = new slider_gain;
        bar->setColors(QColor(255, 255, 0), QColor(255, 0, 0), QColor(0, 255, 0));
        bar->setRange(0, 160);
        bar->setZones(12, 3, 1);
        bar->setValue(value);
        sheet.add(bar, QString::number(value), QSize(40, 147));
    }
    save(&sheet, QStringLiteral("indicators"));
}

void sliders()
{
    Sheet sheet;
    // 0 and 800 are the ends of the fader range. Each fader has ticks on both sides and the handle
    // image from faderSheet.
    for (int value : {0, 120, 700, 800}) {
        auto *fader = new DSlider;
        fader->setOrientation(Qt::Vertical);
        fader->setRange(0, 800);
        fader->setTickPosition(QSlider::TicksBothSides);
        fader->setStyleSheet(QString::fromLatin1(faderSheet));
        fader->setValue(value);
        sheet.add(fader, QString::number(value), QSize(70, 230));
    }
    // Left with no tick position and no style sheet.
    auto *plain = new DSlider;
    plain->setOrientation(Qt::Vertical);
    plain->setRange(0, 800);
    plain->setValue(400);
    sheet.add(plain, QStringLiteral("no ticks"), QSize(70, 230));
    auto *gain = new DsilderG;
    gain->setOrientation(Qt::Vertical);
    gain->setRange(0, 800);
    gain->setTickPosition(QSlider::TicksBothSides);
    gain->setValue(400);
    sheet.add(gain, QStringLiteral("DsilderG"), QSize(70, 290));
    for (int value : {0, 190, 250}) {
        auto *longPress = new CS_Slider;
        longPress->setOrientation(Qt::Vertical);
        longPress->setRange(0, 250);
        longPress->setValue(value);
        sheet.add(longPress, QStringLiteral("CS %1").arg(value), QSize(40, 250));
    }
    save(&sheet, QStringLiteral("sliders"));
}

void curves()
{
    Sheet sheet;
    // Each row is passed to setParameters in field order (code, ratio, enabled, knee, gain), and
    // its caption is the label shown above the view.
    const struct
    {
        int code, ratio, enabled, knee, gain;
        const char *caption;
    } rows[] = {{115, 50, 1, 0, 0, "-20 dB, 50"}, {115, 50, 1, 20, 0, "knee 20"}, {105, 80, 1, 50, 0, "knee 50"},
                {115, 50, 1, 20, 8, "gain 8"},    {115, 50, 0, 0, 0, "off"},       {45, 50, 1, 20, 0, "-90 dB, knee"}};
    for (const auto &row : rows) {
        auto *view = new COMP_PAGE;
        sheet.add(view, QString::fromLatin1(row.caption), QSize(255, 302));
        // Every view is shown before it gets its parameters, and the views further down keep the
        // same order.
        view->show();
        view->setParameters(row.code, row.ratio, row.enabled, row.knee, row.gain);
    }
    save(&sheet, QStringLiteral("comp_page"));

    Sheet more;
    auto *small = new COMP_PAGE;
    // 144x141 is used both with and without setCompact(true), so the two sit side by side.
    more.add(small, QStringLiteral("144x141"), QSize(144, 141));
    small->show();
    small->setParameters(125, 50, 1, 0, 0);
    auto *compact = new COMP_PAGE;
    compact->setCompact(true);
    more.add(compact, QStringLiteral("compact"), QSize(144, 141));
    compact->show();
    compact->setParameters(115, 70, 1, 20, 0);
    auto *view = new COMP_VIEW;
    more.add(view, QStringLiteral("COMP_VIEW"), QSize(200, 200));
    view->show();
    // COMP_VIEW gets -30 as its first argument, where the COMP_PAGE views get codes such as 115.
    view->setParameters(-30, 60, 1, 20, 6);
    // The loop value goes to setLiRaVal, and each gate gets the same 90 through setLiLeVal.
    for (int ratio : {100, 50, 0}) {
        auto *gate = new GATE_VIEW;
        more.add(gate, QStringLiteral("gate %1").arg(ratio), QSize(255, 302));
        gate->show();
        gate->setLiRaVal(ratio);
        gate->setLiLeVal(90);
    }
    auto *noise = new noiseview;
    more.add(noise, QStringLiteral("noiseview"), QSize(150, 150));
    noise->show();
    noise->setLiLeVal(30);
    save(&more, QStringLiteral("gate_view"));
}

void routing()
{
    Sheet sheet;
    auto *grid = new RNWidget;
    sheet.add(grid, QStringLiteral("RNWidget"), QSize(600, 300));
    grid->show();
    grid->addRoute({0, 0});
    grid->addRoute({0, 1});
    grid->linkRoute({1, 0});
    auto *label = new RN_Label;
    label->setVerticalText(QStringLiteral("IN A"));
    sheet.add(label, QStringLiteral("RN_Label"), QSize(30, 120));
    save(&sheet, QStringLiteral("rnwidget"));
}

// Opens a button's list and grabs the window with the pop-up over it.
void menu(QWidget *window, QWidget *button, const QString &name)
{
    window->resize(300, 220);
    window->show();
    QApplication::processEvents();
    // Armed before the press, so it fires even if the press blocks in a loop of its own while the
    // pop-up is open.
    QTimer::singleShot(300, [window, name] {
        QWidget *popup = QApplication::activePopupWidget();
        // If no pop-up is open after 300 ms, nothing is saved under this name.
        if (popup) {
            QPixmap shot = window->grab();
            QPainter painter(&shot);
            // grab() covers only the window, not the separate pop-up, so the pop-up is rendered
            // onto the shot at its position mapped from global to window coordinates.
            popup->render(&painter, window->mapFromGlobal(popup->pos()));
            painter.end();
            shot.save(QDir(g_out).filePath(name + QStringLiteral(".png")));
            popup->close();
        }
    });
    // A right press at (10, 10) in button coordinates, which lies inside the 140x30 button.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    // Quitting at 600 ms ends the exec() below, after the 300 ms grab has run.
    QTimer::singleShot(600, qApp, &QApplication::quit);
    // main calls menu() twice, so the application loop is entered and left once per menu.
    qApp->exec();
}

void menus()
{
    QWidget pushWindow;
    auto *push = new PushButtonMenu(&pushWindow);
    push->setText(QStringLiteral("PushButtonMenu"));
    push->setGeometry(20, 20, 140, 30);
    // The trigger rect covers the whole button, so the press at (10, 10) falls inside it.
    push->setTriggerRect(QRect(0, 0, 140, 30));
    push->addItem(QStringLiteral("Entry 1"), false, false);
    push->addItem(QStringLiteral("Entry 2"), true, true);
    push->addItem(QStringLiteral("Entry 3"), false, true);
    menu(&pushWindow, push, QStringLiteral("pushbuttonmenu"));

    QWidget toolWindow;
    auto *tool = new NPushButtonExtend(&toolWindow);
    tool->setText(QStringLiteral("NPushButtonExtend"));
    tool->setGeometry(20, 20, 140, 30);
    tool->addItem(QStringLiteral("Action 1"), false, false);
    tool->addSeparator();
    tool->addItem(QStringLiteral("Action 2"), true, true);
    menu(&toolWindow, tool, QStringLiteral("npushbuttonextend"));
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // argv[1] is decoded from the local 8-bit encoding.
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Installed before any sheet is built.
    FontFallback::install();
    meters();
    indicators();
    sliders();
    curves();
    routing();
    menus();
    // Returns without app.exec(), because every file has been written by the time the calls above
    // return.
    return 0;
}
