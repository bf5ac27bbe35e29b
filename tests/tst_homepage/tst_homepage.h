#ifndef TST_HOMEPAGE_H
#define TST_HOMEPAGE_H

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <memory>

#include "alldata.h"
#include "testsupport.h"

class QLineEdit;
class QWidget;

// The messages a view emitted, in order, with their sender tags.
class MessageLog : public QObject
{
public:
    template <class View>
    explicit MessageLog(View *view)
    {
        connect(view, &View::sigDataChange, this,
                [this](QString tag, MessageCtl msg) { messages.append({tag, msg}); });
    }
    QList<QPair<QString, MessageCtl>> messages;

    // "tag CTL channel refer device" of every message, for one comparison.
    QStringList summary() const;
};

// Types the text into a field as the user does, then presses Return.
void typeAndReturn(QLineEdit *field, const QString &text);

// The Home page's strips, the page, and the channel detail panel with its
// delay and volume panels, offscreen, on device slot 0.
class TestHomePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // strip.cpp
    void loadShowsTheRecord_data();
    void loadShowsTheRecord();
    void volumeFieldSetsTheCode_data();
    void volumeFieldSetsTheCode();
    void volumeFaderSetsTheCode();
    void delayFieldsSetTheCode_data();
    void delayFieldsSetTheCode();
    void leavingAnUnchangedDelayFieldChangesNothing_data();
    void leavingAnUnchangedDelayFieldChangesNothing();
    void delayFaderSetsTheCode();
    void phaseAndMuteButtons();
    void sourceSelector_data();
    void sourceSelector();
    void receivedValuesUpdateOnlyTheirControl();
    void stripWithoutChannelDoesNothing();
    void stripLevels();

    // page.cpp
    void pageShowsFourStrips();
    void initMointReloadsAnInputStrip_data();
    void initMointReloadsAnInputStrip();
    void levelReportShowsOnTheMeters();
    void pageRelaysEveryStripMessageOnce();
    void textsFollowTheLanguage_data();
    void textsFollowTheLanguage();

    // panels.cpp
    void delayPanelFields_data();
    void delayPanelFields();
    void delayPanelSlider();
    void delayPanelSwitch();
    void delayPanelWithoutChannelDoesNothing();
    void volumePanelField_data();
    void volumePanelField();
    void volumePanelFaderAndMute();
    void volumePanelLoadAndLevels();

    // detailpanel.cpp
    void detailPanelStartsOnTheOutputPage();
    void detailPanelLoadsAChannel();
    void detailPanelCurveSlots_data();
    void detailPanelCurveSlots();
    void detailPanelFollowsItsChildren();

private:
    std::unique_ptr<TempWorkDir> workDir;
};

// The record of channel 0..3 of device slot 0, where every test works.
ChannelRecord &record(int channel);

// Expected summary line of one message.
QString line(const QString &tag, int ctl, int channel, int refer = -1, int device = 0);

#endif // TST_HOMEPAGE_H
