// octavane-cli against the plain single-pass reference, in one run:
//   bench_cli [--rows N] [--stream-rows M] [--targets]      or      bench_cli --sets (those figures only)
// First the three targets (only these with --targets): target_short_vs_bound, the short
// column against the plain loop of short_bound; target_refused_vs_accepted, half the
// lines refused with their diagnostics to a file against all accepted;
// target_decode_vs_short, IPv6 lines decoded into the short column against IPv4 lines.
// Times stream_bound and `octavane-cli -f LIST --format tsv > /dev/null` on the same
// N-address list (1,000,000 by default), then csv against tsv, each column alone and all
// twelve together, then streams M addresses (10,000,000 by default) through octavane-cli
// and prints its peak memory, and the peak memory of a 50 MB line in both readings. Then the other
// readings against the plain one: N IPv6 lines of every kind decoded against the short
// column of N IPv4 lines; 10.0.0.0/8 expanded against a file of its 16,777,216
// addresses; the third field of an N-record CSV file against the same addresses as lines;
// a web server's N-line log rewritten, anonymised and pseudonymised, against
// ipv6loganon (bench_cli --logs runs that alone). Then the set operations beside
// Debian's iprange and grepcidr (SetRatios).
#include "bench_util.h"
#include "conversion/address_text.h"
#include "conversion/embeddings.h"
#include "conversion/forms.h"
#include "conversion/ipv4_network.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <random>
#include <vector>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace octavane;

namespace {

// Runs a program with standard output to /dev/null (and standard error to `errors`,
// standard input from `input`, when given); its wall time in seconds and its peak memory
// in MiB (and its processor time into `cpu`), or a negative time when it failed to run.
std::pair<double, long long> Run(const QString &program, const QStringList &arguments, const QString &errors = {},
                                 double *cpu = nullptr, const QString &input = {})
{
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        if (!errors.isEmpty())
            dup2(open(errors.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        if (!input.isEmpty())
            dup2(open(input.toLocal8Bit().constData(), O_RDONLY), 0);
        std::vector<QByteArray> storage{program.toLocal8Bit()};
        for (const QString &a : arguments)
            storage.push_back(a.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &s : storage)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (cpu) // user and system time: what the run itself cost, whatever else the machine did
        *cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
               + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? seconds : -1.0, usage.ru_maxrss / 1024};
}

// Writes a file of `rows` lines made by `line(i, buffer)`; the path, or empty.
template <class Line>
QString WriteLines(const QString &path, long long rows, Line line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray text;
    char buffer[200];
    for (long long i = 0; i < rows; ++i) {
        text.append(buffer, line(i, buffer));
        if (text.size() > (1 << 20) || i + 1 == rows) {
            if (file.write(text) != text.size())
                return {};
            text.clear();
        }
    }
    return path;
}

// The least processor time (user and system) of five runs of each command, taken in
// turns, so that other work on a shared machine weighs on no command; negative when one
// failed.
// A command is its arguments, run by `program`, or by the program its first argument
// names after "exec:"; "2>" and a path as its last two send standard error there.
std::vector<double> Best(const QString &program, const std::vector<QStringList> &commands)
{
    std::vector<double> best(commands.size(), -1);
    for (int round = 0; round < 5; ++round) {
        for (std::size_t c = 0; c < commands.size(); ++c) {
            QStringList arguments = commands[c];
            QString errors, run = program;
            if (arguments.size() > 2 && arguments[arguments.size() - 2] == "2>") {
                errors = arguments.takeLast();
                arguments.removeLast();
            }
            if (arguments.first().startsWith("exec:"))
                run = arguments.takeFirst().mid(5);
            double seconds = 0;
            if (Run(run, arguments, errors, &seconds).first < 0)
                seconds = -1;
            if (seconds < 0)
                return std::vector<double>(commands.size(), -1);
            best[c] = best[c] < 0 ? seconds : std::min(best[c], seconds);
        }
    }
    return best;
}

// A file of IPv6 lines of every kind that decodes, and IPv4 lines; its path.
QString WriteIpv6Lines(const QString &path, long long rows)
{
    std::mt19937 random(6052);
    const char *kinds[] = {"64:ff9b::%u.%u.%u.%u",         "::ffff:%u.%u.%u.%u",        "2002:%x%02x:%x%02x::1",
                           "fe80::5efe:%u.%u.%u.%u",       "2001:0:4136:e378:8000:63bf:%x%02x:%x%02x",
                           "[::ffff:%x%02x:%x%02x]:443",   "%u.%u.%u.%u.in-addr.arpa", "::%u.%u.%u.%u",
                           "::ffff:0:%u.%u.%u.%u",         "%u.%u.%u.%u"};
    return WriteLines(path, rows, [&](long long i, char *out) {
        const unsigned a = random() % 223 + 1, b = random() % 256, c = random() % 256, d = random() % 256;
        int n = std::snprintf(out, 120, kinds[i % std::size(kinds)], a, b, c, d);
        out[n++] = '\n';
        return n;
    });
}

// The readings other than plain lines, each against the plain reading of the same
// addresses, each the best of five runs.
bool ReadingRatios(const QString &cli, const QTemporaryDir &dir, long long rows, const QString &list)
{
    const QString v6 = WriteIpv6Lines(dir.filePath("v6.txt"), rows);
    // The same column from IPv6 lines and from IPv4 lines; then the decoding columns.
    const std::vector<double> decoding = Best(cli, {{"-f", v6, "--decode", "--no-header", "--columns", "short"},
                                                    {"-f", v6, "--decode", "--no-header"},
                                                    {"-f", list, "--no-header", "--columns", "short"}});
    const double decode = decoding[0], columns = decoding[1], shortColumn = decoding[2];
    std::printf("decode_%lld_ipv6_lines_short_s %.3f (%.2f x the short column of as many IPv4 lines)\n"
                "decode_%lld_ipv6_lines_original_kind_ipv4_s %.3f (%.2f x)\n"
                "target_decode_vs_short %.2f (at most 1.5)\n",
                rows, decode, decode / shortColumn, rows, columns, columns / shortColumn, decode / shortColumn);
    QFile::remove(v6);

    const long long eight = 1 << 24;
    const QString addresses = WriteLines(dir.filePath("ten.txt"), eight, [](long long i, char *out) {
        char *end = WriteDotted(quint32(10 << 24 | i), out);
        *end++ = '\n';
        return int(end - out);
    });
    const auto file = Run(cli, {"-f", addresses, "--no-header", "--columns", "short"});
    const auto expand = Run(cli, {"--expand", "--max-rows", "16777216", "--no-header", "--columns", "short", "10.0.0.0/8"});
    std::printf("expand_10.0.0.0/8_s %.3f (%.1f ns a row, peak %lld MiB)\nsame_addresses_as_a_file_s %.3f "
                "(%.1f ns a row)\nexpand_ratio %.2f\n",
                expand.first, expand.first * 1e9 / double(eight), expand.second, file.first,
                file.first * 1e9 / double(eight), expand.first / file.first);
    QFile::remove(addresses);

    std::vector<quint32> chosen(std::size_t(rows > 0 ? rows : 0));
    for (quint32 &a : chosen)
        a = quint32(random());
    const QString lines = WriteLines(dir.filePath("lines.txt"), rows, [&](long long i, char *out) {
        char *end = WriteDotted(chosen[std::size_t(i)], out);
        *end++ = '\n';
        return int(end - out);
    });
    const QString csv = WriteLines(dir.filePath("table.csv"), rows + 1, [&](long long i, char *out) {
        if (i == 0)
            return std::snprintf(out, 120, "host,site,address,\"owner, team\",note\r\n");
        int n = std::snprintf(out, 120, "host%lld,\"site \"\"%lld\"\"\",", i, i % 97);
        char *end = WriteDotted(chosen[std::size_t(i - 1)], out + n);
        n = int(end - out);
        return n + std::snprintf(end, 80, ",\"ops, %lld\",rack %lld\r\n", i % 13, i % 41);
    });
    const std::vector<double> reading = Best(cli, {{"-f", lines, "--format", "csv"}, {"-f", csv, "--input", "csv", "--field", "3"}});
    const double plain = reading[0], field = reading[1];
    std::printf("csv_field_s %.3f\nplain_lines_s %.3f\ncsv_ratio %.2f\n", field, plain, field / plain);
    QFile::remove(lines);
    QFile::remove(csv);
    return decode > 0 && columns > 0 && expand.first > 0 && field > 0;
}

// A web server's log of `rows` lines, a fifth of them from IPv6 or NAT64 clients, made
// fit to share: ipv6loganon --anonymize-standard against octavane-cli's --rewrite with
// --anonymize standard and with --pseudonymize, each the best of three runs.
bool LogRewriting(const QString &cli, const QTemporaryDir &dir, long long rows)
{
    std::mt19937 random(36);
    std::vector<quint32> clients(100000);
    for (quint32 &c : clients)
        c = quint32(random());
    const QString log = WriteLines(dir.filePath("access.log"), rows, [&](long long i, char *out) {
        const quint32 a = clients[random() % clients.size()];
        char client[48];
        const unsigned hi = a >> 16, lo = a & 0xFFFF;
        if (i % 10 == 0)
            std::snprintf(client, sizeof client, "2001:db8:%x:%x:%x::%x", hi, lo, unsigned(i % 97), unsigned(i % 7 + 1));
        else if (i % 10 == 5)
            std::snprintf(client, sizeof client, "64:ff9b::%x:%x", hi, lo);
        else
            WriteDotted(a, client)[0] = 0;
        return std::snprintf(out, 200, "%s - - [07/Dec/2026:10:%02lld:%02lld +0000] \"GET /articles/%lld?page=%lld HTTP/1.1\" 200 %lld "
                                        "\"https://www.example.com/\" \"Mozilla/5.0 (X11; Linux x86_64; rv:120.0) Firefox/120.0\"\n",
                             client, i / 60 % 60, i % 60, i % 9973, i % 7, 500 + i % 4000);
    });
    QFile key(dir.filePath("key"));
    if (log.isEmpty() || !key.open(QIODevice::WriteOnly) || key.write("32-char-str-for-AES-key-and-pad.") != 32)
        return false;
    key.close();
    key.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString loganon = "/usr/bin/ipv6loganon";
    double peer = -1, anonymize = -1, pseudonymize = -1;
    const auto best = [](double &b, double s) { b = s < 0 ? s : b < 0 ? s : std::min(b, s); };
    for (int round = 0; round < 3; ++round) {
        if (QFile::exists(loganon))
            best(peer, Run(loganon, {"--anonymize-standard"}, {}, nullptr, log).first);
        best(anonymize, Run(cli, {"--extract", "--rewrite", "--decode", "--anonymize", "standard", "-f", log}).first);
        best(pseudonymize, Run(cli, {"--extract", "--rewrite", "--decode", "--pseudonymize", key.fileName(), "-f", log}).first);
    }
    std::printf("log_lines %lld (a fifth IPv6 or NAT64, 100,000 clients)\nipv6loganon_standard_s %.3f\n"
                "rewrite_anonymize_standard_s %.3f (%.2f x ipv6loganon)\nrewrite_pseudonymize_s %.3f (%.2f x anonymize)\n",
                rows, peer, anonymize, anonymize / peer, pseudonymize, pseudonymize / anonymize);
    QFile::remove(log);
    return anonymize > 0 && pseudonymize > 0;
}

// The short column against the plain loop of short_bound on the same list, and a list
// of which half is refused, its diagnostics to a file, against as many accepted lines.
bool Targets(const QString &cli, const QString &bound, const QTemporaryDir &dir, long long rows, const QString &list)
{
    const std::vector<double> plain = Best(cli, {{"-f", list, "--no-header", "--columns", "short"}, {"exec:" + bound, list}});
    std::printf("short_column_s %.3f\nshort_bound_s %.3f\ntarget_short_vs_bound %.2f (at most 1.5)\n", plain[0], plain[1],
                plain[0] / plain[1]);
    const char *refused[] = {"300.1.2.%u", "10.0.%u", "host%u.example", "010.1.2.%u", "1.2.3.%u/33", "1..2.%u"};
    const QString half = WriteLines(dir.filePath("half.txt"), rows, [&](long long i, char *out) {
        const unsigned n = unsigned(i % 250);
        const int size = i % 2 ? std::snprintf(out, 80, refused[i / 2 % std::size(refused)], n)
                               : std::snprintf(out, 80, "192.0.%u.%u", unsigned(i % 256), n);
        out[size] = '\n';
        return size + 1;
    });
    const QString accepted = WriteLines(dir.filePath("accepted.txt"), rows, [](long long i, char *out) {
        const int size = std::snprintf(out, 80, "192.0.%u.%u", unsigned(i % 256), unsigned(i % 250));
        out[size] = '\n';
        return size + 1;
    });
    const QString errors = dir.filePath("errors.txt");
    const std::vector<double> lines = Best(cli, {{"-f", half, "--no-header", "--columns", "short", "2>", errors},
                                                 {"-f", accepted, "--no-header", "--columns", "short", "2>", errors}});
    std::printf("half_refused_s %.3f\nall_accepted_s %.3f\ntarget_refused_vs_accepted %.2f (at most 1.6)\n", lines[0],
                lines[1], lines[0] / lines[1]);
    for (const QString &path : {half, accepted, errors})
        QFile::remove(path);
    return plain[0] > 0 && lines[0] > 0;
}

// The shortest of three runs of each of several programs, taken in turns.
std::vector<double> BestOfThree(const std::vector<std::pair<QString, QStringList>> &runs)
{
    std::vector<double> best(runs.size(), -1);
    for (int round = 0; round < 3; ++round)
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const double seconds = Run(runs[r].first, runs[r].second).first;
            best[r] = seconds < 0 ? -1e9 : best[r] < 0 ? seconds : std::min(best[r], seconds);
        }
    return best;
}

char *WriteNetwork6(std::uint64_t high, int length, char *out)
{
    // The top 64 bits as four groups, then "::/length" (lengths up to 64 leave the rest zero).
    return out + std::snprintf(out, 64, "%x:%x:%x:%x::/%d", unsigned(high >> 48), unsigned(high >> 32 & 0xFFFF),
                               unsigned(high >> 16 & 0xFFFF), unsigned(high & 0xFFFF), length);
}

// The set operations against Debian's iprange and grepcidr on the same files: --merge of
// random addresses, random IPv6 prefixes against as many IPv4 prefixes, and --match of
// an sshd log against networks, with the peak memory of the merge.
bool SetRatios(const QString &cli, const QTemporaryDir &dir)
{
    std::mt19937_64 random(7050);
    const long long addresses = 1000000, prefixes = 200000, logLines = 1000000, networks = 10000;
    const QString list = WriteLines(dir.filePath("merge4.txt"), addresses, [&](long long, char *out) {
        char *end = WriteDotted(quint32(random()), out);
        *end++ = '\n';
        return int(end - out);
    });
    const std::vector<double> merge = BestOfThree({{cli, {"--merge", "-f", list}}, {"/usr/bin/iprange", {list}}});
    const auto peak = Run(cli, {"--merge", "-f", list}).second;
    std::printf("merge_%lld_ipv4_s %.3f\niprange_s %.3f\nmerge_ratio_to_iprange %.2f (at most 0.5)\n"
                "merge_peak_rss_mib %lld (%.1f bytes an entry; at most 48 an entry + 16 MiB)\n",
                addresses, merge[0], merge[1], merge[0] / merge[1], peak, double(peak << 20) / double(addresses));
    const QString v4 = WriteLines(dir.filePath("prefixes4.txt"), prefixes, [&](long long, char *out) {
        const int length = int(random() % 25) + 8;
        char *end = WriteNetwork({quint32(random()) & NetworkMask(length), length}, out);
        *end++ = '\n';
        return int(end - out);
    });
    const QString v6 = WriteLines(dir.filePath("prefixes6.txt"), prefixes, [&](long long, char *out) {
        const int length = int(random() % 41) + 24;
        char *end = WriteNetwork6(random() & ~std::uint64_t(0) << (64 - length), length, out);
        *end++ = '\n';
        return int(end - out);
    });
    const std::vector<double> families = BestOfThree({{cli, {"--merge", "-f", v6}}, {cli, {"--merge", "-f", v4}}});
    std::printf("merge_%lld_ipv6_prefixes_s %.3f\nmerge_%lld_ipv4_prefixes_s %.3f\nipv6_ratio %.2f (at most 3)\n",
                prefixes, families[0], prefixes, families[1], families[0] / families[1]);
    const QString nets = WriteLines(dir.filePath("nets.txt"), networks, [&](long long, char *out) {
        const int length = int(random() % 13) + 12;
        char *end = WriteNetwork({quint32(random()) & NetworkMask(length), length}, out);
        *end++ = '\n';
        return int(end - out);
    });
    const QString log = WriteLines(dir.filePath("auth.log"), logLines, [&](long long i, char *out) {
        int n = std::snprintf(out, 120, "Dec  7 10:%02lld:%02lld gw sshd[%lld]: Failed password for root from ", i / 60 % 60,
                              i % 60, 1000 + i % 30000);
        char *end = WriteDotted(quint32(random()), out + n);
        return int(end - out) + std::snprintf(end, 40, " port %lld ssh2\n", 1024 + i % 60000);
    });
    const std::vector<double> match = BestOfThree({{cli, {"--match", nets, "--extract", "--format", "lines", "-f", log}},
                                                   {"/usr/bin/grepcidr", {"-f", nets, log}}});
    std::printf("match_%lld_log_lines_%lld_networks_s %.3f\ngrepcidr_s %.3f\nmatch_ratio_to_grepcidr %.2f (at most 1)\n",
                logLines, networks, match[0], match[1], match[0] / match[1]);
    for (const QString &file : {list, v4, v6, nets, log})
        QFile::remove(file);
    return std::min({merge[0], merge[1], families[0], families[1], match[0], match[1]}) > 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    long long rows = 1000000, streamRows = 10000000;
    if (argc > 1 && QByteArray(argv[1]) == "--logs") { // the log rewriting alone
        QTemporaryDir dir;
        return LogRewriting(QCoreApplication::applicationDirPath() + "/../src/cli/octavane-cli", dir, rows) ? 0 : 1;
    }
    bool targetsOnly = false; // --targets: only the three targets
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--targets")
            targetsOnly = true;
        else if (QByteArray(argv[i]) == "--rows" && i + 1 < argc)
            rows = std::atoll(argv[++i]);
        else if (QByteArray(argv[i]) == "--stream-rows" && i + 1 < argc)
            streamRows = std::atoll(argv[++i]);
    }
    QTemporaryDir dir;
    const QString here = QCoreApplication::applicationDirPath();
    const QString cli = here + "/../src/cli/octavane-cli";
    if (argc == 2 && QByteArray(argv[1]) == "--sets")
        return SetRatios(cli, dir) ? 0 : 1;
    const QString list = bench::WriteRandomList(dir.filePath("addresses.txt"), rows);
    const bool targets = Targets(cli, here + "/short_bound", dir, rows, list);
    if (targetsOnly) {
        const QString v6 = WriteIpv6Lines(dir.filePath("v6.txt"), rows);
        const std::vector<double> decoding = Best(cli, {{"-f", v6, "--decode", "--no-header", "--columns", "short"},
                                                        {"-f", list, "--no-header", "--columns", "short"}});
        std::printf("target_decode_vs_short %.2f (at most 1.5)\n", decoding[0] / decoding[1]);
        return decoding[0] > 0 && targets ? 0 : 1;
    }
    const auto bound = Run(here + "/stream_bound", {"--no-sync", list, dir.filePath("bound.txt")});
    const auto tsv = Run(cli, {"-f", list, "--format", "tsv"});
    std::printf("bound_s %.3f\ncli_tsv_s %.3f\nratio %.2f\n", bound.first, tsv.first, tsv.first / bound.first);
    // The same rows as CSV, and the same again with the formula guard on every cell.
    const auto csv = Run(cli, {"-f", list, "--format", "csv"});
    const auto csvSafe = Run(cli, {"-f", list, "--format", "csv", "--csv-safe"});
    std::printf("cli_csv_s %.3f (%.2f x tsv)\ncli_csv_safe_s %.3f (%.2f x tsv)\n", csv.first, csv.first / tsv.first,
                csvSafe.first, csvSafe.first / tsv.first);
    double shortColumn = 0;
    QStringList all;
    for (const FormInfo &form : Forms()) {
        const QString name = QString::fromLatin1(form.name.data(), qsizetype(form.name.size()));
        all << name;
        const double seconds = Run(cli, {"-f", list, "--no-header", "--columns", name}).first;
        if (form.form == AddressForm::Shorthand)
            shortColumn = seconds;
        std::printf("column_%s_s %.3f", qPrintable(name), seconds);
        if (form.embedding && shortColumn > 0)
            std::printf(" (%.2f x short)", seconds / shortColumn);
        std::printf("\n");
    }
    const double twelve = Run(cli, {"-f", list, "--columns", all.join(',')}).first;
    std::printf("all_columns_s %.3f (%.2f x the default five)\n", twelve, twelve / tsv.first);
    const bool readings = ReadingRatios(cli, dir, rows, list) && LogRewriting(cli, dir, rows);
    const bool sets = SetRatios(cli, dir);
    QFile::remove(list);
    {
        QFile line(dir.filePath("line.txt"));
        line.open(QIODevice::WriteOnly);
        line.write(QByteArray(50 << 20, '1') + "\n1.2.3.4\n");
    }
    std::printf("line_50mb_peak_rss_mib %lld (default), %lld (--window)\n",
                Run(cli, {"-q", "-f", dir.filePath("line.txt")}).second,
                Run(cli, {"-q", "--window", "-f", dir.filePath("line.txt")}).second);
    QFile::remove(dir.filePath("line.txt"));
    const QString big = bench::WriteRandomList(dir.filePath("big.txt"), streamRows);
    const auto stream = Run(cli, {"-f", big, "--format", "tsv"});
    std::printf("stream_rows %lld\nstream_s %.3f\nstream_peak_rss_mib %lld\n", streamRows, stream.first,
                stream.second);
    return bound.first > 0 && tsv.first > 0 && csv.first > 0 && csvSafe.first > 0 && stream.first > 0 && readings && targets && sets ? 0 : 1;
}
