#ifndef PEQVIEW_H
#define PEQVIEW_H

#include <QWidget>

#include "alldata.h"

namespace Ui {
class PeqView;
}

// The PEQ page of one channel.
class PeqView : public QWidget
{
    Q_OBJECT

public:
    explicit PeqView(QWidget *parent = nullptr);
    ~PeqView() override;

    // Channel shown by the page, -1 before the first init.
    int channel() const { return shownChannel; }

signals:
    // True for an output channel: shows the Next and FIR buttons.
    void sigNextbtnstate(bool);
    void changePEQ();
    void sigDataChange(QString, MessageCtl);

public slots:
    void init(int num);
    void translateUI();
    void initdata();

private:
    Ui::PeqView *ui;
    int shownChannel = -1;
};

#endif // PEQVIEW_H
