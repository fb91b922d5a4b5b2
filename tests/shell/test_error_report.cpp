// The report text and the handler mechanism's resume-next rules.
#include "conversion/failure.h"
#include "shell/error_report.h"
#include "tests/support/fakes.h"

#include <QTest>

using namespace octavane;
using octavane::testing::FakeMessages;

namespace {
// Throws the conversion layer's own Failure type, so these tests check how Steps reports a
// described failure rather than a platform exception.
void fail(const char *description) { throw Failure(QString::fromLatin1(description)); }

// A routine without a convention of its own: its failure skips its remaining lines.
void callee(QStringList &done)
{
    // Only "callee start" is expected in done: the throw on the next line unwinds out of callee,
    // so the end marker is never appended.
    done << "callee start";
    fail("Inner failure");
    done << "callee end";
}
} // namespace

// Each slot builds its own FakeMessages, so the shown list starts empty for every test, and counts
// such as size 1 refer only to that test.
class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    void reportTextIsExact();
    void reportBoxTitleAndIcon();
    void failingStepIsReportedAndNextStepRuns();
    void failingDecisionRunsGuardedStep();
    void failingLoopAdvanceLeavesLoop();
    void failingCallSkipsRestOfCallee();
    void platformFailuresAreDescribed();
};

void TestErrorReport::reportTextIsExact()
{
    // The expected text is the description, CR LF, the location with its line, then the closing
    // support line; the check below makes sure no doubled space comes before "at line".
    const QString text = ReportText("Overflow", locations::form1Batch, 102);
    QCOMPARE(text, QStringLiteral("Overflow\r\nin Octavane11/7/2013.Form1.PushButton1_Click at line 102"
                                  "\r\rPlease email screenshot of this message to support@kestrelby.example"));
    QVERIFY(!text.contains(QStringLiteral("  at line")));
}

void TestErrorReport::reportBoxTitleAndIcon()
{
    FakeMessages messages;
    // ReportError shows its message through the messages interface, so the fake can record the
    // title, icon and text without a real box.
    ReportError(messages, "Type mismatch", locations::form2Convert, 110);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].title, QStringLiteral("Application Error"));
    QCOMPARE(messages.shown[0].icon, MessageIcon::Warning);
    QVERIFY(messages.shown[0].text.startsWith("Type mismatch\r\nin Octavane11/7/2013.Form2.Pushbutton2_Click at line 110\r\r"));
}

void TestErrorReport::failingStepIsReportedAndNextStepRuns()
{
    FakeMessages messages;
    Steps steps(messages, locations::form2Add);
    QStringList done;
    // run returns false when its step threw, yet Steps carries on: the step at 102 still executes,
    // which is the resume-next rule.
    QVERIFY(!steps.run(100, [&] { fail("First"); }));
    QVERIFY(steps.run(102, [&] { done << "102"; }));
    QVERIFY(!steps.run(104, [&] { fail("Third"); }));
    QVERIFY(steps.run(106, [&] { done << "106"; }));
    QCOMPARE(done, (QStringList{"102", "106"}));
    // Each failure yields one message, built by ReportText with that step's own line number, in
    // the order the failures happened.
    QCOMPARE(messages.texts(), (QStringList{ReportText("First", locations::form2Add, 100),
                                            ReportText("Third", locations::form2Add, 104)}));
}

void TestErrorReport::failingDecisionRunsGuardedStep()
{
    FakeMessages messages;
    Steps steps(messages, locations::form1Load);
    bool guardedRan = false;
    if (steps.test(102, []() -> bool { throw Failure("Bad test"); }))
        steps.run(104, [&] { guardedRan = true; });
    QVERIFY(guardedRan);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].text.contains("at line 102"));
    // A test that works as usual decides as usual.
    QVERIFY(!steps.test(106, [] { return false; }));
}

void TestErrorReport::failingLoopAdvanceLeavesLoop()
{
    FakeMessages messages;
    Steps steps(messages, locations::form2Convert);
    QList<int> visited;
    for (int row = 1; row <= 5;) {
        steps.run(106, [&] { visited << row; });
        if (!steps.run(120, [&] {
                if (row == 2)
                    fail("Overflow");
                ++row;
            }))
            break;
    }
    steps.run(122, [&] { visited << 0; });
    QCOMPARE(visited, (QList<int>{1, 2, 0}));
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].text.contains("at line 120"));
}

void TestErrorReport::failingCallSkipsRestOfCallee()
{
    FakeMessages messages;
    Steps steps(messages, locations::form1Load);
    QStringList done;
    steps.run(110, [&] { callee(done); });
    steps.run(128, [&] { done << "caption"; });
    QCOMPARE(done, (QStringList{"callee start", "caption"}));
    QCOMPARE(messages.texts(), QStringList{ReportText("Inner failure", locations::form1Load, 110)});
}

void TestErrorReport::platformFailuresAreDescribed()
{
    FakeMessages messages;
    Steps steps(messages, locations::form2Save);
    // std::bad_alloc is reported as "Out of memory", while runtime_error is reported with its own
    // what() text.
    steps.run(116, [] { throw std::bad_alloc(); });
    steps.run(118, [] { throw std::runtime_error("Disk full"); });
    QCOMPARE(messages.texts(), (QStringList{ReportText("Out of memory", locations::form2Save, 116),
                                            ReportText("Disk full", locations::form2Save, 118)}));
}

QTEST_GUILESS_MAIN(TestErrorReport)
#include "test_error_report.moc"
