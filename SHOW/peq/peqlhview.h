#ifndef PEQLHVIEW_H
#define PEQLHVIEW_H

#include <QWidget>

#include "alldata.h"

class DLineEdit;
class QComboBox;
class QSlider;

namespace Ui {
class PeqlhView;
}

// The PEQ page's cut panel: low cut and high cut of the shown channel (type,
// slider, frequency field), EQ Pass, Reset EQ, the Next/Prev band page and
// the way to the FIR page. Every change is written into the record first and
// then sent as "SEND_UI_PEQ"; the page learns what to redraw through the
// panel's own signals.
class PeqlhView : public QWidget
{
    Q_OBJECT

public:
    explicit PeqlhView(QWidget *parent = nullptr);
    ~PeqlhView() override;

    // Loads channel ch without writing, emitting or sending anything.
    void init(int ch);
    // The bands of the shown channel back to their defaults: 0 dB, Q 1.0,
    // peaking, frequencies spread over the band; switches and cuts stay.
    void resetEq();

signals:
    void changepage();
    void changePEQ();
    void setAlldata(int);
    // A cut changed on this panel: 100 low cut, 200 high cut.
    void LHFchange(int);
    void sigDataChange(QString, MessageCtl);
    void upData();

public slots:
    // True while an output is shown: Next and FIR are offered.
    void sigNextbtnstate(bool state);
    // Band num was picked on an output's curve: show its band page.
    void ChangeBtn(int num);
    // A cut marker dragged on the curve.
    void onLCutChange(uint F);
    void onHCutChange(uint F);
    void translateUI();

private slots:
    void on_NEXTBtn_clicked();
    void on_FIRBtn_clicked();
    void on_EQPASSBtn_clicked();
    void on_HcutSlider_valueChanged(int value);
    void on_LcutSlider_valueChanged(int value);
    void on_LcutFre_line_editingFinished();
    void on_HcutFre_line_editingFinished();
    void on_Lcuttypecox_currentIndexChanged(int index);
    void on_Hcuttypecox_currentIndexChanged(int index);
    void on_ResBtn_clicked();

private:
    // The controls, record fields and messages of one cut.
    struct Cut
    {
        QSlider *slider;
        DLineEdit *field;
        QComboBox *types;
        qint32 ChannelRecord::*frequency;
        quint8 ChannelRecord::*type;
        int marker;          // LHFchange, field number: 100 low, 200 high
        int frequencyCode;   // Ctl::LowCutFreq or Ctl::HighCutFreq
        int typeCode;        // Ctl::LowCutType or Ctl::HighCutType
    };

    ChannelRecord &record() const;
    void storeFrequency(const Cut &cut, int hz);
    void sliderMoved(const Cut &cut, int value);
    void fieldEdited(const Cut &cut);
    void markerDragged(const Cut &cut, uint F);
    void typeChosen(const Cut &cut, int index);
    void showEqPass();
    void showPageButton();
    void sendSignal(int CTL, TypeNumCH chType, int refer);

    Ui::PeqlhView *ui;
    TypeNumCH channelType;
    bool refreshing = false;
    Cut lowCut;
    Cut highCut;
};

#endif // PEQLHVIEW_H
