// The report text and the handler mechanism's resume-next rules.
#include "conversion/failure.h"
#include "shell/error_report.h"
#include "tests/support/fakes.h"

#include <QTest>

using namespace octavane;
using octavane::testing::FakeMessages;

namespace {
void fail(const char *description) { throw Failure(QString::fromLatin1(description)); }

// A routine without a convention of its own: its failure skips its remaining lines.
void callee(QStringList &done)
{
    done << "callee start";
    fail("Inner failure");
    done << "callee end";
}
} // namespace

class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    void reportTextIsExact();
    void reportBoxTitleAndIcon();
    void everyLocationEndsWithOneBlank_data();
    void everyLocationEndsWithOneBlank();
    void failingStepIsReportedAndNextStepRuns();
    void failingDecisionRunsGuardedStep();
    void failingLoopAdvanceLeavesLoop();
    void failingCallSkipsRestOfCallee();
    void platformFailuresAreDescribed();
};

void TestErrorReport::reportTextIsExact()
{
    const QString text = ReportText("Overflow", locations::form1Batch, 102);
    QCOMPARE(text, QStringLiteral("Overflow\r\nin Octavane11/7/2013.Form1.PushButton1_Click at line 102"
                                  "\r\rPlease email screenshot of this message to support@kestrelby.example"));
    QVERIFY(!text.contains(QStringLiteral("  at line")));
}

void TestErrorReport::reportBoxTitleAndIcon()
{
    FakeMessages messages;
    ReportError(messages, "Type mismatch", locations::form2Convert, 110);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].title, QStringLiteral("Application Error"));
    QCOMPARE(messages.shown[0].icon, MessageIcon::Warning);
    QVERIFY(messages.shown[0].text.startsWith("Type mismatch\r\nin Octavane11/7/2013.Form2.Pushbutton2_Click at line 110\r\r"));
}

void TestErrorReport::everyLocationEndsWithOneBlank_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("handler");
    QTest::newRow("Form1 load") << locations::form1Load << "Form1.Form_Load";
    QTest::newRow("Form1 batch") << locations::form1Batch << "Form1.PushButton1_Click";
    QTest::newRow("Form1 convert, lower-case b") << locations::form1Convert << "Form1.Pushbutton2_Click";
    QTest::newRow("Form1 copy") << locations::form1Copy << "Form1.PushButton3_Click";
    QTest::newRow("Form1 help") << locations::form1Help << "Form1.PushButton4_Click";
    QTest::newRow("Form1 sample") << locations::form1Sample << "Form1.PushButton5_Click";
    QTest::newRow("Form2 add") << locations::form2Add << "Form2.PushButton1_Click";
    QTest::newRow("Form2 convert, lower-case b") << locations::form2Convert << "Form2.Pushbutton2_Click";
    QTest::newRow("Form2 save") << locations::form2Save << "Form2.PushButton3_Click";
    QTest::newRow("Form2 load") << locations::form2Load << "Form2.PushButton4_Click";
    QTest::newRow("Form2 back") << locations::form2Back << "Form2.PushButton5_Click";
    QTest::newRow("Form2 clear input") << locations::form2ClearInput << "Form2.PushButton6_Click";
    QTest::newRow("Form2 clear results") << locations::form2ClearResults << "Form2.PushButton7_Click";
    QTest::newRow("Form2 copy") << locations::form2Copy << "Form2.PushButton8_Click";
    QTest::newRow("Form2 about") << locations::form2About << "Form2.PushButton9_Click";
    QTest::newRow("Form2 help") << locations::form2Help << "Form2.PushButton10_Click";
    QTest::newRow("Form2 sample") << locations::form2Sample << "Form2.PushButton11_Click";
}

void TestErrorReport::everyLocationEndsWithOneBlank()
{
    QFETCH(QString, location);
    QFETCH(QString, handler);
    QCOMPARE(location, QStringLiteral("in Octavane11/7/2013.") + handler + u' ');
}

void TestErrorReport::failingStepIsReportedAndNextStepRuns()
{
    FakeMessages messages;
    Steps steps(messages, locations::form2Add);
    QStringList done;
    QVERIFY(!steps.run(100, [&] { fail("First"); }));
    QVERIFY(steps.run(102, [&] { done << "102"; }));
    QVERIFY(!steps.run(104, [&] { fail("Third"); }));
    QVERIFY(steps.run(106, [&] { done << "106"; }));
    QCOMPARE(done, (QStringList{"102", "106"}));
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
    steps.run(116, [] { throw std::bad_alloc(); });
    steps.run(118, [] { throw std::runtime_error("Disk full"); });
    QCOMPARE(messages.texts(), (QStringList{ReportText("Out of memory", locations::form2Save, 116),
                                            ReportText("Disk full", locations::form2Save, 118)}));
}

QTEST_GUILESS_MAIN(TestErrorReport)
#include "test_error_report.moc"
