// Where texts come from and what they are read as: UTF-16 input, CSV and TSV records
// kept byte for byte with one field's value, addresses found in log lines, the
// readings of addresses, networks and ranges, and their expansion.
#include "lists/expansion.h"
#include "lists/extraction.h"
#include "lists/field_records.h"
#include "lists/reading.h"
#include "conversion/text_encoding.h"

#include <QTest>

using namespace octavane;

namespace {

// Feeds the bytes in pieces of `piece` bytes (all at once for 0).
template <class Feed>
void InPieces(const QByteArray &bytes, int piece, Feed feed)
{
    for (qsizetype at = 0; at < bytes.size(); at += piece ? piece : bytes.size())
        feed(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(piece ? piece : bytes.size(), bytes.size() - at)));
}

QString Dotted(quint32 address)
{
    char text[16];
    return QString::fromLatin1(text, WriteDotted(address, text) - text);
}

} // namespace

class TestReaders : public QObject {
    Q_OBJECT
private slots:
    void transcoding_data();
    void transcoding();
    void fieldRecords_data();
    void fieldRecords();
    void extraction_data();
    void extraction();
    void readingAndExpansion_data();
    void readingAndExpansion();
};

void TestReaders::transcoding_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("utf8");
    const QByteArray text = QString::fromUtf8("1.2.3.4\r\n\u00e9\U0001F600\n").toUtf8();
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (const QChar c : QString::fromUtf8(text)) {
        le.append(char(c.unicode() & 255)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 255));
    }
    QTest::newRow("UTF-16 LE, its mark as UTF-8's") << le << "\xEF\xBB\xBF" + text;
    QTest::newRow("UTF-16 BE") << be << "\xEF\xBB\xBF" + text;
    QTest::newRow("lone surrogates and an odd last byte") << QByteArray("\xFF\xFE\x00\xD8" "A\x00\x00\xDC" "B", 9)
        << QByteArray("\xEF\xBB\xBF\xEF\xBF\xBD" "A\xEF\xBF\xBD\xEF\xBF\xBD");
    QTest::newRow("UTF-8 passes untouched") << QByteArray("\xEF\xBB\xBF" "1\xFF\xFE") << QByteArray("\xEF\xBB\xBF" "1\xFF\xFE");
    QTest::newRow("one byte") << QByteArray("\xFF") << QByteArray("\xFF");
}

void TestReaders::transcoding()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, utf8);
    for (const int piece : {0, 1, 3}) {
        InputTranscoder transcoder;
        QByteArray out;
        InPieces(input, piece, [&](QByteArrayView bytes) { out += transcoder.feed(bytes).toByteArray(); });
        out += transcoder.finish().toByteArray();
        QCOMPARE(out, utf8);
    }
}

void TestReaders::fieldRecords_data()
{
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("records"); // "LINE|RAW|VALUE" per record, VALUE "#" for a short one
    QTest::newRow("quotes, doubled quotes, commas and line ends inside them, CR LF") << true << "ip"
        << QByteArray("name,\"ip\"\r\n\"a, \"\"b\"\"\",192.0.2.1\r\n\"x\r\ny\nz\",\" 10.0.0.1\"\r\nlast,\"1.2\"\"3\"")
        << QByteArray("1|name,\"ip\"|ip\n2|\"a, \"\"b\"\"\",192.0.2.1|192.0.2.1\n3|\"x\r\ny\nz\",\" 10.0.0.1\"| 10.0.0.1\n"
                      "6|last,\"1.2\"\"3\"|1.2\"3\n");
    QTest::newRow("short records, an empty line, LF ends, a byte-order mark kept") << true << "3"
        << QByteArray("\xEF\xBB\xBF" "a,b,c\n1,2\n\n4,5,6,7\n")
        << QByteArray("1|\xEF\xBB\xBF" "a,b,c|c\n2|1,2|#\n3||#\n4|4,5,6,7|6\n");
    QTest::newRow("a byte-order mark before a quoted header name") << true << "ip"
        << QByteArray("\xEF\xBB\xBF\"ip\"\r\n1.2.3.4") << QByteArray("1|\xEF\xBB\xBF\"ip\"|ip\n2|1.2.3.4|1.2.3.4\n");
    QTest::newRow("text after a closing quote is kept, an open quote runs to the end") << true << "1"
        << QByteArray("h\n\"1.2\".3.4\n\"open,\n") << QByteArray("1|h|h\n2|\"1.2\".3.4|1.2.3.4\n3|\"open,\n|open,\n\n");
    QTest::newRow("TSV: no quoting, CR ends a record") << false << "2"
        << QByteArray("a\t\"b\r1\t\"2,3\"\r\n") << QByteArray("1|a\t\"b|\"b\n2|1\t\"2,3\"|\"2,3\"\n");
    QTest::newRow("a name not in the header") << true << "ip" << QByteArray("a,b\n1,2\n")
        << QByteArray("1|a,b|#\n2|1,2|#\n");
}

void TestReaders::fieldRecords()
{
    QFETCH(bool, csv);
    QFETCH(QString, field);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, records);
    for (const int piece : {0, 1, 2}) {
        QByteArray out;
        FieldRecordSplitter splitter(csv ? FieldSyntax::Csv : FieldSyntax::Tsv, field.toStdString(),
                                     [&](const FieldRecord &r) {
            out += QByteArray::number(r.line) + '|' + QByteArray(r.raw.data(), qsizetype(r.raw.size())) + '|'
                   + (r.hasField ? QByteArray(r.value.data(), qsizetype(r.value.size())) : QByteArray("#")) + '\n';
        });
        InPieces(input, piece, [&](QByteArrayView bytes) { splitter.feed(bytes); });
        splitter.finish();
        QCOMPARE(out, records);
    }
}

void TestReaders::extraction_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ipv6");
    QTest::addColumn<QString>("found");
    const char *sshd = "Dec  7 10:22:01 gw sshd[4242]: Failed password for root from 198.51.100.7 port 52144 ssh2";
    QTest::newRow("sshd") << sshd << false << "198.51.100.7";
    QTest::newRow("sshd, with IPv6") << sshd << true << "198.51.100.7";
    QTest::newRow("sshd over IPv6") << "Dec  7 10:22:05 gw sshd[4243]: Accepted publickey for ops from 2001:db8::5:1 port 40022 ssh2: ED25519"
                                    << true << "2001:db8::5:1";
    const char *nginx = "203.0.113.9 - - [07/Dec/2026:10:22:01 +0000] \"GET /v1.2.3.4/x?from=10.0.0.1:443, HTTP/1.1\" 200 612 \"-\" \"curl/8.4.0\"";
    QTest::newRow("nginx") << nginx << false << "203.0.113.9 10.0.0.1";
    QTest::newRow("nginx over IPv6") << "[2001:db8::7]:443 ::ffff:192.0.2.1 - - [07/Dec/2026:10:22:01 +0000] \"GET / HTTP/2.0\" 301 0"
                                     << true << "2001:db8::7 ::ffff:192.0.2.1";
    const char *postfix = "Dec  7 10:22:03 mx postfix/smtpd[811]: 4F9D1C2A3B: client=mail.example.com[192.0.2.10], "
                          "sasl_username=a; relay=mx.example.net[2001:db8::25]:25, status=sent (250 2.0.0 Ok)";
    QTest::newRow("Postfix") << postfix << false << "192.0.2.10";
    QTest::newRow("Postfix, with IPv6") << postfix << true << "192.0.2.10 2001:db8::25";
    QTest::newRow("longer runs give nothing; a sentence's dot") << "1.2.3.4.5 v1.2.3.4 1.2.3.4a 01.2.3.4 host 10.0.0.1."
                                                                << false << "10.0.0.1";
    QTest::newRow("words joined by colons") << "host:10.0.0.1:443 fe80::1: up" << true << "10.0.0.1 fe80::1";
    QTest::newRow("any word and a colon; no MAC address") << "peer added:2001:db8::30 mac 02:00:5e:fe:c0:00:02:21" << true
                                                          << "2001:db8::30";
    QTest::newRow("nothing") << "" << true << "";
}

void TestReaders::extraction()
{
    QFETCH(QString, line);
    QFETCH(bool, ipv6);
    QFETCH(QString, found);
    const std::string text = line.toStdString();
    std::vector<std::string_view> addresses{"left over"};
    FindAddresses(text, ipv6, addresses);
    QStringList words;
    for (const std::string_view a : addresses)
        words << QString::fromStdString(std::string(a));
    QCOMPARE(words.join(u' '), found);
}

void TestReaders::readingAndExpansion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decode");
    QTest::addColumn<QString>("expected"); // "IS FIRST LAST ROWS" or the reason
    QTest::newRow("address") << "192.0.2.1" << false << "address 192.0.2.1 192.0.2.1 1";
    QTest::newRow("a /32") << "192.0.2.1/32" << false << "network 192.0.2.1 192.0.2.1 1";
    QTest::newRow("a /31") << "192.0.2.0/31" << false << "network 192.0.2.0 192.0.2.1 2";
    QTest::newRow("a /16 at the limit") << "10.1.0.0/16" << false << "network 10.1.0.0 10.1.255.255 65536";
    QTest::newRow("a /0 is refused by the default limit") << "0.0.0.0/0" << false << "network 0.0.0.0 255.255.255.255 too many";
    QTest::newRow("a range of one address") << "10.0.0.10-10.0.0.10" << false << "range 10.0.0.10 10.0.0.10 1";
    QTest::newRow("a range to the last address") << "255.255.255.254-255.255.255.255" << true
                                                 << "range 255.255.255.254 255.255.255.255 2";
    QTest::newRow("a range reversed") << "10.0.0.20-10.0.0.10" << false << "the range ends before it starts";
    QTest::newRow("a range's end") << "10.0.0.1-x" << false << "the end of the range is no address: expected four numbers separated by dots";
    QTest::newRow("host bits") << "192.0.2.1/24" << false << "host bits set in 192.0.2.1/24; the network is 192.0.2.0/24";
    QTest::newRow("length") << "192.0.2.0/033" << false << "the length must be a number from 0 to 32 without leading zeros: '033'";
    QTest::newRow("plain reading decodes nothing") << "::ffff:1.2.3.4" << false << "not a number: '::ffff:1'";
    QTest::newRow("decoded network") << "64:ff9b::c000:200/120" << true << "network 192.0.2.0 192.0.2.255 256";
    QTest::newRow("a reverse name is no range") << "1.2.0.192.in-addr.arpa" << true << "address 192.0.2.1 192.0.2.1 1";
}

void TestReaders::readingAndExpansion()
{
    QFETCH(QString, text);
    QFETCH(bool, decode);
    QFETCH(QString, expected);
    ReadingSettings settings;
    settings.decode = decode;
    TextReading reading;
    ReadText(text.toStdString(), settings, reading);
    if (reading.is == TextReading::Is::Refused) {
        QCOMPARE(QString::fromStdString(reading.reason), expected);
        return;
    }
    const char *is[] = {"address", "network", "range"};
    AddressRun run(reading.first(), reading.last);
    QString got = is[int(reading.is)];
    if (!run.fits(kDefaultMaxRows)) {
        got += " " + Dotted(reading.first()) + " " + Dotted(reading.last) + " too many";
    } else {
        quint32 address = 0, previous = 0;
        quint64 rows = 0;
        QString first;
        while (run.next(address)) {
            QVERIFY(rows == 0 || address == previous + 1);
            if (rows++ == 0)
                first = Dotted(address);
            previous = address;
        }
        QCOMPARE(rows, reading.size());
        got += " " + first + " " + Dotted(previous) + " " + QString::number(rows);
    }
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TestReaders)
#include "test_readers.moc"
