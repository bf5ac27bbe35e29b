/*
 * Runs a frameless, window-modal password dialog. It reads the PASSWORD entry of the user settings
 * file into storedPassword and shows on a switch whether a password exists; the user cannot flip
 * that switch directly. The Set and change buttons check the typed text, write a new credential
 * with its lock flag and emit sigKeyState. The lock state lives only in that switch: isLocked
 * reads it, and setKeyState and setSwitchChecked write it. The mouse handlers and the native hit
 * test move and resize the window, since it has no system frame.
 */
#include "password.h"
#include "ui_password.h"

#include "alldata.h"
#include "credential.h"
#include "edgeresize.h"
#include "iniconfig.h"
#include "msgbox.h"
#include "viewmessage.h"

#include <QMouseEvent>
#include <QRegularExpressionValidator>

Password::Password(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Password)
{
    ui->setupUi(this);
    // A plain widget paints its style-sheet border only with this set.
    setAttribute(Qt::WA_StyledBackground);
    // Without a system frame the window cannot be moved or resized by the platform, which is why
    // the drag helper and EdgeResize are wired in below.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    EdgeResize::showResizeCursor(this);
    setWindowModality(Qt::WindowModal);
    initUi();
    // Runs after initUi so the switch starts out checked exactly when a credential is stored.
    loadStoredPassword();
}

Password::~Password()
{
    delete ui;
}

void Password::initUi()
{
    // Only what the login field accepts can become the password.
    const QRegularExpression typable(Credential::typablePasswordPattern());
    for (QLineEdit *field : {ui->lineEdit_set, ui->lineEdit_set_3, ui->lineEdit_old, ui->lineEdit_new,
                             ui->lineEdit_confirm}) {
        // All five entry fields, for setting, confirming and changing, accept at most six
        // characters.
        field->setMaxLength(6);
        // The validator is parented to its field, so it is deleted together with the field.
        field->setValidator(new QRegularExpressionValidator(typable, field));
    }
    ui->stackedWidget_setting->setCurrentIndex(0);
    ui->widget_sw->setBgColor(QColor(128, 128, 128), QColor(209, 233, 255));
    // The default dark grey "OFF" is too faint on this darker track.
    ui->widget_sw->setTextColor(QColor(0, 0, 0), QColor(0, 90, 170));
    // Disabled so only the Set button and the two public setters change the lock state, never a
    // direct click.
    ui->widget_sw->setEnabled(false);
}

void Password::loadStoredPassword()
{
    QString value;
    AllData::readIniValue(IniConfig::userFile(), QStringLiteral("PASSWORD"), value);
    // An empty storedPassword means no password has been set, and every branch of the Set button
    // depends on that.
    storedPassword = Credential::dialogCredential(value);
    ui->widget_sw->setChecked(!storedPassword.isEmpty());
}

bool Password::isLocked() const
{
    // The lock state has no field of its own; whatever the switch shows is the answer.
    return ui->widget_sw->isChecked();
}

void Password::setSwitchChecked(bool checked)
{
    ui->widget_sw->setChecked(checked);
}

void Password::setKeyState(bool state)
{
    ui->widget_sw->setChecked(state);
}

void Password::sendSignal(int code)
{
    // The code is wrapped into a device message and published under the tag "UI_DEVICE".
    emit sigDataChange(QStringLiteral("UI_DEVICE"), currentDeviceMessage(code));
}

void Password::translateUI()
{
    // Every label uses the "QLabel" translation context, the same context warn uses for its
    // messages.
    const auto text = [](const char *source) { return QCoreApplication::translate("QLabel", source); };
    ui->label_setting->setText(text("Password Setting"));
    ui->label_switch->setText(text("Password On"));
    ui->label_password_name->setText(text("Password"));
    ui->label_password_3->setText(text("Confirm Password"));
    ui->toolButton_set->setText(text("Set"));
    ui->label_change->setText(text("Password Change"));
    ui->label_old->setText(text("Old Password"));
    ui->label_new->setText(text("New Password"));
    ui->label_confirm->setText(text("Confirm New Password"));
    ui->toolButton_confirm->setText(text("Set"));
}

void Password::warn(const char *text)
{
    MsgBox::warning(this, windowTitle(), QCoreApplication::translate("QLabel", text));
}

// Writes a freshly created credential but leaves storedPassword as it is; callers reach it only
// after matches has accepted the same text.
void Password::storePassword(const QString &password, bool lockOn)
{
    AllData::writeIniValue(IniConfig::userFile(), QStringLiteral("PASSWORD"),
                           Credential::settingValue(Credential::create(password), lockOn));
}

// The branches are tried in order and the first match wins. For example, with nothing stored, the
// lock off and both fields "abc123", the third branch stores the credential and locks. With a
// password stored, typing it twice unlocks and closes the dialog if the lock is on, or locks again
// if it is off.
void Password::on_toolButton_set_clicked()
{
    const QString a = ui->lineEdit_set->text();
    const QString b = ui->lineEdit_set_3->text();
    const bool noPassword = storedPassword.isEmpty();

    if (a.isEmpty() || b.isEmpty()) {
        warn(noPassword ? "Please set the initial password and confirm the password!!"
                        : "Please enter the correct password!");
    } else if (!Credential::isTypablePassword(a) || !Credential::isTypablePassword(b)) {
        warn("The password may contain only letters and digits!");
    } else if (noPassword && !isLocked() && a == b) {
        storedPassword = Credential::create(a);
        ui->widget_sw->setChecked(true);
        // storedPassword is updated here before writing, unlike storePassword, so the next click
        // can match against it.
        AllData::writeIniValue(IniConfig::userFile(), QStringLiteral("PASSWORD"),
                               Credential::settingValue(storedPassword, true));
        emit sigKeyState(true);
        warn("Program lock!");
    } else if (a != b || !Credential::matches(storedPassword, a)) {
        warn(noPassword ? "Please set the initial password and confirm the password!"
                        : "Please enter the correct password!");
    } else if (isLocked()) {
        ui->widget_sw->setChecked(false);
        storePassword(a, false);
        emit sigKeyState(false);
        close();
    } else {
        ui->widget_sw->setChecked(true);
        storePassword(a, true);
        emit sigKeyState(true);
        warn("Program lock!");
    }

    // Both fields are cleared after every outcome, warnings included, so each attempt starts
    // blank.
    ui->lineEdit_set->clear();
    ui->lineEdit_set_3->clear();
    ui->lineEdit_set->clearFocus();
    ui->lineEdit_set_3->clearFocus();
}

void Password::on_toolButton_confirm_clicked()
{
    const QString oldText = ui->lineEdit_old->text();
    const QString newText = ui->lineEdit_new->text();
    const QString confirmText = ui->lineEdit_confirm->text();

    // Changing the password is refused while locked; the remaining checks run in order and only
    // the first failure is reported.
    if (isLocked()) {
        warn("Please unlock first before attempting to change your password!");
    } else if (oldText.isEmpty()) {
        warn("Please enter your old password!");
    } else if (newText.isEmpty()) {
        warn("Please enter a new password!");
    } else if (confirmText.isEmpty()) {
        warn("Please enter the new password again!");
    } else if (newText != confirmText) {
        warn("The new password entered twice does not match!");
    } else if (!Credential::isTypablePassword(confirmText)) {
        warn("The password may contain only letters and digits!");
    } else if (!Credential::matches(storedPassword, oldText)) {
        warn("Old password error!");
    } else {
        warn("Password set successfully!");
        storedPassword = Credential::create(confirmText);
        // The lock flag is written as off, because this branch is only reachable while unlocked.
        AllData::writeIniValue(IniConfig::userFile(), QStringLiteral("PASSWORD"),
                               Credential::settingValue(storedPassword, false));
        // The fields are cleared only on success, so after a warning the user can correct the
        // typed text.
        ui->lineEdit_old->clear();
        ui->lineEdit_new->clear();
        ui->lineEdit_confirm->clear();
    }
}

void Password::on_toolButton_close_clicked()
{
    // Clears all five fields so that a reopened dialog shows none of the previously typed text.
    for (QLineEdit *field : {ui->lineEdit_set, ui->lineEdit_set_3, ui->lineEdit_old, ui->lineEdit_new,
                             ui->lineEdit_confirm})
        field->clear();
    close();
}

void Password::mousePressEvent(QMouseEvent *event)
{
    // The drag helper moves the frameless window; the base handler still receives the event.
    drag.press(this, event);
    QWidget::mousePressEvent(event);
}

void Password::mouseMoveEvent(QMouseEvent *event)
{
    drag.move(this, event);
    QWidget::mouseMoveEvent(event);
}

void Password::mouseReleaseEvent(QMouseEvent *event)
{
    drag.release();
    QWidget::mouseReleaseEvent(event);
}

bool Password::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    // EdgeResize answers hit tests on the resize borders first; every other native event goes to
    // QWidget.
    if (EdgeResize::answerNativeHitTest(this, eventType, message, result))
        return true;
    return QWidget::nativeEvent(eventType, message, result);
}

Password *Password::createForOperator()
{
    auto *dialog = new Password(nullptr);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->hide();
    // The constructor has already loaded the stored state; this call turns the switch off even
    // when a password is stored, so isLocked starts false.
    dialog->setSwitchChecked(false);
    return dialog;
}
