// octavane-cli as a script runs it: one table of invocations with their input, the
// expected standard output, diagnostic lines and exit status; and its table format
// against the batch window's saved file for the same list.
#include "batch/form2.h"
#include "tests/support/test_platform.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>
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
    void jsonlNamesAreUtf8();
    void shellInvocations_data();
    void shellInvocations();
    void readmeExamplesSucceed();
    void closedPipeEndsQuietly();
};

void TestCli::invocations_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");  // standard input; a file "list.txt" holds "9.9.9.9\r\n"
    QTest::addColumn<QByteArray>("out");    // with "%" for the 30-character prefix
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");
    const QByteArray header = "original\tfull\tshort\tdotfull\tdotshort\n";
    const QByteArray hint = "Try 'octavane-cli --help' for more information.\n";
    QTest::newRow("one address, tsv") << QStringList{"192.168.0.1"} << QByteArray()
        << header + "192.168.0.1\t%C0A8:0001\t::C0A8:0001\t%192.168.0.1\t::192.168.0.1\n" << QByteArray() << 0;
    QTest::newRow("line ends; blanks, tabs and empty lines; a final LF adds no row")
        << QStringList{"--columns", "original,short"} << QByteArray("1.1.1.1\r\n 2.2.2.2\t\r\r\n3.3.3.3\n")
        << QByteArray("original\tshort\n1.1.1.1\t::0101:0101\n2.2.2.2\t::0202:0202\n3.3.3.3\t::0303:0303\n")
        << QByteArray() << 0;
    QTest::newRow("no address: only the original, one line, status 1")
        << QStringList{"--no-header", "--columns", "original,dotshort,mapped"} << QByteArray("abc\n\n1.2.3\n010.1.1.1")
        << QByteArray("abc\t\t\n1.2.3\t\t\n010.1.1.1\t\t\n")
        << QByteArray("-:1: expected four numbers separated by dots: 'abc'\n-:3: expected four numbers separated by dots: '1.2.3'\n"
                      "-:4: leading zero in '010': '010.1.1.1'\n") << 1;
    QTest::newRow("a byte-order mark starts the input only") << QStringList{"--no-header", "--columns", "short"}
        << QByteArray("\xEF\xBB\xBF" "1.1.1.1\n\xEF\xBB\xBF" "2.2.2.2\n") << QByteArray("::0101:0101\n\n")
        << QByteArray("-:2: not a number: '\\ufeff2': '\\ufeff2.2.2.2'\n") << 1;
    QTest::newRow("quiet keeps the status") << QStringList{"-q", "--no-header", "x"}
        << QByteArray() << QByteArray("x\t\t\t\t\n") << QByteArray() << 1;
    QTest::newRow("escapes in diagnostics: controls, C1, bidirectional, bytes not UTF-8")
        << QStringList{"--columns", "original", "--no-header"}
        << QByteArray("\x1b]0;t\x07\\\xC2\x9B\xE2\x80\xAE\xEF\xBB\xBF\x9B.1\r-:9: forged\nC:\\lists\\office.txt\n")
        << QByteArray("\x1b]0;t\x07\\\\\xC2\x9B\xE2\x80\xAE\xEF\xBB\xBF\xEF\xBF\xBD.1\n-:9: forged\nC:\\\\lists\\\\office.txt\n")
        << QByteArray("-:1: not UTF-8: '\\e]0;t\\a\\\\\\u009b\\u202e\\ufeff\\x9b.1'\n"
                      "-:2: expected four numbers separated by dots: '-:9: forged'\n"
                      "-:3: expected four numbers separated by dots: 'C:\\\\lists\\\\office.txt'\n") << 1;
    QTest::newRow("a quoted text is cut at 256 characters")
        << QStringList{"--columns", "original", "--no-header"} << QByteArray(300000, '\xFF')
        << QByteArray("\xEF\xBF\xBD").repeated(300000) + "\n" << "-:1: not UTF-8: '" + QByteArray("\\xff").repeated(256) + "\xE2\x80\xA6' (300,000 bytes)\n" << 1;
    // Each bad sequence at a line's end, in its middle and alone: one row each, never an address.
    for (const QByteArray bad : {"\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xFF", "\x80", "\xC0\xAF", "\xED\xA0\x80"}) {
        QByteArray escaped, replaced;
        for (const char byte : bad)
            escaped += "\\x" + QByteArray(1, byte).toHex(), replaced += "\xEF\xBF\xBD";
        const QByteArray lines = "1.2.3.4" + bad + "\n1.2" + bad + ".3.4\n" + bad + "\n";
        const QByteArray cells = "1.2.3.4" + replaced + "\n1.2" + replaced + ".3.4\n" + replaced + "\n";
        QTest::newRow("not UTF-8: " + bad.toHex()) << QStringList{"--columns", "original", "--no-header"} << lines << cells
            << "-:1: not UTF-8: '1.2.3.4" + escaped + "'\n-:2: not UTF-8: '1.2" + escaped + ".3.4'\n-:3: not UTF-8: '"
                   + escaped + "'\n" << 1;
        QTest::newRow("window, not UTF-8: " + bad.toHex()) << QStringList{"--window", "--columns", "original", "--no-header"}
            << lines << cells + "\n" << QByteArray() << 0;
    }
    QTest::newRow("window: a cut sequence makes no address") << QStringList{"--window", "--columns", "mapped", "--no-header"}
        << QByteArray("1.2.3.4\xC3") << QByteArray("\n")
        << QByteArray("-:1: mapped: not a number: '4\xEF\xBF\xBD': '1.2.3.4\\xc3'\n") << 1;
    QTest::newRow("an empty argument is refused") << QStringList{"--no-header", "--columns", "original,short", "", " "}
        << QByteArray() << QByteArray("\t\n\t\n")
        << QByteArray("args:1: expected four numbers separated by dots: ''\nargs:2: expected four numbers separated by dots: ''\n")
        << 1;
    QTest::newRow("window: the batch window's cells and diagnostics per column")
        << QStringList{"--window", "--no-header", "--columns", "full,dotshort,mapped"} << QByteArray("300.1.1.1\nabc\n010.1.1.1\n")
        << QByteArray("\t::300.1.1.1\t\n\t::abc\t\n%0A01:0101\t::010.1.1.1\t\n%:\t::\t\n")
        << QByteArray("-:1: full: Overflow: '300.1.1.1'\n-:1: mapped: 300 is more than 255: '300.1.1.1'\n"
                      "-:2: full: Type mismatch: 'abc'\n-:2: mapped: expected four numbers separated by dots: 'abc'\n"
                      "-:3: mapped: leading zero in '010': '010.1.1.1'\n"
                      "-:4: mapped: expected four numbers separated by dots: ''\n") << 1;
    QTest::newRow("window keeps a byte-order mark on every line") << QStringList{"--window", "--no-header", "--columns", "original"}
        << QByteArray("\xEF\xBB\xBF" "1\r\xEF\xBB\xBF" "2\r") << QByteArray("\xEF\xBB\xBF" "1\n\xEF\xBB\xBF" "2\n")
        << QByteArray() << 0;
    QTest::newRow("file, then standard input as '-', then an argument, bundled options")
        << QStringList{"-flist.txt", "-", "--columns=original", "--no-header", "8.8.8.8"}
        << QByteArray("7.7.7.7") << QByteArray("9.9.9.9\n7.7.7.7\n8.8.8.8\n") << QByteArray() << 0;
    QTest::newRow("-qf FILE") << QStringList{"-qf", "list.txt", "--columns", "short", "--no-header"} << QByteArray()
        << QByteArray("::0909:0909\n") << QByteArray() << 0;
    QTest::newRow("csv quotes only where needed, and a lone empty cell")
        << QStringList{"--format", "csv", "--columns", "original,short", "1,2", "1.2.3.4"} << QByteArray()
        << QByteArray("original,short\r\n\"1,2\",\r\n1.2.3.4,::0102:0304\r\n")
        << QByteArray("args:1: expected four numbers separated by dots: '1,2'\n") << 1;
    QTest::newRow("csv keeps a row of one empty cell") << QStringList{"--format", "csv", "--columns", "short", "--no-header", "x"}
        << QByteArray() << QByteArray("\"\"\r\n") << QByteArray("args:1: expected four numbers separated by dots: 'x'\n") << 1;
    const QStringList formulas{"--format", "csv", "--columns", "original", "--no-header", "--window", "--",
                               "=1+2", "-1", "@x", "+a,b", "\tx", "\rx", "1"};
    QTest::newRow("csv without --csv-safe keeps the text") << formulas << QByteArray()
        << QByteArray("=1+2\r\n-1\r\n@x\r\n\"+a,b\"\r\n\tx\r\n\"\rx\"\r\n1\r\n") << QByteArray() << 0;
    QTest::newRow("--csv-safe: no cell runs as a formula") << QStringList{"--csv-safe"} + formulas << QByteArray()
        << QByteArray("'=1+2\r\n'-1\r\n'@x\r\n\"'+a,b\"\r\n'\tx\r\n\"'\rx\"\r\n1\r\n") << QByteArray() << 0;
    QTest::newRow("tsv escapes") << QStringList{"--window", "--columns", "original", "--no-header"} << QByteArray("a\tb\\c")
        << QByteArray("a\\tb\\\\c\n") << QByteArray() << 0;
    QTest::newRow("jsonl") << QStringList{"--format", "jsonl", "--columns", "original,full", "1.2.3.4", "x\"y"}
        << QByteArray()
        << QByteArray("{\"original\":\"1.2.3.4\",\"full\":\"%0102:0304\",\"file\":\"args\",\"line\":1,\"errors\":[]}\n"
                      "{\"original\":\"x\\\"y\",\"full\":\"\",\"file\":\"args\",\"line\":2,\"errors\":[\"expected four numbers separated by dots\"]}\n")
        << QByteArray("args:2: expected four numbers separated by dots: 'x\"y'\n") << 1;
    QTest::newRow("invalid UTF-8 becomes U+FFFD") << QStringList{"--window", "--columns", "original", "--no-header"}
        << QByteArray("\xFF" "1") << QByteArray("\xEF\xBF\xBD" "1\n") << QByteArray() << 0;
    QTest::newRow("table") << QStringList{"--format", "table", "--columns", "original,short", "1.2.3.4"}
        << QByteArray() << QByteArray("Original\t IPv6 Shorthand Address\t\r\n1.2.3.4 \t::0102:0304            \t\r\n\r\n")
        << QByteArray() << 0;
    QTest::newRow("missing file: message, other inputs, status 2")
        << QStringList{"-f", "missing.txt", "-f", "list.txt", "--columns", "original", "--no-header"} << QByteArray()
        << QByteArray("9.9.9.9\n") << QByteArray("octavane-cli: cannot read missing.txt: No such file or directory\n") << 2;
    QTest::newRow("a folder as input") << QStringList{"-f", ".", "--no-header"} << QByteArray() << QByteArray()
        << QByteArray("octavane-cli: cannot read .: Is a directory\n") << 2;
    QTest::newRow("a line longer than 1 MiB") << QStringList{"--no-header", "--columns", "original"}
        << QByteArray(1100000, '1') + "\n1.1.1.1\n" << QByteArray("\n1.1.1.1\n")
        << QByteArray("-:1: line longer than 1 MiB\n") << 1;
    QTest::newRow("output file") << QStringList{"-o", "out.tsv", "1.2.3.4"} << QByteArray() << QByteArray()
        << QByteArray() << 0;
    QTest::newRow("-o - is standard output") << QStringList{"-o", "-", "--columns", "short", "1.2.3.4"} << QByteArray()
        << QByteArray("short\n::0102:0304\n") << QByteArray() << 0;
    QTest::newRow("usage: -o without a name") << QStringList{"-o", "", "1.2.3.4"} << QByteArray() << QByteArray()
        << "octavane-cli: -o needs a file name\n" + hint << 2;
    QTest::newRow("an -o name is escaped") << QStringList{"-o", "\x1b[2J/\xE2\x80\xAEx", "1.2.3.4"} << QByteArray() << QByteArray()
        << QByteArray("octavane-cli: cannot make a temporary file beside \\e[2J/\\u202ex (the file is never written in "
                      "place): No such file or directory\n") << 2;
    QTest::newRow("output file kept when an input cannot be read") << QStringList{"-o", "out.tsv", "-f", "missing.txt"}
        << QByteArray() << QByteArray() << QByteArray("octavane-cli: cannot read missing.txt: No such file or directory\n") << 2;
    QTest::newRow("usage: unknown option") << QStringList{"--colour"} << QByteArray() << QByteArray()
        << "octavane-cli: unknown option '--colour'\n" + hint << 2;
    QTest::newRow("usage: an option is escaped") << QStringList{"--\x1b[31mred"} << QByteArray() << QByteArray()
        << "octavane-cli: unknown option '--\\e[31mred'\n" + hint << 2;
    QTest::newRow("usage: a format is escaped") << QStringList{"--format", "\x1b[2J"} << QByteArray() << QByteArray()
        << "octavane-cli: unknown format '\\e[2J' (tsv, csv, jsonl, table or lines)\n" + hint << 2;
    QTest::newRow("usage: a column is escaped") << QStringList{"--columns", "short,\xE2\x80\xAEx\n"} << QByteArray()
        << QByteArray() << "octavane-cli: unknown column '\\u202ex\\n'\n" + hint << 2;
    QTest::newRow("usage: a prefix is escaped") << QStringList{"--nat64-prefix", "\x1b[2J/96"} << QByteArray() << QByteArray()
        << "octavane-cli: bad NAT64 prefix '\\e[2J/96': not an IPv6 address: '\\e[2J'\n" + hint << 2;
    QTest::newRow("usage: a prefix length with a leading zero") << QStringList{"--nat64-prefix", "64:ff9b::/096"}
        << QByteArray() << QByteArray()
        << "octavane-cli: bad NAT64 prefix '64:ff9b::/096': the prefix length must be 32, 40, 48, 56, 64 or 96\n" + hint << 2;
    QTest::newRow("usage: a value for a flag") << QStringList{"--quiet=yes"} << QByteArray() << QByteArray()
        << "octavane-cli: option '--quiet' takes no argument\n" + hint << 2;
    QTest::newRow("usage: a column twice") << QStringList{"--columns", "full,short,full"} << QByteArray() << QByteArray()
        << "octavane-cli: column 'full' is named twice\n" + hint << 2;
    QTest::newRow("usage: unknown column") << QStringList{"--columns", "full,fuller"} << QByteArray() << QByteArray()
        << "octavane-cli: unknown column 'fuller'; did you mean 'full'?\n" + hint << 2;
    QTest::newRow("usage: a format name mistyped") << QStringList{"--format", "tabel"} << QByteArray() << QByteArray()
        << "octavane-cli: unknown format 'tabel'; did you mean 'table'?\n" + hint << 2;
    QTest::newRow("usage: unknown format") << QStringList{"--format", "xml"} << QByteArray() << QByteArray()
        << "octavane-cli: unknown format 'xml' (tsv, csv, jsonl, table or lines)\n" + hint << 2;
    QTest::newRow("usage: missing argument") << QStringList{"-q", "-f"} << QByteArray() << QByteArray()
        << "octavane-cli: option '-f' needs an argument\n" + hint << 2;
    QTest::newRow("usage: prefix length with a sign") << QStringList{"--nat64-prefix", "64:ff9b::/+96"} << QByteArray()
        << QByteArray() << "octavane-cli: bad NAT64 prefix '64:ff9b::/+96': the prefix length must be 32, 40, 48, 56, 64 or 96\n" + hint << 2;
    QTest::newRow("embeddings") << QStringList{"--columns", "mapped,nat64,ptr4", "--nat64-prefix", "2001:db8:122:344::/96",
                                               "--no-header", "192.0.2.33"}
        << QByteArray() << QByteArray("::ffff:192.0.2.33\t2001:db8:122:344::192.0.2.33\t33.2.0.192.in-addr.arpa\n")
        << QByteArray() << 0;
    QTest::newRow("decode: every kind, the Teredo server and port, reasons")
        << QStringList{"--decode", "--6rd", "2001:db8::/32,192.0.2.0/24", "--columns", "original,kind,ipv4,server,port", "--no-header"}
        << QByteArray("192.0.2.33\n33.2.0.192.in-addr.arpa\n2001:db8:2100::1\n::ffff:192.0.2.33\n::ffff:0:192.0.2.33\n"
                      "::192.0.2.33\n2001:0:4136:e378:8000:63bf:3fff:fdd2\n2002:c000:221::1\nfe80::5efe:192.0.2.33\n"
                      " [64:FF9B::C000:221]:53\t\n1.2.2.0.0.0.0.c.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.b.9.f.f.4.6.0.0.ip6.arpa.\n"
                      "::1\n")
        << QByteArray("192.0.2.33\tipv4\t192.0.2.33\t\t\n33.2.0.192.in-addr.arpa\tptr4\t192.0.2.33\t\t\n"
                      "2001:db8:2100::1\t6rd\t192.0.2.33\t\t\n::ffff:192.0.2.33\tmapped\t192.0.2.33\t\t\n"
                      "::ffff:0:192.0.2.33\ttranslated\t192.0.2.33\t\t\n::192.0.2.33\tcompatible\t192.0.2.33\t\t\n"
                      "2001:0:4136:e378:8000:63bf:3fff:fdd2\tteredo\t192.0.2.45\t65.54.227.120\t40000\n"
                      "2002:c000:221::1\t6to4\t192.0.2.33\t\t\nfe80::5efe:192.0.2.33\tisatap\t192.0.2.33\t\t\n"
                      "[64:FF9B::C000:221]:53\tnat64\t192.0.2.33\t\t\n"
                      "1.2.2.0.0.0.0.c.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.b.9.f.f.4.6.0.0.ip6.arpa.\tnat64\t192.0.2.33\t\t\n"
                      "::1\t\t\t\t\n")
        << QByteArray("-:12: no IPv4 address inside '::1': it is the loopback address: '::1'\n") << 1;
    QTest::newRow("decode: a NAT64 log to mapped addresses and another prefix, networks too")
        << QStringList{"--decode", "--columns", "original,ipv4,mapped,nat64", "--nat64-prefix", "2001:db8:64::/96", "--no-header"}
        << QByteArray("64:ff9b::c000:221\n2001:db8:64::a00:1\n64:ff9b::c000:200/120\n64:ff9b::/64\n")
        << QByteArray("64:ff9b::c000:221\t192.0.2.33\t::ffff:192.0.2.33\t2001:db8:64::192.0.2.33\n"
                      "2001:db8:64::a00:1\t10.0.0.1\t::ffff:10.0.0.1\t2001:db8:64::10.0.0.1\n"
                      "64:ff9b::c000:200/120\t192.0.2.0/24\t::ffff:192.0.2.0/120\t2001:db8:64::192.0.2.0/120\n64:ff9b::/64\t\t\t\n")
        << QByteArray("-:4: the length /64 does not fall on the IPv4 bits of a nat64 address (/96 to /128): '64:ff9b::/64'\n") << 1;
    QTest::newRow("decode: table") << QStringList{"--decode", "--format", "table", "--columns", "original,kind,ipv4,port",
                                                  "2001:0:4136:e378:8000:63bf:3fff:fdd2", "-q", "::1"} << QByteArray()
        << QByteArray("Original                            \t Kind \t IPv4     \t Teredo port\t\r\n"
                      "2001:0:4136:e378:8000:63bf:3fff:fdd2\tteredo\t192.0.2.45\t40000       \t\r\n"
                      "::1                                 \t      \t          \t            \t\r\n\r\n") << QByteArray() << 1;
    QTest::newRow("networks: every column's form, zones or their reason")
        << QStringList{"--columns", "original,full,dotshort,mappedhex,6to4,nat64,ptr4,ptr6,class", "--no-header",
                       "192.0.2.0/24", "198.51.100.0/25", "192.0.2.1/24"} << QByteArray()
        << QByteArray("192.0.2.0/24\t%C000:0200/120\t::192.0.2.0/120\t::ffff:c000:200/120\t2002:c000:200::/40\t64:ff9b::192.0.2.0/120\t"
                      "2.0.192.in-addr.arpa\t2.0.0.0.0.c.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.b.9.f.f.4.6.0.0.ip6.arpa\tdocumentation\n"
                      "198.51.100.0/25\t%C633:6400/121\t::198.51.100.0/121\t::ffff:c633:6400/121\t2002:c633:6400::/41\t"
                      "64:ff9b::198.51.100.0/121\t\t\tdocumentation\n192.0.2.1/24\t\t\t\t\t\t\t\t\n")
        << QByteArray("args:2: ptr4: a /25 is no in-addr.arpa zone: the nearest are 100.51.198.in-addr.arpa (/24) and its 128 /32 "
                      "zones 0 to 127: '198.51.100.0/25'\n"
                      "args:2: ptr6: a /121 is no ip6.arpa zone: the nearest are 4.6.3.3.6.c.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.b.9.f.f.4.6.0.0.ip6.arpa"
                      " (/120) and its 8 /124 zones 0 to 7: '198.51.100.0/25'\n"
                      "args:3: host bits set in 192.0.2.1/24; the network is 192.0.2.0/24: '192.0.2.1/24'\n") << 1;
    QTest::newRow("expand: /31, a range of one, reversed, over the limit; a range without --expand")
        << QStringList{"--expand", "--max-rows", "2", "--columns", "original,short", "--no-header", "-f", "-", "--", "--expand"}
        << QByteArray("192.0.2.0/31\n10.0.0.9-10.0.0.9\n10.0.0.2-10.0.0.1\n10.0.0.0/8\n")
        << QByteArray("192.0.2.0\t::C000:0200\n192.0.2.1\t::C000:0201\n10.0.0.9\t::0A00:0009\n10.0.0.2-10.0.0.1\t\n10.0.0.0/8\t\n--expand\t\n")
        << QByteArray("-:3: the range ends before it starts: '10.0.0.2-10.0.0.1'\n"
                      "-:4: it would give 16777216 rows, more than --max-rows (2): '10.0.0.0/8'\n"
                      "args:1: expected four numbers separated by dots: '--expand'\n") << 1;
    QTest::newRow("a range needs --expand") << QStringList{"--columns", "original", "--no-header", "10.0.0.1-10.0.0.2"}
        << QByteArray() << QByteArray("10.0.0.1-10.0.0.2\n") << QByteArray("args:1: a range: use --expand: '10.0.0.1-10.0.0.2'\n") << 1;
    QTest::newRow("warnings keep the status") << QStringList{"--warn", "--columns", "nat64,6to4,mapped,class", "--no-header",
                                                             "8.8.8.8", "10.1.2.3"} << QByteArray()
        << QByteArray("64:ff9b::8.8.8.8\t2002:808:808::/48\t::ffff:8.8.8.8\tglobal\n64:ff9b::10.1.2.3\t2002:a01:203::/48\t::ffff:10.1.2.3\tprivate\n")
        << QByteArray("args:2: warning: nat64: 10.1.2.3 is private: RFC 6052 section 3.1 keeps addresses that are not global out of 64:ff9b::/96\n"
                      "args:2: warning: 6to4: 10.1.2.3 is private: RFC 3056 section 2 makes 6to4 prefixes of global addresses only\n") << 0;
    QTest::newRow("csv field: records byte for byte, a byte-order mark, quotes, line ends inside, a short record")
        << QStringList{"-f", "-", "--input", "csv", "--field", "ad,dr", "--decode", "--expand", "--columns", "short,ipv4"}
        << QByteArray("\xEF\xBB\xBFname,\"ad,dr\",x\r\n\"a \"\"q\"\"\",192.0.2.1,z\n\"multi\r\nline\", 64:ff9b::a00:0/127 ,w\r\nshort\r\n")
        << QByteArray("\xEF\xBB\xBFname,\"ad,dr\",x,short,ipv4\r\n\"a \"\"q\"\"\",192.0.2.1,z,::C000:0201,192.0.2.1\r\n"
                      "\"multi\r\nline\", 64:ff9b::a00:0/127 ,w,::0A00:0000,10.0.0.0\r\n"
                      "\"multi\r\nline\", 64:ff9b::a00:0/127 ,w,::0A00:0001,10.0.0.1\r\nshort,,\r\n")
        << QByteArray("-:5: the record has no field ad,dr: 'short'\n") << 1;
    QTest::newRow("a short record's added cells are empty, its original too; empty lines give no row")
        << QStringList{"--input", "csv", "--field", "2", "--columns", "original,short"} << QByteArray("a,ip\r\n\r\nshort\r\n\n")
        << QByteArray("a,ip,original,short\r\nshort,,\r\n") << QByteArray("-:3: the record has no field 2: 'short'\n") << 1;
    QTest::newRow("--csv-safe: the record's fields run no formula either")
        << QStringList{"--input", "csv", "--field", "2", "--columns", "short", "--csv-safe", "--no-header"}
        << QByteArray("n,ip\r\n=HYPERLINK(\"x\"),1.2.3.4,\"@a\",\"\"\"\",-\r\n")
        << QByteArray("'=HYPERLINK(\"x\"),1.2.3.4,\"'@a\",\"\"\"\",'-,::0102:0304\r\n") << QByteArray() << 0;
    QTest::newRow("a tsv record written as csv is one cell")
        << QStringList{"--input", "tsv", "--field", "2", "--columns", "short", "--format", "csv"}
        << QByteArray("n\tip\na,\"b\t1.2.3.4\n") << QByteArray("n\tip,short\r\n\"a,\"\"b\t1.2.3.4\",::0102:0304\r\n")
        << QByteArray() << 0;
    QTest::newRow("tsv field by number, as jsonl") << QStringList{"-f", "-", "--input", "tsv", "--field", "2", "--format", "jsonl", "--columns", "short"}
        << QByteArray("name\tip\nweb\t10.0.0.1\n") << QByteArray("{\"record\":\"web\\t10.0.0.1\",\"short\":\"::0A00:0001\",\"file\":\"-\",\"line\":2,\"errors\":[]}\n")
        << QByteArray() << 0;
    QTest::newRow("a field the header does not name") << QStringList{"-f", "list.txt", "--input", "csv", "--field", "ip"}
        << QByteArray() << QByteArray() << QByteArray("octavane-cli: no field 'ip' in the header of list.txt\n") << 2;
    QTest::newRow("extract from sshd, nginx and Postfix lines")
        << QStringList{"--extract", "--decode", "--columns", "line,original,ipv4,class"}
        << QByteArray("Dec  7 10:22:01 gw sshd[4242]: Failed password for root from 198.51.100.7 port 52144 ssh2\n"
                      "203.0.113.9 - - [07/Dec/2026:10:22:01 +0000] \"GET /v1.2.3.4 HTTP/1.1\" 200 612\n"
                      "Dec  7 10:22:03 mx postfix/smtpd[811]: 4F9D1C2A3B: client=mail.example.com[192.0.2.10], relay=[2001:db8::25]:25\n"
                      "no address here\n")
        << QByteArray("line\toriginal\tipv4\tclass\n1\t198.51.100.7\t198.51.100.7\tdocumentation\n2\t203.0.113.9\t203.0.113.9\tdocumentation\n"
                      "3\t192.0.2.10\t192.0.2.10\tdocumentation\n3\t2001:db8::25\t\t\n") << QByteArray() << 0;
    QTest::newRow("extract: any word and a colon before an IPv6 address, as Postfix writes IPv6:; no MAC address")
        << QStringList{"--extract", "--decode", "--columns", "line,original,ipv4", "--no-header"}
        << QByteArray("postfix/smtpd[811]: connect from unknown[IPv6:2001:db8::25]\nhelo=<[IPv6:::ffff:192.0.2.1]> host:10.0.0.3:443\n"
                      "peer added:64:ff9b::c000:21e mac 02:00:5e:fe:c0:00:02:21\n")
        << QByteArray("1\t2001:db8::25\t\n2\t::ffff:192.0.2.1\t192.0.2.1\n2\t10.0.0.3\t10.0.0.3\n3\t64:ff9b::c000:21e\t192.0.2.30\n")
        << QByteArray() << 0;
    QTest::newRow("a Teredo network's server and port; the local-use NAT64 /48 needs its prefix")
        << QStringList{"--decode", "--columns", "kind,ipv4,server,port", "--no-header"}
        << QByteArray("2001:0:4136:e378:8000:63bf:3fff:fd00/120\n64:ff9b:1:c000:2:2100::\n")
        << QByteArray("teredo\t192.0.2.0/24\t65.54.227.120\t40000\n\t\t\t\n")
        << QByteArray("-:2: no IPv4 address inside '64:ff9b:1:c000:2:2100::': it is under the local-use 64:ff9b:1::/48, whose NAT64 "
                      "prefixes have any length (RFC 8215): name yours with --nat64-prefix: '64:ff9b:1:c000:2:2100::'\n") << 1;
    QTest::newRow("extract as jsonl names the line once") << QStringList{"--extract", "--format", "jsonl", "--columns", "line,original,short"}
        << QByteArray("x\nfrom 10.0.0.1\n")
        << QByteArray("{\"original\":\"10.0.0.1\",\"short\":\"::0A00:0001\",\"file\":\"-\",\"line\":2,\"errors\":[]}\n")
        << QByteArray() << 0;
    QTest::newRow("anonymised: every column, the csv record, the errors; a range widened, a text like an address removed")
        << QStringList{"-f", "-", "--input", "csv", "--field", "2", "--decode", "--anonymize", "standard", "--format", "jsonl",
                       "--columns", "original,ipv4,mapped"}
        << QByteArray("host,ip\nweb 10.1.2.3,64:FF9B::C000:221\nx,2001:db8::1\ny,10.0.0.1-10.0.0.9\nz,1.2.3.4.5\n")
        << QByteArray("{\"record\":\"web 10.1.2.0,64:FF9B::C000:200\",\"original\":\"64:FF9B::C000:200\",\"ipv4\":\"192.0.2.0\","
                      "\"mapped\":\"::ffff:192.0.2.0\",\"file\":\"-\",\"line\":2,\"errors\":[]}\n"
                      "{\"record\":\"x,2001:db8::0\",\"original\":\"2001:db8::0\",\"ipv4\":\"\",\"mapped\":\"\",\"file\":\"-\","
                      "\"line\":3,\"errors\":[\"no IPv4 address inside '2001:db8::0': it is a documentation address\"]}\n"
                      "{\"record\":\"y,10.0.0.0-10.0.0.0\",\"original\":\"10.0.0.0-10.0.0.255\",\"ipv4\":\"\",\"mapped\":\"\","
                      "\"file\":\"-\",\"line\":4,\"errors\":[\"a range: use --expand\"]}\n"
                      "{\"record\":\"z,[removed]\",\"original\":\"[removed]\",\"ipv4\":\"\",\"mapped\":\"\",\"file\":\"-\","
                      "\"line\":5,\"errors\":[\"expected four numbers separated by dots\"]}\n")
        << QByteArray("-:3: no IPv4 address inside '2001:db8::1': it is a documentation address: '2001:db8::1'\n"
                      "-:4: a range: use --expand: '10.0.0.1-10.0.0.9'\n"
                      "-:5: expected four numbers separated by dots: '1.2.3.4.5'\n") << 1;
    QTest::newRow("UTF-16 input") << QStringList{"--columns", "short", "--no-header"}
        << QByteArray("\xFF\xFE" "1\0.\0" "2\0.\0" "3\0.\0" "4\0\r\0\n\0", 20) << QByteArray("::0102:0304\n") << QByteArray() << 0;
    QTest::newRow("--window reads UTF-16 bytes as the batch window does") << QStringList{"--window", "--columns", "original", "--no-header"}
        << QByteArray("\xFF\xFE" "1\0", 4) << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD" "1\0\n", 9) << QByteArray() << 0;
    QTest::newRow("version") << QStringList{"--version"} << QByteArray() << QByteArray("octavane-cli " OCTAVANE_VERSION "\n")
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
    t.write("out.tsv", "old");
    const Result result = RunCli(arguments, input, t.dir.path());
    QCOMPARE(result.out, QByteArray(out).replace("%", P));
    QCOMPARE(result.err, err);
    QCOMPARE(result.status, status);
    QCOMPARE(t.read("out.tsv"), status == 0 && arguments.contains("out.tsv")
                                    ? "original\tfull\tshort\tdotfull\tdotshort\n1.2.3.4\t" + P + "0102:0304\t::0102:0304\t" + P
                                          + "1.2.3.4\t::1.2.3.4\n"
                                    : QByteArray("old"));
    QCOMPARE(QDir(t.dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".out.tsv"), QStringList()); // no temporary left
}

void TestCli::tableIsTheWindowsSavedFile()
{
    TestPlatform t;
    const QByteArray list = "\xEF\xBB\xBF" "1.1.1.1\r\n 10.0.0.1\r\n300.1.1.1\n\n\xC3\xA9\xFF\r1.2.3\xE2\x82\r\n1.2.3.4.5\xF0";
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
    const Result result = RunCli({"--format", "table", "--window", "-q", "-f", path}, {});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, t.read("window.txt"));
}

void TestCli::jsonlNamesAreUtf8()
{
    // A file name that is not UTF-8 comes through the shell as its bytes.
    QProcess shell;
    shell.setWorkingDirectory(QDir::tempPath());
    shell.start("sh", {"-c", QStringLiteral("f=$(printf 'oct\\377.txt'); printf 1.1.1.1 > \"$f\"; "
                                           "'%1' --format jsonl --columns original -f \"$f\"; rm -f \"$f\"").arg(OCTAVANE_CLI)});
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(shell.readAllStandardOutput(),
             QByteArray("{\"original\":\"1.1.1.1\",\"file\":\"oct\xEF\xBF\xBD.txt\",\"line\":1,\"errors\":[]}\n"));
}

void TestCli::shellInvocations_data()
{
    QTest::addColumn<QString>("command"); // run by sh in a folder holding list.txt; $CLI is octavane-cli
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("a full disk is named as such") << "$CLI 1.2.3.4 > /dev/full" << 2
        << QByteArray("octavane-cli: cannot write standard output: No space left on device\n") << QByteArray();
    QTest::newRow("--help that cannot be written") << "$CLI --help > /dev/full" << 2
        << QByteArray("octavane-cli: cannot write standard output: No space left on device\n") << QByteArray();
    QTest::newRow("--version that cannot be written") << "$CLI --version > /dev/full" << 2
        << QByteArray("octavane-cli: cannot write standard output: No space left on device\n") << QByteArray();
    QTest::newRow("no temporary file beside -o: the list is never written in place")
        << "chmod 666 list.txt && chmod 555 . && $AS_OTHER $CLI -f list.txt -o list.txt; s=$?; chmod 755 .; exit $s" << 2
        << QByteArray("octavane-cli: cannot make a temporary file beside list.txt (the file is never written in place): "
                      "Permission denied\n") << QByteArray();
    QTest::newRow("-o onto the list it reads") << "$CLI -q -f list.txt -o list.txt --columns short --no-header" << 0
        << QByteArray() << QByteArray();
    QTest::newRow("-o through a symbolic link replaces what it points to and keeps it")
        << "ln -s list.txt link && $CLI -q -f list.txt -o link --columns short --no-header && test -L link" << 0
        << QByteArray() << QByteArray();
    QTest::newRow("-o onto a link that points nowhere") << "ln -s nowhere link && $CLI -o link 1.2.3.4; s=$?; test -L link && exit $s"
        << 2 << QByteArray("octavane-cli: link: Symbolic link points nowhere\n") << QByteArray();
    for (const auto &[name, number] : {std::pair{"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}})
        QTest::newRow(qPrintable(QString("SIG%1 during -o removes the temporary file").arg(name)))
            << QString("mkfifo p; exec 3<>p; env --default-signal=INT $CLI -f p -o list.txt & printf '1.2.3.4\\n' >&3; "
                       "until ls -a | grep -q '^[.]list[.]txt[.]'; do sleep 0.05; done; kill -%1 $!; wait $! 2>/dev/null").arg(name)
            << 128 + number << QByteArray() << QByteArray();
    QTest::newRow("closed standard error: diagnostics never land in the -o file")
        << "$CLI -o out.tsv --no-header --columns original x 2>&-; s=$?; cat out.tsv; exit $s" << 1 << QByteArray()
        << QByteArray("x\n");
    QTest::newRow("closed standard input reads as empty") << "$CLI --columns dotshort <&-" << 0 << QByteArray()
        << QByteArray("dotshort\n");
    QTest::newRow("diagnostics that cannot be written leave the rows") << "$CLI --no-header --columns original 1.2.3.4 x 2>/dev/full"
        << 1 << QByteArray() << QByteArray("1.2.3.4\nx\n");
    QTest::newRow("an argument that is not UTF-8") << "$CLI --no-header --columns original \"$(printf '1.2.3.4\\303')\"" << 1
        << QByteArray("args:1: not UTF-8: '1.2.3.4\\xc3'\n") << QByteArray("1.2.3.4\xEF\xBF\xBD\n");
    QTest::newRow("an ignored SIGPIPE stays ignored: a closed pipe is a failed write")
        << "yes 1.2.3.4 | head -n 100000 > big; trap '' PIPE; ($CLI -f big; echo \"status $?\" >&2) | true" << 0
        << QByteArray("octavane-cli: cannot write standard output: Broken pipe\nstatus 2\n") << QByteArray();
    QTest::newRow("a pipe read as cat reads it") << "mkfifo p && (printf '1.2.3.4\\n' > p &) && $CLI -f p > /dev/null" << 0
        << QByteArray() << QByteArray();
#ifndef OCTAVANE_SANITIZED // the sanitizers reserve more address space than the limit leaves
    QTest::newRow("out of memory is a message and status 2")
        << "head -c 60000000 /dev/zero | tr '\\0' 1 | (ulimit -v 120000; $CLI --window -q > /dev/null)" << 2
        << QByteArray("octavane-cli: out of memory\n") << QByteArray();
#endif
    QTest::newRow("--extract: an endless line is no row but a failure")
        << "head -c 5000000 /dev/zero | $CLI --extract" << 1 << QByteArray("-:1: line longer than 1 MiB\n")
        << QByteArray("line\toriginal\tfull\tshort\tdotfull\tdotshort\n");
    QTest::newRow("--extract --columns ipv4 counted by uniq; an IPv6 line refused with a hint, a decoded address quoted")
        << "printf 'from 198.51.100.7\\nto 64:ff9b::c000:221 from 198.51.100.7\\n' | $CLI --extract --decode --columns ipv4 --no-header"
           " | sort | uniq -c; printf '64:ff9b::c000:221\\n' | $CLI -f - --no-header --columns=short; $CLI --decode 2001:db8:100::"
        << 1 << QByteArray("-:1: expected four numbers separated by dots; an IPv6 address: --decode finds the IPv4 inside: "
                           "'64:ff9b::c000:221'\nargs:1: no IPv4 address inside '2001:db8:100::': it is a documentation address: "
                           "'2001:db8:100::'\n")
        << QByteArray("      1 192.0.2.33\n      2 198.51.100.7\n\noriginal\tkind\tipv4\n2001:db8:100::\t\t\n");
    QTest::newRow("an endless line is dropped as it comes")
        << "head -c 5000000 /dev/zero | $CLI --no-header" << 1 << QByteArray("-:1: line longer than 1 MiB\n")
        << QByteArray("\t\t\t\t\n");
}

void TestCli::shellInvocations()
{
    QFETCH(QString, command);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, out);
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther | QFile::ReadOther);
    QFile list(dir.filePath("list.txt"));
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write("9.9.9.9\n") == 8);
    list.close();
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CLI", OCTAVANE_CLI);
    // An administrator writes anywhere: the refusal is tried as another user.
    env.insert("AS_OTHER", geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "");
    shell.setProcessEnvironment(env);
    shell.start("sh", {"-c", command});
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(shell.readAllStandardError(), err);
    QCOMPARE(shell.readAllStandardOutput(), out);
    QCOMPARE(shell.exitCode(), status);
    list.open(QIODevice::ReadOnly);
    QCOMPARE(list.readAll(), QByteArray(command.contains("--columns short") ? "::0909:0909\n" : "9.9.9.9\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".list.txt"), QStringList());
}

void TestCli::readmeExamplesSucceed()
{
    QFile readme(QStringLiteral(OCTAVANE_README));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf("```sh\n", text.indexOf("## The command line")) + 6;
    const QStringList examples = text.mid(start, text.indexOf("```", start) - start).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(examples.size(), 3);
    QTemporaryDir dir;
    QFile list(dir.filePath("list.txt")), more(dir.filePath("more.txt"));
    QVERIFY(list.open(QIODevice::WriteOnly) && more.open(QIODevice::WriteOnly));
    list.write("192.0.2.1\n10.1.2.3\n");
    more.write("10.9.9.9\r\n");
    list.close();
    more.close();
    for (const QString &example : examples) {
        QProcess shell;
        shell.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", QFileInfo(OCTAVANE_CLI).absolutePath() + ":" + env.value("PATH"));
        shell.setProcessEnvironment(env);
        shell.start("sh", {"-c", example.section(" # ", 0, 0)});
        QVERIFY(shell.waitForFinished(30000));
        QVERIFY2(shell.exitCode() == 0 && shell.readAllStandardError().isEmpty(), qPrintable(example));
        QVERIFY2(!shell.readAllStandardOutput().isEmpty() || example.contains("-o "), qPrintable(example));
    }
    QVERIFY(QFile::exists(dir.filePath("list.csv")));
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
