#ifndef LOAD_SAVE_H
#define LOAD_SAVE_H

#include <QDialog>

#include "alldata.h"

namespace Ui {
class Load_Save;
}
class DocProgressbar;
class QTimer;

// The device preset dialog: the eight presets of the current device.
class Load_Save : public QDialog
{
    Q_OBJECT

public:
    explicit Load_Save(QWidget *parent = nullptr);
    ~Load_Save() override;

signals:
    void sigDataChange(QString, MessageCtl);
    void sigSetTooltip(QString);
    void closeLevel();

public slots:
    // Refills the preset list from the current device record.
    void init();
    void translateUI();

private:
    Ui::Load_Save *ui;
    DocProgressbar *progressDialog;
    QTimer *exportTimer;
};

#endif // LOAD_SAVE_H
