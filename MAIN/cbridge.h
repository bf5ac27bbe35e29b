#ifndef CBRIDGE_H
#define CBRIDGE_H

#include <QObject>
#include <QString>

#include "controltiming.h"

class ControlCore;
class MainWindow;
class QTranslator;
class login;

// The composition root: creates the protocol controller, the main window and
// the login window, shows the one the stored password setting asks for and
// connects them with the communication manager and the send queue.
class CBridge : public QObject
{
    Q_OBJECT

public:
    explicit CBridge(QObject *parent = nullptr);
    // With the protocol controller's intervals shortened (tests).
    explicit CBridge(const ControlTiming &timing, QObject *parent = nullptr);
    // Stops the protocol thread and the upload workers and deletes the three
    // objects. The send queue and the communication manager are process-wide;
    // Startup::stopWorkers ends them after the bridge, the application
    // object's end at the latest.
    ~CBridge() override;

    void setTranslator(QTranslator *translator);

    MainWindow *window() const { return mainWindow; }
    ControlCore *core() const { return controlCore; }
    login *loginView() const { return loginWindow; }

public slots:
    void onShowMainWindow();

private:
    void connectObjects();
    void connectWindowToController();
    void connectControllerToWindow();
    void connectManagerToWindow();
    void connectControllerToTransports();
    void connectLogin();
    void shutdown();

    QString text1;
    QString text2;
    QString text3;
    MainWindow *mainWindow = nullptr;
    ControlCore *controlCore = nullptr;
    login *loginWindow = nullptr;
};

#endif // CBRIDGE_H
