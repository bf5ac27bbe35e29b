/*
 * Checks the resources compiled into the program. Each image the table names must load from the
 * resource tree as a non-null pixmap at least 8 by 8 pixels. Each context and source pair must
 * translate to the expected text through both bundled translation files. Both tests are
 * data-driven: the _data twin adds one row per entry, and QtTest runs the test once per row,
 * fetching the columns by name.
 */
#include <QtTest>
#include <QPixmap>
#include <QTranslator>

// The images the views name are built into the program and load as pictures.
class TestResources : public QObject
{
    Q_OBJECT
private slots:
    void imageLoads_data();
    void imageLoads();
    void translation_data();
    void translation();
};

void TestResources::imageLoads_data()
{
    QTest::addColumn<QString>("name");
    // The file names double as row tags, so a failing row names the missing image directly.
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
    // The path is the fixed resource prefix plus the file name; a misspelled or absent name gives
    // a null pixmap rather than an error, which the next check catches.
    const QPixmap pixmap(QStringLiteral(":/image/image/") + name);
    QVERIFY2(!pixmap.isNull(), qPrintable(name));
    // The 8-pixel floor on both sides rejects an image that decodes but is degenerate.
    QVERIFY(pixmap.width() >= 8 && pixmap.height() >= 8);
}

// The shell's texts in both built-in translations.
void TestResources::translation_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    // Each row holds context, source text, the expected result from the ch file and the expected
    // result from the en file, in that order. Some sources are non-ASCII and some English results
    // differ from their source, so neither file is an identity mapping.
    const char *rows[][4] = {
        {"QLabel", "Scan", "扫描", "Scan"},
        {"QLabel", "Links", "联调", "Links"},
        {"QLabel", "Clear", "清除", "Clear"},
        {"QLabel", "Please disconnect device firstly", "请先断开设备", "Please disconnect device firstly"},
        {"QLabel", "Please Scan", "请扫描", "Please Scan"},
        {"QLabel", "Clearing", "清除", "Clearing"},
        {"QLabel", "Rack%1", "机架%1", "Rack%1"},
        {"QLabel", "Save To PC", "保存到电脑", "Save To PC"},
        {"QLabel", "Recall From PC", "从电脑调用", "Recall From PC"},
        {"QLabel", "Dev Save/Load", "本机储存/调用", "Dev Save/Load"},
        {"QLabel", "Imp.the bf", "导入存档包", "Imp.the bf"},
        {"QLabel", "UPGRADE", "固件更新", "UPGRADE"},
        {"QLabel", "Lock", "密钥", "Lock"},
        {"QLabel", "Please connect.", "请连接设备.", "Please connect."},
        {"QLabel", "LINK", "联调", "LINK"},
        {"QLabel", "Language", "语言", "Language"},
        {"QLabel", "IN", "输入", "IN"},
        {"QLabel", "OUT", "输出", "OUT"},
        {"QLabel", "Matrix", "路由", "Matrix"},
        {"QLabel", "Would you really close the software?", "确定要关闭软件吗?", "Would you really close the software?"},
        {"QLabel", "The machine is locked. Please contact the administrator", "机器已锁定,请去联系管理员",
         "The machine is locked. Please contact the administrator"},
        {"QLabel", "Failure to import data!", "更新数据失败!", "Failure to import data!"},
        {"Function", "固件更新", "固件更新", "upgrade"},
        {"Function", "本地保存", "本地保存", "Save To PC"},
        {"MainWindow", "MainWindow", "MainWindow", "MainWindow"},
        {"RackView", "Link", "连接", "Link"},
        {"QLabel", "Connect", "连接", "Connect"},
        {"QLabel", "Change device name", "改变设备名称", "Change device name"},
        {"QLabel", "Disconnect", "断开", "Disconnect"},
        {"QLabel", "synchronous", "同步", "synchronous"},
        {"QLabel", "Del", "删除", "Del"},
        {"QLabel", "Please Select A Host", "请选择主机", "Please Select A Host"},
        {"QLabel", "SetDevName", "设置设备名字", "SetDevName"},
        {"QLabel", "Relese", "释放时间", "Release Time"},
        {"QLabel", "Data Error！", "数据错误!", "Data Error!"},
        {"QLabel", "Upgrade files", "固件文件", "Upgrade files"},
        {"QLabel", "Name", "设备名称", "Name"},
        {"QLabel", "OK", "确定", "OK"},
        {"QLabel", "Cancel", "取消", "Cancel"},
        {"QLabel", "Word count exceeds the range!", "字数超出范围!", "Word count exceeds the range!"},
        {"SetDevName", "设备名称:", "设备名称:", "Name:"},
        {"SetDevName", "取消", "取消", "Cancel"},
        {"FirView", "阶数", "阶数", "order"},
        {"FirView", "kaiser", "kaiser", "kaiser"},
    };
    // The rows are UTF-8, so all four columns are converted with fromUtf8; the source text is also
    // the row tag.
    for (const auto &row : rows)
        QTest::newRow(row[1]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]) << QString::fromUtf8(row[2])
                              << QString::fromUtf8(row[3]);
}

void TestResources::translation()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    // Both translators are loaded afresh for every row, and a failed load stops the row before any
    // comparison.
    QTranslator ch;
    QVERIFY(ch.load(QStringLiteral(":/translations/ch.qm")));
    QTranslator en;
    QVERIFY(en.load(QStringLiteral(":/translations/en.qm")));
    // translate() takes C strings, so the context and source are encoded back to UTF-8 and kept in
    // local byte arrays that outlive both calls.
    const QByteArray c = context.toUtf8();
    const QByteArray s = source.toUtf8();
    QCOMPARE(ch.translate(c.constData(), s.constData()), chinese);
    QCOMPARE(en.translate(c.constData(), s.constData()), english);
}

// QPixmap needs a GUI application, so this uses QTEST_MAIN rather than the guiless variant.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"
