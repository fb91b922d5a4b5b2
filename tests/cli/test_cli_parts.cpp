// The command line's parts on their own: the option conventions, each writer against a
// buffer and a device that fills up, the diagnostic escapes, and the column table
// and the options against --help and the man page.
#include "cli/escape.h"
#include "cli/options.h"
#include "cli/writers.h"
#include "conversion/failure.h"
#include "tests/support/fail_device.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace octavane;
using namespace octavane::cli;

namespace {

// Collects what a test writes through a Sink.
struct Collected {
    QBuffer buffer;
    Sink sink{buffer, "buffer"};
    Collected() { buffer.open(QIODevice::WriteOnly); }
    QByteArray data()
    {
        sink.flush();
        return buffer.data();
    }
};

// The parsed options in a line: the inputs, the columns and the flags.
QString Summary(const ParsedCommandLine &p)
{
    if (p.action == ParsedCommandLine::Action::Usage)
        return QString::fromStdString("usage: " + p.error);
    if (p.action != ParsedCommandLine::Action::Run)
        return p.action == ParsedCommandLine::Action::Help ? "help" : "version";
    QStringList parts;
    for (const Input &in : p.options.inputs)
        parts << QString::fromStdString((in.file ? "file:" : "addr:") + in.value);
    QStringList columns;
    for (const Column &c : p.options.columns)
        columns << QString::fromLatin1(c.name.data(), qsizetype(c.name.size()));
    parts << columns.join(',');
    const Options &o = p.options;
    if (o.decode) parts << QStringLiteral("decode(%1 prefixes%2)").arg(o.decodeSettings.nat64.size()).arg(o.decodeSettings.sixRd ? ", 6rd" : "");
    if (o.expand) parts << QStringLiteral("expand(%1)").arg(o.maxRows);
    if (o.input != InputSyntax::Lines) parts << QString::fromStdString((o.input == InputSyntax::Csv ? "csv:" : "tsv:") + o.field);
    if (o.extract) parts << "extract";
    if (o.format != Format::Tsv) parts << "format:" + QString::number(int(o.format));
    if (p.options.quiet) parts << "quiet";
    if (p.options.window) parts << "window";
    if (!p.options.header) parts << "no-header";
    if (p.options.output) parts << QString::fromStdString("out:" + *p.options.output);
    return parts.join(' ');
}

const QString kDefault = "original,full,short,dotfull,dotshort";

} // namespace

class TestCliParts : public QObject {
    Q_OBJECT
private slots:
    void options_data();
    void options();
    void writers_data();
    void writers();
    void fullDeviceFailsWithItsReason();
    void diagnosticEscapes_data();
    void diagnosticEscapes();
    void helpAndManPageListEveryColumnAndOption();
};

void TestCliParts::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("summary");
    QTest::newRow("nothing: standard input") << QStringList{} << "file:- " + kDefault;
    QTest::newRow("-fFILE") << QStringList{"-flist.txt"} << "file:list.txt " + kDefault;
    QTest::newRow("-qf FILE, bundled") << QStringList{"-qf", "list.txt"} << "file:list.txt " + kDefault + " quiet";
    QTest::newRow("-oFILE") << QStringList{"-oout.tsv", "1.2.3.4"} << "addr:1.2.3.4 " + kDefault + " out:out.tsv";
    QTest::newRow("--file=FILE and --columns=LIST") << QStringList{"--file=a", "--columns=short,mapped"} << "file:a short,mapped";
    QTest::newRow("a lone - is standard input") << QStringList{"1.1.1.1", "-", "2.2.2.2"}
                                                << "addr:1.1.1.1 file:- addr:2.2.2.2 " + kDefault;
    QTest::newRow("-- before addresses with a dash") << QStringList{"--window", "--", "-1.0.0.0", "--no-header"}
                                                     << "addr:-1.0.0.0 addr:--no-header " + kDefault + " window";
    QTest::newRow("--quiet=yes") << QStringList{"--quiet=yes"} << "usage: option '--quiet' takes no argument";
    QTest::newRow("--window=1") << QStringList{"--window=1"} << "usage: option '--window' takes no argument";
    QTest::newRow("unknown short option in a bundle") << QStringList{"-qx"} << "usage: unknown option '-x'";
    QTest::newRow("-o without a file") << QStringList{"-o"} << "usage: option '-o' needs an argument";
    QTest::newRow("--format without a value") << QStringList{"--format"} << "usage: option '--format' needs an argument";
    QTest::newRow("a column twice") << QStringList{"--columns", "short,short"} << "usage: column 'short' is named twice";
    QTest::newRow("an empty column") << QStringList{"--columns", "short,"} << "usage: unknown column ''";
    QTest::newRow("prefix length with a blank") << QStringList{"--nat64-prefix=64:ff9b::/96 "}
        << "usage: bad NAT64 prefix '64:ff9b::/96 ': the prefix length must be 32, 40, 48, 56, 64 or 96";
    QTest::newRow("--decode: its columns, every prefix, the first writes")
        << QStringList{"--decode", "--nat64-prefix", "2001:db8::/32", "--nat64-prefix=64:ff9b::/96", "--6rd", "2001:db8::/32,192.0.2.0/24"}
        << "file:- original,kind,ipv4 decode(2 prefixes, 6rd)";
    QTest::newRow("--extract: line and original first") << QStringList{"--extract"}
                                                        << "file:- line," + kDefault + " extract";
    QTest::newRow("--extract: the columns named") << QStringList{"--extract", "--columns", "short,original"} << "file:- short,original extract";
    QTest::newRow("--input csv writes csv") << QStringList{"--input", "csv", "--field", "ip", "--expand", "--max-rows", "4294967296"}
                                            << "file:- " + kDefault + " expand(4294967296) csv:ip format:1";
    QTest::newRow("--max-rows 0") << QStringList{"--max-rows", "0"} << "usage: --max-rows takes a number from 1 to 4294967296, not '0'";
    QTest::newRow("--max-rows beyond 2^32") << QStringList{"--max-rows", "4294967297"}
                                            << "usage: --max-rows takes a number from 1 to 4294967296, not '4294967297'";
    QTest::newRow("--field alone") << QStringList{"--field", "2"} << "usage: --field needs --input csv or --input tsv";
    QTest::newRow("--input alone") << QStringList{"--input", "tsv"} << "usage: --input csv and --input tsv need --field NAME or --field N";
    QTest::newRow("--input of addresses") << QStringList{"--input", "tsv", "--field", "1", "1.2.3.4"}
                                          << "usage: --input reads files: name them with -f (or '-' for standard input)";
    QTest::newRow("--window --decode") << QStringList{"--window", "--decode"}
        << "usage: --window reads as the batch window does: it takes no --decode, --expand, --input or --extract";
    QTest::newRow("--6rd without --decode") << QStringList{"--6rd", "2001:db8::/32,192.0.2.0/24"} << "usage: --6rd needs --decode";
    QTest::newRow("--6rd too long") << QStringList{"--decode", "--6rd", "2001:db8::/48,10.0.0.0/8"}
        << "usage: bad 6rd domain '2001:db8::/48,10.0.0.0/8': the 6rd prefix and the IPv4 bits after it must make at most 64 bits and hold an IPv4 bit";
    QTest::newRow("--dns-server without discovery") << QStringList{"--dns-server", "192.0.2.53"}
        << "usage: --dns-server and --dns-timeout need --nat64-prefix auto or --discover-nat64";
    QTest::newRow("--dns-server, IPv6 without brackets") << QStringList{"--discover-nat64", "--dns-server", "::1"}
        << "usage: bad DNS server '::1': write an IPv6 server in brackets, as [2001:db8::53] or [2001:db8::53]:53";
    QTest::newRow("--dns-timeout past 60 s") << QStringList{"--nat64-prefix", "auto", "--dns-timeout", "60.001"} << "usage: --dns-timeout takes seconds from 0.001 to 60, not '60.001'";
    QTest::newRow("--discover-nat64 with an address") << QStringList{"--discover-nat64", "1.2.3.4"} << "usage: --discover-nat64 reads no addresses or files";
    QTest::newRow("help ends the parse") << QStringList{"-h", "--colour"} << "help";
    QTest::newRow("help in a bundle") << QStringList{"-qh"} << "help";
    QTest::newRow("version") << QStringList{"--version"} << "version";
}

void TestCliParts::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, summary);
    std::vector<std::string> storage;
    for (const QString &a : arguments)
        storage.push_back(a.toStdString());
    const std::vector<std::string_view> views(storage.begin(), storage.end());
    QCOMPARE(Summary(ParseCommandLine(views)), summary);
}

void TestCliParts::writers_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("tsv") << int(Format::Tsv) << QByteArray("original\tdotshort\n1.2.3.4\t::1.2.3.4\na\\tb\t\n");
    QTest::newRow("csv") << int(Format::Csv) << QByteArray("original,dotshort\r\n1.2.3.4,::1.2.3.4\r\na\tb,\r\n");
    QTest::newRow("jsonl") << int(Format::Jsonl)
        << QByteArray("{\"original\":\"1.2.3.4\",\"dotshort\":\"::1.2.3.4\",\"file\":\"f\",\"line\":1,\"errors\":[]}\n"
                      "{\"original\":\"a\\tb\",\"dotshort\":\"\",\"file\":\"f\",\"line\":2,\"errors\":[\"no\"]}\n");
    QTest::newRow("table") << int(Format::Table)
        << QByteArray("Original\t IPv6 and Dot Notation Shorthand Address\t\r\n1.2.3.4 \t::1.2.3.4                               \t\r\n"
                      "a\tb     \t                                        \t\r\n\r\n");
}

void TestCliParts::writers()
{
    QFETCH(int, format);
    QFETCH(QByteArray, expected);
    Collected out;
    const auto writer = MakeWriter(Format(format), {FormColumn(AddressForm::Original), FormColumn(AddressForm::DotShorthand)},
                                   true, out.sink);
    writer->header({});
    const Cell good[] = {{"1.2.3.4", {}}, {"::", "1.2.3.4"}};
    const Cell bad[] = {{"a\tb", {}}, {}};
    const std::string errors[] = {"no"};
    writer->row(good, "f", 1, {});
    writer->row(bad, "f", 2, errors);
    writer->finish();
    QCOMPARE(out.data(), expected);
}

void TestCliParts::fullDeviceFailsWithItsReason()
{
    octavane::testing::FailDevice device(100);
    Sink sink(device, "out.tsv", 64);
    const auto writer = MakeWriter(Format::Tsv, {FormColumn(AddressForm::Original)}, false, sink);
    const Cell cell[] = {{"1.2.3.4", {}}};
    try {
        for (int row = 0; row < 100; ++row)
            writer->row(cell, "f", row, {});
        writer->finish();
        QFAIL("no failure");
    } catch (const Failure &failure) {
        QCOMPARE(failure.description(), QStringLiteral("cannot write out.tsv: No space left on device"));
    }
    QVERIFY(device.written.size() <= 100);
}

void TestCliParts::diagnosticEscapes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("plain and UTF-8 stay") << QByteArray("1.2.3.\xC3\xA9") << QByteArray("1.2.3.\xC3\xA9");
    QTest::newRow("escape sequence") << QByteArray("\x1b]0;x\x07") << QByteArray("\\e]0;x\\a");
    QTest::newRow("line breaks cannot forge a line") << QByteArray("a\nb\rc") << QByteArray("a\\nb\\rc");
    QTest::newRow("backslash") << QByteArray("a\\n") << QByteArray("a\\\\n");
    QTest::newRow("C1 CSI and DEL") << QByteArray("\xC2\x9B" "2J\x7f") << QByteArray("\\u009b2J\\x7f");
    QTest::newRow("not UTF-8, a cut sequence") << QByteArray("\xFF\x9B\xE2\x80") << QByteArray("\\xff\\x9b\\xe2\\x80");
    QTest::newRow("bidirectional controls and marks, byte-order mark")
        << QByteArray("\xE2\x80\xAA\xE2\x80\xAE\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8F\xD8\x9C\xEF\xBB\xBF\xE2\x80\xAF")
        << QByteArray("\\u202a\\u202e\\u2066\\u2069\\u200f\\u061c\\ufeff\xE2\x80\xAF");
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("a\\x00b");
    QTest::newRow("cut after 256 characters, an escape counting as one")
        << QByteArray("\xC3\xA9").repeated(255) + "\n\xFF" << QByteArray("\xC3\xA9").repeated(255) + "\\n\xE2\x80\xA6";
}

void TestCliParts::diagnosticEscapes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);
    QCOMPARE(QByteArray::fromStdString(Escaped(std::string_view(text.constData(), std::size_t(text.size())),
                                               kQuotedCharacters)), written);
}

void TestCliParts::helpAndManPageListEveryColumnAndOption()
{
    QFile man(QStringLiteral(OCTAVANE_MAN_PAGE));
    QVERIFY(man.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(man.readAll()).replace("\\-", "-");
    const QString help = QString::fromStdString(HelpText());
    for (const Column &column : Columns()) {
        const QString name = QString::fromLatin1(column.name.data(), qsizetype(column.name.size()));
        const QString line = QString::fromLatin1(column.help.data(), qsizetype(column.help.size()));
        QVERIFY2(page.contains(".B " + name + "\n" + line + "\n"), qPrintable(name));
        QVERIFY2(help.contains(QString("  " + name).leftJustified(13) + line + "\n"), qPrintable(name));
    }
    for (const OptionSpec &option : OptionTable()) {
        const QString name = "--" + QString::fromLatin1(option.longName.data(), qsizetype(option.longName.size()));
        const QRegularExpression listed("^  (-., )?" + name + "\\b", QRegularExpression::MultilineOption);
        QVERIFY2(page.contains("\\fB" + name + "\\fR") && help.contains(listed), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestCliParts)
#include "test_cli_parts.moc"
