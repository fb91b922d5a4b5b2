// The number reading, the octet checks and the four IPv6 forms.
#include "conversion/failure.h"
#include "conversion/mapip.h"
#include "conversion/numbers.h"
#include "conversion/octets.h"

#include <QTest>

#include <cstdio>
#include <random>

using namespace octavane;

class TestConversion : public QObject {
    Q_OBJECT
private slots:
    void readNumber_accepts_data();
    void readNumber_accepts();
    void readNumber_rejects_data();
    void readNumber_rejects();
    void byteValue_rounds_data();
    void byteValue_rounds();
    void checkOctets_data();
    void checkOctets();
    void forms_data();
    void forms();
    void formFailures_data();
    void formFailures();
    void checkedNumbersConvertUnlessCutByAPoint_data();
    void checkedNumbersConvertUnlessCutByAPoint();
    void forms1And2MatchIndependentFormatting();
};

void TestConversion::readNumber_accepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain integer") << "192" << 192.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("blanks around") << "  12 " << 12.0;
    QTest::newRow("plus sign") << "+5" << 5.0;
    QTest::newRow("minus sign") << "-1" << -1.0;
    QTest::newRow("fraction") << "2.5" << 2.5;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("point last") << "5." << 5.0;
    QTest::newRow("signed point first") << "+.5" << 0.5;
    QTest::newRow("exponent") << "1e2" << 100.0;
    QTest::newRow("upper exponent with sign") << "25E-1" << 2.5;
    QTest::newRow("exponent plus") << "1e+1" << 10.0;
    QTest::newRow("ten digits") << "1234567890" << 1234567890.0;
    QTest::newRow("huge exponent") << "1e999" << std::numeric_limits<double>::infinity();
    QTest::newRow("tiny exponent") << "1e-999" << 0.0;
    QTest::newRow("minus zero") << "-0" << 0.0;
}

void TestConversion::readNumber_accepts()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const auto read = ReadNumber(text);
    QVERIFY(read.has_value());
    QCOMPARE(*read, value);
}

void TestConversion::readNumber_rejects_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"", " ", "   ", "+", "-", ".", "+.", "1e", "1e+", "e5", ".e1",
                             "nan", "NaN", "inf", "INF", "-inf", "infinity", "Infinity", "0x1F",
                             "0X10", "1,000", "2,5", "1 2", "abc", "1a", "a1", "12\t", "\t12",
                             "--1", "+-1", "1..2", "1.2.3", "$5", "5%", "1e2.5", "١٢",
                             "１２", "1_000", "1'000", "(1)"})
        QTest::newRow(qPrintable(QStringLiteral("\"%1\"").arg(text))) << QString::fromUtf8(text);
    QTest::newRow("non-breaking space") << QStringLiteral("\u00A012");
    QTest::newRow("embedded NUL") << QString(QChar(0)) + QStringLiteral("1");
}

void TestConversion::readNumber_rejects()
{
    QFETCH(QString, text);
    QVERIFY(!ReadNumber(text).has_value());
}

void TestConversion::byteValue_rounds_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("byte"); // -1: overflow
    QTest::newRow("0.5 to even 0") << "0.5" << 0;
    QTest::newRow("1.5 to even 2") << "1.5" << 2;
    QTest::newRow("2.5 to even 2") << "2.5" << 2;
    QTest::newRow("3.5 to even 4") << "3.5" << 4;
    QTest::newRow("2.500001 up") << "2.500001" << 3;
    QTest::newRow("-0.5 to 0") << "-0.5" << 0;
    QTest::newRow("-0.4 to 0") << "-0.4" << 0;
    QTest::newRow("254.5 to 254") << "254.5" << 254;
    QTest::newRow("255.4 to 255") << "255.4" << 255;
    QTest::newRow("255.5 to 256 overflows") << "255.5" << -1;
    QTest::newRow("-0.6 overflows") << "-0.6" << -1;
    QTest::newRow("-1 overflows") << "-1" << -1;
    QTest::newRow("256 overflows") << "256" << -1;
    QTest::newRow("1e999 overflows") << "1e999" << -1;
    QTest::newRow("1e-999 is 0") << "1e-999" << 0;
    QTest::newRow("blank before") << " 12" << 12;
}

void TestConversion::byteValue_rounds()
{
    QFETCH(QString, piece);
    QFETCH(int, byte);
    if (byte < 0) {
        try {
            ByteValue(piece);
            QFAIL("no failure raised");
        } catch (const Failure &f) {
            QCOMPARE(f.description(), QStringLiteral("Overflow"));
        }
    } else {
        QCOMPARE(int(ByteValue(piece)), byte);
    }
}

void TestConversion::checkOctets_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message"); // empty: success
    QTest::addColumn<QString>("dotted");
    const QString entered = kNumbersMustBeEntered;
    const QString range = kNumbersMustBe255OrLess;
    QTest::newRow("initial contents") << QStringList{"0", "0", "0", "0"} << "" << "0.0.0.0";
    QTest::newRow("192.168.0.1") << QStringList{"192", "168", "0", "1"} << "" << "192.168.0.1";
    QTest::newRow("255 passes") << QStringList{"255", "255", "255", "255"} << "" << "255.255.255.255";
    QTest::newRow("255.9 passes") << QStringList{"255.9", "1", "1", "1"} << "" << "255.9.1.1.1";
    QTest::newRow("blank kept") << QStringList{" 12", "1", "1", "1"} << "" << " 12.1.1.1";
    QTest::newRow("-1 passes") << QStringList{"-1", "0", "0", "0"} << "" << "-1.0.0.0";
    QTest::newRow("2.5 gives five pieces") << QStringList{"2.5", "1", "1", "1"} << "" << "2.5.1.1.1";
    QTest::newRow("007 passes") << QStringList{"007", "0", "0", "0"} << "" << "007.0.0.0";
    QTest::newRow("1e2 passes") << QStringList{"1e2", "0", "0", "0"} << "" << "1e2.0.0.0";
    QTest::newRow("empty first, 300 second") << QStringList{"", "300", "0", "0"} << entered << "";
    QTest::newRow("abc") << QStringList{"1", "abc", "0", "0"} << entered << "";
    QTest::newRow("nan") << QStringList{"nan", "0", "0", "0"} << entered << "";
    QTest::newRow("inf") << QStringList{"0", "0", "0", "inf"} << entered << "";
    QTest::newRow("blanks only") << QStringList{"0", "   ", "0", "0"} << entered << "";
    QTest::newRow("1e9 out of range") << QStringList{"1e9", "0", "0", "0"} << range << "";
    QTest::newRow("256 in last box") << QStringList{"1", "1", "1", "256"} << range << "";
    QTest::newRow("999") << QStringList{"999", "1", "1", "1"} << range << "";
}

void TestConversion::checkOctets()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    QFETCH(QString, dotted);
    const OctetCheck check = CheckOctets(texts[0], texts[1], texts[2], texts[3]);
    QCOMPARE(check.ok, message.isEmpty());
    QCOMPARE(check.message, message);
    QCOMPARE(check.dotted, dotted);
}

void TestConversion::forms_data()
{
    QTest::addColumn<QString>("dotted");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shorthand");
    const QString p = QStringLiteral("0000:0000:0000:0000:0000:0000:");
    auto row = [&](const char *name, const QString &dotted, const QString &groups) {
        QTest::newRow(name) << dotted << p + groups << "::" + groups;
    };
    row("192.168.0.1", "192.168.0.1", "C0A8:0001");
    row("172.16.254.1", "172.16.254.1", "AC10:FE01");
    row("10.0.0.255", "10.0.0.255", "0A00:00FF");
    row("0.0.0.0 not compressed", "0.0.0.0", "0000:0000");
    row("255.255.255.255", "255.255.255.255", "FFFF:FFFF");
    row("leading zeros", "010.001.000.001", "0A01:0001");
    row("three pieces overlap", "1.2.3", "0102:0203");
    row("five pieces drop middle", "1.2.3.4.5", "0102:0405");
    row("one piece", "10", "0A:0A");
    row("two pieces", "1.2", "0102:0102");
    row("blank before first piece", " 12.0.0.1", "0C00:0001");
    row("blanks around pieces", " 1 . 2 . 3 . 4 ", "0102:0304");
    row("half rounds to even", "25e-1.35e-1.1.1", "0204:0101");
    row("exponent piece", "1e2.0.0.1", "6400:0001");
    QTest::newRow("empty text") << QString() << p + ":" << ":::";
}

void TestConversion::forms()
{
    QFETCH(QString, dotted);
    QFETCH(QString, full);
    QFETCH(QString, shorthand);
    QCOMPARE(IPv6Full(dotted), full);
    QCOMPARE(IPv6Shorthand(dotted), shorthand);
    QCOMPARE(DotNotationFull(dotted), QStringLiteral("0000:0000:0000:0000:0000:0000:") + dotted);
    QCOMPARE(DotNotationShorthand(dotted), QStringLiteral("::") + dotted);
}

void TestConversion::formFailures_data()
{
    QTest::addColumn<QString>("dotted");
    QTest::addColumn<QString>("description");
    QTest::newRow("empty piece") << "1..2.3" << "Type mismatch";
    QTest::newRow("leading dot") << ".1.2.3" << "Type mismatch";
    QTest::newRow("trailing dot") << "1.2.3." << "Type mismatch";
    QTest::newRow("lone dot") << "." << "Type mismatch";
    QTest::newRow("letters") << "a.b.c.d" << "Type mismatch";
    QTest::newRow("blank piece") << "1. .2.3" << "Type mismatch";
    QTest::newRow("nan piece") << "nan.1.1.1" << "Type mismatch";
    QTest::newRow("hex piece") << "0x1.1.1.1" << "Type mismatch";
    QTest::newRow("256") << "256.1.1.1" << "Overflow";
    QTest::newRow("-1") << "-1.0.0.0" << "Overflow";
    QTest::newRow("300") << "300.1.1.1" << "Overflow";
    QTest::newRow("overflow before mismatch") << "300.x" << "Overflow";
    QTest::newRow("mismatch before overflow") << "x.300" << "Type mismatch";
}

void TestConversion::formFailures()
{
    QFETCH(QString, dotted);
    QFETCH(QString, description);
    for (auto form : {&IPv6Full, &IPv6Shorthand}) {
        try {
            form(dotted);
            QFAIL("no failure raised");
        } catch (const Failure &f) {
            QCOMPARE(f.description(), description);
        }
    }
    // The dot-notation forms never look into the text.
    QCOMPARE(DotNotationShorthand(dotted), "::" + dotted);
}

void TestConversion::checkedNumbersConvertUnlessCutByAPoint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts"); // a decimal point cuts the text into pieces of its own
    for (const char *t : {"0", "255", "1e2", " 7 ", "0000255", "2.5E-1", "-0.4"})
        QTest::newRow(t) << QString::fromLatin1(t) << true;
    for (const char *t : {"+.5", "5."}) // "+" and "" are no numbers
        QTest::newRow(t) << QString::fromLatin1(t) << false;
}

void TestConversion::checkedNumbersConvertUnlessCutByAPoint()
{
    // Whatever passes both checks as one octet converts, unless its decimal point cuts
    // it into pieces that are no numbers on their own.
    QFETCH(QString, text);
    QFETCH(bool, converts);
    const OctetCheck check = CheckOctets(text, "0", "0", "0");
    QVERIFY(check.ok);
    QCOMPARE(!ConversionProblem(check.dotted).has_value(), converts);
}

void TestConversion::forms1And2MatchIndependentFormatting()
{
    std::mt19937 generator(20131107);
    std::uniform_int_distribution<quint32> any;
    for (int i = 0; i < 200000; ++i) {
        const quint32 value = i < 4 ? quint32(i) * 0x3FFFFFFFu : any(generator);
        const unsigned a = value >> 24, b = (value >> 16) & 255, c = (value >> 8) & 255, d = value & 255;
        char dotted[32];
        std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", a, b, c, d);
        char expected[64];
        std::snprintf(expected, sizeof expected, "0000:0000:0000:0000:0000:0000:%04X:%04X",
                      unsigned(value >> 16), unsigned(value & 0xFFFF));
        const QString text = QString::fromLatin1(dotted);
        if (IPv6Full(text) != QLatin1String(expected)
            || IPv6Shorthand(text) != QStringLiteral("::") + QLatin1String(expected + 30)) {
            QFAIL(qPrintable(QStringLiteral("mismatch for %1").arg(text)));
        }
    }
}

QTEST_GUILESS_MAIN(TestConversion)
#include "test_conversion.moc"
