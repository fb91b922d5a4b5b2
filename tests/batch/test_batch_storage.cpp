// The compact row storage behind the batch window, checked against the plain
// conversion functions and plain string layouts: a large mixed list, rows that are
// not ASCII or not UTF-8, a cell over 1 MiB, and edits after a run.
#include "batch/form2.h"
#include "conversion/failure.h"
#include "conversion/mapip.h"
#include "tests/support/batch_window.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <random>

using namespace octavane;
using namespace octavane::testing;

namespace {

using Window = BatchWindow;

// The layouts as plain strings, from the list's own members.
QString PlainLayout(const ListView &list, bool file)
{
    std::vector<qint64> widths;
    for (qint64 c = 1; c <= list.columnCount(); ++c) {
        qint64 w = file ? list.columnText(c).size() : 0;
        for (qint64 r = 1; r <= list.Count(); ++r)
            w = std::max<qint64>(w, list.Cell(r, c).size());
        widths.push_back(w);
    }
    QString out;
    auto line = [&](const QStringList &cells) {
        QString text;
        for (qsizetype c = 0; c < cells.size(); ++c)
            text += cells[c] + QString(std::max<qint64>(0, widths[c] - cells[c].size()), u' ') + u'\t';
        if (!file) {
            text.chop(1);
            while (text.endsWith(u' '))
                text.chop(1);
        }
        out += text + "\r\n";
    };
    QStringList headers;
    for (qint64 c = 1; c <= list.columnCount(); ++c)
        headers << list.columnText(c);
    if (file)
        line(headers);
    for (qint64 r = 1; r <= list.Count(); ++r) {
        QStringList cells;
        for (qint64 c = 1; c <= list.columnCount(); ++c)
            cells << list.Cell(r, c);
        if (list.Item(r).Checked())
            line(cells);
    }
    return file ? out + "\r\n" : out;
}

QString Expected(const std::function<QString()> &form)
{
    try {
        return form();
    } catch (const Failure &) {
        return {};
    }
}

void CheckAgainstPlainForms(const ListView &input, const ListView &results)
{
    QCOMPARE(results.Count(), input.Count());
    for (qint64 r = 1; r <= input.Count(); ++r) {
        const QString text = input.Item(r).Text();
        const QStringList expected{text, Expected([&] { return IPv6Full(text); }),
                                   Expected([&] { return IPv6Shorthand(text); }), DotNotationFull(text),
                                   DotNotationShorthand(text)};
        for (qint64 c = 1; c <= 5; ++c)
            QCOMPARE(results.Cell(r, c), expected[c - 1]);
    }
}

} // namespace

class TestBatchStorage : public QObject {
    Q_OBJECT
private slots:
    void largeMixedListMatchesPlainConversion();
    void oddRowsSurviveLoadRunSaveAndCopy();
};

void TestBatchStorage::largeMixedListMatchesPlainConversion()
{
    Window w;
    std::mt19937 random(5952);
    const QStringList odd{"", " 1.2.3.4", "1.2.3", "1.2.3.4.5", "256.1.1.1", "-1.0.0.0", "1..2.3", "0x1.2.3.4",
                          "1.2.3.4 ", "010.001.000.001", "1.2.3.1000", "2.5.1.1", "1e2.1.1.1", QStringLiteral("\u00e9.1.1.1"),
                          QStringLiteral("\uFF11.2.3.4"), "1.2.3.", ".1.2.3", "1.2.3.4\t", "0000.1.1.1"};
    for (int i = 0; i < 20000; ++i) {
        QString text = QStringLiteral("%1.%2.%3.%4").arg(random() % 256).arg(random() % 256).arg(random() % 300).arg(random() % 256);
        if (i % 7 == 0)
            text = odd[qsizetype(random() % odd.size())];
        w.form.ListView1->Add(text);
    }
    w.form.PushButton2->click();
    CheckAgainstPlainForms(*w.form.ListView1, *w.form.ListView2);
    // Two reports for every failing row, in row order, then "Done.".
    QStringList reports;
    for (qint64 r = 1; r <= w.form.ListView1->Count(); ++r) {
        const QString text = w.form.ListView1->Item(r).Text();
        try {
            IPv6Full(text);
        } catch (const Failure &f) {
            reports << f.description() << f.description();
        }
    }
    QCOMPARE(w.messages.shown.size(), reports.size() + 1);
    for (qsizetype i = 0; i < reports.size(); ++i) {
        QVERIFY(w.messages.shown[i].text.startsWith(reports[i] + "\r\n"));
        QVERIFY(w.messages.shown[i].text.contains(i % 2 ? "at line 114" : "at line 110"));
    }
    QCOMPARE(w.messages.shown.last().text, QStringLiteral("Done."));
}

void TestBatchStorage::oddRowsSurviveLoadRunSaveAndCopy()
{
    Window w;
    const QByteArray big(3 << 19, '7'); // a cell of 1.5 MiB
    const QString list = w.write("list.txt", "\xEF\xBB\xBF" "1.1.1.1\r\n\xC3\xA9t\xC3\xA9\r\n\xFF\xFE.1.1\r\n" + big
                                                 + "\r\n10.0.0.1\r\n\xF0\x9F\x91\x8D\n2.2.2.2");
    w.files.openAnswers = {{list}};
    w.form.PushButton4->click();
    QCOMPARE(RowTexts(*w.form.ListView1),
             (QStringList{QStringLiteral("\uFEFF1.1.1.1"), QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\uFFFD\uFFFD.1.1"),
                          QString::fromLatin1(big), "10.0.0.1", QStringLiteral("\U0001F44D"), "2.2.2.2"}));
    w.form.PushButton2->click();
    ListView &results = *w.form.ListView2;
    CheckAgainstPlainForms(*w.form.ListView1, results);
    for (qint64 r = 1; r <= results.Count(); ++r)
        results.Item(r).setChecked(r != 2);
    // Edits after the run: a spelled-out form changed, a longest row removed.
    results.Item(5).setSubItems(2, u"edited \u00fc");
    results.Remove(4);
    for (const bool file : {true, false}) {
        const QString expected = PlainLayout(results, file);
        if (file) {
            w.files.saveAnswers = {w.dir.filePath("out.txt")};
            w.form.PushButton3->click();
            QCOMPARE(w.read("out.txt"), expected.toUtf8());
        } else {
            w.form.PushButton8->click();
            QCOMPARE(QApplication::clipboard()->text(), expected);
        }
    }
    QCOMPARE(w.messages.texts().filter("Application Error").size(), 0);
}

QTEST_MAIN(TestBatchStorage)
#include "test_batch_storage.moc"
