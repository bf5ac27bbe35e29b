/*
 * Checks how PortCatalogue names serial ports, how it splits the VELORANE_SERIAL_PORTS value, and
 * how availablePorts appends the names found there. describe takes the system's description,
 * whether USB vendor and product ids exist, and the two ids. The table pins which ids or name
 * fragments become "USB-SERIAL CH340" or "USB Serial Port", and which names pass through
 * unchanged. The environment test sets the variable, lists the ports, and unsets it before any
 * assertion, so a failure leaves no variable behind for the later listing.
 */
#include <QtTest>

#include "portcatalogue.h"

class TestPortCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void describesBridgesAsWindowsDoes_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<bool>("hasIds");
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ch340 by id") << "USB2.0-Ser!" << true << 0x1a86 << 0x7523 << "USB-SERIAL CH340";
        QTest::newRow("ftdi by id") << "FT232R USB UART" << true << 0x0403 << 0x6001 << "USB Serial Port";
        // The empty system description shows that the ids alone decide the label here.
        QTest::newRow("cp210x by id") << "" << true << 0x10c4 << 0xea60 << "USB Serial Port";
        // Without ids the name alone decides, and a CH341 name still maps to the CH340 label.
        QTest::newRow("ch341 by name") << "CH341 serial" << false << 0 << 0 << "USB-SERIAL CH340";
        QTest::newRow("usb uart by name") << "CP2102 USB to UART Bridge Controller" << true << 0x1234 << 0x5678
                                          << "USB Serial Port";
        QTest::newRow("usb serial by name") << "USB2.0-Serial" << false << 0 << 0 << "USB Serial Port";
        QTest::newRow("on-board uart kept") << "ttyS0" << false << 0 << 0 << "ttyS0";
        // Ids that match no known bridge keep the system's own description.
        QTest::newRow("unknown usb device kept") << "Arduino Uno" << true << 0x2341 << 0x0043 << "Arduino Uno";
    }
    void describesBridgesAsWindowsDoes()
    {
        QFETCH(QString, system);
        QFETCH(bool, hasIds);
        QFETCH(int, vendor);
        QFETCH(int, product);
        QFETCH(QString, expected);
        const QString got = PortCatalogue::describe(system, hasIds, quint16(vendor), quint16(product));
        QCOMPARE(got, expected);
        // Whatever it is called, a bridge must pass the detection's match.
        if (expected != system)
            QVERIFY(got.contains(QLatin1String("USB Serial Port")) || got.contains(QLatin1String("CH340")));
    }

    void splitsTheEnvironmentList_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("colon") << "/dev/pts/3:/dev/pts/4" << QStringList{"/dev/pts/3", "/dev/pts/4"};
        QTest::newRow("comma and blanks") << " /dev/pts/3 , /tmp/ttyV0" << QStringList{"/dev/pts/3", "/tmp/ttyV0"};
        // Empty entries are dropped, and a path given twice is listed only once.
        QTest::newRow("empty entries and repeats") << "::/dev/pts/3,,/dev/pts/3:" << QStringList{"/dev/pts/3"};
    }
    void splitsTheEnvironmentList()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        QCOMPARE(PortCatalogue::extraPortNames(value), expected);
    }

    void addsUnlistedPortsFromTheEnvironment()
    {
        qputenv("VELORANE_SERIAL_PORTS", "/tmp/velorane-no-such-a:/tmp/velorane-no-such-b");
        const QList<PortCatalogue::Port> ports = PortCatalogue::availablePorts();
        qunsetenv("VELORANE_SERIAL_PORTS");
        // Neither made-up path exists, yet both are listed after every system port, in the
        // variable's order, and described as a USB bridge.
        QVERIFY(ports.size() >= 2);
        QCOMPARE(ports.at(ports.size() - 2).portName, QStringLiteral("/tmp/velorane-no-such-a"));
        QCOMPARE(ports.last().portName, QStringLiteral("/tmp/velorane-no-such-b"));
        QCOMPARE(ports.last().description, QStringLiteral("USB Serial Port"));

        // Without the variable only the system's ports remain.
        const QList<PortCatalogue::Port> plain = PortCatalogue::availablePorts();
        // Comparing the two counts shows that the extra entries come only from the variable.
        QCOMPARE(plain.size(), ports.size() - 2);
    }
};

QTEST_GUILESS_MAIN(TestPortCatalogue)
#include "tst_portcatalogue.moc"
