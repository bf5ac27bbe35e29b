#ifndef COMPRESSORDATA_H
#define COMPRESSORDATA_H

#include <QWidget>

#include "alldata.h"

namespace Ui {
class CompressorData;
}

// The compressor panel of an output: threshold, ratio, attack, release and
// the compressor switch of the loaded channel of the current device. Each
// value has a spin box and a slider that follow each other; every user change
// is written into the record and then sent once as "SEND_UI_COMP". Values that
// arrive from the device show at the next init.
class CompressorData : public QWidget
{
    Q_OBJECT

public:
    explicit CompressorData(QWidget *parent = nullptr);
    ~CompressorData() override;

    // Loads channel ch (2 OUT 1, 3 OUT 2) without sending or emitting anything.
    void init(int ch);
    // The record's switch state, and the value controls enabled exactly when
    // the compressor is on (a stored 1).
    void updateEnabled();

signals:
    // Once on every user edit.
    void Compchange();
    void sigDataChange(QString, MessageCtl);

public slots:
    void translateUI();

private slots:
    void on_doubleSpinBox_TH_valueChanged(double value);
    void on_doubleSpinBox_Ratio_valueChanged(double value);
    void on_doubleSpinBox_Att_valueChanged(double value);
    void on_doubleSpinBox_Res_valueChanged(double value);
    void on_horizontalSlider_TH_valueChanged(int value);
    void on_horizontalSlider_Ratio_valueChanged(int value);
    void on_horizontalSlider_Att_valueChanged(int value);
    void on_horizontalSlider_Res_valueChanged(int value);
    void on_SwichSW_checkedChanged(bool on);

private:
    void sendSignal(int CTL, TypeNumCH chType, int refer);
    // Stores, announces with Compchange and sends one compressor value.
    void commit(qint16 ChannelRecord::*field, int value, int kind);

    Ui::CompressorData *ui;
    bool updating = false;
    int channel = 2;
};

#endif // COMPRESSORDATA_H
