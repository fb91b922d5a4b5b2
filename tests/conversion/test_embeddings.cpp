// The IPv6 embeddings of an IPv4 address, against published vectors: RFC 6052 §2.4,
// the well-known NAT64 prefix, 6to4 (RFC 3056), IPv4-mapped (RFC 4291) and RFC 5952
// text; the strict reader's and the prefix's refusals; the forms of networks.
#include "conversion/decode.h"
#include "conversion/embeddings.h"
#include "conversion/network_forms.h"

#include <QTest>

using namespace octavane;

Q_DECLARE_METATYPE(octavane::Embedding)

class TestEmbeddings : public QObject {
    Q_OBJECT
private slots:
    void vectors_data();
    void vectors();
    void rfc5952Text_data();
    void rfc5952Text();
    void strictReaderRefuses_data();
    void strictReaderRefuses();
    void prefixRefusals_data();
    void prefixRefusals();
    void networkForms_data();
    void networkForms();
    void networkTable();
};

void TestEmbeddings::vectors_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<Embedding>("embedding");
    QTest::addColumn<QString>("expected");
    const QString a = "192.0.2.33";
    const struct { const char *prefix, *nat64; } rfc6052[] = {
        {"2001:db8::/32", "2001:db8:c000:221::"},
        {"2001:db8:100::/40", "2001:db8:1c0:2:21::"},
        {"2001:db8:122::/48", "2001:db8:122:c000:2:2100::"},
        {"2001:db8:122:300::/56", "2001:db8:122:3c0:0:221::"},
        {"2001:db8:122:344::/64", "2001:db8:122:344:c0:2:2100:0"},
        {"2001:db8:122:344::/96", "2001:db8:122:344::192.0.2.33"},
        {"64:ff9b::/96", "64:ff9b::192.0.2.33"},
        {"0064:FF9B:0000::0.0.0.0/96", "64:ff9b::192.0.2.33"},
    };
    for (const auto &v : rfc6052)
        QTest::addRow("NAT64 %s", v.prefix) << a << v.prefix << Embedding::Nat64 << v.nat64;
    const QString wk = "64:ff9b::/96";
    QTest::newRow("mapped") << a << wk << Embedding::Mapped << "::ffff:192.0.2.33";
    QTest::newRow("mapped, hex") << a << wk << Embedding::MappedHex << "::ffff:c000:221";
    QTest::newRow("6to4") << a << wk << Embedding::SixToFour << "2002:c000:221::/48";
    QTest::newRow("6to4 of 10.0.0.1") << "10.0.0.1" << wk << Embedding::SixToFour << "2002:a00:1::/48";
    QTest::newRow("RFC 5952 compatible") << a << wk << Embedding::Rfc5952 << "::c000:221";
    QTest::newRow("RFC 5952 of 0.0.0.1") << "0.0.0.1" << wk << Embedding::Rfc5952 << "::1";
    QTest::newRow("RFC 5952 of 0.0.0.0") << "0.0.0.0" << wk << Embedding::Rfc5952 << "::";
    QTest::newRow("in-addr.arpa") << a << wk << Embedding::Ptr4 << "33.2.0.192.in-addr.arpa";
    QTest::newRow("ip6.arpa of the well-known prefix") << a << wk << Embedding::Ptr6
        << "1.2.2.0.0.0.0.c.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.b.9.f.f.4.6.0.0.ip6.arpa";
    QTest::newRow("ip6.arpa under a /32") << a << "2001:db8::/32" << Embedding::Ptr6
        << "0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1.2.2.0.0.0.0.c.8.b.d.0.1.0.0.2.ip6.arpa";
}

void TestEmbeddings::vectors()
{
    QFETCH(QString, address);
    QFETCH(QString, prefix);
    QFETCH(Embedding, embedding);
    QFETCH(QString, expected);
    QString reason;
    const auto v4 = ReadStrictIPv4(address, reason);
    QVERIFY2(v4, qPrintable(reason));
    const auto nat64 = ParseNat64Prefix(prefix, reason);
    QVERIFY2(nat64, qPrintable(reason));
    QCOMPARE(Embed(embedding, *v4, *nat64), expected);
}

void TestEmbeddings::rfc5952Text_data()
{
    QTest::addColumn<QString>("prefix"); // parsed as a /96 prefix, then written back
    QTest::addColumn<QString>("text");
    QTest::newRow("one zero group stays") << "2001:db8:0:1:1:1::/96" << "2001:db8:0:1:1:1::/96";
    QTest::newRow("longest run") << "2001:0:0:1:0:0:0:0/96" << "2001:0:0:1::/96";
    QTest::newRow("first of equal runs") << "2001:0:0:1:1:1::/96" << "2001::1:1:1:0:0/96";
    QTest::newRow("lower case, no leading zeros") << "2001:0DB8:00AB::/96" << "2001:db8:ab::/96";
}

void TestEmbeddings::rfc5952Text()
{
    QFETCH(QString, prefix);
    QFETCH(QString, text);
    QString reason;
    const auto parsed = ParseNat64Prefix(prefix, reason);
    QVERIFY2(parsed, qPrintable(reason));
    QCOMPARE(parsed->text(), text);
}

void TestEmbeddings::strictReaderRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("300") << "300.1.1.1" << "300 is more than 255";
    QTest::newRow("three numbers") << "1.2.3" << "expected four numbers separated by dots";
    QTest::newRow("five numbers") << "1.2.3.4.5" << "expected four numbers separated by dots";
    QTest::newRow("empty") << "" << "expected four numbers separated by dots";
    QTest::newRow("missing number") << "1..2.3" << "a number is missing";
    QTest::newRow("letters") << "1.2.3.abc" << "not a number: 'abc'";
    QTest::newRow("blank") << " 1.2.3.4" << "not a number: ' 1'";
    QTest::newRow("sign") << "+1.2.3.4" << "not a number: '+1'";
    QTest::newRow("four digits") << "0001.2.3.4" << "'0001' has more than three digits";
    QTest::newRow("leading zero") << "1.2.010.4" << "leading zero in '010'";
    QTest::newRow("double zero") << "00.2.3.4" << "leading zero in '00'";
}

void TestEmbeddings::strictReaderRefuses()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QString said;
    QVERIFY(!ReadStrictIPv4(text, said));
    QCOMPARE(said, reason);
}

void TestEmbeddings::prefixRefusals_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no length") << "64:ff9b::" << "the prefix length is missing (for example 64:ff9b::/96)";
    QTest::newRow("length 33") << "2001:db8::/33" << "the prefix length must be 32, 40, 48, 56, 64 or 96";
    QTest::newRow("bits beyond the length") << "2001:db8::1/32" << "bits beyond the prefix length must be zero";
    QTest::newRow("bits 64 to 71") << "2001:db8:0:0:ff00::/96" << "bits 64 to 71 must be zero";
    QTest::newRow("not IPv6") << "64:ff9g::/96" << "not an IPv6 address: '64:ff9g::'";
    QTest::newRow("two gaps") << "1::2::3/96" << "not an IPv6 address: '1::2::3'";
    QTest::newRow("nine groups") << "1:2:3:4:5:6:7:8:9/96" << "not an IPv6 address: '1:2:3:4:5:6:7:8:9'";
    for (const char *length : {"+96", " 96", "96 ", "", "096", "0"})
        QTest::addRow("length '%s'", length) << QStringLiteral("64:ff9b::/%1").arg(length)
                                             << "the prefix length must be 32, 40, 48, 56, 64 or 96";
}

void TestEmbeddings::prefixRefusals()
{
    QFETCH(QString, prefix);
    QFETCH(QString, reason);
    QString said;
    QVERIFY(!ParseNat64Prefix(prefix, said));
    QCOMPARE(said, reason);
}

void TestEmbeddings::networkForms_data()
{
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("nat64Length"); // the length of the network's NAT64 form
    const struct { const char *prefix; int lengths[5]; } prefixes[] = {
        {"2001:db8::/32", {32, 40, 56, 57, 64}},   {"2001:db8:100::/40", {40, 48, 64, 73, 80}},
        {"2001:db8:122::/48", {48, 56, 80, 81, 88}}, {"2001:db8:122:300::/56", {56, 64, 88, 89, 96}},
        {"2001:db8:122:344::/64", {64, 80, 96, 97, 104}}, {"64:ff9b::/96", {96, 104, 120, 121, 128}},
    };
    const char *networks[] = {"0.0.0.0/0", "10.0.0.0/8", "192.0.2.0/24", "198.51.100.128/25", "203.0.113.7/32"};
    for (const auto &p : prefixes)
        for (int i = 0; i < 5; ++i)
            QTest::addRow("%s under %s", networks[i], p.prefix) << networks[i] << p.prefix << p.lengths[i];
}

// Every column's form of a network: the compatible forms are the first address's with
// 96 + N; the IPv6 forms decode back to the network; the reverse zones are the ends
// of the first address's reverse names, or a reason naming the nearest zones.
void TestEmbeddings::networkForms()
{
    QFETCH(QString, network);
    QFETCH(QString, prefix);
    QFETCH(int, nat64Length);
    std::string reason;
    const auto net = ReadIPv4Network(network.toStdString(), reason);
    QVERIFY2(net, reason.c_str());
    QString why;
    const Nat64Prefix nat64 = *ParseNat64Prefix(prefix, why);
    const DecodeSettings settings{{nat64}, {}};
    const std::string text = network.toStdString();
    for (const FormInfo &info : Forms()) {
        char buffer[kMaxFormBuffer], addressBuffer[kMaxFormBuffer];
        reason.clear();
        const auto pieces = SpellNetworkForm(info.form, text, *net, nat64, buffer, reason);
        const QString form = pieces ? QString::fromStdString(std::string(pieces->head) + std::string(pieces->tail)) : QString();
        const std::string firstText = network.section(u'/', 0, 0).toStdString();
        const FormPieces address = SpellForm(info.form, firstText, net->first, nat64, addressBuffer);
        const QString addressForm = QString::fromStdString(std::string(address.head) + std::string(address.tail));
        const QString name = QString::fromLatin1(info.name);
        if (info.form == AddressForm::Original) {
            QCOMPARE(form, network);
        } else if (!info.embedding) {
            QCOMPARE(form, addressForm + QStringLiteral("/%1").arg(96 + net->length));
        } else if (info.form == AddressForm::Ptr4 || info.form == AddressForm::Ptr6) {
            const int length = info.form == AddressForm::Ptr4 ? net->length : nat64Length;
            const int unit = info.form == AddressForm::Ptr4 ? 8 : 4;
            if (length % unit == 0) {
                QVERIFY2(addressForm.endsWith(form), qPrintable(name + ": " + form));
                QCOMPARE(form.count(u'.'), length / unit + 1);
            } else {
                QVERIFY(!pieces);
                QVERIFY2(reason.starts_with(QStringLiteral("a /%1 is no ").arg(length).toStdString()), reason.c_str());
            }
        } else {
            QVERIFY2(pieces, reason.c_str());
            const Decoded back = Decode(form.toStdString(), settings);
            QVERIFY2(back.ok() && back.ipv4 == net->first && back.length == net->length, qPrintable(name + ": " + form));
            const int expected = info.form == AddressForm::Nat64 ? nat64Length
                                 : info.form == AddressForm::SixToFour ? 16 + net->length : 96 + net->length;
            QVERIFY2(form.endsWith(QStringLiteral("/%1").arg(expected)), qPrintable(name + ": " + form));
        }
    }
}

// The forms of 192.0.2.0/24 and the reasons for a /25, as users read them.
void TestEmbeddings::networkTable()
{
    std::string reason;
    const auto net = ReadIPv4Network("192.0.2.0/24", reason);
    QString why;
    const Nat64Prefix wellKnown = *ParseNat64Prefix(kWellKnownNat64Prefix, why);
    const auto spell = [&](AddressForm form, const Ipv4Network &n) {
        char buffer[kMaxFormBuffer];
        const auto pieces = SpellNetworkForm(form, {}, n, wellKnown, buffer, reason);
        return QString::fromStdString(pieces ? std::string(pieces->head) + std::string(pieces->tail) : reason);
    };
    QCOMPARE(spell(AddressForm::Full, *net), "0000:0000:0000:0000:0000:0000:C000:0200/120");
    QCOMPARE(spell(AddressForm::DotShorthand, *net), "::192.0.2.0/120");
    QCOMPARE(spell(AddressForm::Mapped, *net), "::ffff:192.0.2.0/120");
    QCOMPARE(spell(AddressForm::MappedHex, *net), "::ffff:c000:200/120");
    QCOMPARE(spell(AddressForm::Rfc5952, *net), "::c000:200/120");
    QCOMPARE(spell(AddressForm::SixToFour, *net), "2002:c000:200::/40");
    QCOMPARE(spell(AddressForm::Nat64, *net), "64:ff9b::192.0.2.0/120");
    QCOMPARE(spell(AddressForm::Ptr4, *net), "2.0.192.in-addr.arpa");
    QCOMPARE(spell(AddressForm::Ptr4, {0xC0000280, 25}),
             "a /25 is no in-addr.arpa zone: the nearest are 2.0.192.in-addr.arpa (/24) and its 128 /32 zones 128 to 255");
    QCOMPARE(spell(AddressForm::Ptr6, {0xC0000280, 26}),
             "a /122 is no ip6.arpa zone: the nearest are 2.0.0.0.0.c.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.b.9.f.f.4.6.0.0.ip6.arpa"
             " (/120) and its 4 /124 zones 8 to b");
}

QTEST_GUILESS_MAIN(TestEmbeddings)
#include "test_embeddings.moc"
