#ifndef FUNCTION_H
#define FUNCTION_H

#include <QWidget>

#include "alldata.h"
#include "archivetiming.h"

namespace Ui {
class Function;
}
class DocProgressbar;
class Load_Save;
class Password;
class QTimer;
class Upgrade;

// The toolbar page above the rack and the pages: preset files on the PC,
// device presets, archive import, firmware upgrade and the key lock. It owns
// those dialogs and relays their signals to the main window.
class Function : public QWidget
{
    Q_OBJECT

public:
    explicit Function(QWidget *parent = nullptr);
    ~Function() override;

    Password *password() const { return passwordDialog; }
    Upgrade *upgrade() const { return upgradeDialog; }
    Load_Save *presets() const { return presetDialog; }

    // The archive export's and import's intervals (tests shorten them).
    void setArchiveTiming(const ArchiveTiming &timing);

signals:
    void sigSetTooltip(QString);
    void sigDataInit();
    void sigDataChange(QString, MessageCtl);
    void closeLevel();
    void sigCommunicationClose();
    void initSerial();
    void sigKeyState(bool);
    void sigKeyState_F(bool);

public slots:
    void initSave_Load();
    void translateUI();
    // One tick of the archive import.
    void updateProgressAndSendSignals();

private slots:
    void on_pushButton_localS_clicked();
    void on_pushButton_localL_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_doc_clicked();
    void on_pushButton_ug_clicked();
    void on_pushButton_Lock_clicked();

private:
    // Runs on Password::sigKeyState: tells the main window, then disables
    // every button that changes the device or its files while locked.
    void applyKeyLock(bool locked);
    void relayCommunicationClose();
    void relayInitSerial();
    void relayLoadSaveData(QString tag, MessageCtl msg);
    void relayCloseLevel();
    void relayPasswordData(QString tag, MessageCtl msg);

    void sendSignal(int CTL, TypeNumCH chType, TypeNumCH chType_2, int refer);

    Ui::Function *ui;
    Load_Save *presetDialog;
    DocProgressbar *progressDialog;
    QByteArray archiveData;
    int recordIndex = 0;
    QTimer *importTimer;
    Upgrade *upgradeDialog;
    Password *passwordDialog;
    ArchiveTiming archiveTiming;
};

#endif // FUNCTION_H
