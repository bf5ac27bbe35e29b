#ifndef PEQBANDEDITOR_H
#define PEQBANDEDITOR_H

#include <QVector>
#include <QWidget>

#include "alldata.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

// What the two band-editor panels of the PEQ page share: one column per band
// (type, then frequency, gain and Q, each a text field above a slider) that
// edits the shown channel of the current device. Every change is written
// into the record first and then sent once as "SEND_UI_PEQ"; a change made
// with the panel's own controls also emits setAlldata, on which the page
// redraws that band. InputPeqView and OutputPeqView bring the forms.
class PeqBandEditor : public QWidget
{
    Q_OBJECT

public:
    // Loads the panel's bands of channel ch (0..3) into its controls,
    // sending and emitting nothing.
    void init(int ch);

signals:
    // Band `band` was changed by one of the panel's own controls.
    void setAlldata(int band);
    void sigDataChange(QString, MessageCtl);

public slots:
    void On_Slider_F_editingFinished(int band);
    void On_Slider_G_editingFinished(int band);
    void On_Slider_Q_editingFinished(int band);
    void On_ComboBox_Tpye_editingFinished(int band);
    void On_LineFre_editingFinished(int band);
    void On_LineGain_editingFinished(int band);
    void On_LineQ_editingFinished(int band);
    // Band num moved on the curve to G dB, Q and F Hz; nowCH only names the
    // page's channel in the log.
    void onValueChange(int nowCH, int num, float G, float Q, uint F);
    void selectChang(int);
    void translateUI();

protected:
    // Bands firstBand .. firstBand + bandCount - 1 (band indexes 0..14).
    PeqBandEditor(QWidget *parent, int firstBand, int bandCount);

    // Called by the subclass once its form is built: finds the columns by
    // object name, sets the slider ranges and connects the controls.
    void bindBands();

    QLineEdit *freLine(int band) const;
    QLineEdit *gainLine(int band) const;
    QLineEdit *qLine(int band) const;
    QSlider *freSlider(int band) const;
    QSlider *gainSlider(int band) const;
    QSlider *qSlider(int band) const;

private:
    struct Column
    {
        QComboBox *type = nullptr;
        QLineEdit *freText = nullptr, *gainText = nullptr, *qText = nullptr;
        QSlider *freSlider = nullptr, *gainSlider = nullptr, *qSlider = nullptr;
    };

    const Column *column(int band) const;
    ChannelRecord &record() const;
    // The frame of every handler: the controls the handler sets itself start
    // no second one.
    template <class Work>
    void handle(Work work);
    // Shows what the record holds for the band.
    void showFrequency(const Column &c, int band);
    void showGain(const Column &c, int band);
    void showQ(const Column &c, int band);
    // setAlldata, then the band's message.
    void changed(int band, int ctl);
    void sendSignal(int CTL, TypeNumCH chType, int refer);

    const int firstBand;
    QVector<Column> columns;
    QLabel *typeCaption = nullptr, *freCaption = nullptr, *gainCaption = nullptr;
    bool ready = true;
    TypeNumCH channel;
};

#endif // PEQBANDEDITOR_H
