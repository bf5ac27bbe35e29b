#ifndef INPUTSHOW_H
#define INPUTSHOW_H

#include <QWidget>

#include "alldata.h"

namespace Ui {
class InputShow;
}

// Narrow volume strip of the channel detail panel: level bar, compressor
// indicator, volume fader and field, and mute of one channel. Edits are
// written into the channel's record and announced as "SEND_UI".
class InputShow : public QWidget
{
    Q_OBJECT

public:
    explicit InputShow(QWidget *parent = nullptr);
    ~InputShow() override;

    void initView();
    // Loads channel ch (0..3; any other is ignored) without sending anything.
    void init(int ch);
    void setIndicator(int value);
    void sendSignal(qint16 CTL, TypeNumCH chType, int refer);

signals:
    void sigDataChange(QString send, MessageCtl msg);

public slots:
    void translateUI();
    void onSetLevelChange();

private slots:
    void on_verticalSlider_valueChanged(int value);
    void on_lineEdit_vol_editingFinished();
    void on_toolButton_Mute_clicked();

private:
    void showVolume(int code);

    Ui::InputShow *ui;
    bool refreshing = false;
    int channel = 0;
    QString lastVolumeText;
};

#endif // INPUTSHOW_H
