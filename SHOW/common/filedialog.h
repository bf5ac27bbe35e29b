#ifndef FILEDIALOG_H
#define FILEDIALOG_H

#include <QString>
#include <functional>

class QWidget;

// Every open and save file name of the program is asked for through here, so
// that tests can answer the dialog without a modal loop (as MsgBox does for
// message boxes).
namespace FileDialog {

enum class Kind { Open, Save };

struct Request
{
    Kind kind;
    QWidget *parent;
    QString caption;
    QString dir;
    QString filter;
};

// The chosen file's path; empty when the user cancels.
using Handler = std::function<QString(const Request &)>;

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);

// A chosen save name with `extension` (".lm") added when it does not end in
// it in any letter case; an empty name (cancel) stays empty. Not every
// platform's dialog adds the filter's extension itself.
QString withExtension(const QString &chosen, const QString &extension);

// Tests install one; an empty handler restores the real dialogs.
void setHandler(Handler handler);

} // namespace FileDialog

#endif // FILEDIALOG_H
