// Without a loadable bridge the spreadsheet export shows its one message.
#include "export/libreoffice_calc.h"
#include "tests/support/fakes.h"

#include <QTemporaryDir>
#include <QTest>

using namespace octavane;

class TestSpreadsheetUnavailable : public QObject {
    Q_OBJECT
private slots:
    void unloadableBridgeShowsMessage_data();
    void unloadableBridgeShowsMessage();
};

void TestSpreadsheetUnavailable::unloadableBridgeShowsMessage_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("soffice");
    QTest::newRow("no plugin") << "" << "";
    QTest::newRow("missing plugin file") << "/nonexistent/octavane-calc.so" << "";
    QTest::newRow("not a library") << "NOT_A_LIBRARY" << "";
    QTest::newRow("office program missing") << OCTAVANE_SELF << "/nonexistent/soffice";
}

void TestSpreadsheetUnavailable::unloadableBridgeShowsMessage()
{
    QFETCH(QString, plugin);
    QFETCH(QString, soffice);
    QTemporaryDir dir;
    if (plugin == "NOT_A_LIBRARY") {
        plugin = dir.filePath("octavane-calc.so");
        QFile f(plugin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a shared library");
    }
    CalcOptions options;
    options.pluginPath = plugin;
    options.soffice = soffice;
    LibreOfficeCalc calc(options);
    QVERIFY(!calc.create());

    ListView list;
    list.addColumn("A");
    testing::FakeMessages messages;
    EventPump pump;
    ExportToSpreadsheet(list, &calc, messages, pump);
    QCOMPARE(messages.texts(), QStringList{kSpreadsheetMissing});
}

QTEST_MAIN(TestSpreadsheetUnavailable)
#include "test_spreadsheet_unavailable.moc"
