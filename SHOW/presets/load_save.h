#ifndef LOAD_SAVE_H
#define LOAD_SAVE_H

#include <QDialog>

#include "alldata.h"
#include "archivetiming.h"

namespace Ui {
class Load_Save;
}
class DocProgressbar;
class QTimer;
class Save;

// The device preset dialog: recalls, stores and names the eight presets of
// the current device, resets it to its factory settings and exports all
// eight presets into an archive package.
class Load_Save : public QDialog
{
    Q_OBJECT

public:
    explicit Load_Save(QWidget *parent = nullptr);
    ~Load_Save() override;

    void translateUI();
    void setTiming(const ArchiveTiming &timing) { m_timing = timing; }

signals:
    void sigDataChange(QString, MessageCtl);
    void sigSetTooltip(QString);
    void closeLevel();

public slots:
    void NameChangeSlot(QString name, int row);
    void sendSignal(int CTL, TypeNumCH chType = TypeNumCH(), TypeNumCH chType_2 = TypeNumCH(), int refer = -1);
    // One tick of the archive export.
    void updateProgressAndSendSignals();
    // Refills the preset list from the current device record.
    void init();

private slots:
    void on_Save_clicked();
    void on_Reset_clicked();
    void on_Load_clicked();
    void on_Doc_clicked();

private:
    void fillList(const QIcon &linkIcon);
    void sendExportRequest();
    // Ends the export's file: committed when `keep` and a record arrived,
    // else dropped. False when nothing was committed.
    bool closeArchive(bool keep);

    Ui::Load_Save *ui;
    Save *saveDialog;
    DocProgressbar *progressDialog;
    QTimer *exportTimer;
    qint32 exportProgress = 0;
    qint32 exportStep = 0;
    qint32 exportItem = 1;
    ArchiveTiming m_timing;
};

#endif // LOAD_SAVE_H
