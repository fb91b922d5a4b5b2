// Rewritten lines: what is removed as like an address, and, over random logs, that no
// address of a line (nor the IPv4 inside an IPv6 one) comes out whole unless the preset
// keeps every bit.
#include "lists/rewriting.h"

#include <QTest>

#include <random>
#include <set>

using namespace octavane;

namespace {

// Every IPv4 address a line shows: dotted, or inside an IPv6 address.
std::set<quint32> AddressesIn(std::string_view line)
{
    std::vector<FoundText> found;
    ScanAddresses(line, true, found);
    std::set<quint32> addresses;
    for (const FoundText &f : found) {
        const Decoded d = Decode(f.text, {});
        if (f.is != FoundText::Is::AddressLike && d.ok()) {
            addresses.insert(d.ipv4);
            if (d.kind == EmbeddingKind::Teredo)
                addresses.insert(d.server);
        }
    }
    return addresses;
}

} // namespace

class TestRewriting : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void noAddressComesOutWhole_data();
    void noAddressComesOutWhole();
};

void TestRewriting::lines_data()
{
    QTest::addColumn<bool>("ipv6");
    QTest::addColumn<bool>("keepIpv6");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("removed");
    QTest::newRow("nginx: times, versions and a path stay") << true << false
        << QByteArray("203.0.113.9 - - [07/Dec/2026:10:22:01 +0000] \"GET /a/1.2.3 HTTP/1.1\" 200 612 \"Mozilla/5.0\"\r\n")
        << QByteArray("203.0.113.0 - - [07/Dec/2026:10:22:01 +0000] \"GET /a/1.2.3 HTTP/1.1\" 200 612 \"Mozilla/5.0\"\r\n") << 0;
    QTest::newRow("numbers like an address that are none") << true << false
        << QByteArray("v1.2.3.4 1.2.3.4.5 010.1.2.3 1.2.3.4a end 10.0.0.1.") << QByteArray("v[removed] [removed] [removed] [removed]a end 10.0.0.0.") << 4;
    QTest::newRow("a host name that spells its address") << true << false
        << QByteArray("client=host-203-0-113-9.example.net[203.0.113.9]") << QByteArray("client=host-[removed].example.net[203.0.113.0]") << 1;
    QTest::newRow("IPv6 text that is no address") << true << false << QByteArray("from 2001:db8::1::2 and IPv6:fe80::g1")
        << QByteArray("from [removed] and [removed]") << 2;
    QTest::newRow("MAC addresses and a kernel stay") << true << false
        << QByteArray("MAC=52:54:00:12:34:56:52:54:00:65:43:21:08:00 Linux 6.1.0-13-amd64 2026-12-07") << QByteArray("MAC=52:54:00:12:34:56:52:54:00:65:43:21:08:00 Linux 6.1.0-13-amd64 2026-12-07") << 0;
    QTest::newRow("without decoding, IPv6 is removed") << false << false << QByteArray("a ::ffff:10.1.2.3 b [2001:db8::1]:80 10.1.2.3")
        << QByteArray("a [removed] b [[removed]]:80 10.1.2.0") << 2;
    QTest::newRow("kept IPv6 keeps its hex, not its dotted tail") << false << true << QByteArray("a ::ffff:10.1.2.3 b 64:ff9b::a01:203")
        << QByteArray("a ::ffff:10.1.2.0 b 64:ff9b::a01:203") << 0;
}

void TestRewriting::lines()
{
    QFETCH(bool, ipv6);
    QFETCH(bool, keepIpv6);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, expected);
    QFETCH(int, removed);
    PrefixCut cut(24, 56);
    const DecodeSettings settings;
    LineRewriter rewriter(cut, settings, ipv6, keepIpv6);
    std::string out;
    std::vector<LineRewriter::Removed> gone;
    rewriter.rewrite(line.toStdString(), out, gone);
    QCOMPARE(QByteArray::fromStdString(out), expected);
    QCOMPARE(int(gone.size()), removed);
}

void TestRewriting::noAddressComesOutWhole_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<bool>("whole"); // every address comes out as it went in
    for (const char *preset : {"standard", "careful", "paranoid", "ipv4=31,ipv6=127"})
        QTest::newRow(preset) << preset << false;
    QTest::newRow("ipv4=32,ipv6=128") << "ipv4=32,ipv6=128" << true;
}

void TestRewriting::noAddressComesOutWhole()
{
    QFETCH(QString, preset);
    QFETCH(bool, whole);
    std::string reason;
    auto cut = ParseAnonymizePreset(preset.toStdString(), reason);
    const DecodeSettings settings;
    LineRewriter rewriter(*cut, settings, true, false);
    const char *const lines[] = {"%s - - [07/Dec/2026:10:22:01 +0000] \"GET / HTTP/1.1\" 200 612",
                                 "postfix/smtpd[811]: connect from unknown[%s]", "client=m.example[%s], relay=[IPv6:%s]:25",
                                 "sshd[4242]: Failed password for root from %s port 52144 ssh2"};
    const char *const kinds[] = {"%u.%u.%u.%u", "64:ff9b::%u.%u.%u.%u", "::ffff:%u.%u.%u.%u", "::%u.%u.%u.%u",
                                 "::ffff:0:%u.%u.%u.%u", "fe80::5efe:%u.%u.%u.%u", "64:ff9b::%x%02x:%x%02x",
                                 "2002:%x%02x:%x%02x:1234::1", "::FFFF:%X%02X:%X%02X"};
    std::mt19937 random(36);
    std::vector<LineRewriter::Removed> removed;
    for (int n = 0; n < 3000; ++n) {
        // Odd addresses, so that cutting even one bit changes them.
        const auto address = [&](char *out) {
            const unsigned a = unsigned(random()) | 1, server = unsigned(random()) | 1;
            const std::size_t kind = random() % (std::size(kinds) + 1);
            if (kind == std::size(kinds)) // Teredo, its server as random as its client
                return std::snprintf(out, 60, "2001:0:%x:%x:8000:63bf:%x:%x", server >> 16, server & 0xFFFF, ~a >> 16,
                                     ~a & 0xFFFF);
            return std::snprintf(out, 60, kinds[kind], a >> 24, a >> 16 & 255, a >> 8 & 255, a & 255);
        };
        char first[64], second[64], line[300];
        address(first), address(second);
        std::snprintf(line, sizeof line, lines[n % std::size(lines)], first, second);
        std::string out;
        rewriter.rewrite(line, out, removed);
        QVERIFY2(removed.empty(), line);
        const std::set<quint32> in = AddressesIn(line), after = AddressesIn(out);
        QVERIFY2(!in.empty(), line);
        for (const quint32 a : in)
            QVERIFY2(after.contains(a) == whole, qPrintable(QString("%1 -> %2").arg(line, QString::fromStdString(out))));
    }
}

QTEST_GUILESS_MAIN(TestRewriting)
#include "test_rewriting.moc"
