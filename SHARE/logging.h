#ifndef LOGGING_H
#define LOGGING_H

#include <QLoggingCategory>

// One category per subsystem. Frame hex dumps have their own category, off
// unless QT_LOGGING_RULES="velorane.frames.debug=true": dumping every buffer
// while levels stream would dominate the CPU. What every level report and
// every heartbeat exchange writes goes to velorane.levels, off unless
// "velorane.levels.debug=true": a connected device would fill the log with
// some 17 lines a second. State changes stay in their subsystem's category.
Q_DECLARE_LOGGING_CATEGORY(lcData)      // data model and codecs
Q_DECLARE_LOGGING_CATEGORY(lcCore)      // protocol controller
Q_DECLARE_LOGGING_CATEGORY(lcComm)      // send queue, manager, transports
Q_DECLARE_LOGGING_CATEGORY(lcShell)     // start-up, main window, dialogs
Q_DECLARE_LOGGING_CATEGORY(lcRack)      // rack tree and links
Q_DECLARE_LOGGING_CATEGORY(lcPages)     // channel pages, home page, toolbar
Q_DECLARE_LOGGING_CATEGORY(lcFrames)    // hex dumps of frames
Q_DECLARE_LOGGING_CATEGORY(lcLevels)    // per level report and heartbeat
// Diagnostics of the EQ and FIR plots (a drag prints hundreds of lines a
// second): off unless QT_LOGGING_RULES="velorane.plot.debug=true", and
// written without the file and line prefix.
Q_DECLARE_LOGGING_CATEGORY(lcPlot)

class QByteArray;

namespace Logging {

// A category as qCDebug takes it.
using Category = const QLoggingCategory &(*)();

// lcLevels for a framed request of a heartbeat exchange, else `other`.
Category forFrame(const QByteArray &frame, Category other);
// lcLevels for a received payload (id, command, data) that is a level report
// or a heartbeat's acknowledgement, else `other`.
Category forPayload(const QByteArray &payload, Category other);

// "[file.cpp] [42] message": the file name without its folders, then the line;
// lines of lcPlot are the message alone.
QString formatLine(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Installs a handler that writes formatLine() to stderr.
void install();

} // namespace Logging

#endif // LOGGING_H
