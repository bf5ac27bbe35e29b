/*
 * Defines the program's logging categories, picks lcLevels for the heartbeat and level-report
 * traffic that callers would otherwise log under a subsystem's category, and formats every message
 * as one stderr line. forFrame and forPayload only choose a category, which the caller then hands
 * to qCDebug. install() routes every message through handler, which writes formatLine's result.
 * The three categories declared with QtInfoMsg drop debug messages unless a logging rule enables
 * them.
 */
#include "logging.h"

#include <cstdio>

#include <QByteArray>

#include "ctlcodes.h"
#include "framelayout.h"

Q_LOGGING_CATEGORY(lcData, "velorane.data")
Q_LOGGING_CATEGORY(lcCore, "velorane.core")
Q_LOGGING_CATEGORY(lcComm, "velorane.comm")
Q_LOGGING_CATEGORY(lcShell, "velorane.shell")
Q_LOGGING_CATEGORY(lcRack, "velorane.rack")
Q_LOGGING_CATEGORY(lcPages, "velorane.pages")
Q_LOGGING_CATEGORY(lcFrames, "velorane.frames", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLevels, "velorane.levels", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlot, "velorane.plot", QtInfoMsg)

namespace Logging {

Category forFrame(const QByteArray &frame, Category other)
{
    // In a framed request the command byte sits at 18, after the 6-byte header and the 12-byte
    // address, so a frame of 18 bytes or fewer is never taken for a heartbeat.
    const bool heartbeat = frame.size() > Frame::CommandAt && quint8(frame.at(Frame::CommandAt)) == Wire::Heartbeat;
    return heartbeat ? lcLevels : other;
}

Category forPayload(const QByteArray &payload, Category other)
{
    // A payload has no header, so its command byte is at 12, right after the address, and the byte
    // it names is at 13; both must exist, so a payload needs at least 14 bytes.
    const int command = Frame::IdSize;
    if (payload.size() <= command + 1)
        return other;
    const quint8 first = quint8(payload.at(command));
    const quint8 second = quint8(payload.at(command + 1));
    const bool levelReport = first == Wire::Block && second == Wire::Levels;
    const bool heartbeatAck = first == Wire::Acknowledgement && second == Wire::Heartbeat;
    return levelReport || heartbeatAck ? lcLevels : other;
}

QString formatLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, lcPlot().categoryName()) == 0)
        return message;
    QString file = QString::fromUtf8(context.file ? context.file : "?");
    // Both separators are searched so that Windows paths lose their folders too; with neither, the
    // index is -1 and the name stays whole.
    const int slash = qMax(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        file = file.mid(slash + 1);
    // Debug and info messages carry no level word.
    QString level;
    switch (type) {
    case QtWarningMsg: level = QStringLiteral("warning: "); break;
    case QtCriticalMsg: level = QStringLiteral("critical: "); break;
    case QtFatalMsg: level = QStringLiteral("fatal: "); break;
    default: break;
    }
    return QStringLiteral("[%1] [%2] %3%4").arg(file).arg(context.line).arg(level, message);
}

static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = formatLine(type, context, message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    // A fatal message ends the process only after its line has been flushed.
    if (type == QtFatalMsg)
        std::abort();
}

void install()
{
    qInstallMessageHandler(handler);
}

} // namespace Logging
