#ifndef MONITORPAGE_H
#define MONITORPAGE_H

#include <QWidget>

#include "alldata.h"

namespace Ui {
class Monitorpage;
}
class MonitorView;

// The Home page: the strips of IN A, IN B, OUT 1 and OUT 2 side by side. It
// holds no values of its own; it relays the strips' messages and fans the
// main window's reloads and level refreshes out to them.
class Monitorpage : public QWidget
{
    Q_OBJECT

public:
    explicit Monitorpage(QWidget *parent = nullptr);
    ~Monitorpage() override;

signals:
    void sigDataChange(QString send, MessageCtl msg);
    // Relayed from the strips; nothing emits it.
    void sigEqClick(int);

public slots:
    void initMonitor();
    void onMessageHandle(QString send, MessageCtl msg);
    void translateUI();
    void onSetLevelChange();
    // Reloads an input strip after a source change: 0 the IN A strip with
    // IN A, another channel 1..3 the IN B strip with that channel.
    void initMoint(int partner);

private:
    void initViews();
    void connectViews();
    MonitorView *strip(int n) const;

    Ui::Monitorpage *ui;
};

#endif // MONITORPAGE_H
