/*
 * Tests FileDialog's two static calls in both of their modes. With a handler installed through
 * setHandler, each open or save request reaches the handler as a Request holding the kind, parent,
 * caption, folder and filter, and the handler's string is returned unchanged. Without a handler, a
 * real QFileDialog is shown, and a polling timer finds it, checks what it shows, and then accepts
 * or cancels it. cleanup clears the handler after every row so that a handler from one row never
 * reaches the next.
 */
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include "filedialog.h"
#include "testsupport.h"

// Needed so FileDialog::Kind can serve as a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(FileDialog::Kind)

namespace {

// Sends Open to getOpenFileName and any other kind to getSaveFileName, so every row uses one call
// site.
QString ask(FileDialog::Kind kind, QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return kind == FileDialog::Kind::Open ? FileDialog::getOpenFileName(parent, caption, dir, filter)
                                          : FileDialog::getSaveFileName(parent, caption, dir, filter);
}

// Returns nullptr until a visible QFileDialog exists among the top-level widgets; the poll slot
// treats that null as "keep waiting".
QFileDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

class TestFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { FileDialog::setHandler({}); }

    void handlerReceivesEveryDialogAndAnswersIt_data()
    {
        QTest::addColumn<FileDialog::Kind>("kind");
        QTest::addColumn<QString>("answer");
        QTest::newRow("open") << FileDialog::Kind::Open << "data/a.lm";
        QTest::newRow("save") << FileDialog::Kind::Save << "data/b.lw";
        // Empty answers check that a cancel from the handler is passed through as an empty string
        // rather than replaced.
        QTest::newRow("open cancelled") << FileDialog::Kind::Open << "";
        QTest::newRow("save cancelled") << FileDialog::Kind::Save << "";
    }
    void handlerReceivesEveryDialogAndAnswersIt()
    {
        QFETCH(FileDialog::Kind, kind);
        QFETCH(QString, answer);
        QWidget parent;
        QList<FileDialog::Request> seen;
        // The lambda captures seen and answer by reference; both outlive it because ask runs
        // synchronously inside this scope.
        FileDialog::setHandler([&](const FileDialog::Request &request) {
            seen << request;
            return answer;
        });
        QCOMPARE(ask(kind, &parent, QStringLiteral("Open Data"), QStringLiteral("data"), QStringLiteral("(*.lm)")), answer);
        // One call must produce exactly one request, not a retry or a second dialog.
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].kind, kind);
        QCOMPARE(seen[0].parent, &parent);
        QCOMPARE(seen[0].caption, QStringLiteral("Open Data"));
        QCOMPARE(seen[0].dir, QStringLiteral("data"));
        QCOMPARE(seen[0].filter, QStringLiteral("(*.lm)"));
    }

    // Without a handler the toolkit's dialog opens with what the caller asked
    // for, and its answer (a file, or nothing when cancelled) comes back.
    void withoutHandlerTheToolkitDialogAnswers_data()
    {
        QTest::addColumn<FileDialog::Kind>("kind");
        QTest::addColumn<bool>("accept");
        QTest::newRow("open, chosen") << FileDialog::Kind::Open << true;
        QTest::newRow("open, cancelled") << FileDialog::Kind::Open << false;
        QTest::newRow("save, chosen") << FileDialog::Kind::Save << true;
        QTest::newRow("save, cancelled") << FileDialog::Kind::Save << false;
    }
    void withoutHandlerTheToolkitDialogAnswers()
    {
        QFETCH(FileDialog::Kind, kind);
        QFETCH(bool, accept);
        TempWorkDir work;
        QVERIFY(QDir().mkpath(QStringLiteral("data")));
        // Only the open case creates its file beforehand, since accepting an open dialog needs an
        // existing file.
        const QString chosen = QDir(work.path()).filePath(kind == FileDialog::Kind::Open ? "data/a.lm" : "data/new.lm");
        if (kind == FileDialog::Kind::Open) {
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QWidget parent;
        parent.show();
        bool checked = false;
        QTimer poll;
        // ask blocks until the dialog closes, so inspecting and closing it has to happen from
        // timer callbacks delivered while that dialog runs.
        connect(&poll, &QTimer::timeout, this, [&] {
            QFileDialog *dialog = openDialog();
            if (!dialog)
                return;
            // Stopped on the first sighting so the dialog is inspected and closed only once.
            poll.stop();
            // The outcome is stored rather than asserted here and is checked after ask returns;
            // every field must match the arguments given to ask.
            checked = dialog->windowTitle() == QLatin1String("Open Data")
                      && dialog->directory().absolutePath() == QDir(work.path()).filePath(QStringLiteral("data"))
                      && dialog->nameFilters() == QStringList{QStringLiteral("(*.lm)")}
                      && dialog->acceptMode() == (kind == FileDialog::Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave)
                      && dialog->parentWidget() == &parent;
            if (accept) {
                // selectFile leaves a focused name field as it is.
                if (QWidget *focused = dialog->focusWidget())
                    focused->clearFocus();
                dialog->selectFile(chosen);
                static_cast<QDialog *>(dialog)->accept();   // QFileDialog::accept checks the selection
            } else {
                // Cancelling must make ask return an empty QString, as the final comparison
                // expects.
                dialog->reject();
            }
        });
        poll.start(20);
        const QString answer = ask(kind, &parent, QStringLiteral("Open Data"), QStringLiteral("data"), QStringLiteral("(*.lm)"));
        QVERIFY2(checked, "the dialog did not show the caller's caption, folder, filter and mode");
        QCOMPARE(answer, accept ? chosen : QString());
    }
};

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
