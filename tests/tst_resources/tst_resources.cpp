#include <QtTest>
#include <QPixmap>

// The images the views name are built into the program and load as pictures.
class TestResources : public QObject
{
    Q_OBJECT
private slots:
    void imageLoads_data();
    void imageLoads();
};

void TestResources::imageLoads_data()
{
    QTest::addColumn<QString>("name");
    const char *names[] = {
        "Close.png", "current.png", "Delay_Fader.png", "doc.png", "down.png", "Fader.png",
        "faderbackgourd.png", "file.png", "Gain_Delay.png", "green.png", "HType.png",
        "language.png", "link.png", "Link_Button_off.png", "Link_Button_on.png",
        "Link_Unenable_off.png", "Link_Unenable_on.png", "Link_w.png", "LoaclS.png",
        "lock_w.png", "logo.png", "LType.png", "maxter.png", "Min.png", "pink.png",
        "presets.png", "red.png", "ug.png", "up.png", "W8841.png", "yellow.png",
    };
    for (const char *name : names)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestResources::imageLoads()
{
    QFETCH(QString, name);
    const QPixmap pixmap(QStringLiteral(":/image/image/") + name);
    QVERIFY2(!pixmap.isNull(), qPrintable(name));
    QVERIFY(pixmap.width() >= 8 && pixmap.height() >= 8);
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
