/*
 * Declares the side panel beside the Home page. It offers many signals for the rest of the program
 * to connect to, and slots that take messages, link state and page changes from outside. The
 * private helpers build its dialogs, wire them up and send control messages. Four route flags, the
 * dialog pointers and the import state belong to the widget and are read from outside only through
 * the accessors.
 */
#ifndef BUTTONVIEW_H
#define BUTTONVIEW_H

#include <QWidget>

#include "alldata.h"

namespace Ui {
class ButtonView;
}
class DocProgressbar;
class Load_Save;
class Password;
class QPushButton;
class QTimer;
class Upgrade;

// The side panel beside the Home page: channel links, the routing matrix
// and the language buttons, acting on the current device.
class ButtonView : public QWidget
{
    Q_OBJECT

public:
    explicit ButtonView(QWidget *parent = nullptr);
    ~ButtonView() override;

    // Each dialog accessor returns the stored pointer as it is, which is null until that dialog
    // has been assigned.
    Upgrade *upgrade() const { return upgradeDialog; }
    Password *password() const { return passwordDialog; }
    QPushButton *linkButton(int which) const;
    // There is no bounds check, so n must be 0 to 3, the size of routeState.
    bool routeShown(int n) const { return routeState[n]; }

signals:
    void sigCommunicationClose();
    void initSerial();
    void sigDataChange(QString, MessageCtl);
    void sigAddDev(QString type);
    void sigDelDev();
    void sigAddRack();
    void sigDelRack();
    void sigConnect();
    void sigDisconnect();
    void sigViewChange(int num);
    void sigchangepage(int num);
    void sigDataInit();
    void sigKeyState(bool);
    void sigKeyState_F(bool);
    void sigSetTooltip(QString);
    void updataLink_IN();
    void updataLink_OUT();
    void closeLevel();
    void languageChange();

public slots:
    void onMessageHandle(QString send, MessageCtl msg);
    void onLinkState(bool state);
    void onButtonClicked(int);
    void translateUI();
    void initDrawData();
    void initSave_Load();
    void SigleChagePage(int);
    // One tick of the archive import; nothing starts it here.
    void updateProgressAndSendSignals();

private slots:
    void onAllButton(int num);
    void onDevMenuClick();
    void on_inABBTN_clicked();
    void on_out12BTN_clicked();
    void on_pushButton_1_clicked(bool checked);
    void on_pushButton_2_clicked(bool checked);
    void on_pushButton_3_clicked(bool checked);
    void on_pushButton_4_clicked(bool checked);
    void on_languageC_clicked();
    void on_languageE_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sendSignal(int CTL, TypeNumCH chType, TypeNumCH chType_2, int refer);
    void createDialogs();
    void connectDialogs();
    void toggleRoute(int n);
    // Links or unlinks a channel pair: 0 the inputs, 1 the outputs.
    void toggleLink(int pair);
    void styleLanguageButtons();

    Ui::ButtonView *ui;
    // One flag per route, all false when the widget is constructed.
    bool routeState[4] = {false, false, false, false};
    Load_Save *loadSaveDialog = nullptr;
    Upgrade *upgradeDialog = nullptr;
    Password *passwordDialog = nullptr;
    DocProgressbar *progressDialog = nullptr;
    // Kept as members so their values survive from one call of updateProgressAndSendSignals to the
    // next; recordIndex starts at 0.
    QTimer *importTimer = nullptr;
    QByteArray archiveData;
    int recordIndex = 0;
};

#endif // BUTTONVIEW_H
