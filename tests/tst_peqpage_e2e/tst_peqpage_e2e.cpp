#include <QtTest>

#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>

#include <memory>

#include "alldata.h"
#include "cbridge.h"
#include "cpage.h"
#include "dpeqdrawview.h"
#include "dtreeview.h"
#include "imagediff.h"
#include "mainwindow.h"
#include "msgbox.h"
#include "peqrows.h"
#include "peqvalues.h"
#include "peqview.h"
#include "rackview.h"
#include "simdevice.h"
#include "startup.h"
#include "testsupport.h"

namespace {
// The request payloads after the device's id, of one command.
QList<QByteArray> tails(const SimDevice &sim, int command)
{
    QList<QByteArray> out;
    for (const SimFrame &f : sim.withCommand(command))
        if (f.address() == SimDevice::deviceId())
            out << f.payload().mid(12);
    return out;
}

QByteArray typeAndIndex(int channel)
{
    const TypeNumCH t = channelToTypeNum(channel);
    return QByteArray(1, char(t.type)) + char(t.index);
}
} // namespace

// The PEQ page inside the main window against the simulated device, through
// the real serial transport: every edit done through the page's widgets,
// Reset EQ and Paste leave the device's block equal to the image.
class TestPeqPageEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyControlReachesTheDevice_data();
    void everyControlReachesTheDevice();
    void resetEqOnBothKinds();
    void pasteCopiesTheEq();
    void dragShowsWhatTheDeviceGets();
    void editWhileDisconnectedChangesOnlyTheImage();

private:
    void show(int channel);
    QStringList imageDifferences() { return differences(sim.state(), imageOf(slot)); }
    // Puts another value into the row's field, in the device and the image,
    // when both already hold what the row stores.
    void arrange(const PeqRows::Row &r);
    // Waits until no more frames arrive: a band frame carries the whole band
    // as the record holds it when encoded, so the device can equal the image
    // before the last frame of a run is in.
    void settle();
    // Runs the curve's context menu and picks the action named `text`.
    void pickFromMenu(const QString &text);

    std::unique_ptr<TempWorkDir> work;
    SimDevice sim;
    CBridge *bridge = nullptr;
    MainWindow *window = nullptr;
    PeqView *page = nullptr;
    int slot = 0;
};

void TestPeqPageEndToEnd::initTestCase()
{
    work.reset(new TempWorkDir);
    QDir().mkpath(QStringLiteral("translations"));
    QVERIFY(sim.start());
    qputenv("VELORANE_SERIAL_PORTS", sim.portName().toLocal8Bit());
    MsgBox::setHandler([](const MsgBox::Request &) { return QMessageBox::Ok; });
    bridge = new CBridge;
    window = bridge->window();
    page = window->findChild<PeqView *>(QStringLiteral("PEQ"));
    QVERIFY(page);

    auto *rack = window->findChild<RackView *>(QStringLiteral("widget_list"));
    auto *tree = rack->findChild<DTreeView *>(QStringLiteral("treeView"));
    QStandardItem *mainRack = tree->treeModel()->item(0);
    rack->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(mainRack->rowCount(), 1, 20000);
    slot = DTreeView::record(mainRack->child(0)->index()).devIndex;
    tree->setCurrentIndex(mainRack->child(0)->index());
    emit tree->clicked(mainRack->child(0)->index());
    QTRY_COMPARE_WITH_TIMEOUT(int(AllData::deviceTable[slot].dataLoaded), 1, 20000);
    QVERIFY(AllData::connected);
    QCOMPARE(int(AllData::currentDevice), slot);
    QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(imageDifferences(), QStringList(), 5000);
}

void TestPeqPageEndToEnd::cleanupTestCase()
{
    delete bridge;
    Startup::stopWorkers();
    MsgBox::setHandler({});
    work.reset();
}

void TestPeqPageEndToEnd::show(int channel)
{
    window->findChild<CPage *>(QStringLiteral("widget_page"))->onButtonClicked(channel);
    QCOMPARE(page->channel(), channel);
    QVERIFY(page->isVisible());
}

void TestPeqPageEndToEnd::arrange(const PeqRows::Row &r)
{
    ChannelRecord &c = AllData::deviceTable[slot].channels[r.channel];
    if (PeqRows::field(c, r.field, r.index) != r.stored)
        return;
    const int other = r.stored >= 50 ? r.stored - 10 : (r.stored == 0 ? 1 : 0);
    // Offsets of the read-all block (see imagediff.h).
    static const int base[4] = {0, 53, 106, 211};
    const int bands = r.channel < 2 ? 7 : 15;
    const int b = qMax(0, r.index);
    const QByteArray name(r.field);
    int offset = 0;
    bool wide = false;
    if (name == "lowCutFreq") {
        offset = 3, wide = true, c.lowCutFreq = other;
    } else if (name == "highCutFreq") {
        offset = 5, wide = true, c.highCutFreq = other;
    } else if (name == "bandGain") {
        offset = 10 + b, c.bandGain[b] = qint16(other);
    } else if (name == "bandFreq") {
        offset = 10 + 2 * bands + 2 * b, wide = true, c.bandFreq[b] = other;
    } else {
        QFAIL(qPrintable(QStringLiteral("no arrangement for ") + name));
    }
    const QByteArray bytes = wide ? QByteArray(1, char(other >> 8)) + char(other & 0xff) : QByteArray(1, char(other));
    QVERIFY(sim.command(QStringLiteral("set 0 %1 %2").arg(base[r.channel] + offset).arg(QString::fromLatin1(bytes.toHex()))));
    page->init(r.channel);
    QCOMPARE(imageDifferences(), QStringList());
}

void TestPeqPageEndToEnd::settle()
{
    int count = -1;
    while (count != sim.requests().size()) {
        count = sim.requests().size();
        QTest::qWait(300);
    }
}

void TestPeqPageEndToEnd::pickFromMenu(const QString &text)
{
    auto *curve = PeqRows::child<DPeqDrawView>(page, "peqview");
    bool picked = false;
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            if (action->text() == text) {
                menu->setActiveAction(action);
                picked = true;
            }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mousePress(curve, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(curve, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(picked);
}

void TestPeqPageEndToEnd::everyControlReachesTheDevice_data()
{
    QTest::addColumn<int>("row");
    const QVector<PeqRows::Row> rows = PeqRows::controlRows();
    for (int k = 0; k < rows.size(); ++k)
        QTest::newRow(rows[k].name) << k;
}

// Each row sends one EQ frame for its channel (Reset EQ its F4 04), and the
// device then holds what the image holds.
void TestPeqPageEndToEnd::everyControlReachesTheDevice()
{
    QFETCH(int, row);
    const PeqRows::Row r = PeqRows::controlRows().at(row);
    show(r.channel);
    arrange(r);
    if (QTest::currentTestFailed())
        return;
    const ChannelRecord &c = AllData::deviceTable[slot].channels[r.channel];
    QVERIFY2(PeqRows::field(c, r.field, r.index) != r.stored, "the row must change the field");
    sim.clearReceived();
    PeqRows::perform(page, r);
    QCOMPARE(PeqRows::field(c, r.field, r.index), r.stored);

    const bool reset = r.ctl == Ctl::EqReset;
    const int command = reset ? Wire::Reset : Wire::Eq;
    QTRY_COMPARE_WITH_TIMEOUT(tails(sim, command).size(), 1, 10000);
    const QByteArray tail = tails(sim, command).first();
    if (reset)
        QCOMPARE(tail.toHex(), (QByteArray::fromHex("f404") + typeAndIndex(r.channel)).toHex());
    else
        QCOMPARE(tail.mid(2, 2).toHex(), typeAndIndex(r.channel).toHex());
    QTRY_COMPARE_WITH_TIMEOUT(imageDifferences(), QStringList(), 5000);
    settle();
    QCOMPARE(tails(sim, command).size(), 1);
}

// Reset EQ on an input and an output: the device's own reset matches the
// page's, bands it keeps included.
void TestPeqPageEndToEnd::resetEqOnBothKinds()
{
    for (int channel : {1, 3}) {
        show(channel);
        // Move every band away from its reset value first.
        for (int band = 0; band < (channel < 2 ? 7 : 15); ++band) {
            const QString n = QString::number(band + 1);
            PeqRows::child<QSlider>(page, qPrintable(QStringLiteral("GainSlider_") + n))->setValue(30 + band);
            PeqRows::child<QSlider>(page, qPrintable(QStringLiteral("FreSlider_") + n))->setValue(7000 + band);
            if (channel > 1 && band == 6)
                QTest::mouseClick(PeqRows::child<QPushButton>(page, "NEXTBtn"), Qt::LeftButton);
        }
        if (channel > 1)
            QTest::mouseClick(PeqRows::child<QPushButton>(page, "NEXTBtn"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(imageDifferences(), QStringList(), 10000);
        settle();
        sim.clearReceived();
        QTest::mouseClick(PeqRows::child<QPushButton>(page, "ResBtn"), Qt::LeftButton);
        const ChannelRecord &c = AllData::deviceTable[slot].channels[channel];
        QCOMPARE(int(c.bandGain[0]), 120);
        QTRY_COMPARE_WITH_TIMEOUT(tails(sim, Wire::Reset).size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(imageDifferences(), QStringList(), 5000);
        QCOMPARE(tails(sim, Wire::Eq), QList<QByteArray>());
    }
}

// Copy on OUT 1, Paste on OUT 2 through the curve's menu: one F6 frame and
// the device copies the same EQ run.
void TestPeqPageEndToEnd::pasteCopiesTheEq()
{
    show(2);
    PeqRows::child<QSlider>(page, "GainSlider_2")->setValue(222);
    PeqRows::child<QComboBox>(page, "Hcuttypecox")->setCurrentIndex(6);
    QTRY_COMPARE_WITH_TIMEOUT(imageDifferences(), QStringList(), 10000);
    settle();
    pickFromMenu(QStringLiteral("Copy"));
    show(3);
    sim.clearReceived();
    pickFromMenu(QStringLiteral("Paste"));
    const ChannelRecord &to = AllData::deviceTable[slot].channels[3];
    QCOMPARE(int(to.bandGain[1]), 222);
    QCOMPARE(int(to.highCutType), 8);
    QTRY_COMPARE_WITH_TIMEOUT(tails(sim, Wire::ChannelCopy).size(), 1, 10000);
    QCOMPARE(tails(sim, Wire::ChannelCopy).first().toHex(),
             (QByteArray::fromHex("f6") + typeAndIndex(2) + char(1) + typeAndIndex(3)).toHex());
    QTRY_COMPARE_WITH_TIMEOUT(imageDifferences(), QStringList(), 5000);

    // An output's EQ does not go onto an input.
    show(0);
    sim.clearReceived();
    const QByteArray before = sim.state();
    pickFromMenu(QStringLiteral("Paste"));
    QTest::qWait(300);
    QVERIFY(tails(sim, Wire::ChannelCopy).isEmpty());
    QCOMPARE(sim.state(), before);
}

// A band marker dragged in small steps (a pixel is about 0.11 dB, between
// two codes): after every step the curve's caption, the band editor and the
// device hold the same gain.
void TestPeqPageEndToEnd::dragShowsWhatTheDeviceGets()
{
    show(2);
    const int band = 2;
    auto *curve = PeqRows::child<DPeqDrawView>(page, "peqview");
    auto *field = PeqRows::child<QLineEdit>(page, "Gain_label_3");
    const ChannelRecord &c = AllData::deviceTable[slot].channels[2];
    const int gainAt = 106 + 10 + band;   // OUT 1's band gains in the read-all block
    // A peak at 700 Hz, +3 dB, pressed on its marker.
    PeqRows::child<QComboBox>(page, "comboBox_3")->setCurrentIndex(0);
    PeqRows::child<QSlider>(page, "FreSlider_3")->setValue(700);
    PeqRows::child<QSlider>(page, "GainSlider_3")->setValue(150);
    QTRY_COMPARE_WITH_TIMEOUT(imageDifferences(), QStringList(), 10000);
    settle();
    const EqResponse::PlotMapping map = curve->mapping();
    const QPoint from(qRound(map.xOf(700)), qRound(map.yOf(3)));
    const auto captionDb = [curve] {
        return curve->captionText().section(QStringLiteral("Gain:"), 1).section(QStringLiteral("dB"), 0, 0);
    };
    QSignalSpy steps(curve, &DPeqDrawView::sigGQF);
    QTest::mousePress(curve, Qt::LeftButton, Qt::NoModifier, from);
    QSet<int> codes;
    for (int k = 1; k <= 8; ++k) {
        // With the button held, as a drag delivers it.
        const QPoint to = from + QPoint(0, 3 * k);
        QMouseEvent move(QEvent::MouseMove, to, curve->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(curve, &move);
        QTRY_COMPARE(steps.count(), k);
        const int code = c.bandGain[band];
        codes << code;
        const QString shown = QString::number(double(AllData::gainCodeToDb(float(code))), 'f', 1);
        QCOMPARE(captionDb(), shown);
        QCOMPARE(QString::number(field->text().remove(QStringLiteral("dB")).toDouble(), 'f', 1), shown);
        QTRY_COMPARE_WITH_TIMEOUT(int(quint8(sim.state().at(gainAt))), code, 5000);
    }
    QTest::mouseRelease(curve, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 24));
    QVERIFY2(codes.size() >= 6, qPrintable(QString::number(codes.size())));
    // Loaded again from the record, the caption stays as it was.
    const QString last = curve->captionText();
    page->init(2);
    curve->setSelected(quint8(band));
    QCOMPARE(curve->captionText(), last);
}

// Last: the device is let go through the rack's Clear; an edit then only
// changes the image.
void TestPeqPageEndToEnd::editWhileDisconnectedChangesOnlyTheImage()
{
    show(2);
    auto *rack = window->findChild<RackView *>(QStringLiteral("widget_list"));
    rack->findChild<QPushButton *>(QStringLiteral("pushButton_Clear"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!AllData::connected, 10000);
    QTest::qWait(200);
    sim.clearReceived();
    const QByteArray before = sim.state();
    sim.clearReceived();
    auto *slider = PeqRows::child<QSlider>(page, "QSlider_3");
    const int q = slider->value() == 77 ? 78 : 77;
    slider->setValue(q);
    QCOMPARE(int(AllData::deviceTable[slot].channels[2].bandQ[2]), q);
    QTest::qWait(500);
    QVERIFY(tails(sim, Wire::Eq).isEmpty());
    QCOMPARE(sim.state(), before);
}

QTEST_MAIN(TestPeqPageEndToEnd)
#include "tst_peqpage_e2e.moc"
