/*
 * Photographs the firmware upgrade dialog by grabbing the screen around it, first in Chinese and
 * then in English. Before the loop it writes a 4096-byte file under updata, sets
 * VELORANE_SERIAL_PORTS and installs a FileDialog handler that returns that file, so the select
 * button gets the path without opening a dialog. That handler is cleared at the end. Each pass
 * cuts the dialog's ReadyWrite signal from its worker and plays the upload by emitting the
 * worker's progress signal.
 */
#include "shots_upgrade.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include "alldata.h"
#include "filedialog.h"
#include "msgbox.h"
#include "updatethread.h"
#include "upgrade.h"

namespace {

void settle()
{
    // Three rounds let events that were posted while earlier ones were handled run before the
    // screen is read.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The screen around the dialog, so that a box over it is in the picture.
void saveScreen(QWidget *dialog, const QString &outDir, const QString &name)
{
    settle();
    // For example, a 400x300 frame at (200, 200) gives a 480x500 grab from (160, 160), with most
    // of the margin below the dialog.
    const QRect area = dialog->frameGeometry().adjusted(-40, -40, 40, 160);
    QApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(QDir(outDir).filePath(name + QStringLiteral(".png")));
}

} // namespace

void shootUpgrade(const QString &outDir)
{
    const QString image = QDir::current().filePath(QStringLiteral("updata/DSP-Amplifier-V2.1.bin"));
    QDir().mkpath(QStringLiteral("updata"));
    QFile file(image);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(4096, '\x5a'));
    file.close();
    qputenv("VELORANE_SERIAL_PORTS", "/dev/ttyUSB-shot");
    FileDialog::setHandler([image](const FileDialog::Request &) { return image; });

    // A plain ground under the dialog, hiding what earlier shots left open.
    QWidget ground;
    ground.setStyleSheet(QStringLiteral("background-color: rgb(90, 90, 96);"));
    ground.setGeometry(QApplication::primaryScreen()->geometry());
    ground.show();

    for (int language : {1, 0}) {
        const QString suffix = language == 1 ? QStringLiteral("-ch") : QStringLiteral("-en");
        AllData::language = language;
        QTranslator translator;
        translator.load(language == 1 ? QStringLiteral(":/translations/ch.qm") : QStringLiteral(":/translations/en.qm"));
        QApplication::installTranslator(&translator);

        Upgrade dialog;
        // No connection from ReadyWrite to the worker remains, so starting sends nothing to the
        // worker; progress is emitted by hand below.
        QObject::disconnect(&dialog, &Upgrade::ReadyWrite, dialog.worker(), nullptr);
        dialog.move(200, 200);
        dialog.show();
        settle();
        dialog.translateUI();
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton_SelectPath"))->click();
        saveScreen(&dialog, outDir, QStringLiteral("upgrade-idle") + suffix);

        dialog.findChild<QToolButton *>(QStringLiteral("toolButton_startUpdata"))->click();
        emit dialog.worker()->progress(42);
        saveScreen(&dialog, outDir, QStringLiteral("upgrade-loading") + suffix);

        // The completion box as the program opens it, photographed while open.
        MsgBox::setHandler([&](const MsgBox::Request &r) {
            QMessageBox box(QMessageBox::Information, r.title, r.text, r.buttons, r.parent);
            // The timer fires inside the nested loop of exec(). It grabs the screen while the box
            // is open, then accepts the box so that exec() returns and the handler answers Ok.
            QTimer::singleShot(300, &box, [&] {
                saveScreen(&dialog, outDir, QStringLiteral("upgrade-complete") + suffix);
                box.accept();
            });
            box.exec();
            return QMessageBox::Ok;
        });
        emit dialog.worker()->progress(100);
        // The handler captures this pass's locals by reference, so it is cleared before they go
        // out of scope.
        MsgBox::setHandler({});
        QApplication::removeTranslator(&translator);
    }
    FileDialog::setHandler({});
}
