// The spreadsheet export's logic against a recording object model.
#include "export/spreadsheet.h"
#include "tests/support/recording_spreadsheet.h"
#include "tests/support/test_platform.h"

#include <QTest>

using namespace octavane;
using namespace octavane::testing;
using octavane::testing::FakeMessages;

namespace {

const QStringList kStart{"create", "release application", "create", "Workbooks.Add", "Visible=1"};
const QStringList kEnd{"Columns.Autofit", "release application"};

} // namespace

class TestSpreadsheet : public QObject {
    Q_OBJECT
private slots:
    void workedExample();
    void noRowsCreatesNoWorkbook();
    void noTickedRowsGivesHeaderOnly();
    void emptyCellInFirstRowDropsHeader();
    void equalsRemovedAfterFirstColumn();
    void failuresShowTheOneMessage_data();
    void failuresShowTheOneMessage();
};

void TestSpreadsheet::workedExample()
{
    ListView list;
    BuildList(list, {"IP", " Full", " Short"},
          {{{"1.2.3.4", "a", "bb"}, true}, {{"10.0.0.1", "ccc", ""}, false}, {{"5.6.7.8", "", "d"}, true}});
    RecordingSpreadsheet r;
    FakeMessages messages;
    EventPump pump;
    ExportToSpreadsheet(list, &r, messages, pump);
    QCOMPARE(r.calls, (kStart + QStringList{"Cells(1,1)=IP", "Cells(1,2)= Full", "Cells(1,3)= Short",
                                           "Cells(2,1)=1.2.3.4", "Cells(2,2)=a", "Cells(2,3)=bb",
                                           "Cells(4,1)=5.6.7.8", "Cells(4,2)=d"} + kEnd));
    QVERIFY(messages.shown.isEmpty());
}

void TestSpreadsheet::noRowsCreatesNoWorkbook()
{
    ListView list;
    BuildList(list, {"A"}, {});
    RecordingSpreadsheet r;
    FakeMessages messages;
    EventPump pump;
    ExportToSpreadsheet(list, &r, messages, pump);
    QCOMPARE(r.calls, (QStringList{"create", "release application"}));
    QVERIFY(messages.shown.isEmpty());
}

void TestSpreadsheet::noTickedRowsGivesHeaderOnly()
{
    ListView list;
    BuildList(list, {"A", "B"}, {{{"x", "y"}, false}, {{"z", "w"}, false}});
    RecordingSpreadsheet r;
    FakeMessages messages;
    EventPump pump;
    ExportToSpreadsheet(list, &r, messages, pump);
    QCOMPARE(r.calls, (kStart + QStringList{"Cells(1,1)=A", "Cells(1,2)=B"} + kEnd));
}

void TestSpreadsheet::emptyCellInFirstRowDropsHeader()
{
    ListView list;
    BuildList(list, {"A", "B", "C"}, {{{"x", "", "z"}, false}, {{"p", "q", "r"}, true}});
    RecordingSpreadsheet r;
    FakeMessages messages;
    EventPump pump;
    ExportToSpreadsheet(list, &r, messages, pump);
    QCOMPARE(r.calls, (kStart + QStringList{"Cells(1,1)=A", "Cells(1,2)=C", "Cells(3,1)=p", "Cells(3,2)=q",
                                           "Cells(3,3)=r"} + kEnd));
}

void TestSpreadsheet::equalsRemovedAfterFirstColumn()
{
    ListView list;
    BuildList(list, {"=H", "B"}, {{{"=1+1", "=a=b="}, true}, {{"x", "==="}, true}});
    RecordingSpreadsheet r;
    FakeMessages messages;
    EventPump pump;
    ExportToSpreadsheet(list, &r, messages, pump);
    QCOMPARE(r.calls, (kStart + QStringList{"Cells(1,1)==H", "Cells(1,2)=B", "Cells(2,1)==1+1", "Cells(2,2)=ab",
                                           "Cells(3,1)=x", "Cells(3,2)="} + kEnd));
}

void TestSpreadsheet::failuresShowTheOneMessage_data()
{
    QTest::addColumn<int>("failAtCreation");
    QTest::addColumn<bool>("throwOnCell");
    QTest::addColumn<bool>("noFactory");
    QTest::addColumn<bool>("emptyList");
    QTest::newRow("no spreadsheet program, empty list") << 0 << false << true << true;
    QTest::newRow("availability test gives nothing") << 1 << false << false << false;
    QTest::newRow("second creation gives nothing") << 2 << false << false << false;
    QTest::newRow("a cell write fails") << 0 << true << false << false;
}

void TestSpreadsheet::failuresShowTheOneMessage()
{
    QFETCH(int, failAtCreation);
    QFETCH(bool, throwOnCell);
    QFETCH(bool, noFactory);
    QFETCH(bool, emptyList);
    ListView list;
    BuildList(list, {"A"}, emptyList ? ListRows{} : ListRows{{{"x"}, true}});
    RecordingSpreadsheet r;
    r.failAtCreation = failAtCreation;
    r.throwOnCell = throwOnCell;
    FakeMessages messages;
    EventPump pump;
    ExportToSpreadsheet(list, noFactory ? nullptr : &r, messages, pump);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].text, QStringLiteral("Excel is not installed on this computer. You need to have it installed to use this feature."));
    QCOMPARE(messages.shown[0].title, QStringLiteral("Octavane"));
    QCOMPARE(messages.shown[0].icon, MessageIcon::None);
    QVERIFY(!r.calls.contains("Columns.Autofit"));
}

QTEST_MAIN(TestSpreadsheet)
#include "test_spreadsheet.moc"
