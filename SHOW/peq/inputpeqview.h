#ifndef INPUTPEQVIEW_H
#define INPUTPEQVIEW_H

#include "peqbandeditor.h"

namespace Ui {
class InputPeqView;
}

// Bands 1 to 7 (indexes 0..6) of the channel the PEQ page shows: all bands
// of an input, the first page of an output.
class InputPeqView : public PeqBandEditor
{
    Q_OBJECT

public:
    explicit InputPeqView(QWidget *parent = nullptr);
    ~InputPeqView() override;

private:
    Ui::InputPeqView *ui;
};

#endif // INPUTPEQVIEW_H
