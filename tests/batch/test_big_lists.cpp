// The batch window's tools for big lists: the tick entries, Check List's reasons,
// pasted and dropped lists, and "Copy as" for selected rows.
#include "batch/form2.h"
#include "batch/list_tools.h"
#include "shell/copy_as.h"
#include "tests/support/batch_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace octavane;
using namespace octavane::testing;

Q_DECLARE_METATYPE(octavane::Form2::Ticks)

namespace {

struct Window : BatchWindow {
    QString ticks() const
    {
        QString t;
        for (qint64 r = 1; r <= form.ListView2->Count(); ++r)
            t += form.ListView2->Item(r).Checked() ? u'x' : u'.';
        return t;
    }
    void results(const QString &ticks)
    {
        for (int i = 0; i < ticks.size(); ++i)
            form.ListView1->Add(QStringLiteral("10.0.0.%1").arg(i));
        form.PushButton2->click();
        for (int i = 0; i < ticks.size(); ++i)
            form.ListView2->Item(i + 1).setChecked(ticks[i] == u'x');
        form.ListView2->model().publish();
    }
    void selectRows(ListView *list, const QList<int> &rows)
    {
        list->clearSelection();
        for (const int r : rows)
            list->selectionModel()->select(list->model().index(r - 1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (!rows.isEmpty()) // the focus frame on the first, as a click leaves it
            list->selectionModel()->setCurrentIndex(list->model().index(rows.first() - 1, 0),
                                                    QItemSelectionModel::NoUpdate);
    }
};

} // namespace

class TestBigLists : public QObject {
    Q_OBJECT
private slots:
    void tickActions_data();
    void tickActions();
    void checkListReasons_data();
    void checkListReasons();
    void pasteAndDrop();
    void pasteEntryFollowsTheClipboardsFormats_data();
    void pasteEntryFollowsTheClipboardsFormats();
    void copyAsSelectedRows();
    void rewritingEntries_data();
    void rewritingEntries();
};

void TestBigLists::tickActions_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action"); // a menu entry, or "Space" on current row 2
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("changes"); // one ranged change signal for each run of rows
    // Rows 2 and 4 are selected in each case.
    QTest::newRow("tick all") << "x...." << "Tick All" << "xxxxx" << 1;
    QTest::newRow("untick all") << "xx.xx" << "Untick All" << "....." << 1;
    QTest::newRow("tick selected") << "....." << "Tick Selected" << ".x.x." << 1;
    QTest::newRow("untick selected") << "xxxxx" << "Untick Selected" << "x.x.x" << 1;
    QTest::newRow("invert") << "xx..." << "Invert Ticks" << "..xxx" << 1;
    QTest::newRow("space on a selection follows the current row") << ".x..." << "Space" << "....." << 1;
    QTest::newRow("space ticks the selection") << "...x." << "Space" << ".x.x." << 1;
}

void TestBigLists::tickActions()
{
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QString, after);
    QFETCH(int, changes);
    Window w;
    w.results(before);
    ListView *list = w.form.ListView2;
    list->setCurrentIndex(list->model().index(1, 2));
    w.selectRows(list, {2, 4});
    QSignalSpy changed(&list->model(), &QAbstractItemModel::dataChanged);
    if (action == "Space") {
        QTest::keyClick(list, Qt::Key_Space);
    } else {
        const std::map<QString, Form2::Ticks> entries{{"Tick All", Form2::Ticks::All}, {"Untick All", Form2::Ticks::None},
            {"Tick Selected", Form2::Ticks::Selected}, {"Untick Selected", Form2::Ticks::Unselected},
            {"Invert Ticks", Form2::Ticks::Invert}};
        w.form.SetTicks(entries.at(action));
    }
    QCOMPARE(w.ticks(), after);
    QCOMPARE(changed.size(), changes);
    QVERIFY(changed.first().at(2).value<QList<int>>().contains(Qt::CheckStateRole));
    QVERIFY(w.messages.shown.size() == 1); // only "Done." of the run
}

void TestBigLists::checkListReasons_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("reasons"); // one per row, empty when it converts
    QTest::addColumn<QString>("message");
    const QString network = QStringLiteral("a network: Expand Networks lists its addresses");
    QTest::newRow("bad rows") << QStringList{"300.1.1.1", "1.2.3.4", "abc.1.1.1", "1..2.3", "-1.0.0.0", " 1.2.3.4", "",
                                             "192.0.2.0/24", " 10.0.0.1-10.0.0.9", "64:ff9b::c000:221"}
        << QStringList{"300 is more than 255", "", "not a number: 'abc'", "a number is missing", "-1 is less than 0", "", "",
                       network, network, "an IPv6 address: Decode IPv6 Rows finds the IPv4 inside"}
        << "7 of 10 rows cannot be converted.";
    QTest::newRow("all good") << QStringList{"1.2.3.4", "1.2.3", "010.1.1.1"} << QStringList{"", "", ""}
        << "All 3 rows can be converted.";
    QTest::newRow("one good row") << QStringList{"1.2.3.4"} << QStringList{""} << "The row can be converted.";
    QTest::newRow("one bad row") << QStringList{"1.2.3.256"} << QStringList{"256 is more than 255"}
                                 << "The row cannot be converted.";
}

void TestBigLists::checkListReasons()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, reasons);
    QFETCH(QString, message);
    Window w;
    for (const QString &row : rows)
        w.form.ListView1->Add(row);
    w.form.CheckList();
    QCOMPARE(w.messages.texts(), QStringList{message});
    const ListModel &model = w.form.ListView1->model();
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(model.index(r, 0).data(Qt::ToolTipRole).toString(), reasons[r]);
        QCOMPARE(model.index(r, 0).data(Qt::DecorationRole).isNull(), reasons[r].isEmpty());
        QCOMPARE(model.index(r, 0).data(Qt::AccessibleDescriptionRole).toString(), reasons[r]); // a screen reader's
    }
    QCOMPARE(RowTexts(*w.form.ListView1), rows); // nothing changed
    // The run agrees: two reports for each marked row.
    w.messages.shown.clear();
    w.form.PushButton2->click();
    QCOMPARE(w.messages.shown.size(), 2 * (rows.size() - reasons.count("")) + 1);
    w.form.ListView1->Add(u"1.1.1.1");
    QVERIFY(model.index(0, 0).data(Qt::ToolTipRole).isNull()); // marks go when the list changes
}

void TestBigLists::pasteAndDrop()
{
    Window w;
    QGuiApplication::clipboard()->setText("1.1.1.1\r\n2.2.2.2\n\n3.3.3.3\n");
    w.form.PasteAddresses();
    QGuiApplication::clipboard()->setText("4.4.4.4\r\n");
    w.form.PasteAddresses();
    QGuiApplication::clipboard()->clear();
    w.form.PasteAddresses();
    QCOMPARE(RowTexts(*w.form.ListView1), (QStringList{"1.1.1.1", "2.2.2.2", "", "3.3.3.3", "4.4.4.4"}));
    const QString a = w.write("a.txt", "5.5.5.5\r\n"), b = w.write("b.txt", "6.6.6.6");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(w.dir.filePath("missing.txt")), QUrl::fromLocalFile(b)});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.form, &drop);
    QCOMPARE(RowTexts(*w.form.ListView1).mid(5), (QStringList{"5.5.5.5", "6.6.6.6"}));
    QCOMPARE(w.messages.texts(), QStringList{"File not found"});
    QCOMPARE(w.form.MousePointer(), int(kPointerDefault));
}

void TestBigLists::pasteEntryFollowsTheClipboardsFormats_data()
{
    QTest::addColumn<QString>("offered"); // put on the clipboard by another program
    QTest::addColumn<int>("copiedRows");  // or ticked rows of "Copy Results To Clipboard"
    QTest::addColumn<bool>("enabled");
    QTest::newRow("text") << "text" << 0 << true;
    QTest::newRow("nothing") << "" << 0 << false;
    QTest::newRow("an image only") << "image" << 0 << false;
    QTest::newRow("a million copied rows") << "" << 1000000 << true;
}

void TestBigLists::pasteEntryFollowsTheClipboardsFormats()
{
    QFETCH(QString, offered);
    QFETCH(int, copiedRows);
    QFETCH(bool, enabled);
    Window w;
    QGuiApplication::clipboard()->clear();
    if (offered == "text")
        QGuiApplication::clipboard()->setText("1.1.1.1\n");
    if (offered == "image")
        QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    for (int r = 0; r < copiedRows; ++r)
        w.form.ListView2->model().appendAddressRow("10.0.0.0", quint32(r));
    w.form.ListView2->model().setChecked(0, copiedRows - 1, true);
    w.form.PushButton8->click(); // copies the ticked rows, if any
    w.clipboard.textReads = 0;
    QElapsedTimer clock;
    QString entry;
    QTimer::singleShot(0, [&] {
        qInfo("the input list's menu opened in %lld ms", clock.elapsed());
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *paste = menu ? menu->actions().first() : nullptr;
        QCOMPARE(paste ? paste->isEnabled() : !enabled, enabled);
        entry = paste->text();
        menu->close();
        if (enabled && copiedRows == 0)
            paste->trigger(); // the text is read only now
    });
    clock.start();
    emit w.form.ListView1->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(entry, QStringLiteral("Paste Addresses"));
    QCOMPARE(w.clipboard.textReads, enabled && copiedRows == 0 ? 1 : 0);
    QCOMPARE(w.form.ListView1->Count(), enabled && copiedRows == 0 ? 1 : 0);
}

void TestBigLists::copyAsSelectedRows()
{
    Window w;
    for (const char *row : {"192.0.2.33", "bad", "10.0.0.1"})
        w.form.ListView1->Add(QString::fromLatin1(row));
    w.form.PushButton2->click();
    for (const char *row : {"1.1.1.1", "bad", "10.0.0.1"})
        w.form.ListView1->Add(QString::fromLatin1(row));
    w.form.PushButton2->click();
    // Rows 1, 2 and 6 selected; the result list's own menu, "Copy as" > "IPv4-mapped".
    w.form.ListView2->model().publish();
    w.selectRows(w.form.ListView2, {1, 2, 6});
    QString entry;
    QTimer::singleShot(100, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            if (action->text() == "Copy as" && action->menu()) {
                entry = action->menu()->actions().first()->text();
                action->menu()->actions().first()->trigger();
            }
        menu->close();
    });
    emit w.form.ListView2->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(entry, QStringLiteral("IPv4-mapped"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("::ffff:192.0.2.33\r\n\r\n::ffff:10.0.0.1\r\n"));
    // One address: values in the entries; a bad one disables them with the reason.
    QMenu single, bad;
    AddCopyAsMenu(single, {"192.0.2.33"}, w.platform);
    QCOMPARE(single.actions().first()->menu()->actions()[3]->text(),
             QStringLiteral("NAT64 (64:ff9b::/96)\t64:ff9b::192.0.2.33"));
    AddCopyAsMenu(bad, {"300.1.1.1"}, w.platform);
    QAction *disabled = bad.actions().first()->menu()->actions().first();
    QVERIFY(!disabled->isEnabled());
    QCOMPARE(disabled->toolTip(), QStringLiteral("300 is more than 255"));
    // "NAT64 prefix…" keeps a valid prefix and refuses another.
    w.messages.inputAnswers = {"2001:db8::/32", "2001:db8::/33"};
    single.actions().first()->menu()->actions().last()->trigger();
    QCOMPARE(StoredNat64Prefix(w.settings).text(), QStringLiteral("2001:db8::/32"));
    single.actions().first()->menu()->actions().last()->trigger();
    QCOMPARE(StoredNat64Prefix(w.settings).text(), QStringLiteral("2001:db8::/32"));
    QCOMPARE(w.messages.texts().last(),
             QStringLiteral("The NAT64 prefix was not changed: the prefix length must be 32, 40, 48, 56, 64 or 96"));
}

void TestBigLists::rewritingEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("selected"); // row numbers from 1; none for every row
    QTest::addColumn<QStringList>("after");   // the first rows afterwards
    QTest::addColumn<int>("count");           // all rows afterwards
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("selectedAfter"); // the first with the focus frame
    const QString decode = "Decode IPv6 Rows", expand = "Expand Networks", duplicates = "Remove Duplicate Rows";
    QTest::newRow("duplicates: the same text only, the first stays, the order is kept") << duplicates
        << QStringList{"10.0.0.1", "b", "10.0.0.1", " 10.0.0.1", "\u00e9", "b", "10.0.0.01", "\u00e9", ""} << QList<int>{2}
        << QStringList{"10.0.0.1", "b", " 10.0.0.1", "\u00e9", "10.0.0.01", ""} << 6
        << "Duplicate rows removed: 3 (the first row of each text stays); 6 rows left." << QList<int>{};
    QTest::newRow("no duplicates") << duplicates << QStringList{"a", "A"} << QList<int>{} << QStringList{"a", "A"} << 2
        << "No row was a duplicate: the list stays as it is." << QList<int>{};
    QTest::newRow("decode every kind, every row") << decode
        << QStringList{"64:ff9b::c000:221", " ::ffff:10.1.2.3", "33.2.0.192.in-addr.arpa", "2001:db8:64::a00:1",
                       "10.0.0.1", "2001:db8::1", "abc", "64:ff9b::c000:200/120", "10.0.0.1-10.0.0.5",
                       "2001:db8:122:344:c0:2:2100:0"} << QList<int>{}
        << QStringList{"192.0.2.33", "10.1.2.3", "192.0.2.33", "10.0.0.1", "10.0.0.1", "2001:db8::1", "abc",
                       "192.0.2.0/24", "10.0.0.1-10.0.0.5", "192.0.2.33"} << 10
        << "6 rows changed to the IPv4 address inside; 2 rows had no IPv4 inside; 2 rows were IPv4 already."
        << QList<int>{};
    QTest::newRow("one row selected: every row") << decode << QStringList{"::ffff:1.2.3.4", "::ffff:5.6.7.8"}
        << QList<int>{2} << QStringList{"1.2.3.4", "5.6.7.8"} << 2
        << "2 rows changed to the IPv4 address inside; 0 rows had no IPv4 inside." << QList<int>{2};
    QTest::newRow("decode selected rows only") << decode << QStringList{"::ffff:1.2.3.4", "::ffff:5.6.7.8", "::1"}
        << QList<int>{2, 3} << QStringList{"::ffff:1.2.3.4", "5.6.7.8", "::1"} << 3
        << "1 row changed to the IPv4 address inside; 1 row had no IPv4 inside." << QList<int>{2, 3};
    QTest::newRow("decode an empty list") << decode << QStringList{} << QList<int>{} << QStringList{} << 0
        << "There are no rows to decode." << QList<int>{};
    QTest::newRow("expand a network and a range in place") << expand
        << QStringList{"a", "192.0.2.0/30", " 10.0.0.9-10.0.0.10\t", "b"} << QList<int>{}
        << QStringList{"a", "192.0.2.0", "192.0.2.1", "192.0.2.2", "192.0.2.3", "10.0.0.9", "10.0.0.10", "b"} << 8
        << "2 rows were expanded into 6 addresses." << QList<int>{};
    QTest::newRow("expand /32, /31 and a range of one, selected") << expand
        << QStringList{"1.2.3.4/32", "10.0.0.0/31", "10.0.0.0/31", "1.2.3.4-1.2.3.4"} << QList<int>{1, 2, 4}
        << QStringList{"1.2.3.4", "10.0.0.0", "10.0.0.1", "10.0.0.0/31", "1.2.3.4"} << 5
        << "3 rows were expanded into 4 addresses." << QList<int>{1, 2, 3, 5};
    QTest::newRow("more than 65,536 stay, named") << expand << QStringList{"10.0.0.0/15", "10.2.0.0/31", "0.0.0.0/0"}
        << QList<int>{} << QStringList{"10.0.0.0/15", "10.2.0.0", "10.2.0.1", "0.0.0.0/0"} << 4
        << "1 row was expanded into 2 addresses.\r\rThese rows stayed as they are because each would give more than "
           "65,536 addresses:\r10.0.0.0/15 (row 1, 131,072 addresses)\r0.0.0.0/0 (row 4, 4,294,967,296 addresses)" << QList<int>{};
    QTest::newRow("65,536 expand") << expand << QStringList{"10.0.0.0-10.0.255.255"} << QList<int>{}
        << QStringList{"10.0.0.0", "10.0.0.1"} << 65536 << "1 row was expanded into 65,536 addresses." << QList<int>{};
    QTest::newRow("reversed range, host bits set") << expand << QStringList{"10.0.0.5-10.0.0.1", "192.0.2.1/24"}
        << QList<int>{} << QStringList{"10.0.0.5-10.0.0.1", "192.0.2.1/24"} << 2 << "No row holds a network or a range." << QList<int>{};
    QTest::newRow("too many at once") << expand << QStringList(257, "10.0.0.0/16") << QList<int>{} << QStringList{} << 257
        << "Nothing was expanded: the rows would give 16,842,752 addresses, more than 16,777,216 at once. "
           "Select fewer rows." << QList<int>{};
}

void TestBigLists::rewritingEntries()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, after);
    QFETCH(int, count);
    QFETCH(QString, message);
    QFETCH(QList<int>, selectedAfter);
    Window w;
    w.settings.values[kNat64PrefixKey] = "2001:db8:64::/96";
    QString reason;
    w.nat64.found = {*ParseNat64Prefix(u"2001:db8:122:344::/64", reason)}; // the network's DNS64 told it
    for (const QString &row : rows)
        w.form.ListView1->Add(row);
    w.form.ListView1->model().publish();
    w.selectRows(w.form.ListView1, selected);
    if (entry != "Remove Duplicate Rows") // the menu says which rows
        QCOMPARE(ToolCaption(entry, ToolRows(w.form.ListView1->selectedRanges()), rows.size()),
                 entry + QString(selected.size() > 1 ? " (%1 selected)" : " (all %1)").arg(selected.size() > 1 ? selected.size() : rows.size()));
    // The entry of the input list's menu, as a user picks it.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        for (QAction *action : menu ? menu->actions() : QList<QAction *>())
            if (action->text().startsWith(entry))
                action->trigger();
        if (menu)
            menu->close();
    });
    emit w.form.ListView1->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(w.form.ListView1->Count(), count);
    QCOMPARE(RowTexts(*w.form.ListView1).mid(0, after.size()), after);
    QCOMPARE(w.messages.texts(), QStringList{message});
    // The rows the selected rows became stay selected; Delete then removes the first.
    RowRanges expected;
    for (const int r : selectedAfter)
        if (!expected.empty() && expected.back().second == r - 2)
            expected.back().second = r - 1;
        else
            expected.emplace_back(r - 1, r - 1);
    QCOMPARE(w.form.ListView1->selectedRanges(), expected);
    const ListItem current = w.form.ListView1->SelectedItem();
    QCOMPARE(current.isNothing() ? 0 : current.Index(), selectedAfter.value(0));
    // A row that stayed for its size is marked with the reason.
    const ListModel &model = w.form.ListView1->model();
    for (qint64 r = 0; r < model.rows(); ++r)
        QCOMPARE(model.index(int(r), 0).data(Qt::ToolTipRole).toString().contains("more than 65,536"),
                 message.contains(QStringLiteral("(row %1,").arg(r + 1)));
}

QTEST_MAIN(TestBigLists)
#include "test_big_lists.moc"
