// The list view's members, its failures, its model, and the push button with the
// hover rule.
#include "conversion/failure.h"
#include "shell/form.h"
#include "shell/list_view.h"
#include "shell/push_button.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace octavane;

// Registering the std::function type lets QTest carry a lambda in each row of the outOfRangeFails
// data table.
Q_DECLARE_METATYPE(std::function<void(ListView &)>)
using ListAction = std::function<void(ListView &)>;

namespace {
// A list with columns A, B, C and rows r1 (x, y), r2, r3.
void fill(ListView &list)
{
    // The B and C headers have a leading space; columnText returns it unchanged, as
    // membersCountFromOne checks for column 2.
    list.setCheckboxes(true);
    list.addColumn("A");
    list.addColumn(" B");
    list.addColumn(" C");
    // Add returns a ListItem handle for the new row. Sub-items 1 and 2 fill columns B and C, so r1
    // gets x and y while r2 and r3 keep empty cells.
    ListItem first = list.Add(u"r1");
    first.setSubItems(1, u"x");
    first.setSubItems(2, u"y");
    list.Add(u"r2");
    list.Add(u"r3");
}
} // namespace

class TestListView : public QObject {
    Q_OBJECT
private slots:
    void membersCountFromOne();
    void outOfRangeFails_data();
    void outOfRangeFails();
    void cellsCanBeRewrittenInAnyOrder();
    void removeAndClear();
    void selectedItemIndex();
    void columnAddedAfterRowsStartsEmpty();
    void modelPassesTester();
    void appendsReachViewInOneBatch();
    void userTickGoesThroughModel();
    void deleteKeyGivesKeyCode46();
    void pointerMovedOverList();
    void pushButtonSignalsAndFocus();
    void hoverRule_data();
    void hoverRule();
};

void TestListView::membersCountFromOne()
{
    ListView list;
    fill(list);
    QCOMPARE(list.columnCount(), 3);
    QCOMPARE(list.columnText(2), QStringLiteral(" B"));
    // Rows, columns and sub-items all count from 1: columnText(2) is the second header, Item(3)
    // has Index 3, and a sub-item never set reads as a null QString.
    QCOMPARE(list.Count(), 3);
    QCOMPARE(list.Item(1).Text(), QStringLiteral("r1"));
    QCOMPARE(list.Item(1).SubItems(1), QStringLiteral("x"));
    QCOMPARE(list.Item(1).SubItems(2), QStringLiteral("y"));
    QCOMPARE(list.Item(2).SubItems(2), QString());
    QCOMPARE(list.Item(3).Index(), 3);
    QVERIFY(!list.Item(2).Checked());
    // Ticking row 2 leaves row 1 unticked, so the check state belongs to each row alone.
    list.Item(2).setChecked(true);
    QVERIFY(list.Item(2).Checked());
    QVERIFY(!list.Item(1).Checked());
}

void TestListView::outOfRangeFails_data()
{
    QTest::addColumn<ListAction>("action");
    // Each row names an access that must throw Failure: index 0, an index past the row count or
    // the last column, a negative index, or an index outside int range.
    QTest::newRow("row 0") << ListAction([](ListView &l) { l.Item(0); });
    QTest::newRow("row past count") << ListAction([](ListView &l) { l.Item(4); });
    QTest::newRow("negative row") << ListAction([](ListView &l) { l.Item(-1); });
    // 1 << 40 is far past any int; the test expects Failure here, not a wrap onto some valid row.
    QTest::newRow("huge row") << ListAction([](ListView &l) { l.Item(qint64(1) << 40); });
    QTest::newRow("sub-item 0") << ListAction([](ListView &l) { l.Item(1).SubItems(0); });
    QTest::newRow("sub-item past last column") << ListAction([](ListView &l) { l.Item(1).SubItems(3); });
    QTest::newRow("set sub-item past last column")
        << ListAction([](ListView &l) { l.Item(1).setSubItems(3, u"z"); });
    QTest::newRow("column 0 text") << ListAction([](ListView &l) { l.columnText(0); });
    QTest::newRow("column 4 width") << ListAction([](ListView &l) { l.setColumnWidthTwips(4, 100); });
    QTest::newRow("remove 0") << ListAction([](ListView &l) { l.Remove(0); });
    QTest::newRow("remove past count") << ListAction([](ListView &l) { l.Remove(4); });
    // With nothing selected, SelectedItem is a nothing handle, and asking for its Index fails.
    QTest::newRow("index of no selection") << ListAction([](ListView &l) { l.SelectedItem().Index(); });
    // A ListItem kept across Clear or Remove still names row 3, which no longer exists once the
    // list has 0 or 2 rows, so using it must fail.
    QTest::newRow("stale row after clear") << ListAction([](ListView &l) {
        const ListItem item = l.Item(3);
        l.Clear();
        item.Text();
    });
    QTest::newRow("stale row after remove") << ListAction([](ListView &l) {
        const ListItem item = l.Item(3);
        l.Remove(1);
        item.setChecked(true);
    });
}

void TestListView::outOfRangeFails()
{
    QFETCH(ListAction, action);
    ListView list;
    fill(list);
    // Only Failure satisfies this check. Count may fall below 3 because the stale-row actions
    // remove rows, but no action may add one.
    QVERIFY_THROWS_EXCEPTION(Failure, action(list));
    QVERIFY(list.Count() <= 3);
}

void TestListView::cellsCanBeRewrittenInAnyOrder()
{
    ListView list;
    fill(list);
    const ListItem row = list.Item(1);
    // Cells are written longer, emptied and shorter in mixed order; the last write to each cell
    // wins, and Text stays "r1".
    row.setSubItems(1, u"a much longer middle cell");
    row.setSubItems(2, u"");
    row.setSubItems(1, u"m");
    row.setSubItems(2, u"end");
    QCOMPARE(row.Text(), QStringLiteral("r1"));
    QCOMPARE(row.SubItems(1), QStringLiteral("m"));
    QCOMPARE(row.SubItems(2), QStringLiteral("end"));
    // The model is read only after publish. Model indices count from 0, so index(0, 1) is
    // Item(1).SubItems(1).
    list.model().publish();
    QCOMPARE(list.model().index(0, 1).data().toString(), QStringLiteral("m"));
}

void TestListView::removeAndClear()
{
    ListView list;
    fill(list);
    // Removing row 2 moves r3 up to row 2 while r1 keeps its cells; Clear later drops every row
    // but keeps all three columns.
    list.Remove(2);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.Item(2).Text(), QStringLiteral("r3"));
    QCOMPARE(list.Item(1).SubItems(1), QStringLiteral("x"));
    list.Clear();
    QCOMPARE(list.Count(), 0);
    QCOMPARE(list.model().rowCount(), 0);
    QCOMPARE(list.columnCount(), 3);
}

void TestListView::selectedItemIndex()
{
    ListView list;
    fill(list);
    QVERIFY(list.SelectedItem().isNothing());
    // select takes a row counted from 1, and the selected item's Index can be passed straight to
    // Remove.
    list.select(2);
    QCOMPARE(list.SelectedItem().Index(), 2);
    list.Remove(list.SelectedItem().Index());
    QCOMPARE(list.Item(2).Text(), QStringLiteral("r3"));
}

void TestListView::columnAddedAfterRowsStartsEmpty()
{
    ListView list;
    list.addColumn("A");
    list.Add(u"one");
    list.Add(u"two");
    // A column added after rows exist gives those rows an empty cell, and filling that cell in row
    // 1 leaves row 2 untouched.
    list.addColumn("B");
    QCOMPARE(list.Item(2).Text(), QStringLiteral("two"));
    QCOMPARE(list.Item(2).SubItems(1), QString());
    list.Item(1).setSubItems(1, u"b1");
    QCOMPARE(list.Item(1).SubItems(1), QStringLiteral("b1"));
    QCOMPARE(list.Item(2).Text(), QStringLiteral("two"));
}

void TestListView::modelPassesTester()
{
    ListView list;
    // The tester is attached before fill so it sees every insert, change, removal and reset made
    // below; processEvents lets the batched appends reach the model.
    QAbstractItemModelTester tester(&list.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(list);
    for (int i = 0; i < 50; ++i)
        list.Add(QString::number(i)).setSubItems(2, u"c");
    QCoreApplication::processEvents();
    list.Item(10).setChecked(true);
    list.Item(10).setSubItems(1, u"changed");
    list.Remove(5);
    list.Add(u"late");
    list.model().publish();
    list.Clear();
    list.Add(u"again");
    QCoreApplication::processEvents();
    QCOMPARE(list.model().rowCount(), 1);
}

void TestListView::appendsReachViewInOneBatch()
{
    ListView list;
    list.addColumn("A");
    QSignalSpy inserted(&list.model(), &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < 1000; ++i)
        list.Add(QString::number(i));
    QCOMPARE(list.Count(), 1000);
    // A thousand Adds update Count at once but emit no rowsInserted until the event loop runs;
    // then a single rowsInserted covers all of them.
    QCOMPARE(inserted.count(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(list.model().rowCount(), 1000);
    QCOMPARE(list.model().index(999, 0).data().toString(), QStringLiteral("999"));
}

void TestListView::userTickGoesThroughModel()
{
    ListView list;
    fill(list);
    list.model().publish();
    const QModelIndex first = list.model().index(0, 0);
    QVERIFY(list.model().flags(first) & Qt::ItemIsUserCheckable);
    // Setting the check state through the model, as a user tick does, must show up in the
    // ListItem's Checked.
    QVERIFY(list.model().setData(first, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(list.Item(1).Checked());
    QCOMPARE(list.model().data(first, Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void TestListView::deleteKeyGivesKeyCode46()
{
    ListView list;
    fill(list);
    QSignalSpy keys(&list, &ListView::keyDown);
    QTest::keyClick(&list, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(&list, Qt::Key_A);
    // The Shift key itself goes down first (code 16), then Delete with Shift held.
    QCOMPARE(keys.count(), 3);
    QCOMPARE(keys[0][0].toInt(), 16);
    // Each signal carries the key code, then the shift state: Delete is 46 with shift state 1, and
    // A is 65 with 0.
    QCOMPARE(keys[1][0].toInt(), 46);
    QCOMPARE(keys[1][1].toInt(), 1);
    QCOMPARE(keys[2][0].toInt(), 65);
    QCOMPARE(keys[2][1].toInt(), 0);
}

void TestListView::pointerMovedOverList()
{
    ListView list;
    fill(list);
    // The list is shown so its viewport can receive mouse moves; two moves are sent but only one
    // pointerMoved is required.
    list.show();
    QSignalSpy moved(&list, &ListView::pointerMoved);
    QTest::mouseMove(list.viewport(), QPoint(10, 10));
    QTest::mouseMove(list.viewport(), QPoint(20, 12));
    QVERIFY(moved.count() >= 1);
}

void TestListView::pushButtonSignalsAndFocus()
{
    Form form;
    auto *first = new PushButton("First", &form);
    auto *second = new PushButton("Second", &form);
    second->move(0, 40);
    // A new PushButton comes with bold Arial at 11.25 points.
    QCOMPARE(first->font().family(), QStringLiteral("Arial"));
    QCOMPARE(first->font().pointSizeF(), 11.25);
    QVERIFY(first->font().bold());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy clicked(first, &QPushButton::clicked);
    QSignalSpy moved(first, &PushButton::pointerMoved);
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::mouseMove(first, QPoint(5, 5));
    QTest::mouseMove(first, QPoint(8, 6));
    QCOMPARE(clicked.count(), 1);
    QVERIFY(moved.count() >= 1);
    // SetFocus puts focus on second, and Tab from second lands on first.
    second->SetFocus();
    QVERIFY(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Tab);
    QVERIFY(first->hasFocus());
}

void TestListView::hoverRule_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("overButton");
    QTest::addColumn<int>("after");
    // Row names give 0 as the default pointer, 99 as custom and 11 as the hourglass. Over a button
    // 0 becomes 99, over the background 99 goes back to 0, and hovering never changes 11.
    QTest::newRow("button from default") << 0 << true << 99;
    QTest::newRow("background from custom") << 99 << false << 0;
    QTest::newRow("button keeps custom") << 99 << true << 99;
    QTest::newRow("button under hourglass") << 11 << true << 11;
    QTest::newRow("background under hourglass") << 11 << false << 11;
}

void TestListView::hoverRule()
{
    QFETCH(int, before);
    QFETCH(bool, overButton);
    QFETCH(int, after);
    Form form;
    auto *button = new PushButton("B", &form);
    auto *list = new ListView(&form);
    list->move(0, 50);
    // The signals are wired by hand and then emitted directly, so the test checks only Form's two
    // slots, with no real mouse movement.
    QObject::connect(button, &PushButton::pointerMoved, &form, &Form::pointerOverButton);
    QObject::connect(list, &ListView::pointerMoved, &form, &Form::pointerOverBackground);
    form.setMousePointer(before);
    if (overButton)
        emit button->pointerMoved();
    else
        emit list->pointerMoved();
    QCOMPARE(form.MousePointer(), after);
    // Without a cursor file the custom pointer is the pointing hand.
    if (after == 99)
        QCOMPARE(form.cursor().shape(), Qt::PointingHandCursor);
    // Pointer 11 must show as Qt's wait cursor on the form.
    if (after == 11)
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
}

QTEST_MAIN(TestListView)
#include "test_list_view.moc"
