/*
 * Runs the start-up password window. It shows an optional branding image and the title from the
 * user INI file, and checks the typed password against the stored credential. On success it stores
 * a new credential, emits sigKeyState(true) and then sigShowMainWindow, and closes. Dragging and
 * resizing go through EdgeResize because the window has no frame. The reset dialog has no parent,
 * is placed by DialogPlacement::follow, can close this window through closeTheSort, and is deleted
 * by the destructor.
 */
#include "login.h"
#include "ui_login.h"

#include "alldata.h"
#include "credential.h"
#include "dialogplacement.h"
#include "edgeresize.h"
#include "iniconfig.h"
#include "logging.h"
#include "msgbox.h"
#include "resetpassword.h"

#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

namespace {
const QString kBrandingImage = QStringLiteral("./translations/menuLogo.png");
const QString kDefaultTitle = QStringLiteral("Dodazuvozez Ozazezavera Dudezu");
} // namespace

login::login(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::login)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    EdgeResize::showResizeCursor(this);
    applyBrandingImage();
    readTitle();
    setWindowTitle(title);
    ui->lineEdit_password->installEventFilter(this);
    ui->lineEdit_password->setFocus();
    ui->lineEdit_password->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9a-zA-Z]{6,6}$")), ui->lineEdit_password));
    // With no parent it is a separate top-level window, and the destructor deletes it.
    resetDialog = new ResetPassword(nullptr);
    DialogPlacement::follow(resetDialog, this);
    loadPassword();
    translateTexts();
    connect(resetDialog, &ResetPassword::closeTheSort, this, &login::closeTheSort);
}

login::~login()
{
    delete resetDialog;
    delete ui;
}

void login::applyBrandingImage()
{
    // A missing or unreadable image leaves the backdrop as the form styled it; only the debug log
    // records this.
    if (!QFileInfo::exists(kBrandingImage)) {
        qCDebug(lcShell) << "Image file does not exist:" << kBrandingImage;
        return;
    }
    if (QImage(kBrandingImage).isNull()) {
        qCDebug(lcShell) << "Failed to load image:" << kBrandingImage;
        return;
    }
    // The object-name selector keeps the image off the label's children. Example: the sheet
    // becomes #label_backdrop { background-image: url(./translations/menuLogo.png); }, a path
    // relative to the working directory.
    ui->label_backdrop->setStyleSheet(QStringLiteral("#%1 { %2 }")
                                          .arg(ui->label_backdrop->objectName(),
                                               QStringLiteral("background-image: url(%1);").arg(kBrandingImage)));
}

void login::readTitle()
{
    IniConfig::readValue(IniConfig::userFile(), QStringLiteral("titleName"), title);
    // An empty or absent entry gets the default title, which is written back so the file holds a
    // value from then on.
    if (title.isEmpty()) {
        title = kDefaultTitle;
        IniConfig::writeValue(IniConfig::userFile(), QStringLiteral("titleName"), title);
    }
}

void login::translateTexts()
{
    // A language value of 1 selects Chinese; any other value gives English.
    const bool chinese = AllData::language == 1;
    ui->label_title->setText(chinese ? QStringLiteral("登录界面") : QStringLiteral("Login In"));
    ui->pushButton_Login->setText(chinese ? QStringLiteral("登录") : QStringLiteral("Login"));
    ui->pushButton_Reget->setText(chinese ? QStringLiteral("忘记密码") : QStringLiteral("Forgot"));
}

void login::loadPassword()
{
    QString value;
    AllData::readIniValue(IniConfig::userFile(), QStringLiteral("PASSWORD"), value);
    // The INI text is turned into the form that Credential::matches compares against at login.
    storedPassword = Credential::loginCredential(value);
}

void login::on_pushButton_Login_clicked()
{
    const QString typed = ui->lineEdit_password->text();
    // Each branch ends with the field cleared below, so a wrong password has to be typed again
    // from the start.
    if (typed.isEmpty()) {
        MsgBox::warning(this, title, QCoreApplication::translate("QLabel", "Please enter password!"));
    } else if (!Credential::matches(storedPassword, typed)) {
        MsgBox::warning(this, title, QCoreApplication::translate("QLabel", "Password error!"));
    } else {
        // Re-hashed on every login, which also retires a legacy plain value.
        storedPassword = Credential::create(typed);
        // The new credential is written under the same PASSWORD key that loadPassword reads.
        AllData::writeIniValue(IniConfig::userFile(), QStringLiteral("PASSWORD"),
                               Credential::settingValue(storedPassword, true));
        // Both signals go out before close(), so receivers act while this window is still open.
        emit sigKeyState(true);
        emit sigShowMainWindow();
        close();
    }
    ui->lineEdit_password->clear();
}

void login::on_pushButton_Reget_clicked()
{
    resetDialog->lockInput();
    resetDialog->show();
}

void login::on_toolButton_close_clicked()
{
    close();
}

void login::closeTheSort()
{
    close();
}

bool login::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->lineEdit_password && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            on_pushButton_Login_clicked();
            // Returning false after Return or Enter lets the line edit still receive the key once
            // the login attempt has run.
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void login::mousePressEvent(QMouseEvent *event)
{
    // drag.press may start a system resize from an edge band instead of a drag, and the base
    // handler still sees the event.
    drag.press(this, event);
    QWidget::mousePressEvent(event);
}

void login::mouseMoveEvent(QMouseEvent *event)
{
    drag.move(this, event);
    QWidget::mouseMoveEvent(event);
}

void login::mouseReleaseEvent(QMouseEvent *event)
{
    drag.release();
    QWidget::mouseReleaseEvent(event);
}

bool login::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    // Edge bands are answered first; every other point gets the default non-client handling.
    if (EdgeResize::answerNativeHitTest(this, eventType, message, result))
        return true;
    return QWidget::nativeEvent(eventType, message, result);
}
