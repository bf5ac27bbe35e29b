#ifndef DELAYDATA_H
#define DELAYDATA_H

#include <QWidget>

#include "alldata.h"
#include "numberentry.h"

namespace Ui {
class DelayData;
}
class DLineEdit;

// Delay panel of the channel detail panel: a slider and the delay in ms, m
// and feet of one channel, plus the delay switch (kept hidden). Edits are
// written into the channel's record and announced as "SEND_UI_Delay".
class DelayData : public QWidget
{
    Q_OBJECT

public:
    explicit DelayData(QWidget *parent = nullptr);
    ~DelayData() override;

    // Loads channel ch (0..3; any other is ignored) without sending anything.
    void init(int ch);
    void enableControls();
    void sendSignal(qint16 CTL, TypeNumCH chType, int refer);

signals:
    void sigDataChange(QString send, MessageCtl msg);

public slots:
    void translateUI();

private slots:
    void on_horizontalSlider_valueChanged(int value);
    void on_toolButton_SW_checkedChanged(bool checked);
    void on_lineEdit_ms_editingFinished();
    void on_lineEdit_m_editingFinished();
    void on_lineEdit_foot_editingFinished();

private:
    void showDelayTexts(int code);
    void editDelay(NumberEntry::DelayUnit unit);
    DLineEdit *delayField(NumberEntry::DelayUnit unit) const;

    Ui::DelayData *ui;
    int channel = -1;   // no channel until the first init
    bool refreshing = false;
    // What the panel last wrote into each field; leaving a field with that
    // text changes nothing.
    QString lastDelayTexts[3];
};

#endif // DELAYDATA_H
