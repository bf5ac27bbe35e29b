#ifndef LOGGING_H
#define LOGGING_H

#include <QLoggingCategory>

// One category per subsystem. Frame hex dumps have their own category, off
// unless QT_LOGGING_RULES="velorane.frames.debug=true": dumping every buffer
// while levels stream would dominate the CPU.
Q_DECLARE_LOGGING_CATEGORY(lcData)      // data model and codecs
Q_DECLARE_LOGGING_CATEGORY(lcCore)      // protocol controller
Q_DECLARE_LOGGING_CATEGORY(lcComm)      // send queue, manager, transports
Q_DECLARE_LOGGING_CATEGORY(lcShell)     // start-up, main window, dialogs
Q_DECLARE_LOGGING_CATEGORY(lcRack)      // rack tree and links
Q_DECLARE_LOGGING_CATEGORY(lcPages)     // channel pages, home page, toolbar
Q_DECLARE_LOGGING_CATEGORY(lcFrames)    // hex dumps of frames
// Diagnostics of the EQ and FIR plots (a drag prints hundreds of lines a
// second): off unless QT_LOGGING_RULES="velorane.plot.debug=true", and
// written without the file and line prefix.
Q_DECLARE_LOGGING_CATEGORY(lcPlot)

namespace Logging {

// "[file.cpp] [42] message": the file name without its folders, then the line;
// lines of lcPlot are the message alone.
QString formatLine(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Installs a handler that writes formatLine() to stderr.
void install();

} // namespace Logging

#endif // LOGGING_H
