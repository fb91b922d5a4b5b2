// octavane-cli as a script runs it: one table of invocations with their input, the
// expected standard output, diagnostic lines and exit status; and its table format
// against the batch window's saved file for the same list.
#include "batch/form2.h"
#include "tests/support/test_platform.h"

#include <QProcess>
#include <QTest>

using namespace octavane;
using namespace octavane::testing;

namespace {

struct Result {
    QByteArray out, err;
    int status;
};

Result RunCli(const QStringList &arguments, const QByteArray &input, const QString &folder = {})
{
    QProcess cli;
    cli.setWorkingDirectory(folder);
    cli.start(QStringLiteral(OCTAVANE_CLI), arguments);
    cli.write(input);
    cli.closeWriteChannel();
    cli.waitForFinished(30000);
    return {cli.readAllStandardOutput(), cli.readAllStandardError(),
            cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1};
}

const QByteArray P = "0000:0000:0000:0000:0000:0000:";

} // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void invocations_data();
    void invocations();
    void tableIsTheWindowsSavedFile();
    void closedPipeEndsQuietly();
};

void TestCli::invocations_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");  // standard input; a file "list.txt" holds "9.9.9.9\r\n"
    QTest::addColumn<QByteArray>("out");    // with "@" for the 30-character prefix
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");
    const QByteArray header = "original\tfull\tshort\tdotfull\tdotshort\n";
    QTest::newRow("one address, tsv") << QStringList{"192.168.0.1"} << QByteArray()
        << header + "192.168.0.1\t@C0A8:0001\t::C0A8:0001\t@192.168.0.1\t::192.168.0.1\n" << QByteArray() << 0;
    QTest::newRow("standard input, CR LF, CR, LF and a final LF") << QStringList{"--columns", "original,short"}
        << QByteArray("1.1.1.1\r\n2.2.2.2\r3.3.3.3\n")
        << QByteArray("original\tshort\n1.1.1.1\t::0101:0101\n2.2.2.2\t::0202:0202\n3.3.3.3\t::0303:0303\n\t:::\n")
        << QByteArray() << 0;
    QTest::newRow("failing row: empty cells, one line per failing column, status 1")
        << QStringList{"--no-header", "--columns", "full,dotshort"} << QByteArray("300.1.1.1\nabc")
        << QByteArray("\t::300.1.1.1\n\t::abc\n")
        << QByteArray("-:1: full: Overflow: '300.1.1.1'\n-:2: full: Type mismatch: 'abc'\n") << 1;
    QTest::newRow("only requested columns fail") << QStringList{"--columns", "dotfull", "--no-header", "abc"}
        << QByteArray() << QByteArray("@abc\n") << QByteArray() << 0;
    QTest::newRow("quiet keeps the status") << QStringList{"-q", "--columns=short", "--no-header", "--", "-1.0.0.0"}
        << QByteArray() << QByteArray("\n") << QByteArray() << 1;
    QTest::newRow("file, then standard input, then an argument")
        << QStringList{"-f", "list.txt", "-f", "-", "--columns", "original", "--no-header", "8.8.8.8"}
        << QByteArray("7.7.7.7") << QByteArray("9.9.9.9\n7.7.7.7\n8.8.8.8\n") << QByteArray() << 0;
    QTest::newRow("csv quotes only where needed") << QStringList{"--format", "csv", "--columns", "original,short", "1,2", "a\"b", "1.2.3.4"}
        << QByteArray() << QByteArray("original,short\r\n\"1,2\",\r\n\"a\"\"b\",\r\n1.2.3.4,::0102:0304\r\n")
        << QByteArray("args:1: short: Type mismatch: '1,2'\nargs:2: short: Type mismatch: 'a\"b'\n") << 1;
    QTest::newRow("tsv escapes") << QStringList{"--columns", "original", "--no-header"} << QByteArray("a\tb\\c")
        << QByteArray("a\\tb\\\\c\n") << QByteArray() << 0;
    QTest::newRow("jsonl") << QStringList{"--format", "jsonl", "--columns", "original,full", "1.2.3.4", "x\"y"}
        << QByteArray()
        << QByteArray("{\"original\":\"1.2.3.4\",\"full\":\"@0102:0304\",\"file\":\"args\",\"line\":1,\"errors\":[]}\n"
                      "{\"original\":\"x\\\"y\",\"full\":\"\",\"file\":\"args\",\"line\":2,\"errors\":[\"full: Type mismatch\"]}\n")
        << QByteArray("args:2: full: Type mismatch: 'x\"y'\n") << 1;
    QTest::newRow("invalid UTF-8 becomes U+FFFD") << QStringList{"--columns", "original", "--no-header"}
        << QByteArray("\xFF" "1") << QByteArray("\xEF\xBF\xBD" "1\n") << QByteArray() << 0;
    QTest::newRow("table") << QStringList{"--format", "table", "--columns", "original,short", "1.2.3.4"}
        << QByteArray() << QByteArray("Original\t IPv6 Shorthand Address\t\r\n1.2.3.4 \t::0102:0304            \t\r\n\r\n")
        << QByteArray() << 0;
    QTest::newRow("missing file: message, other inputs, status 2")
        << QStringList{"-f", "missing.txt", "-f", "list.txt", "--columns", "original", "--no-header"} << QByteArray()
        << QByteArray("9.9.9.9\n") << QByteArray("octavane-cli: cannot read missing.txt: No such file or directory\n") << 2;
    QTest::newRow("output file") << QStringList{"-o", "out.tsv", "1.2.3.4"} << QByteArray() << QByteArray()
        << QByteArray() << 0;
    QTest::newRow("unknown option") << QStringList{"--colour"} << QByteArray() << QByteArray()
        << QByteArray("octavane-cli: unknown option '--colour'\nTry 'octavane-cli --help' for more information.\n") << 2;
    QTest::newRow("unknown column") << QStringList{"--columns", "full,fuller"} << QByteArray() << QByteArray()
        << QByteArray("octavane-cli: unknown column 'fuller'\nTry 'octavane-cli --help' for more information.\n") << 2;
    QTest::newRow("unknown format") << QStringList{"--format", "xml"} << QByteArray() << QByteArray()
        << QByteArray("octavane-cli: unknown format 'xml' (tsv, csv, jsonl or table)\nTry 'octavane-cli --help' for more information.\n") << 2;
    QTest::newRow("missing argument") << QStringList{"-f"} << QByteArray() << QByteArray()
        << QByteArray("octavane-cli: option '-f' needs an argument\nTry 'octavane-cli --help' for more information.\n") << 2;
    QTest::newRow("embeddings, strict reader's reason")
        << QStringList{"--columns", "mapped,nat64,ptr4", "--nat64-prefix", "2001:db8:122:344::/96", "--no-header",
                       "192.0.2.33", " 1.2.3.4"}
        << QByteArray() << QByteArray("::ffff:192.0.2.33\t2001:db8:122:344::192.0.2.33\t33.2.0.192.in-addr.arpa\n\t\t\n")
        << QByteArray("args:2: mapped: not a number: ' 1': ' 1.2.3.4'\nargs:2: nat64: not a number: ' 1': ' 1.2.3.4'\n"
                      "args:2: ptr4: not a number: ' 1': ' 1.2.3.4'\n") << 1;
    QTest::newRow("bad NAT64 prefix") << QStringList{"--nat64-prefix", "2001:db8::/33"} << QByteArray() << QByteArray()
        << QByteArray("octavane-cli: bad NAT64 prefix '2001:db8::/33': the prefix length must be 32, 40, 48, 56, 64 or 96\n"
                      "Try 'octavane-cli --help' for more information.\n") << 2;
    QTest::newRow("version") << QStringList{"--version"} << QByteArray() << QByteArray("octavane-cli 1.1.0\n")
        << QByteArray() << 0;
}

void TestCli::invocations()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, status);
    TestPlatform t;
    t.write("list.txt", "9.9.9.9\r\n");
    const Result result = RunCli(arguments, input, t.dir.path());
    QCOMPARE(result.out, QByteArray(out).replace("@", P));
    QCOMPARE(result.err, err);
    QCOMPARE(result.status, status);
    if (arguments.contains("-o"))
        QCOMPARE(t.read("out.tsv"), "original\tfull\tshort\tdotfull\tdotshort\n1.2.3.4\t" + P + "0102:0304\t::0102:0304\t"
                                       + P + "1.2.3.4\t::1.2.3.4\n");
}

void TestCli::tableIsTheWindowsSavedFile()
{
    TestPlatform t;
    const QByteArray list = "\xEF\xBB\xBF" "1.1.1.1\r\n 10.0.0.1\r\n300.1.1.1\n\n\xC3\xA9\xFF\r1.2.3\r\n1.2.3.4.5";
    const QString path = t.write("list.txt", list);
    QWidget main;
    Form2 form(t.platform, &main);
    form.Form_Load();
    t.files.openAnswers = {{path}};
    form.PushButton4->click();
    form.PushButton2->click();
    for (qint64 r = 1; r <= form.ListView2->Count(); ++r)
        form.ListView2->Item(r).setChecked(true);
    t.files.saveAnswers = {t.dir.filePath("window.txt")};
    form.PushButton3->click();
    const Result result = RunCli({"--format", "table", "-q", "-f", path}, {});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, t.read("window.txt"));
}

void TestCli::closedPipeEndsQuietly()
{
    QProcess shell;
    shell.start("sh", {"-c", QStringLiteral("yes 1.2.3.4 | head -n 200000 | '%1' | head -n 1").arg(OCTAVANE_CLI)});
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(shell.readAllStandardOutput(), QByteArray("original\tfull\tshort\tdotfull\tdotshort\n"));
    QCOMPARE(shell.readAllStandardError(), QByteArray());
}

QTEST_MAIN(TestCli)
#include "test_cli.moc"
