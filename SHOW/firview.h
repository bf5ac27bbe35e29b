#ifndef FIRVIEW_H
#define FIRVIEW_H

#include <QWidget>

#include "alldata.h"

namespace Ui {
class FirView;
}

// The FIR page of an output channel.
class FirView : public QWidget
{
    Q_OBJECT

public:
    explicit FirView(QWidget *parent = nullptr);
    ~FirView() override;

    int channel() const { return shownChannel; }

signals:
    void changePEQ();
    void sigDataChange(QString, MessageCtl);

public slots:
    // Inputs have no FIR: channels 0 and 1 leave the page as it is.
    void init(int ch);
    void translateUI();

private:
    Ui::FirView *ui;
    int shownChannel = -1;
};

#endif // FIRVIEW_H
