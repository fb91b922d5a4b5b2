// The set operations of octavane-cli as a script runs them: one table per operation and
// per reading, each row an invocation in a folder of list files with its standard
// input, output, diagnostics and status; and an access list turned into its NAT64 twin.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The files every row can name.
const std::pair<const char *, const char *> kFiles[] = {
    {"allow.txt", "# office allow-list\n10.0.0.0/25\n10.0.0.128/25   ; the other half\n192.0.2.7\n\n2001:db8::/48\n"},
    {"block.txt", "10.0.0.64/26\r\n2001:db8::1\r\n"},
    {"nets.txt", "10.0.0.0/8\toffice\n10.1.0.0/16\n192.0.2.0/24\tdocs # the label ends before a comment\n2001:db8::/32\tv6\n"},
    {"bad.txt", "10.0.0.0/8\n300.1.1.1\n10.0.0.1/8 # host bits\n"},
    {"hosts.csv", "name,ip\r\nweb,10.1.2.3\r\n\"db, main\",192.0.2.9\r\nmail,203.0.113.5\r\n"},
};

} // namespace

class TestCliSets : public QObject {
    Q_OBJECT
private slots:
    void merge_data();
    void merge() { check(); }
    void except_data();
    void except() { check(); }
    void common_data();
    void common() { check(); }
    void compare_data();
    void compare() { check(); }
    void count_data();
    void count() { check(); }
    void match_data();
    void match() { check(); }
    void as_data();
    void as() { check(); }
    void readings_data();
    void readings() { check(); }
    void accessListBecomesItsNat64Twin();

private:
    static void columns();
    static void check();
};

void TestCliSets::columns()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");
}

void TestCliSets::check()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, status);
    QTemporaryDir dir;
    for (const auto &[name, text] : kFiles) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == qint64(strlen(text)));
    }
    QProcess cli;
    cli.setWorkingDirectory(dir.path());
    cli.start(QStringLiteral(OCTAVANE_CLI), arguments);
    cli.write(input);
    cli.closeWriteChannel();
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.readAllStandardOutput(), out);
    QCOMPARE(cli.readAllStandardError(), err);
    QCOMPARE(cli.exitCode(), status);
}

void TestCliSets::merge_data()
{
    columns();
    QTest::newRow("after a byte-order mark, overlaps, halves, duplicates and a range become the fewest networks, IPv4 first")
        << QStringList{"--merge"} << QByteArray("\xEF\xBB\xBF" "2001:db8::/33\n10.0.0.128/25\n2001:db8:8000::/33\n10.0.0.0/25\n10.0.1.0-10.0.1.255\n10.0.0.7\n10.0.0.7\n")
        << QByteArray("10.0.0.0/23\n2001:db8::/32\n") << QByteArray() << 0;
    QTest::newRow("/0, /32 and /128, the ends of both families")
        << QStringList{"--merge", "0.0.0.0/1", "128.0.0.0/1", "255.255.255.255", "::/0", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "0.0.0.0"}
        << QByteArray() << QByteArray("0.0.0.0/0\n::/0\n") << QByteArray() << 0;
    QTest::newRow("bad entries are said with their line and never widen the set")
        << QStringList{"--merge", "-f", "bad.txt", "-f", "-"} << QByteArray("x\n10.0.0.1\n")
        << QByteArray("10.0.0.0/8\n")
        << QByteArray("bad.txt:2: 300 is more than 255: '300.1.1.1'\n"
                      "bad.txt:3: host bits set in 10.0.0.1/8; the network is 10.0.0.0/8: '10.0.0.1/8 # host bits'\n"
                      "-:1: expected four numbers separated by dots: 'x'\n") << 1;
    QTest::newRow("through the columns: an IPv6 network has its original only")
        << QStringList{"--merge", "--columns", "original,mapped,nat64,class", "-f", "allow.txt"} << QByteArray()
        << QByteArray("original\tmapped\tnat64\tclass\n10.0.0.0/24\t::ffff:10.0.0.0/120\t64:ff9b::10.0.0.0/120\tprivate\n"
                      "192.0.2.7\t::ffff:192.0.2.7\t64:ff9b::192.0.2.7\tdocumentation\n2001:db8::/48\t\t\t\n")
        << QByteArray() << 0;
    QTest::newRow("usage: --merge with --expand") << QStringList{"--merge", "--expand"} << QByteArray() << QByteArray()
        << QByteArray("octavane-cli: the set operations take no --window or --expand\n"
                      "Try 'octavane-cli --help' for more information.\n") << 2;
}

void TestCliSets::except_data()
{
    columns();
    QTest::newRow("a network less a part of it") << QStringList{"--except", "block.txt", "10.0.0.0/24", "2001:db8::/126"}
        << QByteArray() << QByteArray("10.0.0.0/26\n10.0.0.128/25\n2001:db8::\n2001:db8::2/127\n") << QByteArray() << 0;
    QTest::newRow("repeated, with comments and a bad FILE whose good entries count")
        << QStringList{"--except", "block.txt", "--except", "bad.txt", "10.0.0.0/24", "192.0.2.7", "2001:db8::/126"} << QByteArray()
        << QByteArray("192.0.2.7\n2001:db8::\n2001:db8::2/127\n")
        << QByteArray("bad.txt:2: 300 is more than 255: '300.1.1.1'\n"
                      "bad.txt:3: host bits set in 10.0.0.1/8; the network is 10.0.0.0/8: '10.0.0.1/8 # host bits'\n") << 1;
    QTest::newRow("a FILE that cannot be read") << QStringList{"--except", "missing.txt", "1.2.3.4"} << QByteArray() << QByteArray()
        << QByteArray("octavane-cli: cannot read missing.txt: No such file or directory\n") << 2;
}

void TestCliSets::common_data()
{
    columns();
    QTest::newRow("in both") << QStringList{"--common", "block.txt", "-f", "allow.txt"} << QByteArray()
        << QByteArray("10.0.0.64/26\n2001:db8::1\n") << QByteArray() << 0;
    QTest::newRow("then less the excepted") << QStringList{"--common", "allow.txt", "--except", "block.txt", "10.0.0.0/16"}
        << QByteArray() << QByteArray("10.0.0.0/26\n10.0.0.128/25\n") << QByteArray() << 0;
}

void TestCliSets::compare_data()
{
    columns();
    QTest::newRow("the same set written otherwise: status 0")
        << QStringList{"--compare", "allow.txt", "10.0.0.0/24", "192.0.2.7/32", "2001:db8::-2001:db8:0:ffff:ffff:ffff:ffff:ffff"}
        << QByteArray() << QByteArray() << QByteArray() << 0;
    QTest::newRow("only in the input and only in FILE, in address order")
        << QStringList{"--compare", "allow.txt", "10.0.0.0/25", "192.0.2.8", "2001:db8::/47"} << QByteArray()
        << QByteArray("+\t10.0.0.128/25\n+\t192.0.2.7\n-\t192.0.2.8\n-\t2001:db8:1::/48\n") << QByteArray() << 1;
    QTest::newRow("with columns and a header") << QStringList{"--compare", "block.txt", "--columns", "side,original,mapped", "10.0.0.64/27"}
        << QByteArray() << QByteArray("side\toriginal\tmapped\n+\t10.0.0.96/27\t::ffff:10.0.0.96/123\n+\t2001:db8::1\t\n")
        << QByteArray() << 1;
    QTest::newRow("usage: --compare with --except") << QStringList{"--compare", "a", "--except", "b"} << QByteArray() << QByteArray()
        << QByteArray("octavane-cli: --compare compares the input with FILE as it is: it takes no --except, --common or --count\n"
                      "Try 'octavane-cli --help' for more information.\n") << 2;
}

void TestCliSets::count_data()
{
    columns();
    QTest::newRow("addresses and networks per family") << QStringList{"--count", "-f", "allow.txt"} << QByteArray()
        << QByteArray("ipv4\t257\t2\nipv6\t1208925819614629174706176\t1\n") << QByteArray() << 0;
    QTest::newRow("all of both, exact") << QStringList{"--count", "--format", "csv", "0.0.0.0/0", "::/0"} << QByteArray()
        << QByteArray("ipv4,4294967296,1\r\nipv6,340282366920938463463374607431768211456,1\r\n") << QByteArray() << 0;
    QTest::newRow("of what --except leaves") << QStringList{"--count", "--except", "block.txt", "-f", "allow.txt"} << QByteArray()
        << QByteArray("ipv4\t193\t3\nipv6\t1208925819614629174706175\t80\n") << QByteArray() << 0;
}

void TestCliSets::match_data()
{
    columns();
    const QByteArray log = "Dec  7 10:22:01 gw sshd[42]: Failed password for root from 10.1.2.3 port 52144 ssh2\n"
                           "Dec  7 10:22:02 gw sshd[43]: Accepted publickey for ops from 198.51.100.7 port 2222\n"
                           "Dec  7 10:22:03 gw sshd[44]: Connection from 2001:db8::25 port 50000\n"
                           "Dec  7 10:22:04 gw sshd[45]: Connection from ::ffff:192.0.2.7 port 50001\n"
                           "Dec  7 10:22:05 gw systemd[1]: Started session.\n";
    QTest::newRow("the longest network, or its label") << QStringList{"--match", "nets.txt", "--columns", "original,match,short"}
        << QByteArray("10.1.2.3\n10.2.0.1\n11.0.0.1\n2001:db8::5\n192.0.2.0/25\n")
        << QByteArray("original\tmatch\tshort\n10.1.2.3\t10.1.0.0/16\t::0A01:0203\n10.2.0.1\toffice\t::0A02:0001\n"
                      "2001:db8::5\tv6\t\n192.0.2.0/25\tdocs\t::C000:0200/121\n") << QByteArray() << 0;
    QTest::newRow("--no-match keeps the others") << QStringList{"--no-match", "nets.txt", "--no-header", "--columns", "original,match"}
        << QByteArray("10.1.2.3\n11.0.0.1\n2001:db9::5\n") << QByteArray("11.0.0.1\t\n2001:db9::5\t\n") << QByteArray() << 0;
    QTest::newRow("whole log lines, as grep writes them") << QStringList{"--match", "nets.txt", "--extract", "--format", "lines"}
        << log << log.split('\n').mid(0, 1).join('\n') + "\n" + log.split('\n').at(2) + "\n" << QByteArray() << 0;
    QTest::newRow("whole log lines with --decode: a mapped client matches its IPv4 network")
        << QStringList{"--match", "nets.txt", "--extract", "--decode", "--format", "lines"}
        << log << QList<QByteArray>{log.split('\n')[0], log.split('\n')[2], log.split('\n')[3], ""}.join('\n') << QByteArray() << 0;
    QTest::newRow("--no-match lines, also those without an address")
        << QStringList{"--no-match", "nets.txt", "--extract", "--format", "lines"}
        << log << QList<QByteArray>{log.split('\n')[1], log.split('\n')[3], log.split('\n')[4], ""}.join('\n') << QByteArray() << 0;
    QTest::newRow("csv records byte for byte, with their header")
        << QStringList{"--match", "nets.txt", "--input", "csv", "--field", "ip", "-f", "hosts.csv", "--columns", "match"} << QByteArray()
        << QByteArray("name,ip,match\r\nweb,10.1.2.3,10.1.0.0/16\r\n\"db, main\",192.0.2.9,docs\r\n") << QByteArray() << 0;
    QTest::newRow("csv records as lines") << QStringList{"--match", "nets.txt", "--input", "csv", "--field", "2", "--format", "lines", "-f", "hosts.csv"}
        << QByteArray() << QByteArray("name,ip\r\nweb,10.1.2.3\r\n\"db, main\",192.0.2.9\r\n")
        << QByteArray() << 0;
    QTest::newRow("a bad line is said and kept out") << QStringList{"--match", "nets.txt", "--no-header", "--columns", "original"}
        << QByteArray("10.1.2.3\nhost\n") << QByteArray("10.1.2.3\n")
        << QByteArray("-:2: expected four numbers separated by dots: 'host'\n") << 1;
    QTest::newRow("usage: --match with --merge") << QStringList{"--match", "nets.txt", "--merge"} << QByteArray() << QByteArray()
        << QByteArray("octavane-cli: --match and --no-match keep input rows: they take no --merge, --except, --common, --compare, "
                      "--count or --as\nTry 'octavane-cli --help' for more information.\n") << 2;
}

void TestCliSets::as_data()
{
    columns();
    QTest::newRow("ranges") << QStringList{"--as", "ranges", "10.0.0.0/30", "10.0.0.4", "::/127", "192.0.2.1"} << QByteArray()
        << QByteArray("10.0.0.0-10.0.0.4\n192.0.2.1\n::-::1\n") << QByteArray() << 0;
    QTest::newRow("addresses") << QStringList{"--as", "addresses", "--columns", "original,short", "10.0.0.0/31", "::/127"} << QByteArray()
        << QByteArray("original\tshort\n10.0.0.0\t::0A00:0000\n10.0.0.1\t::0A00:0001\n::\t\n::1\t\n") << QByteArray() << 0;
    QTest::newRow("addresses over --max-rows write nothing") << QStringList{"--as", "addresses", "--max-rows", "3", "10.0.0.0/30"}
        << QByteArray() << QByteArray() << QByteArray("octavane-cli: --as addresses would write more than --max-rows (3) addresses\n") << 1;
    QTest::newRow("usage: an unknown --as") << QStringList{"--as", "cidr"} << QByteArray() << QByteArray()
        << QByteArray("octavane-cli: unknown --as 'cidr' (networks, ranges or addresses)\nTry 'octavane-cli --help' for more information.\n") << 2;
}

void TestCliSets::readings_data()
{
    columns();
    QTest::newRow("without --decode IPv6 is IPv6: ::192.0.2.5 is no IPv4 address")
        << QStringList{"--match", "nets.txt", "--no-header", "--columns", "original,match"}
        << QByteArray("::192.0.2.5\n64:ff9b::c000:207\n::ffff:192.0.2.7\n192.0.2.7\n") << QByteArray("192.0.2.7\tdocs\n") << QByteArray() << 0;
    QTest::newRow("--decode: NAT64 and mapped count as their IPv4 address, an IPv6 network as its IPv4 network")
        << QStringList{"--merge", "--decode"} << QByteArray("64:ff9b::c000:207\n::ffff:192.0.2.6\n64:ff9b::c000:200/126\n2001:db8::1\n")
        << QByteArray("192.0.2.0/30\n192.0.2.6/31\n2001:db8::1\n") << QByteArray() << 0;
    QTest::newRow("comments after entries and alone; a label after a TAB")
        << QStringList{"--merge"} << QByteArray("# list\n8.8.8.8/32 # office\n ; old\n8.8.4.4\tgoogle ; x\n8.8.8.9;x\n")
        << QByteArray("8.8.4.4\n8.8.8.8/31\n") << QByteArray() << 0;
    QTest::newRow("csv records: one field each; a record without it is said")
        << QStringList{"--merge", "--input", "csv", "--field", "ip", "-f", "-"} << QByteArray("x,ip\r\na,10.0.0.1\r\n\"b,c\",10.0.0.0 # the first\r\nshort\r\n")
        << QByteArray("10.0.0.0/31\r\n") << QByteArray("-:4: the record has no field ip: 'short'\n") << 1;
    QTest::newRow("--extract: every address of a log") << QStringList{"--merge", "--extract"}
        << QByteArray("from 10.0.0.1 port 22\nfrom 10.0.0.0 and 10.0.0.3\nnothing\n") << QByteArray("10.0.0.0/31\n10.0.0.3\n") << QByteArray() << 0;
}

void TestCliSets::accessListBecomesItsNat64Twin()
{
    QTemporaryDir dir;
    QFile acl(dir.filePath("acl.txt"));
    QVERIFY(acl.open(QIODevice::WriteOnly));
    acl.write("# mail relays allowed to submit, kept by ops\r\n"
              "198.51.100.0/25      # relay farm A\r\n"
              "198.51.100.128/25    # relay farm B\r\n"
              "198.51.100.17        ; duplicate of farm A\r\n"
              "203.0.113.8-203.0.113.23\r\n"
              "192.0.2.0/24\r\n192.0.2.64/26\r\n"
              "2001:db8:25::/48     # the IPv6 relays stay as they are\r\n");
    acl.close();
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    shell.start("sh", {"-c", QStringLiteral("'%1' --merge --columns original,nat64 --nat64-prefix 2001:db8:64::/96 --no-header "
                                            "< acl.txt -o twin.tsv && awk -F'\t' '{ print $2 != \"\" ? $2 : $1 }' twin.tsv | '%1' --decode "
                                            "--nat64-prefix 2001:db8:64::/96 --compare acl.txt").arg(OCTAVANE_CLI)});
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(shell.readAllStandardError(), QByteArray());
    QCOMPARE(shell.exitCode(), 0); // the twin decodes back to the same IPv4 set
    QFile twin(dir.filePath("twin.tsv"));
    QVERIFY(twin.open(QIODevice::ReadOnly));
    QCOMPARE(twin.readAll(), QByteArray("192.0.2.0/24\t2001:db8:64::192.0.2.0/120\n"
                                        "198.51.100.0/24\t2001:db8:64::198.51.100.0/120\n"
                                        "203.0.113.8/29\t2001:db8:64::203.0.113.8/125\n"
                                        "203.0.113.16/29\t2001:db8:64::203.0.113.16/125\n"
                                        "2001:db8:25::/48\t\n"));
}

QTEST_GUILESS_MAIN(TestCliSets)
#include "test_cli_sets.moc"
