// The way back: every kind of embedding decoded (the RFC 6052 section 2.4 examples
// under their prefixes, the RFC 4380 Teredo example), IPv6 networks, a text per reason
// for no IPv4, and the special-purpose class of addresses and networks.
#include "conversion/address_class.h"
#include "conversion/decode.h"

#include <QTest>

using namespace octavane;

namespace {

// "P1 P2 ;6RD": NAT64 prefixes separated by blanks, then the 6rd domain after ';'.
DecodeSettings Settings(const QString &text)
{
    DecodeSettings settings;
    const QStringList parts = text.split(u';');
    for (const QString &prefix : parts[0].split(u' ', Qt::SkipEmptyParts)) {
        QString reason;
        settings.nat64.push_back(*ParseNat64Prefix(prefix, reason));
    }
    if (parts.size() > 1) {
        std::string reason;
        settings.sixRd = ParseSixRdDomain(parts[1].toStdString(), reason);
    }
    return settings;
}

quint32 V4(const char *text)
{
    std::string reason;
    return *ReadStrictIPv4(std::string_view(text), reason);
}

QString Dotted(quint32 address)
{
    char text[16];
    return QString::fromLatin1(text, WriteDotted(address, text) - text);
}

} // namespace

class TestDecode : public QObject {
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
    void noIpv4_data();
    void noIpv4();
    void classes_data();
    void classes();
};

void TestDecode::decodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("ipv4"); // "A.B.C.D" or "A.B.C.D/N"
    QTest::addColumn<QString>("teredo"); // "SERVER PORT"
    const struct { const char *prefix, *nat64; } rfc6052[] = {
        {"2001:db8::/32", "2001:db8:c000:221::"},
        {"2001:db8:100::/40", "2001:db8:1c0:2:21::"},
        {"2001:db8:122::/48", "2001:db8:122:c000:2:2100::"},
        {"2001:db8:122:300::/56", "2001:db8:122:3c0:0:221::"},
        {"2001:db8:122:344::/64", "2001:db8:122:344:c0:2:2100:0"},
        {"2001:db8:122:344::/96", "2001:db8:122:344::192.0.2.33"},
    };
    for (const auto &v : rfc6052)
        QTest::addRow("RFC 6052 under %s", v.prefix) << v.nat64 << v.prefix << "nat64" << "192.0.2.33" << "";
    QTest::newRow("suffix bits are ignored") << "2001:db8:c000:221:0:ffff::1" << "2001:db8::/32" << "nat64"
                                            << "192.0.2.33" << "";
    QTest::newRow("the longest prefix wins") << "2001:db8:122:344::c000:221"
        << "2001:db8::/32 2001:db8:122:344::/96" << "nat64" << "192.0.2.33" << "";
    QTest::newRow("well-known prefix") << "64:ff9b::c000:221" << "" << "nat64" << "192.0.2.33" << "";
    QTest::newRow("local-use /48 under a given prefix") << "64:ff9b:1:c000:2:2100::" << "64:ff9b:1::/48" << "nat64"
                                                        << "192.0.2.33" << "";
    QTest::newRow("ipv4") << "192.0.2.33" << "" << "ipv4" << "192.0.2.33" << "";
    QTest::newRow("in-addr.arpa, any case, final dot") << "33.2.0.192.IN-ADDR.Arpa." << "" << "ptr4" << "192.0.2.33" << "";
    QTest::newRow("6rd") << "2001:db8:2100::1" << ";2001:db8::/32,192.0.2.0/24" << "6rd" << "192.0.2.33" << "";
    QTest::newRow("6rd, an IPv4 bit in the next byte") << "2001:db9:2100::" << ";2001:db8::/31,192.0.2.0/23"
                                                       << "6rd" << "192.0.3.33" << "";
    QTest::newRow("mapped, blanks and tabs around") << " \t::ffff:10.1.2.3 " << "" << "mapped" << "10.1.2.3" << "";
    QTest::newRow("mapped in brackets with a port, upper case") << "[::FFFF:A01:203]:65535" << "" << "mapped"
                                                                 << "10.1.2.3" << "";
    QTest::newRow("translated") << "::ffff:0:10.1.2.3" << "" << "translated" << "10.1.2.3" << "";
    QTest::newRow("compatible") << "0:0:0:0:0:0:0:2" << "" << "compatible" << "0.0.0.2" << "";
    QTest::newRow("RFC 4380 Teredo example") << "2001:0000:4136:e378:8000:63bf:3fff:fdd2" << "" << "teredo"
                                            << "192.0.2.45" << "65.54.227.120 40000";
    QTest::newRow("6to4") << "[2002:c000:221::1]" << "" << "6to4" << "192.0.2.33" << "";
    QTest::newRow("isatap, link-local") << "fe80::5efe:192.0.2.33" << "" << "isatap" << "192.0.2.33" << "";
    QTest::newRow("isatap, universal") << "2001:db8::200:5efe:c000:221" << "" << "isatap" << "192.0.2.33" << "";
    QTest::newRow("ip6.arpa prints the address's kind")
        << "1.2.2.0.0.0.0.c.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.B.9.F.F.4.6.0.0.ip6.arpa" << "" << "nat64" << "192.0.2.33" << "";
    QTest::newRow("IPv4 network") << "192.0.2.0/24" << "" << "ipv4" << "192.0.2.0/24" << "";
    QTest::newRow("NAT64 network") << "64:ff9b::c000:200/120" << "" << "nat64" << "192.0.2.0/24" << "";
    QTest::newRow("NAT64 network over bits 64 to 71") << "2001:db8:1c0:2:80::/73" << "2001:db8:100::/40"
                                                     << "nat64" << "192.0.2.128/25" << "";
    QTest::newRow("Teredo network") << "2001:0:4136:e378:8000:63bf:3fff:fd00/120" << "" << "teredo" << "192.0.2.0/24"
                                    << "65.54.227.120 40000";
    QTest::newRow("6to4 network") << "2002:c000:200::/40" << "" << "6to4" << "192.0.2.0/24" << "";
    QTest::newRow("the compatible block") << "::/96" << "" << "compatible" << "0.0.0.0/0" << "";
}

void TestDecode::decodes()
{
    QFETCH(QString, text);
    QFETCH(QString, settings);
    QFETCH(QString, kind);
    QFETCH(QString, ipv4);
    QFETCH(QString, teredo);
    const DecodeSettings s = Settings(settings);
    const Decoded d = Decode(text.toStdString(), s);
    QVERIFY2(d.ok(), NoIpv4Reason(text.toStdString(), d).c_str());
    QCOMPARE(QString::fromLatin1(KindName(d.kind)), kind);
    const QStringList network = ipv4.split(u'/');
    QCOMPARE(d.ipv4, V4(qPrintable(network[0])));
    QCOMPARE(d.length, network.size() > 1 ? network[1].toInt() : -1);
    QCOMPARE(teredo.isEmpty() ? QString() : QStringLiteral("%1 %2").arg(Dotted(d.server)).arg(d.port),
             teredo);
}

void TestDecode::noIpv4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unspecified") << "::" << "" << "no IPv4 address inside '::': it is the unspecified address";
    QTest::newRow("loopback") << "0::1" << "" << "no IPv4 address inside '::1': it is the loopback address";
    QTest::newRow("loopback as a /128") << "::1/128" << "" << "no IPv4 address inside '::1': it is the loopback address";
    QTest::newRow("documentation") << "2001:DB8::1" << "" << "no IPv4 address inside '2001:db8::1': it is a documentation address";
    QTest::newRow("no known embedding") << "2001:db9::" << "" << "no IPv4 address inside '2001:db9::': it is under no known embedding";
    QTest::newRow("link-local without ISATAP") << "fe80::1" << "" << "no IPv4 address inside 'fe80::1': it is a link-local address";
    QTest::newRow("reverse name of no embedding")
        << "1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa" << ""
        << "no IPv4 address inside '2001:db8::1': it is a documentation address";
    QTest::newRow("bits 64 to 71 under a /64") << "2001:db8:122:344:ff00:2:2100:0" << "2001:db8:122:344::/64"
        << "no IPv4 address inside '2001:db8:122:344:ff00:2:2100:0': bits 64 to 71 are not zero under its /64 NAT64 prefix (RFC 6052)";
    QTest::newRow("local-use /48 without a given prefix") << "64:ff9b:1:c000:2:2100::" << "" << "no IPv4 address inside "
        "'64:ff9b:1:c000:2:2100::': it is under the local-use 64:ff9b:1::/48, whose NAT64 prefixes have any length (RFC 8215): "
        "name yours with --nat64-prefix";
    QTest::newRow("zone index") << "fe80::1%eth0" << "" << "a zone index ('%eth0') names a link, not an address";
    QTest::newRow("port 0") << "[2001:db8::1]:0" << "" << "not a port from 1 to 65535: '0'";
    QTest::newRow("a percent sign in the port is no zone") << "[2001:db8::1]:%0" << "" << "not a port from 1 to 65535: '%0'";
    QTest::newRow("port 65536") << "[::ffff:1.2.3.4]:65536" << "" << "not a port from 1 to 65535: '65536'";
    QTest::newRow("port without brackets' colon") << "[::ffff:1.2.3.4]443" << "" << "not an address and port: expected [IPv6]:PORT";
    QTest::newRow("IPv4 in brackets") << "[1.2.3.4]" << "" << "not an IPv6 address";
    QTest::newRow("three groups") << "1:2:3" << "" << "not an IPv6 address";
    QTest::newRow("leading zero in a dotted tail") << "::ffff:1.2.3.04" << "" << "not an IPv6 address";
    QTest::newRow("leading zero") << "010.1.1.1" << "" << "leading zero in '010'";
    QTest::newRow("words") << "hello" << "" << "not an IPv6 address, an IPv4 address or a reverse name";
    QTest::newRow("a bracket never closed") << "[64:ff9b::c000:221" << "" << "not an IPv6 address";
    QTest::newRow("in-addr.arpa name with a leading zero") << "033.2.0.192.in-addr.arpa." << ""
        << "an in-addr.arpa name of an address has four numbers 0 to 255: leading zero in '033'";
    QTest::newRow("in-addr.arpa zone") << "2.0.192.in-addr.arpa" << "" << "an in-addr.arpa name of an address has four numbers";
    QTest::newRow("ip6.arpa zone") << "4.6.0.0.ip6.arpa." << "" << "an ip6.arpa name of an address has 32 nibbles";
    QTest::newRow("length beyond 128") << "64:ff9b::/129" << "" << "the length must be a number from 0 to 128 without leading zeros: '129'";
    QTest::newRow("length off the IPv4 bits") << "64:ff9b::/64" << ""
        << "the length /64 does not fall on the IPv4 bits of a nat64 address (/96 to /128)";
    QTest::newRow("length on bits 64 to 71") << "2001:db8:1c0:2::/68" << "2001:db8:100::/40"
        << "the length /68 does not fall on the IPv4 bits of a nat64 address (/40 to /80)";
    QTest::newRow("IPv6 host bits") << "64:ff9b::c000:201/120" << ""
        << "host bits set in 64:ff9b::c000:201/120; the network is 64:ff9b::c000:200/120";
    QTest::newRow("IPv4 host bits") << "192.0.2.1/24" << "" << "host bits set in 192.0.2.1/24; the network is 192.0.2.0/24";
}

void TestDecode::noIpv4()
{
    QFETCH(QString, text);
    QFETCH(QString, settings);
    QFETCH(QString, reason);
    const DecodeSettings s = Settings(settings);
    const Decoded d = Decode(text.toStdString(), s);
    QVERIFY(!d.ok());
    QCOMPARE(QString::fromStdString(NoIpv4Reason(text.toStdString(), d)), reason);
}

void TestDecode::classes_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("expected"); // empty: not in one block
    const char *edges[][3] = {
        {"0.0.0.0", "0.255.255.255", "this-network"}, {"10.0.0.0", "10.255.255.255", "private"},
        {"172.16.0.0", "172.31.255.255", "private"},   {"172.32.0.0", "172.32.0.0", "global"},
        {"192.168.0.0", "192.168.255.255", "private"}, {"100.64.0.0", "100.127.255.255", "shared"},
        {"100.128.0.0", "100.128.0.0", "global"},      {"127.0.0.1", "127.0.0.1", "loopback"},
        {"169.254.0.0", "169.254.255.255", "link-local"}, {"192.0.0.8", "192.0.0.8", "protocol"},
        {"192.0.2.0", "192.0.2.255", "documentation"}, {"198.51.100.7", "198.51.100.7", "documentation"},
        {"203.0.113.0", "203.0.113.255", "documentation"}, {"192.31.196.1", "192.31.196.1", "as112"},
        {"192.175.48.1", "192.175.48.1", "as112"},     {"192.52.193.1", "192.52.193.1", "amt"},
        {"192.88.99.1", "192.88.99.1", "6to4-relay"},  {"198.18.0.0", "198.19.255.255", "benchmarking"},
        {"198.20.0.0", "198.20.0.0", "global"},        {"224.0.0.0", "239.255.255.255", "multicast"},
        {"240.0.0.0", "255.255.255.254", "reserved"},  {"255.255.255.255", "255.255.255.255", "broadcast"},
        {"8.0.0.0", "8.255.255.255", "global"},        {"240.0.0.0", "255.255.255.255", ""},
        {"0.0.0.0", "255.255.255.255", ""},             {"192.0.0.0", "192.0.3.255", ""},
        {"11.0.0.0", "12.255.255.255", "global"},      {"9.0.0.0", "10.0.0.0", ""},
    };
    for (const auto &e : edges)
        QTest::addRow("%s to %s", e[0], e[1]) << e[0] << e[1] << e[2];
}

void TestDecode::classes()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, expected);
    const auto range = ClassOfRange(V4(qPrintable(first)), V4(qPrintable(last)));
    QCOMPARE(range ? QString::fromLatin1(ClassName(*range)) : QString(), expected);
    if (range) // each end has the range's class
        QCOMPARE(ClassOf(V4(qPrintable(last))), *range);
}

QTEST_GUILESS_MAIN(TestDecode)
#include "test_decode.moc"
