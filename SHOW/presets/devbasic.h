#ifndef DEVBASIC_H
#define DEVBASIC_H

#include <QDialog>

#include "alldata.h"

// A base for device dialogs: the signals they share, with no form of its
// own. No page creates one and nothing connects to it.
class DevBasic : public QDialog
{
    Q_OBJECT

public:
    explicit DevBasic(QWidget *parent = nullptr);

signals:
    void sigNameChange(QString Devname, int ID, QString OldName);
    void sigDataChange(QString tag, MessageCtl msg);
    void sigSaveData();
};

#endif // DEVBASIC_H
