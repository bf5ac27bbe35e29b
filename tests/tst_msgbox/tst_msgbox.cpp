/*
 * Checks that MsgBox routes information, warning and question boxes to an installed handler and
 * returns whatever that handler answers. Each data row gives a kind together with the buttons and
 * default button its request must carry. The test installs a handler that records each request and
 * answers Yes, makes one call of that kind, then checks the answer and every recorded field.
 */
#include <QtTest>
#include <QWidget>

#include "msgbox.h"

class TestMsgBox : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every row; clearing the handler keeps a lambda holding references to that row's
    // locals from being called later.
    void cleanup() { MsgBox::setHandler({}); }

    void handlerReceivesEveryBoxAndAnswersIt_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::newRow("information") << int(MsgBox::Kind::Information) << int(QMessageBox::Ok) << int(QMessageBox::NoButton);
        QTest::newRow("warning") << int(MsgBox::Kind::Warning) << int(QMessageBox::Ok) << int(QMessageBox::NoButton);
        // Only a question offers Yes and No, with No as its default.
        QTest::newRow("question") << int(MsgBox::Kind::Question) << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
    }
    void handlerReceivesEveryBoxAndAnswersIt()
    {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QWidget parent;
        QList<MsgBox::Request> seen;
        MsgBox::setHandler([&](const MsgBox::Request &request) {
            seen << request;
            // Yes is returned even for Ok-only boxes, so the comparison below shows the handler's
            // reply is passed back unchanged.
            return QMessageBox::Yes;
        });
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        switch (MsgBox::Kind(kind)) {
        case MsgBox::Kind::Information: answer = MsgBox::information(&parent, "t", "x"); break;
        case MsgBox::Kind::Warning: answer = MsgBox::warning(&parent, "t", "x"); break;
        case MsgBox::Kind::Question: answer = MsgBox::question(&parent, "t", "x"); break;
        }
        QCOMPARE(answer, QMessageBox::Yes);
        // Exactly one request per call.
        QCOMPARE(seen.size(), 1);
        QCOMPARE(int(seen[0].kind), kind);
        QCOMPARE(seen[0].parent, &parent);
        QCOMPARE(seen[0].title, QStringLiteral("t"));
        QCOMPARE(seen[0].text, QStringLiteral("x"));
        QCOMPARE(int(seen[0].buttons), buttons);
        QCOMPARE(int(seen[0].defaultButton), defaultButton);
    }
};

QTEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
