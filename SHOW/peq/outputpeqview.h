#ifndef OUTPUTPEQVIEW_H
#define OUTPUTPEQVIEW_H

#include "peqbandeditor.h"

namespace Ui {
class OutputPeqView;
}

// Bands 8 to 15 (indexes 7..14) of an output, the second page of its band
// editors.
class OutputPeqView : public PeqBandEditor
{
    Q_OBJECT

public:
    explicit OutputPeqView(QWidget *parent = nullptr);
    ~OutputPeqView() override;

public slots:
    // The controls of band 7..14; null for any other band.
    QLineEdit *getFreLine(int band) const { return freLine(band); }
    QLineEdit *getGainLine(int band) const { return gainLine(band); }
    QLineEdit *getQLine(int band) const { return qLine(band); }
    QSlider *gerFreSlider(int band) const { return freSlider(band); }
    QSlider *gerGainSlider(int band) const { return gainSlider(band); }
    QSlider *gerQSlider(int band) const { return qSlider(band); }

private:
    Ui::OutputPeqView *ui;
};

#endif // OUTPUTPEQVIEW_H
