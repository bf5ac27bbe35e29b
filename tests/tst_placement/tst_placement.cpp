/*
 * Checks where dialogs and message boxes open: each must lie inside the primary screen's available
 * area with its centre over the window that owns it. The pure placement arithmetic is tested
 * against a fixed 1920 x 1080 area, and the real dialogs of the main window and the login window
 * against owners moved to the middle and over the screen's edges. The dialogs table, windowOf and
 * ownerPositions feed the tests. boxGeometry reads a modal box while it is open. placedOver gives
 * both the verdict and a description for the failure message.
 */
#include <QtTest>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <functional>

#include "alldata.h"
#include "dialogplacement.h"
#include "docprogressbar.h"
#include "function.h"
#include "linkview.h"
#include "load_save.h"
#include "login.h"
#include "mainwindow.h"
#include "msgbox.h"
#include "password.h"
#include "rackview.h"
#include "resetpassword.h"
#include "save.h"
#include "setdevname.h"
#include "testsupport.h"
#include "upgrade.h"

namespace {

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

template <class T>
T *windowOf(const QString &name = QString())
{
    // Takes the first top-level widget of type T whose object name matches, or any of type T when
    // no name is given; nullptr when none does.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *found = qobject_cast<T *>(window)) {
            if (name.isEmpty() || found->objectName() == name)
                return found;
        }
    }
    return nullptr;
}

// Each dialog the main window's views open, found as the user meets it.
using Finder = std::function<QWidget *(MainWindow &)>;
// One row of the dialog table: the test row name and how to reach that dialog from a main window.
struct Dialog
{
    const char *name;
    Finder find;
};

const QVector<Dialog> &dialogs()
{
    // Some dialogs are looked up as top-level windows and some as children of the main window's
    // Function view. The refusal box is reached through the rename dialog, and is nullptr when
    // that dialog is absent.
    static const QVector<Dialog> table = {
        {"link manager", [](MainWindow &) -> QWidget * { return windowOf<LinkView>(); }},
        {"rename dialog", [](MainWindow &) -> QWidget * { return windowOf<SetDevName>(); }},
        {"rename refusal box",
         [](MainWindow &) -> QWidget * {
             auto *dialog = windowOf<SetDevName>();
             return dialog ? dialog->findChild<QMessageBox *>(QStringLiteral("msgBox")) : nullptr;
         }},
        {"read progress", [](MainWindow &) -> QWidget * { return windowOf<DocProgressbar>(QStringLiteral("readProgress")); }},
        {"synchronisation progress",
         [](MainWindow &) -> QWidget * { return windowOf<DocProgressbar>(QStringLiteral("syncProgress")); }},
        {"import progress",
         [](MainWindow &) -> QWidget * { return windowOf<DocProgressbar>(QStringLiteral("importProgress")); }},
        {"export progress",
         [](MainWindow &) -> QWidget * { return windowOf<DocProgressbar>(QStringLiteral("exportProgress")); }},
        {"operator password", [](MainWindow &) -> QWidget * { return windowOf<Password>(); }},
        {"preset dialog",
         [](MainWindow &w) -> QWidget * { return w.findChild<Function *>()->findChild<Load_Save *>(); }},
        {"preset name dialog",
         [](MainWindow &w) -> QWidget * { return w.findChild<Function *>()->findChild<Save *>(); }},
        {"preset name too long box",
         [](MainWindow &w) -> QWidget * {
             return w.findChild<Function *>()->findChild<QMessageBox *>(QStringLiteral("nameTooLong"));
         }},
        {"upgrade dialog",
         [](MainWindow &w) -> QWidget * { return w.findChild<Function *>()->findChild<Upgrade *>(); }},
    };
    return table;
}

// Where the owner stands: in the middle, or hanging off an edge so that the
// dialog has to be moved inside the screen.
QList<QPoint> ownerPositions(const QSize &owner)
{
    const QRect area = available();
    // Three owner positions: centred on the area, two thirds off the bottom-right corner, and a
    // third off the top-left corner. The last two force the placement to pull the dialog back
    // inside the area.
    return {area.center() - QPoint(owner.width() / 2, owner.height() / 2),
            area.bottomRight() - QPoint(owner.width() * 2 / 3, owner.height() * 2 / 3),
            area.topLeft() - QPoint(owner.width() / 3, owner.height() / 3)};
}

QString describe(const QRect &r)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Inside the screen's available area, and centred over its owner.
bool placedOver(const QRect &dialog, const QRect &owner, QString &why)
{
    why = QStringLiteral("dialog %1, owner %2, screen %3").arg(describe(dialog), describe(owner), describe(available()));
    // Only the dialog's centre has to fall inside the owner, not match the owner's centre exactly,
    // so the check also passes for a dialog clamped to a screen edge. `why` is filled in either
    // way, for the failure message.
    return available().contains(dialog) && owner.contains(dialog.center());
}

// The geometry of the modal box a call opens, read while it is open.
QRect boxGeometry(const std::function<void()> &open, QSize *size = nullptr)
{
    QRect shown;
    // The zero timer is queued before open() runs, so it fires inside the modal box's own event
    // loop. It records the box's frame geometry and then rejects the box, which lets open()
    // return. If no modal box is active, `shown` stays a null rectangle, and callers check that
    // with isValid().
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->frameGeometry();
        if (size)
            *size = box->size();
        box->reject();
    });
    open();
    return shown;
}

} // namespace

class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void centredFrame_data();
    void centredFrame();
    void dialogOpensOverTheMainWindow_data();
    void dialogOpensOverTheMainWindow();
    void messageBoxOpensOverItsWindow_data();
    void messageBoxOpensOverItsWindow();
    void loginWindowOwnsItsDialogsAndBoxes();
    void placementKeepsSizeAndTitle();

private:
    // Owned here; a new one is made in init() and deleted in cleanup() for every test function.
    TempWorkDir *work = nullptr;
};

void TestPlacement::init()
{
    // Each test function starts with a fresh work directory, no connection, device 0 current and
    // language 1.
    work = new TempWorkDir;
    QDir().mkpath(QStringLiteral("translations"));
    AllData::currentDevice = 0;
    AllData::connected = false;
    AllData::language = 1;
}

void TestPlacement::cleanup()
{
    delete work;
    work = nullptr;
}

void TestPlacement::centredFrame_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("placed");
    const QRect owner(100, 100, 1200, 700);
    // Owner centre (700, 450) minus half the 300 x 80 frame gives (550, 410). Only the frame's
    // size matters, as the next row shows with the same result.
    QTest::newRow("centred over the owner") << QRect(5, 5, 300, 80) << owner << QRect(550, 410, 300, 80);
    QTest::newRow("owner's position, not the frame's, counts")
        << QRect(-900, 3000, 300, 80) << owner << QRect(550, 410, 300, 80);
    // Centred over the owner, the frame would sit at (1900, 1100). It is clamped to 1920 - 400 =
    // 1520 and 1080 - 300 = 780.
    QTest::newRow("owner off the right and bottom edges")
        << QRect(0, 0, 400, 300) << QRect(1500, 900, 1200, 700) << QRect(1520, 780, 400, 300);
    // Centred, the frame would start at (-600, -400); it is clamped to the area's top-left corner.
    QTest::newRow("owner off the left and top edges")
        << QRect(0, 0, 400, 300) << QRect(-1000, -600, 1200, 700) << QRect(0, 0, 400, 300);
    QTest::newRow("owner on another part of the desktop")
        << QRect(0, 0, 400, 300) << QRect(5000, 5000, 1200, 700) << QRect(1520, 780, 400, 300);
    // A frame wider than the area is put at the left edge (x 0), and y stays centred: 450 - 150 =
    // 300.
    QTest::newRow("wider than the area: left edge") << QRect(0, 0, 2000, 300) << owner << QRect(0, 300, 2000, 300);
    QTest::newRow("taller than the area: top edge") << QRect(0, 0, 300, 1200) << owner << QRect(550, 0, 300, 1200);
}

// The area is a 1920 x 1080 screen's.
void TestPlacement::centredFrame()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, owner);
    QFETCH(QRect, placed);
    QCOMPARE(DialogPlacement::centred(frame, owner, QRect(0, 0, 1920, 1080)), placed);
}

void TestPlacement::dialogOpensOverTheMainWindow_data()
{
    QTest::addColumn<int>("dialog");
    for (int i = 0; i < dialogs().size(); ++i)
        QTest::newRow(dialogs().at(i).name) << i;
}

void TestPlacement::dialogOpensOverTheMainWindow()
{
    QFETCH(int, dialog);
    MainWindow window;
    window.show();
    // The dialog is found once, then shown at each owner position and hidden again, so every show
    // places it anew.
    QWidget *shown = dialogs().at(dialog).find(window);
    QVERIFY(shown);
    for (const QPoint &at : ownerPositions(window.size())) {
        window.move(at);
        shown->show();
        QString why;
        QVERIFY2(placedOver(shown->frameGeometry(), window.frameGeometry(), why), qPrintable(why));
        shown->hide();
    }
}

void TestPlacement::messageBoxOpensOverItsWindow_data()
{
    QTest::addColumn<QString>("parent");
    QTest::newRow("parent inside the main window") << "rack";
    QTest::newRow("parent a dialog of the main window") << "upgrade";
    QTest::newRow("no parent") << "";
}

void TestPlacement::messageBoxOpensOverItsWindow()
{
    QFETCH(QString, parent);
    MainWindow window;
    window.show();
    QWidget *owner = nullptr;
    if (parent == QLatin1String("rack"))
        owner = window.findChild<RackView *>();
    else if (parent == QLatin1String("upgrade"))
        owner = window.findChild<Function *>()->findChild<Upgrade *>();
    for (const QPoint &at : ownerPositions(window.size())) {
        window.move(at);
        const QRect box = boxGeometry([owner] {
            MsgBox::question(owner, QStringLiteral("Title"), QStringLiteral("Would you really close the software?"));
        });
        // An invalid rectangle means no modal box was active when the timer fired.
        QVERIFY(box.isValid());
        QString why;
        QVERIFY2(placedOver(box, window.frameGeometry(), why), qPrintable(why));
    }
}

// Before the main window is shown, the login window is what everything
// belongs to.
void TestPlacement::loginWindowOwnsItsDialogsAndBoxes()
{
    // The main window exists but is never shown, so the shown login window is the only visible
    // owner.
    MainWindow hidden;
    login window;
    window.setFixedSize(350, 250);
    window.show();
    auto *reset = windowOf<ResetPassword>();
    QVERIFY(reset);
    for (const QPoint &at : ownerPositions(window.size())) {
        window.move(at);
        reset->show();
        QString why;
        QVERIFY2(placedOver(reset->frameGeometry(), window.frameGeometry(), why), qPrintable(why));
        reset->hide();
        // The box has no parent, and it must still open over the login window.
        const QRect box = boxGeometry([] {
            MsgBox::warning(nullptr, QStringLiteral("Title"), QStringLiteral("Password error"));
        });
        QVERIFY2(placedOver(box, window.frameGeometry(), why), qPrintable(why));
    }
}

// Placing moves a window and nothing else: what it has after opening once
// over the middle stays when it opens over an edge.
void TestPlacement::placementKeepsSizeAndTitle()
{
    MainWindow window;
    window.show();
    for (const Dialog &entry : dialogs()) {
        QWidget *dialog = entry.find(window);
        // A first show and hide over the middle gives the size, title, flags and modality to
        // compare against after the show over an edge.
        window.move(ownerPositions(window.size()).at(0));
        dialog->show();
        dialog->hide();
        const QSize size = dialog->size();
        const QString title = dialog->windowTitle();
        const Qt::WindowFlags flags = dialog->windowFlags();
        const Qt::WindowModality modality = dialog->windowModality();
        window.move(ownerPositions(window.size()).at(1));
        dialog->show();
        dialog->hide();
        QCOMPARE(dialog->size(), size);
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(dialog->windowFlags(), flags);
        QCOMPARE(dialog->windowModality(), modality);
    }
}

int main(int argc, char **argv)
{
    // The offscreen screen is 800 x 600, smaller than the 1200 x 700 main
    // window; at half scale it is a 1600 x 1200 desktop.
    qputenv("QT_SCALE_FACTOR", "0.5");
    QApplication app(argc, argv);
    TestPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_placement.moc"
