// The batch run over good, tricky and unconvertible rows.
#include "batch/batch_run.h"
#include "shell/error_report.h"
#include "tests/support/fakes.h"

#include <QTest>

using namespace octavane;
using octavane::testing::FakeMessages;

namespace {
const QString P = QStringLiteral("0000:0000:0000:0000:0000:0000:");

void makeLists(ListView &input, ListView &results)
{
    input.addColumn(" IPv4(s)");
    results.setCheckboxes(true);
    results.model().addAddressColumns(); // "Original" and the four forms
}
} // namespace

class TestBatchRun : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void emptyInputEmptiesResultsAndSaysDone();
    void runReplacesResultsAndLeavesInput();
};

void TestBatchRun::rows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cells");  // columns 2 to 5
    QTest::addColumn<QStringList>("reports");
    const QStringList none;
    QTest::newRow("192.168.0.1") << "192.168.0.1" << QStringList{P + "C0A8:0001", "::C0A8:0001", P + "192.168.0.1", "::192.168.0.1"} << none;
    QTest::newRow("example 204.93.240.0") << "204.93.240.0" << QStringList{P + "CC5D:F000", "::CC5D:F000", P + "204.93.240.0", "::204.93.240.0"} << none;
    QTest::newRow("three pieces") << "1.2.3" << QStringList{P + "0102:0203", "::0102:0203", P + "1.2.3", "::1.2.3"} << none;
    QTest::newRow("five pieces") << "1.2.3.4.5" << QStringList{P + "0102:0405", "::0102:0405", P + "1.2.3.4.5", "::1.2.3.4.5"} << none;
    QTest::newRow("blanks before") << "  10.0.0.1" << QStringList{P + "0A00:0001", "::0A00:0001", P + "  10.0.0.1", "::  10.0.0.1"} << none;
    QTest::newRow("empty row") << "" << QStringList{P + ":", ":::", P, "::"} << none;
    QTest::newRow("300.1.1.1") << "300.1.1.1" << QStringList{"", "", P + "300.1.1.1", "::300.1.1.1"}
        << QStringList{ReportText("Overflow", locations::form2Convert, 110), ReportText("Overflow", locations::form2Convert, 114)};
    QTest::newRow("letters") << "host.example" << QStringList{"", "", P + "host.example", "::host.example"}
        << QStringList{ReportText("Type mismatch", locations::form2Convert, 110), ReportText("Type mismatch", locations::form2Convert, 114)};
}

void TestBatchRun::rows()
{
    QFETCH(QString, text);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, reports);
    ListView input, results;
    makeLists(input, results);
    input.Add(text);
    input.Add(u"10.0.0.255");
    FakeMessages messages;
    RunBatch(input, results, messages);
    QCOMPARE(results.Count(), 2);
    QCOMPARE(results.Item(1).Text(), text);
    for (int j = 1; j <= 4; ++j)
        QCOMPARE(results.Item(1).SubItems(j), cells[j - 1]);
    QVERIFY(!results.Item(1).Checked());
    // The row after it is converted all the same.
    QCOMPARE(results.Item(2).SubItems(2), QStringLiteral("::0A00:00FF"));
    QCOMPARE(messages.texts(), reports + QStringList{"Done."});
    QCOMPARE(messages.shown.last().icon, MessageIcon::None);
}

void TestBatchRun::emptyInputEmptiesResultsAndSaysDone()
{
    ListView input, results;
    makeLists(input, results);
    results.Add(u"old");
    FakeMessages messages;
    RunBatch(input, results, messages);
    QCOMPARE(results.Count(), 0);
    QCOMPARE(messages.texts(), QStringList{"Done."});
}

void TestBatchRun::runReplacesResultsAndLeavesInput()
{
    ListView input, results;
    makeLists(input, results);
    for (const char16_t *t : {u"1.1.1.1", u"1.1.1.1", u"2.2.2.2"})
        input.Add(t);
    input.Item(2).setChecked(true);
    FakeMessages messages;
    RunBatch(input, results, messages);
    results.Item(1).setChecked(true);
    RunBatch(input, results, messages);
    QCOMPARE(results.Count(), 3);
    QCOMPARE(results.Item(1).SubItems(2), results.Item(2).SubItems(2));
    QVERIFY(!results.Item(1).Checked());
    QCOMPARE(input.Count(), 3);
    QCOMPARE(input.Item(3).Text(), QStringLiteral("2.2.2.2"));
}

QTEST_MAIN(TestBatchRun)
#include "test_batch_run.moc"
