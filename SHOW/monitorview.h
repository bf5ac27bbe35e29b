#ifndef MONITORVIEW_H
#define MONITORVIEW_H

#include <QWidget>

#include "alldata.h"

namespace Ui {
class Monitorpage;
}
class QLabel;
class QProgressBar;

// The Home page: one strip per channel with its level, volume, mute,
// phase and delay, as the current device record holds them.
class Monitorpage : public QWidget
{
    Q_OBJECT

public:
    explicit Monitorpage(QWidget *parent = nullptr);
    ~Monitorpage() override;

    // What strip `channel` (0..3) shows, for tests and the screenshot.
    QString volumeText(int channel) const;
    bool muteShown(int channel) const;
    int levelShown(int channel) const;

signals:
    void sigDataChange(QString, MessageCtl);
    void sigEqClick(int);

public slots:
    void initMonitor();
    void onMessageHandle(QString send, MessageCtl msg);
    void onSetLevelChange();
    void translateUI();

private:
    struct Strip
    {
        QLabel *name = nullptr;
        QProgressBar *level = nullptr;
        QLabel *volume = nullptr;
        QLabel *mute = nullptr;
        QLabel *phase = nullptr;
        QLabel *delay = nullptr;
    };
    void showVolume(int channel);
    void showMute(int channel);
    void showPhase(int channel);

    Ui::Monitorpage *ui;
    Strip strips[4];
};

#endif // MONITORVIEW_H
