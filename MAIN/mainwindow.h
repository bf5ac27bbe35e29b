/*
 * Declares the frameless main window. It collects the signals that carry view edits, device states
 * and connection requests between the views and the protocol controller, and the slots that react
 * to received data, timeouts, navigation and language changes. Only forward declarations are used
 * for the widgets it owns through pointers.
 */
#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>
#include <QPoint>

#include "alldata.h"

class DocProgressbar;
class LinkView;
class QLabel;
class QProgressIndicator;
class QTimer;
class QTranslator;
class Ui_MainWindow;

// The frameless main window: title bar, toolbar page, rack, page selector,
// side panel and the page stacks. It relays every view message to the
// protocol controller and brings received values to the pages.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Keeps the application's translator and installs it.
    void setTranslator(QTranslator *translator);

    // The link manager window; it has no parent.
    LinkView *linkManager() const { return linkView; }

    // Both set a stylesheet scoped to the widget's object name and leave the widget unchanged when
    // the image file is missing or unreadable.
    static void setImageStyle(QWidget *widget, const QString &file);
    static void setBackgroundImageStyle(QWidget *widget, const QString &file);

signals:
    // Single outlet for every view's edits; a tag string plus the message.
    void sigDataChange(QString, MessageCtl);
    void sigDisposeData(SendType, SendPack);
    void sigCommunicationClose();
    void sigdisplayOutput();
    void sigMuteChange();
    void EQchange();
    void sigLevelChange();
    void DocDataSend(QByteArray);
    void sigUdpTimerStart(int time);
    void sigSenderData(SendType type, int refer1, int refer2, int refer3, int refer4);
    void sigClearSendNum();
    void sigUdpConnect(QString);
    void sigCloseHeart();
    void sigSaveData();
    void sigConnect(SendType);
    void sigNextbtn(bool);
    void sigDatashow(bool, int);
    void initFirEx();
    // Slot index and state, where 0 shows the device as lost.
    void DSPstate(int, int);
    void sigDeviceShownLost(int devIndex);
    // The port a listed device was last heard on; relayed to its rack row.
    void sigDevicePort(int devIndex, QString port);
    void sigKeyState(bool);
    void sigKeyState_F(bool);
    void clearRackView();
    void closeLevel();

public slots:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

    void changepage(int id);
    void pageslot();
    void init();
    void setKeyState(bool locked);

    void onMessageHandle(QString send, MessageCtl msg);
    void onDeviceStatus(SendType type, QString string);
    void onDeviceTimeout(SendMesStr data);
    void onUpdateListView(SendType type);
    void ChangeListName(int i);
    void clearLevel();
    void closeConnect();
    void Linkview();
    void addRackView(QString name, int ListNum);
    void delRackView(QString name);
    void ChangeRackView(QString Old_Name, QString name);
    void clearListView();
    void resetListNum(QString name);
    void initSeriral();
    void CopyData_IN();
    void onConnect();
    void closeLevelSlot();
    void onClearLevel();

    void onSetTooltip(QString text);
    void onSetScan();
    void onSetPross();
    void updateProgressAndSendSignals();
    void action_Language();
    void translateUI();

private slots:
    void on_toolButton_Min_clicked();
    void on_toolButton_Close_clicked();

private:
    void initUi();
    void connectViews();
    void connectRack();
    void connectLinkManager();
    void connectSidePanel();
    void connectToolbar();
    void connectKeyLock();
    void connectChannelPages();
    void connectHomePage();
    void showLockMessage();
    void showDeviceLost(int slot);

    Ui_MainWindow *ui;
    // Not owned unless action_Language had to create one.
    QTranslator *translator = nullptr;
    // 0 after ch.qm was loaded, 1 after en.qm.
    int languageIndex = 0;
    QLabel *tipLabel = nullptr;
    QTimer *tipTimer = nullptr;
    // Blocks dragging and keeps the pages disabled after a progress run.
    bool keyLocked = false;
    // Parentless; deleted by the destructor.
    LinkView *linkView = nullptr;
    bool dragging = false;
    // Press point in window coordinates, used as the drag anchor.
    QPoint dragStart;
    DocProgressbar *progressDialog = nullptr;
    QTimer *progressTimer = nullptr;
    // Runs 0 to 7 during a progress run and resets to 0 at its end.
    int progressStep = 0;
    QProgressIndicator *busyIndicator = nullptr;
};

#endif // MAINWINDOW_H
