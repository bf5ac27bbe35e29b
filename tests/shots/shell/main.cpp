// Grabs every window of the shell into PNG files, in Chinese and English.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include "alldata.h"
#include "cframelesswindow.h"
#include "cpage.h"
#include "docprogressbar.h"
#include "fontfallback.h"
#include "login.h"
#include "password.h"
#include "qprogressindicator.h"
#include "resetpassword.h"
#include "shots_fir.h"
#include "shots_firpage.h"
#include "shots_eq.h"
#include "shots_links.h"
#include "shots_peq.h"
#include "shots_toolbar.h"
#include "shotsupport.h"
#include "shots_upgrade.h"
#include "switchbutton.h"

namespace {
QString g_out;

void save(QWidget *widget, const QString &name)
{
    saveShot(widget, g_out, name);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    FontFallback::install();
    QFont font(QStringLiteral("Microsoft Yahei"));
    font.setPointSize(12);
    QApplication::setFont(font);

    // The page selector is built without a parent. It is grabbed as built, and again after its
    // button at index 2 is clicked.
    CPage page(nullptr);
    page.resize(925, 67);
    save(&page, QStringLiteral("cpage"));
    page.getbuttonALL(2)->click();
    save(&page, QStringLiteral("cpage-out1"));

    DocProgressbar progress(nullptr);
    progress.setWindowTitle(QStringLiteral("Loading"));
    progress.setValue(120);
    save(&progress, QStringLiteral("docprogressbar"));

    QWidget backdrop;
    backdrop.resize(400, 300);
    backdrop.setStyleSheet(QStringLiteral("background-color: rgb(40, 40, 40);"));
    // The spinner covers the whole dark backdrop with translucent black. Its animation is started
    // so that a frame is drawn before the grab.
    QProgressIndicator spinner(&backdrop);
    spinner.setStyleSheet(QStringLiteral("background-color: rgba(0,0,0,200);"));
    spinner.setGeometry(0, 0, 400, 300);
    spinner.startAnimation();
    save(&backdrop, QStringLiteral("qprogressindicator"));

    CFramelessWindow frameless;
    frameless.resize(400, 300);
    save(&frameless, QStringLiteral("cframelesswindow"));

    SwitchButton off;
    off.setFixedSize(70, 30);
    save(&off, QStringLiteral("switch-off"));
    // After the switch is checked, the event loop runs for 600 ms before the grab so its change
    // can finish drawing. The timer's quit ends only this exec call, and app stays usable
    // afterwards.
    SwitchButton on;
    on.setFixedSize(70, 30);
    on.show();
    on.setChecked(true);
    QTimer::singleShot(600, &app, &QApplication::quit);
    app.exec();
    save(&on, QStringLiteral("switch-on"));

    // Login and password windows are built after their translator is installed, Chinese first. The
    // password switch is forced off and its texts are retranslated before the grab.
    for (int language : {1, 0}) {
        const QString suffix = language == 1 ? QStringLiteral("-ch") : QStringLiteral("-en");
        AllData::language = language;
        QTranslator translator;
        translator.load(language == 1 ? QStringLiteral(":/translations/ch.qm") : QStringLiteral(":/translations/en.qm"));
        QApplication::installTranslator(&translator);

        login window;
        window.setFixedSize(350, 250);
        save(&window, QStringLiteral("login") + suffix);

        Password password;
        password.setSwitchChecked(false);
        password.translateUI();
        save(&password, QStringLiteral("password") + suffix);

        QApplication::removeTranslator(&translator);
        window.close();
        password.close();
    }

    // The reset window is grabbed once, after the loop, with no translator installed and
    // AllData::language left at 0.
    ResetPassword reset;
    save(&reset, QStringLiteral("resetpassword"));
    // Each remaining group writes into the same output folder under its own file names.
    shootFirPage(g_out);
    shootPeqPage(g_out);
    shootToolbar(g_out);
    shootFirView(g_out);
    shootEqCurve(g_out);
    shootUpgrade(g_out);
    shootLinkManager(g_out);
    return 0;
}
