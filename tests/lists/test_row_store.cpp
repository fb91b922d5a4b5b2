// The row storage of big lists where faults hide: block edges, rows that move, space
// that edits leave behind, kept widths, non-ASCII rows and the address columns.
#include "conversion/failure.h"
#include "conversion/forms.h"
#include "lists/layouts.h"
#include "lists/row_store.h"

#include <QTest>

using namespace octavane;

namespace {

constexpr qint64 kBlock = 4 << 20;

std::string Utf8(const RowStore &store, qint64 row, int column)
{
    std::string out;
    store.appendUtf8(row, column, out);
    return out;
}

} // namespace

class TestRowStore : public QObject {
    Q_OBJECT
private slots:
    void cellsAtTheBlockSize_data();
    void cellsAtTheBlockSize();
    void rowThatFillsItsBlockGrows();
    void editsOfAnEarlyRowReclaimSpace();
    void shrinkingTheLongestCell();
    void nonAsciiRows_data();
    void nonAsciiRows();
    void columnAddedAfterAddressRows();
    void removingEveryRowThenAppending();
    void layoutWithFewerHeadersThanColumns();
    void replacingRows();
};

void TestRowStore::cellsAtTheBlockSize_data()
{
    QTest::addColumn<qint64>("length");
    QTest::newRow("exactly a block") << kBlock;
    QTest::newRow("a byte longer") << kBlock + 1;
}

void TestRowStore::cellsAtTheBlockSize()
{
    QFETCH(qint64, length);
    RowStore store;
    store.addColumn();
    store.appendRow(u"1.2.3.4");
    QString big(length, u'x');
    big[length - 1] = u'y';
    store.appendRow(big);
    store.appendRow(u"5.6.7.8");
    QCOMPARE(store.cell(1, 0), big);
    QCOMPARE(store.cell(0, 0), QStringLiteral("1.2.3.4"));
    QCOMPARE(store.cell(2, 0), QStringLiteral("5.6.7.8"));
    QCOMPARE(store.maxLength(0), length);
}

void TestRowStore::rowThatFillsItsBlockGrows()
{
    RowStore store;
    store.addColumn();
    store.addColumn();
    store.appendRow(QString(kBlock - 10, u'a'));
    const qint64 row = store.appendRow(u"1.1.1.1"); // with its empty second cell: 7 bytes
    store.setCell(row, 1, u"abc");                 // fills the block to its last byte
    store.setCell(row, 1, u"abcdef");              // no room left in place
    QCOMPARE(store.cell(row, 0), QStringLiteral("1.1.1.1"));
    QCOMPARE(store.cell(row, 1), QStringLiteral("abcdef"));
    QCOMPARE(store.cell(0, 0).size(), kBlock - 10);
}

void TestRowStore::editsOfAnEarlyRowReclaimSpace()
{
    RowStore store;
    store.addColumn();
    store.appendRow(u"first");
    store.appendRow(u"last");
    for (int i = 0; i < 20000; ++i)
        store.setCell(0, 0, QString(1000 + i % 7, QChar(u'a' + i % 26)));
    QCOMPARE(store.cell(0, 0), QString(1000 + 19999 % 7, QChar(u'a' + 19999 % 26)));
    QCOMPARE(store.cell(1, 0), QStringLiteral("last"));
    // 20 MB were written in all; what is held stays within two blocks and the live rows.
    QVERIFY2(store.heldBytes() <= 2 * kBlock + 2 * 1006, qPrintable(QString::number(store.heldBytes())));
}

void TestRowStore::shrinkingTheLongestCell()
{
    RowStore store;
    store.addColumn();
    store.appendRow(u"aaaa");
    store.appendRow(u"bb");
    store.setCell(0, 0, u"a");
    QVERIFY(store.widthsStale());
    QCOMPARE(store.maxLength(0), 4); // an upper bound until refreshed
    store.refreshWidths();
    QCOMPARE(store.maxLength(0), 2);
    store.removeRow(1);
    store.refreshWidths();
    QCOMPARE(store.maxLength(0), 1);
}

void TestRowStore::nonAsciiRows_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("at offset 9") << QByteArray("123456789\xC3\xA9" "bcdefghij");
    QTest::newRow("in the tail of a 20-byte row") << QByteArray("1234567890123456789\xE2\x82\xAC");
    QTest::newRow("a byte-order mark stays") << QByteArray("\xEF\xBB\xBF" "1.2.3.4");
}

void TestRowStore::nonAsciiRows()
{
    QFETCH(QByteArray, utf8);
    RowStore store;
    store.addColumn();
    store.addColumn();
    const qint64 row = store.appendUtf8Row(utf8);
    QVERIFY(!store.isAscii(row));
    QCOMPARE(store.cell(row, 0), DecodeUtf8(utf8));
    QCOMPARE(Utf8(store, row, 0), utf8.toStdString());
    store.setCell(row, 1, u"x");
    QCOMPARE(Utf8(store, row, 0) + Utf8(store, row, 1), utf8.toStdString() + "x");
    QCOMPARE(store.maxLength(0), DecodeUtf8(utf8).size());
}

void TestRowStore::columnAddedAfterAddressRows()
{
    RowStore store;
    store.addAddressColumns();
    const qint64 row = store.appendAddressRow("10.0.0.1", 0x0A000001);
    store.addColumn();
    QCOMPARE(store.columns(), kCompatibleColumns + 1);
    QCOMPARE(Utf8(store, row, 1), std::string("0000:0000:0000:0000:0000:0000:0A00:0001"));
    QCOMPARE(Utf8(store, row, 4), std::string("::10.0.0.1"));
    QCOMPARE(store.cell(row, 5), QString());
    store.setCell(row, 5, u"note"); // spells the row out
    QCOMPARE(store.cell(row, 2), QStringLiteral("::0A00:0001"));
    QCOMPARE(store.cell(row, 5), QStringLiteral("note"));
    RowStore plain;
    plain.addColumn();
    QVERIFY_THROWS_EXCEPTION(std::exception, plain.appendAddressRow("1.1.1.1", 0x01010101));
}

void TestRowStore::removingEveryRowThenAppending()
{
    RowStore store;
    store.addColumn();
    for (int i = 0; i < 1000; ++i)
        store.appendRow(QString::number(i));
    for (int i = 999; i >= 0; i -= 2)
        store.removeRow(i);
    QCOMPARE(store.cell(499, 0), QStringLiteral("998"));
    while (store.rows() > 0)
        store.removeRow(0);
    QCOMPARE(store.heldBytes(), 0);
    store.appendRow(u"again");
    QCOMPARE(store.cell(0, 0), QStringLiteral("again"));
    QCOMPARE(store.maxLength(0), 5);
}

void TestRowStore::layoutWithFewerHeadersThanColumns()
{
    RowStore store;
    store.addColumn();
    store.addColumn();
    store.setChecked(store.appendRow(u"a"), true);
    const QStringList headers{"H"};
    std::string out;
    RenderLayout(store, headers, LayoutWidths(store, &headers), Layout::File, [] {}, [](std::string_view) {}, out);
    QCOMPARE(out, std::string("H\t\t\r\na\t\t\r\n"));
}

void TestRowStore::replacingRows()
{
    RowStore store, oneColumn;
    store.addAddressColumns();
    oneColumn.addColumn();
    RowStore next = store.emptyLike(); // with the address columns
    next.appendAddressRow("192.0.2.1", 0xC0000201);
    store.replaceRows(std::move(next));
    QCOMPARE(store.cell(0, 2), QStringLiteral("::C000:0201"));
    QCOMPARE(next.rows(), 0);
    QVERIFY_THROWS_EXCEPTION(Failure, store.replaceRows(std::move(oneColumn)));
    QCOMPARE(store.rows(), 1);
}

QTEST_GUILESS_MAIN(TestRowStore)
#include "test_row_store.moc"
