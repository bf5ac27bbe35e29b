/*
 * Tests of TreeDelegate's painting and mouse handling, and of the TreeRowLayout helpers it draws
 * with. The Rows fixture builds a view with three groups and one device under the third group. It
 * paints a single row into a 200 x 40 image filled with magenta, so that tests can sample pixels.
 * Geometry tests compare the helpers' rectangles with fixed numbers. Painting tests compare
 * sampled colours, within a tolerance, against the device colour, the bar grey or the status
 * image. The static collapsedRows flags are written by painting and read by editorEvent to choose
 * between expand and collapse.
 */
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>
#include <cmath>

#include "dtreeview.h"
#include "fontfallback.h"
#include "treedelegate.h"
#include "tst_rack.h"

namespace {

using namespace TreeRowLayout;

// "Main Rack" (ID 0), an empty link group and a link group with one device;
// rows are painted alone into an image as wide as the view.
struct Rows
{
    DTreeView view;
    QStandardItemModel *model = view.treeModel();
    TreeDelegate delegate;
    int device = -1;

    Rows()
    {
        view.addGroup(QStringLiteral("Main Rack"));
        view.addGroup(QStringLiteral("Link 1"), 0);
        const int link = view.addGroup(QStringLiteral("Link 2"), 1);
        // The device's number is kept for setItemState in statusImageFollowsTheState.
        device = view.addDeviceToGroup(link);
        // The grey 100, 100, 100 is the device colour that the painting tests expect as the row's
        // background.
        view.setItem(device, 3, QStringLiteral("Dev3"), QStringLiteral("/dev/pts/3"), 1, QColor(100, 100, 100));
    }
    QModelIndex group(int row) const { return model->index(row, 0); }
    QModelIndex deviceRow() const { return model->index(0, 0, group(2)); }

    // A group row is 200 x 21 at the top; a device row 180 x 40, indented by 20.
    static QRect rectOf(const QModelIndex &index)
    {
        return index.parent().isValid() ? QRect(20, 0, 180, 40) : QRect(0, 0, 200, 21);
    }
    QImage paint(const QModelIndex &index, QStyle::State state = QStyle::State_Enabled)
    {
        QImage image(200, 40, QImage::Format_ARGB32);
        // Magenta marks pixels the delegate left unpainted, since no expected colour is near it.
        image.fill(Qt::magenta);
        QStyleOptionViewItem option;
        option.rect = rectOf(index);
        option.state = state;
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
        return image;
    }
};

bool sameColour(QRgb pixel, const QColor &colour, int tolerance = 2)
{
    // Alpha is ignored, and each of R, G and B may differ by at most the tolerance.
    return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance
        && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The colour an image shows in the middle of the square it is drawn into.
QColor middleOf(const QString &path, const QSize &scaledTo, const QRect &square)
{
    // Builds the reference the status image must match: the pixmap is scaled to scaledTo, drawn to
    // fill an image the size of the square, and sampled at its centre.
    QImage image(square.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(QRect(QPoint(0, 0), square.size()),
                       QPixmap(path).scaled(scaledTo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return QColor(image.pixel(square.width() / 2, square.height() / 2));
}

// Crops the arrow square so two paintings can be compared pixel for pixel.
QImage square(const QImage &image, const QRect &rect)
{
    return image.copy(rect);
}

} // namespace

void TestRack::rowGeometry_data()
{
    QTest::addColumn<QRect>("row");
    QTest::addColumn<QRect>("bar");
    QTest::addColumn<QRect>("arrow");
    QTest::addColumn<QRect>("background");
    QTest::addColumn<QRect>("status");
    QTest::addColumn<QRect>("icon");
    // Edges as Qt counts them: R = L + width - 1.
    QTest::newRow("group at the top") << QRect(0, 0, 200, 21) << QRect(QPoint(0, 0), QPoint(199, 20))
                                      << QRect(169, 0, 20, 20) << QRect(QPoint(0, 0), QPoint(219, 20))
                                      << QRect(194, 7, 25, 25) << QRect(5, 5, 32, 32);
    // The numbers follow fixed offsets. The bar is (0, top, width, height). The arrow is at right
    // - 30, e.g. 199 - 30 = 169, and is 20 x 20. The background is 20 wider than the row, ending
    // at 219 for the group and 199 for the child. The status square sits at background right - 25
    // and top + 7, e.g. 219 - 25 = 194. The icon sits at (5, top + 5).
    QTest::newRow("child indented by 20") << QRect(20, 61, 180, 40) << QRect(QPoint(0, 61), QPoint(179, 100))
                                          << QRect(169, 61, 20, 20) << QRect(QPoint(0, 61), QPoint(199, 100))
                                          << QRect(174, 68, 25, 25) << QRect(5, 66, 32, 32);
}

void TestRack::rowGeometry()
{
    QFETCH(QRect, row);
    QFETCH(QRect, bar);
    QFETCH(QRect, arrow);
    QFETCH(QRect, background);
    QFETCH(QRect, status);
    QFETCH(QRect, icon);
    QCOMPARE(groupBar(row), bar);
    QCOMPARE(arrowSquare(row), arrow);
    QCOMPARE(deviceBackground(row), background);
    QCOMPARE(statusSquare(background, row), status);
    QCOMPARE(iconSquare(background), icon);

    // A first argument of 0 gives Group whatever the flags are. For 4, the first flag gives Group,
    // the second gives Device, and neither gives EmptyGroup.
    QCOMPARE(kindOf(0, false, false), Kind::Group);
    QCOMPARE(kindOf(4, true, false), Kind::Group);
    QCOMPARE(kindOf(4, false, true), Kind::Device);
    QCOMPARE(kindOf(4, false, false), Kind::EmptyGroup);
}

void TestRack::rowsArePainted_data()
{
    QTest::addColumn<int>("group");      // -1: the device row
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    const QColor bar(50, 50, 50);
    // Points at y 3 and 17 lie inside the 21-pixel-high group bar.
    QTest::newRow("main rack without devices: bar") << 0 << false << QPoint(120, 3) << bar;
    QTest::newRow("empty link: bar") << 1 << false << QPoint(120, 17) << bar;
    // The arrow square's centre shows the bar colour, so no arrow is drawn for an empty link
    // group.
    QTest::newRow("empty link: no arrow") << 1 << false << arrowSquare(QRect(0, 0, 200, 21)).center() << bar;
    QTest::newRow("selected group looks the same") << 2 << true << QPoint(120, 3) << bar;
    QTest::newRow("device: its colour") << -1 << false << QPoint(100, 20) << QColor(100, 100, 100);
    // x 10 lies left of the device row's x of 20; the background starts at 0, under the
    // indentation.
    QTest::newRow("device: also under the indentation") << -1 << false << QPoint(10, 20) << QColor(100, 100, 100);
    QTest::newRow("selected device: light grey") << -1 << true << QPoint(100, 20) << QColor(180, 180, 180);
}

void TestRack::rowsArePainted()
{
    QFETCH(int, group);
    QFETCH(bool, selected);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    Rows rows;
    const QModelIndex index = group < 0 ? rows.deviceRow() : rows.group(group);
    const QImage image = rows.paint(index, QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None));
    // On failure the message gives the colour found and the point sampled.
    QVERIFY2(sameColour(image.pixel(at), colour),
             qPrintable(QStringLiteral("%1 at (%2, %3)").arg(QColor(image.pixel(at)).name()).arg(at.x()).arg(at.y())));
}

void TestRack::deviceTextsFitTheirRow_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("whole");
    // The whole column is true when all three texts fit without eliding.
    QTest::newRow("pseudo-terminal") << "SIM1" << "Dev1" << "/dev/pts/0" << true;
    QTest::newRow("Windows port") << "" << "Dev12" << "COM3" << true;
    QTest::newRow("USB adapter") << "Stage left" << "Dev19" << "/dev/ttyUSB10" << true;
    QTest::newRow("port by id") << "Stage" << "Dev3" << "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"
                                << false;
    QTest::newRow("Chinese title") << QString::fromUtf8("舞台左") << "Dev1" << "/dev/pts/12" << true;
    QTest::newRow("long title") << "MMMMMMMMMMMMMMMMMMMMMMMMMMMM" << "Dev1" << "/dev/pts/1" << false;
    QTest::newRow("long name and port") << "" << "Dev1234567890123456789" << "/dev/ttyACM1234567890123" << false;
}

// At the font the rack draws with, every text lies left of the status image,
// inside its line, and no line is cut: what does not fit is elided.
void TestRack::deviceTextsFitTheirRow()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(bool, whole);
    FontFallback::install();
    // For this row the background ends at 0 + 164 + 20 - 1 = 183, so the status square starts at
    // 158, and every text box must end before it.
    const QRect row(20, 61, 164, DTreeView::DeviceRowHeight);
    const QFont font = deviceFont(QFont(QStringLiteral("Microsoft Yahei"), 9), row.height());
    const QFontMetricsF metrics(font);
    const DeviceTexts texts = deviceTexts(row, metrics, title, name, address);
    const QRect status = statusSquare(deviceBackground(row), row);

    const QList<QPair<QRect, QString>> shown = {
        {texts.titleBox, texts.title}, {texts.nameBox, texts.name}, {texts.addressBox, texts.address}};
    for (const auto &text : shown) {
        const QRect &box = text.first;
        QVERIFY2(box.right() < status.left(), qPrintable(text.second));
        QVERIFY(box.left() >= row.left());
        QVERIFY(box.top() >= row.top() && box.bottom() <= row.bottom());
        QVERIFY(box.height() >= metrics.height());
        // A text unchanged by elidedText at its box width, and no wider than the box, is shown
        // uncut.
        QCOMPARE(metrics.elidedText(text.second, Qt::ElideRight, box.width()), text.second);
        QVERIFY2(metrics.horizontalAdvance(text.second) <= box.width(), qPrintable(text.second));
    }
    QVERIFY(texts.titleBox.bottom() < texts.nameBox.top());
    QVERIFY(!texts.nameBox.intersects(texts.addressBox));
    // The texts returned are compared with the inputs, so "whole" records whether any was elided.
    QCOMPARE(texts.title == title && texts.name == name && texts.address == address, whole);
    // A cut port keeps its end, which tells ports apart.
    QVERIFY(texts.address.endsWith(address.right(1)));
    QVERIFY(!texts.name.isEmpty());
}

void TestRack::rowTextIsReadable_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("background");
    QTest::newRow("device row") << false << QColor(100, 100, 100);
    QTest::newRow("selected device row") << true << QColor(180, 180, 180);
}

// Contrast as WCAG counts it, at least 4.5 : 1.
void TestRack::rowTextIsReadable()
{
    QFETCH(bool, selected);
    QFETCH(QColor, background);
    // This is relative luminance: each sRGB channel is linearised, then weighted 0.2126, 0.7152
    // and 0.0722.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // textColour(selected) is checked against the background that rowsArePainted expects for the
    // same selection.
    const double a = luminance(textColour(selected));
    const double b = luminance(background);
    const double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
}

void TestRack::statusImageFollowsTheState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("image");
    // States 0 to 3 each map to an image; 4 and -1 map to an empty path and no image.
    QTest::newRow("offline red") << 0 << ":/image/image/red.png";
    QTest::newRow("online yellow") << 1 << ":/image/image/yellow.png";
    QTest::newRow("connected green") << 2 << ":/image/image/green.png";
    QTest::newRow("3 pink") << 3 << ":/image/image/pink.png";
    QTest::newRow("4 none") << 4 << "";
    QTest::newRow("-1 none") << -1 << "";
}

void TestRack::statusImageFollowsTheState()
{
    QFETCH(int, state);
    QFETCH(QString, image);
    QCOMPARE(statusImage(state), image);
    Rows rows;
    rows.view.setItemState(rows.device, state);
    const QImage painted = rows.paint(rows.deviceRow());
    const QRect row = Rows::rectOf(rows.deviceRow());
    const QRect status = statusSquare(deviceBackground(row), row);
    // The sample is taken at the centre of the status square computed for this device row.
    const QColor middle = painted.pixel(status.x() + status.width() / 2, status.y() + status.height() / 2);
    if (image.isEmpty()) {
        // Without an image the centre keeps the device colour.
        QVERIFY(sameColour(middle.rgb(), QColor(100, 100, 100)));
    } else {
        // The colour must match the reference within 8 per channel and must also differ from the
        // background, so an undrawn image cannot pass.
        QVERIFY2(sameColour(middle.rgb(), middleOf(image, deviceBackground(row).size(), status), 8),
                 qPrintable(middle.name()));
        QVERIFY(!sameColour(middle.rgb(), QColor(100, 100, 100), 8));
    }
}

void TestRack::groupArrowShowsTheExpansion()
{
    Rows rows;
    const QRect arrow = arrowSquare(Rows::rectOf(rows.group(0)));
    const QStyle::State open = QStyle::State_Enabled | QStyle::State_Open;
    // The view marks a group without rows open too; it is still drawn
    // collapsed, with the down arrow.
    const QImage emptyMain = rows.paint(rows.group(0), open);
    // Painting a group row records in collapsedRows, at the row's number, 1 when drawn collapsed
    // and 0 when drawn expanded.
    QCOMPARE(TreeDelegate::collapsedRows.at(0), quint8(1));
    const QImage collapsed = rows.paint(rows.group(2), QStyle::State_Enabled | QStyle::State_Children);
    QCOMPARE(TreeDelegate::collapsedRows.at(2), quint8(1));
    const QImage expanded = rows.paint(rows.group(2), open | QStyle::State_Children);
    QCOMPARE(TreeDelegate::collapsedRows.at(2), quint8(0));
    // The empty Main Rack, drawn as collapsed even though marked open, shows the same arrow pixels
    // as a collapsed group that has children.
    QCOMPARE(square(emptyMain, arrow), square(collapsed, arrow));
    QVERIFY(square(expanded, arrow) != square(collapsed, arrow));
    // An empty link group is no group bar with an arrow and leaves its byte.
    TreeDelegate::collapsedRows.set(1, 0);
    rows.paint(rows.group(1), open);
    QCOMPARE(TreeDelegate::collapsedRows.at(1), quint8(0));
}

void TestRack::arrowArea_data()
{
    QTest::addColumn<int>("fromRight");   // x = R - fromRight
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<QEvent::Type>("type");
    QTest::addColumn<QString>("signal");
    // fromRight counts back from the row's right edge; for this row R is 199.
    QTest::newRow("29 in, collapsed: expand") << 29 << 10 << true << QEvent::MouseButtonRelease << "expand";
    QTest::newRow("11 in, expanded: collapse") << 11 << 10 << false << QEvent::MouseButtonRelease << "collapse";
    QTest::newRow("10 out") << 10 << 10 << true << QEvent::MouseButtonRelease << "";
    QTest::newRow("30 out") << 30 << 10 << true << QEvent::MouseButtonRelease << "";
    QTest::newRow("below the row") << 20 << 21 << true << QEvent::MouseButtonRelease << "";
    QTest::newRow("a press is not looked at") << 20 << 10 << true << QEvent::MouseButtonPress << "";
}

void TestRack::arrowArea()
{
    QFETCH(int, fromRight);
    QFETCH(int, y);
    QFETCH(bool, collapsed);
    QFETCH(QEvent::Type, type);
    QFETCH(QString, signal);
    Rows rows;
    QSignalSpy expand(&rows.delegate, &TreeDelegate::sigExpand);
    QSignalSpy collapse(&rows.delegate, &TreeDelegate::sigCollapse);
    // collapsedRows is static and shared between tests, so each case sets row 2's byte before the
    // event.
    TreeDelegate::collapsedRows.set(2, collapsed ? 1 : 0);
    QStyleOptionViewItem option;
    option.rect = Rows::rectOf(rows.group(2));
    // The hit area runs from R - 29 to R - 11 and above y 21. For R = 199 that is x 170 to 188,
    // inside a 21-pixel-high row.
    QCOMPARE(inArrowArea(option.rect, QPoint(option.rect.right() - fromRight, y)),
             fromRight >= 11 && fromRight <= 29 && y < 21);
    // Positions are rounded to whole pixels first.
    QMouseEvent event(type, QPointF(option.rect.right() - fromRight + 0.4, y - 0.4), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    // Only a release inside the area emits a signal: expand when the row's byte is 1, collapse
    // when it is 0.
    rows.delegate.editorEvent(&event, rows.model, option, rows.group(2));
    QCOMPARE(expand.count(), signal == QLatin1String("expand") ? 1 : 0);
    QCOMPARE(collapse.count(), signal == QLatin1String("collapse") ? 1 : 0);
}

void TestRack::collapsedRowsIgnoreRowsOutside()
{
    TreeDelegate::RowFlags flags;
    // RowFlags has a fixed size; writes outside 0 to size() - 1 are dropped, and reads there give
    // 0.
    QVERIFY(TreeDelegate::RowFlags::size() >= 101);
    flags.set(100, 1);
    flags.set(-1, 1);
    flags.set(TreeDelegate::RowFlags::size(), 1);
    QCOMPARE(flags.at(100), quint8(1));
    QCOMPARE(flags.at(-1), quint8(0));
    QCOMPARE(flags.at(TreeDelegate::RowFlags::size()), quint8(0));
    // A flag never set reads 0.
    QCOMPARE(flags.at(99), quint8(0));
}

void TestRack::shownNamesDropTrailingZeros_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Only trailing zero characters are removed; a zero inside the text and surrounding spaces
    // stay.
    QTest::newRow("padded from a full read") << QString::fromUtf8("SIM-1\0\0\0\0\0", 10) << "SIM-1";
    QTest::newRow("Chinese and one zero") << QString::fromUtf8("\xe6\x96\xb0\xe8\xae\xbe\xe5\xa4\x87\0", 10)
                                          << QString::fromUtf8("新设备");
    QTest::newRow("a zero inside stays") << QString::fromUtf8("A\0B", 3) << QString::fromUtf8("A\0B", 3);
    QTest::newRow("spaces stay") << " Dev 1 " << " Dev 1 ";
    // A name made only of zeros becomes empty.
    QTest::newRow("only zeros") << QString::fromUtf8("\0\0", 2) << "";
}

void TestRack::shownNamesDropTrailingZeros()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(shownName(stored), shown);
}
