#ifndef PROBLEMLOG_H
#define PROBLEMLOG_H

#include <QString>
#include <QStringList>

#include <mutex>

// Collects the warnings and criticals written while it lives (by any
// thread); a run of the program's objects must end without any.
class ProblemLog
{
public:
    ProblemLog()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_problems.clear();
        s_previous = qInstallMessageHandler(record);
    }
    ~ProblemLog() { qInstallMessageHandler(s_previous); }
    ProblemLog(const ProblemLog &) = delete;
    ProblemLog &operator=(const ProblemLog &) = delete;

    QStringList problems() const
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_problems;
    }
    QString text() const { return problems().join(QLatin1Char('\n')); }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // The offscreen platform cannot raise windows; that is not the program's.
        if ((type == QtWarningMsg || type == QtCriticalMsg) && !text.contains(QLatin1String("This plugin does not support"))) {
            std::lock_guard<std::mutex> lock(s_mutex);
            s_problems << text;
        }
        s_previous(type, context, text);
    }

    static inline std::mutex s_mutex;
    static inline QStringList s_problems;
    static inline QtMessageHandler s_previous = nullptr;
};

#endif // PROBLEMLOG_H
