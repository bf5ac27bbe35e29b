#ifndef PEQVIEW_H
#define PEQVIEW_H

#include <QWidget>

#include "alldata.h"

namespace Ui {
class PeqView;
}

// The PEQ page of one channel: the response curve with its band and cut
// markers, the cut panel, the band editors (two pages on an output) and the
// noise gate (inputs) or compressor (outputs). It loads them all from the
// current device's record, keeps the curve and the panels in step, relays
// every child's message, and copies a channel's whole EQ onto another
// channel of the same kind (Copy and Paste on the curve's right-click menu).
class PeqView : public QWidget
{
    Q_OBJECT

public:
    explicit PeqView(QWidget *parent = nullptr);
    ~PeqView() override;

    // Channel shown by the page, -1 before the first init.
    int channel() const { return currentChannel; }

    // A stored cut code as the curve's family, order and bypass: 0 sets bypass
    // and leaves family and order; a code of the table sets all three; any
    // other code writes nothing and returns false.
    static bool decodeCutCode(int code, int &family, int &order, int &bypass);

signals:
    // True for an output channel: the cut panel shows Next and FIR.
    void sigNextbtnstate(bool);
    void changePEQ();
    // The band just picked on an output's curve.
    void NextPrev(int);
    void sigDataChange(QString, MessageCtl);

public slots:
    void changepage();
    void init(int num);
    void UpData();
    void setPEQ(int band);
    void setAllPEQ(int);
    void setLH(int lh);
    void selectChang(int sel);
    void initdata();
    void onValueChange(int num, float G, float Q, uint F);
    void onMenuCopy();
    void onMenuPaste();
    void translateUI();
    void THchange(float TH);
    void Compchange();
    void Set_Gate_LiLeVal(int num, int value);
    void SetCompType_Out(int num, int value);
    void SetCompThr_Out(int num, int value);
    void SetCompRatio_Out(int num, int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct BandMove
    {
        int num = -1;
        float G = 0;
        float Q = 0;
        uint F = 0;
        bool operator==(const BandMove &o) const { return num == o.num && G == o.G && Q == o.Q && F == o.F; }
    };

    void connectChildren();
    void initCurve();
    const ChannelRecord &record() const;
    // Band i of the record as the curve draws it.
    void loadBand(int i);
    void loadBands();
    void loadCuts();

    Ui::PeqView *ui;
    int currentChannel = -1;
    TypeNumCH channelType;
    int lastSelection = 0;
    BandMove lastMove;
    bool moved = false;   // the first move always passes
};

#endif // PEQVIEW_H
