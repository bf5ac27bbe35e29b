#ifndef FIRVIEW_H
#define FIRVIEW_H

#include <QWidget>

#include "alldata.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QSlider;

namespace Ui {
class FirView;
}

// The FIR page of an output channel: filter type, edges, taps, window and
// attenuation, the plot's floor, the FIR bypass, Store to the device, and
// the page's files (".fir" records, coefficient lists, the coefficient
// import behind "Open"). Edits write the record and redraw the plot; only
// Store, the bypass button and Recall send.
class FirView : public QWidget
{
    Q_OBJECT

public:
    explicit FirView(QWidget *parent = nullptr);
    ~FirView() override;

    // The output shown (2 OUT 1, 3 OUT 2), -1 before the first one.
    int channel() const { return currentChannel; }

signals:
    void changePEQ();
    void sigDataChange(QString, MessageCtl);

public slots:
    // Loads output ch; any other channel (an input, the Home page's 4)
    // leaves the page as it is.
    void init(int ch);
    void translateUI();
    void onfilTypeBtnClicked(int id);

private slots:
    void on_PEQBtn_clicked();
    void on_FIRBpyass_clicked();
    void on_CinDSP_clicked();
    void on_Slider_FLR_Freq_L_valueChanged(int value);
    void on_Slider_FLR_Freq_R_valueChanged(int value);
    void on_lineEdit_FLR_Freq_L_editingFinished();
    void on_lineEdit_FLR_Freq_R_editingFinished();
    void on_lineEdit_Atten_editingFinished();
    void on_comboBox_Taps_currentIndexChanged(int index);
    void on_comboBox_Att_currentIndexChanged(int index);
    void on_comboBox_Window_Type_currentIndexChanged(int index);
    void on_toolButton_Load_clicked();
    void on_toolButton_Save_clicked();

private:
    // firType values of their own: no filter, imported coefficients.
    enum { TypeBypass = 0, TypeCustom = 5 };

    // The record of the shown output in the current device.
    ChannelRecord &record() const;
    bool hasOutput() const { return currentChannel == 2 || currentChannel == 3; }
    // 0 OUT 1, 1 OUT 2: the index of the output's own coefficient stores.
    int outputIndex() const { return currentChannel - 2; }

    void updateTypeControls(int type);
    void enableTypeControls(int type);
    void showAttenuationState();
    void setPlotBypass(bool on);
    void setTypeButtonStyle(int type, const QString &styleSheet);
    void showTypeSelected(int type);
    void setBypassLook(bool on);
    // The record's design values to the plot; an import (type 5) keeps its curve.
    void redesign();
    void rebuildParamBytes();
    void sendSignal(int CTL, TypeNumCH chType, int refer);
    void infoBox(const QString &text);
    // The record's imported coefficients, as many as it holds.
    QVector<double> importedCoefficients() const;
    // What "Save as..." lists: the record's design, or its imported
    // coefficients, up to the taps.
    QVector<double> savedCoefficients() const;
    // "Open": reads a coefficient list into the output's stores and the plot.
    void importCoefficients();
    // The frequency fields: the typed text reduced to a whole number, or 0.
    static int typedNumber(const QString &text);
    void setEdge(qint32 ChannelRecord::*field, int value, QLineEdit *line, QSlider *slider);

    Ui::FirView *ui;
    QButtonGroup *typeGroup;
    int currentChannel = -1;
    TypeNumCH channelType;
    bool refreshing = false;
    bool plotBypassed = false;
};

#endif // FIRVIEW_H
