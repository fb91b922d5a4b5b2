// Anonymising cuts every address, the IPv4 inside IPv6 included, in its spelling;
// Crypto-PAn reproduces the published sample of its authors and the IPv6 extension's
// vectors.
#include "conversion/cryptopan.h"

#include <QTest>

using namespace octavane;

namespace {

DecodeSettings Settings()
{
    DecodeSettings settings;
    QString unused;
    settings.nat64.push_back(*ParseNat64Prefix(u"2001:db8:64::/48", unused));
    std::string reason;
    settings.sixRd = ParseSixRdDomain("2001:db8::/32,192.0.2.0/24", reason);
    return settings;
}

CryptoPan::Key KeyOf(std::initializer_list<int> bytes)
{
    CryptoPan::Key key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

// The key of the authors' sample, and the IPv6 extension's key of text.
const CryptoPan::Key kSampleKey = KeyOf({21, 34, 23, 141, 51, 164, 207, 128, 19, 10, 91, 22, 73, 144, 125, 16, 216,
                                         152, 143, 131, 121, 121, 101, 39, 98, 87, 76, 45, 42, 132, 34, 2});
const char kTextKey[] = "32-char-str-for-AES-key-and-pad.";

// The sample trace's addresses and their pseudonyms, each pair once.
const char *const kSample[] = {
    "128.11.68.132 135.242.180.132", "129.118.74.4 134.136.186.123", "130.132.252.244 133.68.164.234",
    "141.223.7.43 141.167.8.160", "141.233.145.108 141.129.237.235", "152.163.225.39 151.140.114.167",
    "156.29.3.236 147.225.12.42", "165.247.96.84 162.9.99.234", "166.107.77.190 160.132.178.185",
    "192.102.249.13 252.138.62.131", "192.215.32.125 252.43.47.189", "192.233.80.103 252.25.108.8",
    "192.41.57.43 252.222.221.184", "193.150.244.223 253.169.52.216", "195.205.63.100 255.186.223.5",
    "198.200.171.101 249.199.68.213", "198.26.132.101 249.36.123.202", "198.36.213.5 249.7.21.132",
    "198.51.77.238 249.18.186.254", "199.217.79.101 248.38.184.213", "202.49.198.20 245.206.7.234",
    "203.12.160.252 244.248.163.4", "204.184.162.189 243.192.77.90", "204.202.136.230 243.178.4.198",
    "204.29.20.4 243.33.20.123", "205.178.38.67 242.108.198.51", "205.188.147.153 242.96.16.101",
    "205.188.248.25 242.96.88.27", "205.245.121.43 242.21.121.163", "207.105.49.5 241.118.205.138",
    "207.135.65.238 241.202.129.222", "207.155.9.214 241.220.250.22", "207.188.7.45 241.255.249.220",
    "207.25.71.27 241.33.119.156", "207.33.151.131 241.1.233.131", "208.147.89.59 227.237.98.191",
    "208.234.120.210 227.154.67.17", "208.28.185.184 227.39.94.90", "208.52.56.122 227.8.63.165",
    "209.12.231.7 226.243.167.8", "209.238.72.3 226.6.119.243", "209.246.74.109 226.22.124.76",
    "209.68.60.238 226.184.220.233", "209.85.249.6 226.170.70.6", "212.120.124.31 228.135.163.231",
    "212.146.8.236 228.19.4.234", "212.186.227.154 228.59.98.98", "212.204.172.118 228.71.195.169",
    "212.206.130.201 228.69.242.193", "216.148.237.145 235.84.194.111", "216.157.30.252 235.89.31.26",
    "216.184.159.48 235.96.225.78", "216.227.10.221 235.28.253.36", "216.254.18.172 235.7.16.162",
    "216.32.132.250 235.192.139.38", "216.35.217.178 235.195.157.81", "24.0.250.221 100.15.198.226",
    "24.13.62.231 100.2.192.247", "24.14.213.138 100.1.42.141", "24.5.0.80 100.9.15.210",
    "24.7.198.88 100.10.6.25", "24.94.26.44 100.88.228.35", "38.15.67.68 64.3.66.187",
    "4.3.88.225 124.60.155.63", "63.14.55.111 95.9.215.7", "63.195.241.44 95.179.238.44",
    "63.97.7.140 95.97.9.123", "64.14.118.196 0.255.183.58", "64.34.154.117 0.221.154.117",
    "64.39.15.238 0.219.7.41", "10.185.25.118 117.161.29.118",
    // The same key over 128 bits, as the IPv6 extension takes it.
    "::1 78ff:f001:9fc0:20df:8380:b1f1:704:ed", "::2 78ff:f001:9fc0:20df:8380:b1f1:704:ef",
    "::ffff 78ff:f001:9fc0:20df:8380:b1f1:704:f838", "2001:db8::1 4401:2bc:603f:d91d:27f:ff8e:e6f1:dc1e",
    "2001:db8::2 4401:2bc:603f:d91d:27f:ff8e:e6f1:dc1c"};

} // namespace

class TestAnonymize : public QObject {
    Q_OBJECT
private slots:
    void cut_data();
    void cut();
    void cryptoPan_data();
    void cryptoPan();
    void pseudonymKeepsEmbedding();
};

void TestAnonymize::cut_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char *name, const char *preset, const char *text, const char *expected) {
        QTest::newRow(name) << preset << text << expected;
    };
    row("standard: ipv4", "standard", "192.0.2.33", "192.0.2.0");
    row("standard: nat64", "standard", "64:ff9b::c000:221", "64:ff9b::c000:200");
    row("standard: nat64 under a /48 prefix", "standard", "2001:db8:64:c000:2:2100::", "2001:db8:64:c000:2:0::");
    row("standard: 6rd", "standard", "2001:db8:2100::1", "2001:db8:0::0");
    row("standard: mapped", "standard", "::ffff:192.0.2.33", "::ffff:192.0.2.0");
    row("standard: translated", "standard", "::ffff:0:192.0.2.33", "::ffff:0:192.0.2.0");
    row("standard: compatible", "standard", "::192.0.2.33", "::192.0.2.0");
    row("standard: teredo cuts server and client, clears flags and port", "standard",
        "2001:0:4136:e378:8000:63bf:3fff:fdd2", "2001:0:4136:e300:0:0:3fff:fdff");
    row("standard: 6to4 keeps /56", "standard", "2002:c000:221:1234::1", "2002:c000:200:1200::0");
    row("standard: isatap link-local", "standard", "fe80::5efe:192.0.2.33", "fe80::5efe:192.0.2.0");
    row("standard: isatap under a global /64", "standard", "2a00:1450:4001:81c:200:5efe:c000:221",
        "2a00:1450:4001:800:200:5efe:c000:200");
    row("standard: no embedding", "standard", "2a00:1450:4001:81c::200e", "2a00:1450:4001:800::0");
    row("standard: upper case and full groups stay", "standard", "0064:FF9B:0000:0000:0000:0000:C000:0221",
        "0064:FF9B:0000:0000:0000:0000:C000:0200");
    row("standard: brackets and port", "standard", "[64:FF9B::C000:221]:53", "[64:FF9B::C000:200]:53");
    row("standard: network widened", "standard", "192.0.2.128/25", "192.0.2.0/24");
    row("standard: a wider network stays", "standard", "10.0.0.0/8", "10.0.0.0/8");
    row("standard: nat64 network widened", "standard", "64:ff9b::c000:280/121", "64:ff9b::c000:200/120");
    row("standard: range widened", "standard", "10.0.0.10-10.0.0.20", "10.0.0.0-10.0.0.255");
    row("standard: in-addr.arpa", "standard", "33.2.0.192.IN-ADDR.ARPA.", "0.2.0.192.IN-ADDR.ARPA.");
    row("standard: ip6.arpa", "standard", "1.2.2.0.0.0.0.c.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.b.9.f.f.4.6.0.0.ip6.arpa",
        "0.0.2.0.0.0.0.c.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.b.9.f.f.4.6.0.0.ip6.arpa");
    row("careful: ipv4", "careful", "198.51.100.7", "198.51.96.0");
    row("careful: mapped", "careful", "::ffff:198.51.100.7", "::ffff:198.51.96.0");
    row("careful: 6to4", "careful", "2002:c633:6407::1", "2002:c633:6000::0");
    row("careful: no embedding", "careful", "2a00:1450:4001:81c::200e", "2a00:1450:4001:0::0");
    row("paranoid: ipv4", "paranoid", "192.0.2.33", "192.0.0.0");
    row("paranoid: nat64", "paranoid", "64:ff9b::c000:221", "64:ff9b::c000:0");
    row("paranoid: teredo", "paranoid", "2001:0:4136:e378:8000:63bf:3fff:fdd2", "2001:0:4136:0:0:0:3fff:ffff");
    row("paranoid: no embedding", "paranoid", "2a00:1450:4001:81c::200e", "2a00:1450:4000:0::0");
    row("ipv4=32,ipv6=128 keeps every bit", "ipv4=32,ipv6=128", "2001:0:4136:e378:8000:63bf:3fff:fdd2",
        "2001:0:4136:e378:8000:63bf:3fff:fdd2");
    row("ipv6=0,ipv4=0 keeps only the embedding", "ipv6=0,ipv4=0", "64:ff9b::c000:221", "64:ff9b::0:0");
}

void TestAnonymize::cut()
{
    QFETCH(QString, preset);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    std::string reason, out;
    auto cut = ParseAnonymizePreset(preset.toStdString(), reason);
    QVERIFY(cut);
    QVERIFY(AppendMappedText(text.toStdString(), *cut, Settings(), out));
    QCOMPARE(QString::fromStdString(out), expected);
}

void TestAnonymize::cryptoPan_data()
{
    QTest::addColumn<bool>("textKey");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    for (const char *pair : kSample) {
        const QStringList parts = QString::fromLatin1(pair).split(' ');
        QTest::newRow(pair) << false << parts[0] << parts[1];
    }
    QTest::newRow("extension: 192.0.2.1") << true << "192.0.2.1" << "192.0.125.244";
    QTest::newRow("extension: 2001:db8::1") << true << "2001:db8::1" << "27fe:8bc7:fee:1e:1e1f:f0fe:f0e1:83fd";
}

void TestAnonymize::cryptoPan()
{
    QFETCH(bool, textKey);
    QFETCH(QString, address);
    QFETCH(QString, expected);
    CryptoPan::Key key = kSampleKey;
    if (textKey)
        std::copy(kTextKey, kTextKey + 32, key.begin());
    CryptoPan map(key);
    for (int twice = 0; twice < 2; ++twice) { // the second from the cache
        QString reason;
        Ipv6Bytes bytes;
        if (const auto ipv4 = ReadStrictIPv4(address, reason)) {
            char text[16];
            QCOMPARE(QString::fromLatin1(text, WriteDotted(map.ipv4(*ipv4), text) - text), expected);
        } else {
            QVERIFY(ReadIPv6(address.toStdString(), bytes));
            QCOMPARE(FormatIPv6(map.ipv6(Bits128::Of(bytes)).bytes()), expected);
        }
    }
}

// The IPv4 inside is pseudonymised as IPv4; the embedding's prefix stays.
void TestAnonymize::pseudonymKeepsEmbedding()
{
    CryptoPan map(kSampleKey);
    std::string out;
    QVERIFY(AppendMappedText("64:ff9b::128.11.68.132", map, Settings(), out));
    QVERIFY(AppendMappedText(" ::FFFF:8000:0000/97", map, {}, out += ' ') == false);
    QVERIFY(AppendMappedText("::FFFF:8000:0000/97", map, {}, out));
    QCOMPARE(QString::fromStdString(out), "64:ff9b::135.242.180.132 ::FFFF:8000:0000/97");
}

QTEST_GUILESS_MAIN(TestAnonymize)
#include "test_anonymize.moc"
