/*
 * Runs the firmware upgrade dialog: it picks a ".bin" image, finds the upgrade serial adapter,
 * releases the main link and hands the image to an UpdateThread worker. The worker's progress and
 * error signals come back to this dialog. Start keeps a fixed order: check the image, find the
 * port, emit sigCommunicationClose, wait ReleasePauseMs, disable the dialog, then emit ReadyReboot
 * or ReadyWrite. At progress 100, or after an error, the dialog emits closeSerial to free the
 * worker's line and initSerial to open the main link again, and enables itself.
 */
#include "upgrade.h"
#include "ui_upgrade.h"

#include <QEvent>

#include "alldata.h"
#include "filedialog.h"
#include "logging.h"
#include "msgbox.h"
#include "pause.h"
#include "portcatalogue.h"
#include "updatethread.h"
#include "uploadprotocol.h"

namespace {

const char *const UpgradeAdapter = "USB Serial Port";
const char *const RebootImage = "RebootDev.bin";
constexpr int UpgradeBaudRate = 115200;
// The communication manager closes its transports in its own thread; it is
// given this long before the worker opens the port.
constexpr unsigned long ReleasePauseMs = 500;

} // namespace

Upgrade::Upgrade(QWidget *parent) : QDialog(parent), ui(new Ui::Upgrade)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QCoreApplication::translate("QLabel", "Upgrade"));
    // The worker has no parent and is deleted in the destructor.
    updateThread = new UpdateThread;
    connect(this, &Upgrade::ReadyWrite, updateThread, &UpdateThread::init);
    connect(this, &Upgrade::ReadyReboot, updateThread, &UpdateThread::init_Reboot);
    connect(updateThread, &UpdateThread::progress, ui->progressBar, &QProgressBar::setValue);
    connect(updateThread, &UpdateThread::progress, this, &Upgrade::UpData_wait);
    connect(updateThread, &UpdateThread::error, this, &Upgrade::error_window);
    connect(this, &Upgrade::closeSerial, updateThread, &UpdateThread::closeSerial);
}

Upgrade::~Upgrade()
{
    delete updateThread;
    delete ui;
}

void Upgrade::translateUI()
{
    ui->label_updata->setText(QCoreApplication::translate("QLabel", "Upgrade files"));
    ui->label_progress->setText(QCoreApplication::translate("QLabel", "Progress"));
    ui->toolButton_startUpdata->setText(QCoreApplication::translate("QLabel", "Start"));
    setWindowTitle(QCoreApplication::translate("QLabel", "Upgrade"));
}

void Upgrade::on_pushButton_SelectPath_clicked()
{
    // A cancelled choice clears the path, so that Start asks for a file.
    firmwarePath = FileDialog::getOpenFileName(this, QCoreApplication::translate("QLabel", "Open"),
                                               QStringLiteral("updata"), tr("updata(*.bin)"));
    ui->lineEdit->setText(firmwarePath);
    ui->progressBar->setValue(0);
}

void Upgrade::on_toolButton_startUpdata_clicked()
{
    emit sigUpdate();
    // Any path containing "RebootDev.bin", matched case-sensitively, selects reboot mode.
    const bool rebootMode = firmwarePath.contains(QLatin1String(RebootImage), Qt::CaseSensitive);
    // Checked before the main link is released: an image the worker would
    // refuse leaves everything as it is.
    if (!UploadProtocol::imageUsable(firmwarePath, rebootMode)) {
        MsgBox::information(this, QCoreApplication::translate("QLabel", "Error"),
                            QCoreApplication::translate("QLabel", "Please Select The Update File"));
        return;
    }
    if (rebootMode)
        qCDebug(lcShell) << "firmware upgrade in reboot mode" << firmwarePath;
    const QString port = upgradePort();
    if (port.isEmpty()) {
        qCInfo(lcShell) << "firmware upgrade: no port described" << UpgradeAdapter;
        // A missing adapter is reported with error text 4.
        MsgBox::information(this, QCoreApplication::translate("QLabel", "Update"), errorText(4));
        return;
    }

    emit sigCommunicationClose();
    Pause::msleep(ReleasePauseMs);
    // The dialog stays disabled until progress reaches 100 or an error arrives.
    setEnabled(false);
    portName = port;
    baudRate = UpgradeBaudRate;
    if (rebootMode)
        emit ReadyReboot(firmwarePath, portName, baudRate);
    else
        emit ReadyWrite(firmwarePath, portName, baudRate);
    ui->toolButton_startUpdata->setText(QCoreApplication::translate("QLabel", "Loading"));
}

void Upgrade::UpData_wait(int value)
{
    // Intermediate values only move the bar, through the other connection.
    if (value != 100)
        return;
    // The worker's line is closed before initSerial, so the main link can take the port again.
    emit closeSerial();
    setEnabled(true);
    showCompleted();
    ui->progressBar->setValue(0);
    emit initSerial();
}

void Upgrade::error_window(int code)
{
    MsgBox::information(this, QCoreApplication::translate("QLabel", "Update"), errorText(code));
    ui->progressBar->setValue(0);
    setEnabled(true);
    // The worker holds the line after a failure too: give it back.
    emit closeSerial();
    emit initSerial();
}

void Upgrade::updataStaus(int num)
{
    ui->progressBar->setValue(num);
    if (num != 100)
        return;
    // At 100 the completion notice appears, the Start button is restored, and sigClose follows.
    showCompleted();
    resetStartButton();
    emit sigClose();
}

void Upgrade::showCompleted()
{
    MsgBox::information(this, QCoreApplication::translate("QLabel", "Update"),
                        QCoreApplication::translate("QLabel", "The Update Has Been Completed"));
}

void Upgrade::resetStartButton()
{
    setEnabled(true);
    ui->toolButton_startUpdata->setText(QCoreApplication::translate("QLabel", "Start"));
}

void Upgrade::showEvent(QShowEvent *event)
{
    // Each showing starts from an empty bar and the "Start" label.
    ui->progressBar->setValue(0);
    ui->toolButton_startUpdata->setText(QCoreApplication::translate("QLabel", "Start"));
    QDialog::showEvent(event);
}

void Upgrade::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        translateUI();
    QDialog::changeEvent(event);
}

QString Upgrade::upgradePort()
{
    // When several ports match, the last one listed wins: with COM3 and COM5 matching in that
    // order, COM5 is returned. No match gives an empty string.
    QString found;
    const QList<PortCatalogue::Port> ports = PortCatalogue::availablePorts();
    for (const PortCatalogue::Port &port : ports) {
        if (port.description.contains(QLatin1String(UpgradeAdapter), Qt::CaseSensitive))
            found = port.portName;
    }
    return found;
}

QString Upgrade::errorText(int code)
{
    struct Text
    {
        const char *english;
        const char *chinese;
    };
    static const Text texts[] = {
        {"Error occurred in the file transfer header", "文件传输头文件出错"},
        {"Frame count error", "帧数出错"},
        {"Checksum error", "校验和出错"},
        {"Device not responding", "设备没有响应"},
        {"Equipment error", "设备出现错"},
    };
    // Codes 1 to 5 pick entries 0 to 4, so code 4 gives "Device not responding". Code 0 or 6 gives
    // an empty string.
    if (code < 1 || code > int(sizeof texts / sizeof texts[0]))
        return QString();
    const Text &text = texts[code - 1];
    // Language 0 selects English; any other value selects Chinese.
    return QString::fromUtf8(AllData::language == 0 ? text.english : text.chinese);
}
