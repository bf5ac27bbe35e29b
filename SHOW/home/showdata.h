#ifndef SHOWDATA_H
#define SHOWDATA_H

#include <QWidget>

#include "alldata.h"

namespace Ui {
class ShowData;
}

// Dynamics, delay and volume of one channel side by side: for an input the
// gate curve, gate panel, delay panel and volume strip; for an output the
// compressor curve, compressor panel, delay panel and volume strip. It loads
// a channel into every child, keeps the curves in step with the panels and
// passes the children's messages on under their own tags.
class ShowData : public QWidget
{
    Q_OBJECT

public:
    explicit ShowData(QWidget *parent = nullptr);
    ~ShowData() override;

    // Loads channel num (0..3; any other is ignored) into every child.
    void loadChannel(int num);

signals:
    void sigDataChange(QString send, MessageCtl msg);

public slots:
    // The output page when show is true, else the input page; then ch.
    void sigDatashowslot(bool show, int ch);
    void Set_Gate_LiLeVal(int num, int value);
    void SetCompType_Out(int num, int value);
    void SetCompThr_Out(int num, int value);
    void SetCompRatio_Out(int num, int value);
    void THchange(float TH);
    void Compchange();
    void onSetLevelChange();
    void translateUI();
    // Kept for their callers; they change nothing.
    void Set_ClickedValue_SW(int num, int value);
    void Set_lineEdit_TH_Gate(int num, int value);
    void Set_lineEdit_Att_Gate(int num, int value);
    void Set_lineEdit_Res_Gate(int num, int value);
    void Set_lineEdit_Keep_Gate(int num, int value);

private:
    Ui::ShowData *ui;
    int channel = -1;   // no channel until the first load
};

#endif // SHOWDATA_H
