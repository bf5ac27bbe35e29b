#ifndef MONITORVIEW_H
#define MONITORVIEW_H

#include <QWidget>

#include "alldata.h"
#include "numberentry.h"

namespace Ui {
class MonitorView;
}
class DLineEdit;

// One channel strip of the Home page: level meter, volume fader and field,
// mute, phase, delay fader and fields in ms, m and feet, and on the inputs
// the source selector. Every edit is written into the channel's record of
// the current device first and then announced as "SEND_UI_MON".
class MonitorView : public QWidget
{
    Q_OBJECT

public:
    explicit MonitorView(QWidget *parent = nullptr);
    ~MonitorView() override;

    // Shows channel typeNumToChannel(msg.chType) (0..3; any other is ignored)
    // from the current device's record.
    void setChannelData(MessageCtl msg);
    void showInputLayout();
    void showOutputLayout();
    void setCompressorLabel();
    void setStyleSheets(const QString &faderSheet, const QString &panelSheet);

signals:
    void sigDataChange(QString send, MessageCtl msg);
    // The partner channel that the page should load into the IN B strip.
    void inputChooseChange(int partner);
    // Relayed by the page; nothing emits it.
    void sigEqClick(int);

public slots:
    void onMessageHandle(QString send, MessageCtl msg);
    void translateUI();
    void SetLevel(int value);
    void SetLevel_2(int value);

private slots:
    void on_verticalSlider_valueChanged(int value);
    void on_toolButton_Mute_clicked();
    void on_toolButton_phase_clicked();
    void on_comboBox_currentIndexChanged(int index);
    void on_lineEdit_vol_editingFinished();
    void on_horizontalSlider_valueChanged(int value);
    void on_lineEdit_ms_editingFinished();
    void on_lineEdit_m_editingFinished();
    void on_lineEdit_foot_editingFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initView();
    void sendSignal(int CTL, TypeNumCH chType, int refer);
    void showPhase(int phase);
    void showVolume(int code);
    void showDelayTexts(int code);
    void editDelay(NumberEntry::DelayUnit unit);
    DLineEdit *delayField(NumberEntry::DelayUnit unit) const;

    Ui::MonitorView *ui;
    bool refreshing = false;
    MessageCtl message;
    int channel = -1;
    QString lastVolumeText;
    // What the strip last wrote into the ms, m and foot fields: leaving a
    // field with that text changes nothing, so the two-decimal metres and
    // feet texts cannot move the delay they show.
    QString lastDelayTexts[3];
};

#endif // MONITORVIEW_H
