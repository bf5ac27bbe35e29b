/*
 * Checks the SetDevName rename dialog: the byte limit on names, the character limit of the input
 * field, the refusal box, cancelling and translated texts. Dialog shows a fresh window and spies
 * on name_change, which fires only for an accepted name. The limit counts UTF-8 bytes: up to 10
 * pass, so three three-byte Chinese characters (9 bytes) are accepted, four (12 bytes) are
 * refused, and five two-byte accented letters (10 bytes) just fit. The field itself caps input at
 * 20 characters whatever their byte size.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include "setdevname.h"
#include "tst_rack.h"

namespace {

struct Dialog
{
    SetDevName window;
    // Member initializers run before the constructor body, so the field, the box and the spy are
    // found before the window is shown.
    QLineEdit *field = window.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    QMessageBox *box = window.findChild<QMessageBox *>(QStringLiteral("msgBox"));
    QSignalSpy accepted{&window, &SetDevName::name_change};

    Dialog() { window.show(); }
    void ok() { window.findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click(); }
};

} // namespace

void TestRack::renameChecksUtf8Bytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ten ASCII") << "ABCDEFGHIJ" << true;
    QTest::newRow("eleven ASCII") << "ABCDEFGHIJK" << false;
    QTest::newRow("three Chinese, 9 bytes") << QString::fromUtf8("舞台左") << true;
    QTest::newRow("three Chinese and one ASCII, 10 bytes") << QString::fromUtf8("舞台左1") << true;
    QTest::newRow("four Chinese, 12 bytes") << QString::fromUtf8("舞台左边") << false;
    QTest::newRow("five Chinese, 15 bytes") << QString::fromUtf8("舞台左边音") << false;
    QTest::newRow("five accented, 10 bytes") << QString::fromUtf8("ééééé") << true;
    QTest::newRow("five accented and one ASCII") << QString::fromUtf8("éééééA") << false;
    QTest::newRow("empty") << "" << true;
    // Spaces count toward the limit and are not trimmed: the emitted name equals the text as
    // typed.
    QTest::newRow("spaces around, kept") << "  Dev 1  " << true;
    QTest::newRow("eleven spaces") << "           " << false;
}

void TestRack::renameChecksUtf8Bytes()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    // fitsDevice is checked directly, and then the same name goes through the OK button.
    QCOMPARE(SetDevName::fitsDevice(name), accepted);
    Dialog d;
    d.field->setText(name);
    d.ok();
    QCOMPARE(d.accepted.count(), accepted ? 1 : 0);
    if (accepted)
        QCOMPARE(d.accepted.at(0).at(0).toString(), name);
    // The field is cleared on both outcomes, while the window stays open only after a refusal.
    QVERIFY(d.field->text().isEmpty());
    QCOMPARE(d.window.isVisible(), !accepted);
    // The refusal box is shown without waiting for it.
    QCOMPARE(d.box->isVisible(), !accepted);
    if (!accepted) {
        QCOMPARE(d.box->text(), QStringLiteral("Word count exceeds the range!"));
        QCOMPARE(d.box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Yes));
        QCOMPARE(d.box->button(QMessageBox::Yes)->text(), QStringLiteral("OK"));
        QCOMPARE(d.box->icon(), QMessageBox::Information);
    }
}

void TestRack::renameFieldStopsAt20Characters()
{
    Dialog d;
    QTest::keyClicks(d.field, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(d.field->text(), QStringLiteral("abcdefghijklmnopqrst"));
    d.field->clear();
    // Twenty-two characters are inserted; the limit counts characters, not bytes, so twenty
    // remain.
    d.field->insert(QString::fromUtf8("一二三四五六七八九十一二三四五六七八九十一二"));
    QCOMPARE(d.field->text().size(), 20);
}

void TestRack::cancelAfterRefusalClosesSilently()
{
    Dialog d;
    d.field->setText(QStringLiteral("much too long"));
    d.ok();
    QVERIFY(d.window.isVisible());
    // The box was shown without blocking, so it is hidden here directly before the retry.
    d.box->hide();
    d.field->setText(QStringLiteral("Dev"));
    d.window.findChild<QPushButton *>(QStringLiteral("pushButton_cancel"))->click();
    QVERIFY(!d.window.isVisible());
    QVERIFY(d.field->text().isEmpty());
    QCOMPARE(d.accepted.count(), 0);
}

void TestRack::renameTextsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("Chinese") << ":/translations/ch.qm" << QString::fromUtf8("设置设备名字") << QString::fromUtf8("设备名称")
                             << QString::fromUtf8("确定") << QString::fromUtf8("取消");
    QTest::newRow("English") << ":/translations/en.qm" << "SetDevName" << "Name" << "OK" << "Cancel";
}

void TestRack::renameTextsFollowTheLanguage()
{
    QFETCH(QString, translation);
    QFETCH(QString, title);
    QFETCH(QString, label);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    // Built before the translator is installed, as the program does.
    SetDevName window;
    QTranslator translator;
    QVERIFY(translator.load(translation));
    QCoreApplication::installTranslator(&translator);
    // translateUI is called after the translator is installed so the texts are read again in the
    // new language.
    window.translateUI();
    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("label"))->text(), label);
    QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->text(), ok);
    QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("pushButton_cancel"))->text(), cancel);
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    // Removing the translator keeps the next data row and later tests free of this language.
    QCoreApplication::removeTranslator(&translator);
}
