#ifndef NOISEDATA_H
#define NOISEDATA_H

#include <QWidget>

#include "alldata.h"

namespace Ui {
class NoiseData;
}

// The noise-gate panel of an input: threshold, attack, release and the gate
// switch of the loaded channel of the current device. Each value has a spin
// box and a slider that follow each other; every user change is written into
// the record and then sent once as "SEND_UI_NOSIE". The panel never reads
// back from the device: init reloads it from the record.
class NoiseData : public QWidget
{
    Q_OBJECT

public:
    explicit NoiseData(QWidget *parent = nullptr);
    ~NoiseData() override;

    // Loads channel ch (0 IN A, 1 IN B) without sending or emitting anything.
    void init(int ch);
    // The record's switch state, and the value controls enabled exactly when
    // the gate is on (a stored 1).
    void updateEnabled();

signals:
    // The new threshold code (dB + 135) after every user change of it.
    void NoiseTHchange(float TH);
    void sigDataChange(QString, MessageCtl);

public slots:
    void translateUI();

private slots:
    void on_doubleSpinBox_TH_valueChanged(double value);
    void on_doubleSpinBox_Att_valueChanged(double value);
    void on_doubleSpinBox_Release_valueChanged(double value);
    void on_toolButton_SW_checkedChanged(bool on);
    void on_horizontalSlider_TH_valueChanged(int value);
    void on_horizontalSlider_Att_valueChanged(int value);
    void on_horizontalSlider_Release_valueChanged(int value);

private:
    void sendSignal(qint16 CTL, TypeNumCH chType, int refer);
    void storeField(quint8 ChannelRecord::*field, int value);
    void sendGate(int kind);

    Ui::NoiseData *ui;
    int channel = 0;
    bool refreshing = false;
};

#endif // NOISEDATA_H
