// The DNS64 answer as the command line and the windows read it: crafted messages, the
// prefixes read back from records, and the resolver addresses a user may give.
#include "conversion/address_text.h"
#include "lists/dns_client.h"

#include <QTest>

using namespace octavane;
using namespace octavane::dns;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint16_t kId = 0x1234;

// The header, then our question at offset 12, then whatever `rest` says.
Bytes Message(std::uint16_t flags, std::uint16_t answers, const Bytes &rest, std::uint16_t id = kId)
{
    Bytes m = Ipv4OnlyQuery(id);
    m[2] = std::uint8_t(flags >> 8), m[3] = std::uint8_t(flags), m[7] = std::uint8_t(answers);
    m.insert(m.end(), rest.begin(), rest.end());
    return m;
}

// A record: its owner's bytes, type, class IN, a TTL and the data.
Bytes Record(Bytes owner, std::uint16_t type, const Bytes &data)
{
    owner.insert(owner.end(), {std::uint8_t(type >> 8), std::uint8_t(type), 0, 1, 0, 0, 1, 0,
                               std::uint8_t(data.size() >> 8), std::uint8_t(data.size())});
    owner.insert(owner.end(), data.begin(), data.end());
    return owner;
}

Bytes Aaaa(const char *text)
{
    Ipv6Bytes b{};
    ReadIPv6(text, b);
    return Bytes(b.begin(), b.end());
}

Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bytes kToQuestion = {0xC0, 12}; // a pointer to the question's name
const Bytes kUpperCase = {8, 'I', 'P', 'V', '4', 'O', 'N', 'L', 'Y', 0xC0, 21};

} // namespace

class TestDns64 : public QObject {
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<Bytes>("message");
        QTest::addColumn<int>("records"); // -1: unusable
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<int>("rcode");
        const Bytes a = Record(kToQuestion, 28, Aaaa("64:ff9b::c000:aa"));
        const Bytes b = Record(kToQuestion, 28, Aaaa("64:ff9b::c000:ab"));
        QTest::newRow("two records, owners as pointers") << Message(0x8180, 2, a + b) << 2 << "" << false << 0;
        QTest::newRow("owner in upper case, pointer to a suffix") << Message(0x8180, 1, Record(kUpperCase, 28, Aaaa("::1"))) << 1 << "" << false << 0;
        QTest::newRow("A record and another name passed over")
            << Message(0x8180, 3, Record(kToQuestion, 1, {192, 0, 0, 170}) + Record({1, 'x', 0xC0, 12}, 28, Aaaa("::1")) + a)
            << 1 << "" << false << 0;
        QTest::newRow("pointer to itself") << Message(0x8180, 1, Record({0xC0, 31}, 28, Aaaa("::1"))) << -1 << "malformed record 1" << false << 0;
        QTest::newRow("pointer forwards") << Message(0x8180, 1, Record({0xC0, 40}, 28, Aaaa("::1"))) << -1 << "malformed record 1" << false << 0;
        QTest::newRow("reserved label type") << Message(0x8180, 1, Record({0x41}, 28, Aaaa("::1"))) << -1 << "malformed record 1" << false << 0;
        QTest::newRow("record past the end") << Message(0x8180, 2, a + Bytes(b.begin(), b.end() - 3)) << -1 << "record 2 that runs past" << false << 0;
        QTest::newRow("AAAA of four bytes") << Message(0x8180, 1, Record(kToQuestion, 28, {1, 2, 3, 4})) << -1 << "AAAA record of 4 bytes" << false << 0;
        QTest::newRow("CNAME refused") << Message(0x8180, 2, Record(kToQuestion, 5, {1, 'x', 0}) + a) << -1 << "holds a CNAME" << false << 0;
        QTest::newRow("DNAME refused") << Message(0x8180, 1, Record(kToQuestion, 39, {1, 'x', 0})) << -1 << "holds a DNAME" << false << 0;
        QTest::newRow("truncated, records cut") << Message(0x8380, 2, a) << 0 << "" << true << 0;
        QTest::newRow("NXDOMAIN") << Message(0x8183, 0, {}) << 0 << "" << false << 3;
        QTest::newRow("another id") << Message(0x8180, 1, a, 0x4321) << -1 << "not to our query" << false << 0;
        QTest::newRow("a query, not an answer") << Message(0x0100, 1, a) << -1 << "not to our query" << false << 0;
        QTest::newRow("header cut") << Bytes{0x12, 0x34, 0x81} << -1 << "shorter than a DNS header" << false << 0;
    }
    void answers()
    {
        QFETCH(Bytes, message);
        QFETCH(int, records);
        QFETCH(QString, problem);
        const Answer answer = ReadAnswer(message, kId);
        QCOMPARE(answer.usable ? int(answer.aaaa.size()) : -1, records);
        QVERIFY2(QString::fromStdString(answer.problem).contains(problem), answer.problem.c_str());
        QTEST(answer.truncated, "truncated");
        QTEST(answer.rcode, "rcode");
    }

    void prefixes_data()
    {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("prefixes");
        QTest::addColumn<int>("ignored");
        QTest::newRow("each length, 170 and 171") << QStringList{"2001:db8:c000:aa::", "2001:db8:1c0:0:aa::", "2001:db8:100:c000:0:aa00::",
                                                                  "2001:db8:100:2c0:0:aa::", "2001:db8:122:344:c0:0:aa00:0", "2001:db8:64::c000:ab"}
                                                  << QStringList{"2001:db8::/32", "2001:db8:100::/40", "2001:db8:100::/48",
                                                                 "2001:db8:100:200::/56", "2001:db8:122:344::/64", "2001:db8:64::/96"} << 0;
        QTest::newRow("the same prefix twice counts once") << QStringList{"64:ff9b::c000:aa", "64:ff9b::c000:ab"} << QStringList{"64:ff9b::/96"} << 0;
        QTest::newRow("forged: neither address at a position") << QStringList{"2001:db8::c0:0:aa", "64:ff9b::c000:aa"}
                                                               << QStringList{"64:ff9b::/96"} << 1;
        QTest::newRow("bits 64 to 71 not zero") << QStringList{"2001:db8:122:344:ffc0:0:aa00:0"} << QStringList{} << 1;
        QTest::newRow("two places: the other record decides")
            << QStringList{"2001:db8:c000:aa::c000:aa", "2001:db8:c000:ab::c000:aa"} << QStringList{"2001:db8::/32"} << 0;
        QTest::newRow("two places, nothing decides: the longest") << QStringList{"2001:db8:c000:aa::c000:aa"}
                                                                  << QStringList{"2001:db8:c000:aa::/96"} << 0;
    }
    void prefixes()
    {
        QFETCH(QStringList, records);
        std::vector<Ipv6Bytes> bytes(std::size_t(records.size()));
        for (qsizetype i = 0; i < records.size(); ++i)
            QVERIFY(ReadIPv6(records[i].toStdString(), bytes[std::size_t(i)]));
        const PrefixReading reading = ReadNat64Prefixes(bytes);
        QStringList found;
        for (const FoundPrefix &f : reading.found)
            found << f.prefix.text();
        QTEST(found, "prefixes");
        QTEST(int(reading.ignored.size()), "ignored");
    }

    void servers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("server"); // or the reason
        QTest::newRow("IPv4") << "127.0.0.1" << "127.0.0.1:53";
        QTest::newRow("IPv4 and port") << "192.0.2.53:5353" << "192.0.2.53:5353";
        QTest::newRow("IPv6 in brackets") << "[2001:DB8::53]" << "[2001:db8::53]:53";
        QTest::newRow("IPv6 and port") << "[::1]:5353" << "[::1]:5353";
        QTest::newRow("IPv6 without brackets") << "::1" << "write an IPv6 server in brackets";
        QTest::newRow("bracket not closed") << "[::1" << "never closed";
        QTest::newRow("after the bracket") << "[::1]53" << "only ':PORT'";
        QTest::newRow("empty port") << "127.0.0.1:" << "port is missing";
        QTest::newRow("port 0") << "127.0.0.1:0" << "from 1 to 65535";
        QTest::newRow("port 65536") << "[::1]:65536" << "from 1 to 65535";
        QTest::newRow("leading zero") << "127.0.0.01" << "leading zero";
        QTest::newRow("a name") << "localhost" << "";
    }
    void servers()
    {
        QFETCH(QString, text);
        QFETCH(QString, server);
        std::string reason;
        const auto parsed = ParseServer(text.toStdString(), reason);
        QVERIFY2(parsed ? QString::fromStdString(parsed->text()) == server : QString::fromStdString(reason).contains(server),
                 reason.c_str());
    }
};

QTEST_GUILESS_MAIN(TestDns64)
#include "test_dns64.moc"
