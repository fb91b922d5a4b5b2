// The spreadsheet export into a real LibreOffice Calc, headless, with a private
// profile; the cells are read back from the office, which is ended cleanly.
#include "export/libreoffice_calc.h"
#include "tests/support/fakes.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace octavane;

namespace {
int officeProcesses(const QString &pipe)
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), pipe});
    pgrep.waitForFinished();
    return int(pgrep.readAllStandardOutput().split('\n').count() - 1);
}
} // namespace

class TestLibreOfficeCalc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void exportsTickedRowsAsText();

private:
    QTemporaryDir profile_;
    std::unique_ptr<LibreOfficeCalc> calc_;
};

void TestLibreOfficeCalc::initTestCase()
{
    CalcOptions options;
    options.pluginPath = QStringLiteral(OCTAVANE_CALC_PLUGIN);
    options.profileUrl = QUrl::fromLocalFile(profile_.path()).toString();
    options.hidden = true;
    calc_ = std::make_unique<LibreOfficeCalc>(options);
    QVERIFY2(calc_->create(), "the bridge or the office is missing");
}

void TestLibreOfficeCalc::cleanupTestCase()
{
    const QString pipe = calc_->pipeName();
    QVERIFY(calc_->terminateOffice());
    QCOMPARE(officeProcesses(pipe), 0);
}

void TestLibreOfficeCalc::exportsTickedRowsAsText()
{
    ListView list;
    list.setCheckboxes(true);
    for (const char *h : {"IP", " Full", " Short"})
        list.addColumn(QString::fromLatin1(h));
    const QList<QStringList> rows{{"1.2.3.4", "a", "bb"}, {"10.0.0.1", "ccc", ""}, {"5.6.7.8", "", "d"},
                                  {"00123", "1/2", "=1+1"}, {"=A1", "3.5", "2024-01-02"},
                                  {"9.9.9.9", "0000:0000:0000:0000:0000:0000:0909:0909", "x"}};
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const ListItem item = list.Add(rows[r][0]);
        item.setSubItems(1, rows[r][1]);
        item.setSubItems(2, rows[r][2]);
        item.setChecked(r != 1);
    }
    testing::FakeMessages messages;
    EventPump pump;
    ExportToSpreadsheet(list, calc_.get(), messages, pump);
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join("\n")));

    const auto session = calc_->connect();
    QVERIFY(session->documentCount() >= 1);
    const QList<QStringList> sheet{{"IP", " Full", " Short"}, {"1.2.3.4", "a", "bb"}, {"", "", ""},
                                   {"5.6.7.8", "d", ""}, {"00123", "1/2", "1+1"}, {"=A1", "3.5", "2024-01-02"},
                                   {"9.9.9.9", "0000:0000:0000:0000:0000:0000:0909:0909", "x"}};
    for (qsizetype r = 0; r < sheet.size(); ++r) {
        for (qsizetype c = 0; c < 3; ++c) {
            bool isText = false;
            const QString text = session->cellText(r + 1, c + 1, &isText);
            QCOMPARE(text, sheet[r][c]);
            if (!text.isEmpty())
                QVERIFY2(isText, qPrintable(QStringLiteral("cell %1,%2 is not text").arg(r + 1).arg(c + 1)));
        }
    }
    // Fitted columns: the one holding a full IPv6 form is wider than an untouched one.
    const int untouched = session->columnWidth(10);
    QVERIFY(untouched > 0);
    QVERIFY2(session->columnWidth(2) > untouched, "the columns were not fitted");
}

QTEST_MAIN(TestLibreOfficeCalc)
#include "test_libreoffice_calc.moc"
