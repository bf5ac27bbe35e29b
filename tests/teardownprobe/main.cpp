// Builds what its argument names, keeps the send queue and the communication
// thread busy for a moment and then ends the run without stopping them (as a
// test or an early return from main may), unless the argument says "stop".
// Prints the names of the threads that run while the application object
// exists ("during: ...") and of those still running once it is gone
// ("after: ..."), one line each, names separated by commas.
//
//   velorane-teardownprobe bridge|queue [stop]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <memory>

#include <unistd.h>

#include "cbridge.h"
#include "hlsenddatahandle.h"
#include "startup.h"

namespace {

// Every thread of the process but the main one, by the name it runs under.
QStringList threadNames()
{
    QStringList names;
    const QString self = QString::number(getpid());
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == self)
            continue;
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromLocal8Bit(comm.readAll()).trimmed();
    }
    names.sort();
    return names;
}

// A request that waits for a reply from a port nobody opened: the manager
// writes, waits and gives up over and over.
SendMesStr strayRequest(int n)
{
    SendMesStr request;
    request.type.portType = QStringLiteral("SERIAL_PORT");
    request.type.address = QDir::current().absoluteFilePath(QStringLiteral("ttyNone"));
    request.type.devId = QByteArray(12, '\x11');
    request.frame = QByteArray::fromHex("ad2156010010") + request.type.devId + char(0xF4) + char(n & 0x7F);
    request.needAck = true;
    request.timeoutMs = 5;
    return request;
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList args = [&] {
        QStringList list;
        for (int k = 1; k < argc; ++k)
            list << QString::fromLocal8Bit(argv[k]);
        return list;
    }();
    QTextStream out(stdout);
    {
        QApplication app(argc, argv);
        Startup::prepareApplication();
        std::unique_ptr<CBridge> bridge;
        if (args.contains(QStringLiteral("bridge")))
            bridge.reset(new CBridge);
        HLSendDatahandle *queue = HLSendDatahandle::getInstance();

        int sent = 0;
        QTimer traffic;
        QObject::connect(&traffic, &QTimer::timeout, [&] { queue->queueRequest(strayRequest(sent++)); });
        traffic.start(2);
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
        app.exec();
        out << "during: " << threadNames().join(QLatin1Char(',')) << '\n';
        out.flush();

        bridge.reset();
        if (args.contains(QStringLiteral("stop")))
            Startup::stopWorkers();
    }
    // A thread told to end leaves the process list a moment after it
    // returned; one still running stays.
    QStringList after = threadNames();
    QElapsedTimer clock;
    clock.start();
    while ((after.contains(QStringLiteral("communication")) || after.contains(QStringLiteral("send queue")))
           && clock.elapsed() < 2000) {
        QThread::msleep(20);
        after = threadNames();
    }
    out << "after: " << after.join(QLatin1Char(',')) << '\n';
    return 0;
}
