// The DNS64 answers the command line and the windows read, crafted, and the prefixes in records.
#include "conversion/address_text.h"
#include "lists/dns64.h"

#include <QTest>

using namespace octavane;
using namespace octavane::dns;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint16_t kId = 0x1234;

Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The header, then our question at offset 12, then the records.
Bytes Message(std::uint16_t flags, std::uint8_t answers, const Bytes &records, std::uint16_t id = kId)
{
    Bytes m = Ipv4OnlyQuery(id);
    m[2] = std::uint8_t(flags >> 8), m[3] = std::uint8_t(flags), m[7] = answers;
    return m + records;
}

// A record of class IN: its owner's bytes, type, a TTL and the data.
Bytes Record(const Bytes &owner, std::uint8_t type, const Bytes &data)
{
    return owner + Bytes{0, type, 0, 1, 0, 0, 1, 0, 0, std::uint8_t(data.size())} + data;
}

Bytes Aaaa(const char *text)
{
    Ipv6Bytes b{};
    ReadIPv6(text, b);
    return Record({0xC0, 12}, 28, Bytes(b.begin(), b.end())); // its owner points to the question's name
}

} // namespace

class TestDns64 : public QObject {
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<Bytes>("message");
        QTest::addColumn<QString>("read"); // the AAAA records kept, or why the answer is refused
        const Bytes a = Aaaa("64:ff9b::c000:aa"), b = Aaaa("64:ff9b::c000:ab");
        const Bytes upperCase = {8, 'I', 'P', 'V', '4', 'O', 'N', 'L', 'Y', 0xC0, 21}; // then a pointer to "arpa"
        QTest::newRow("two records, owners as pointers") << Message(0x8180, 2, a + b) << "2 records";
        QTest::newRow("owner in upper case, pointer to a suffix") << Message(0x8180, 1, Record(upperCase, 28, Bytes(16))) << "1 records";
        QTest::newRow("A record and another name passed over")
            << Message(0x8180, 3, Record({0xC0, 12}, 1, {192, 0, 0, 170}) + Record({1, 'x', 0xC0, 12}, 28, Bytes(16)) + a) << "1 records";
        QTest::newRow("pointer to itself") << Message(0x8180, 1, Record({0xC0, 31}, 28, Bytes(16))) << "has a malformed record 1";
        QTest::newRow("pointer forwards") << Message(0x8180, 1, Record({0xC0, 40}, 28, Bytes(16))) << "has a malformed record 1";
        QTest::newRow("reserved label type") << Message(0x8180, 1, Record({0x41}, 28, Bytes(16))) << "has a malformed record 1";
        QTest::newRow("record past the end") << Message(0x8180, 2, a + Bytes(b.begin(), b.end() - 3)) << "has a record 2 that runs past its end";
        QTest::newRow("AAAA of four bytes") << Message(0x8180, 1, Record({0xC0, 12}, 28, {1, 2, 3, 4})) << "has an AAAA record of 4 bytes";
        QTest::newRow("CNAME refused") << Message(0x8180, 2, Record({0xC0, 12}, 5, {1, 'x', 0}) + a) << "holds a CNAME: only ipv4only.arpa itself is trusted";
        QTest::newRow("DNAME refused") << Message(0x8180, 1, Record({0xC0, 12}, 39, {1, 'x', 0})) << "holds a DNAME: only ipv4only.arpa itself is trusted";
        QTest::newRow("truncated, records cut") << Message(0x8380, 2, a) << "truncated";
        QTest::newRow("NXDOMAIN") << Message(0x8183, 0, {}) << "NXDOMAIN";
        QTest::newRow("another id") << Message(0x8180, 1, a, 0x4321) << "is not to our query";
        QTest::newRow("header cut") << Bytes{0x12, 0x34, 0x81} << "is shorter than a DNS header";
    }
    void answers()
    {
        QFETCH(Bytes, message);
        const Answer answer = ReadAnswer(message, kId);
        const QString read = !answer.usable  ? QString::fromStdString(answer.problem)
                             : answer.truncated ? QStringLiteral("truncated")
                             : answer.rcode     ? QString::fromStdString(RcodeName(answer.rcode))
                                                : QStringLiteral("%1 records").arg(answer.aaaa.size());
        QTEST(read, "read");
    }
    void prefixes_data()
    {
        QTest::addColumn<QString>("records"); // separated by blanks
        QTest::addColumn<QString>("read");    // the prefixes found, and how many records were ignored
        QTest::newRow("each length, 170 and 171") << "2001:db8:c000:aa:: 2001:db8:1c0:0:aa:: 2001:db8:100:c000:0:aa00:: "
            "2001:db8:100:2c0:0:aa:: 2001:db8:122:344:c0:0:aa00:0 2001:db8:64::c000:ab" << "2001:db8::/32 2001:db8:100::/40 "
            "2001:db8:100::/48 2001:db8:100:200::/56 2001:db8:122:344::/64 2001:db8:64::/96; 0 ignored";
        QTest::newRow("the same prefix twice counts once") << "64:ff9b::c000:aa 64:ff9b::c000:ab" << "64:ff9b::/96; 0 ignored";
        QTest::newRow("forged: neither address at a position") << "2001:db8::c0:0:aa 64:ff9b::c000:aa" << "64:ff9b::/96; 1 ignored";
        QTest::newRow("bits 64 to 71 not zero") << "2001:db8:122:344:ffc0:0:aa00:0" << "; 1 ignored";
        QTest::newRow("two places: the other record decides") << "2001:db8:c000:aa::c000:aa 2001:db8:c000:ab::c000:aa"
                                                              << "2001:db8::/32; 0 ignored";
        QTest::newRow("two places, nothing decides: the longest") << "2001:db8:c000:aa::c000:aa" << "2001:db8:c000:aa::/96; 0 ignored";
    }
    void prefixes()
    {
        QFETCH(QString, records);
        std::vector<Ipv6Bytes> bytes;
        for (const QString &record : records.split(' '))
            QVERIFY(ReadIPv6(record.toStdString(), bytes.emplace_back()));
        QStringList found;
        const PrefixReading reading = ReadNat64Prefixes(bytes);
        for (const FoundPrefix &f : reading.found)
            found << f.prefix.text();
        QTEST(found.join(' ') + QStringLiteral("; %1 ignored").arg(reading.ignored.size()), "read");
    }
};

QTEST_GUILESS_MAIN(TestDns64)
#include "test_dns64.moc"
