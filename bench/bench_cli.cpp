// octavane-cli against the plain single-pass reference, in one run:
//   bench_cli [--rows N] [--stream-rows M]
// Times stream_bound and `octavane-cli -f LIST --format tsv > /dev/null` on the same
// N-address list (1,000,000 by default), then csv against tsv, each column alone and all
// twelve together,
// then streams M addresses (10,000,000 by default) through octavane-cli and prints its
// peak memory, and the peak memory of a 50 MB line in both readings.
#include "bench_util.h"
#include "conversion/forms.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace octavane;

namespace {

// Runs a program with standard output to /dev/null; its wall time in seconds and its
// peak memory in MiB, or a negative time when it failed to run.
std::pair<double, long long> Run(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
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
    return {WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? seconds : -1.0, usage.ru_maxrss / 1024};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    long long rows = 1000000, streamRows = 10000000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QByteArray(argv[i]) == "--rows")
            rows = std::atoll(argv[i + 1]);
        else if (QByteArray(argv[i]) == "--stream-rows")
            streamRows = std::atoll(argv[i + 1]);
    }
    QTemporaryDir dir;
    const QString here = QCoreApplication::applicationDirPath();
    const QString cli = here + "/../src/cli/octavane-cli";
    const QString list = bench::WriteRandomList(dir.filePath("addresses.txt"), rows);
    const auto bound = Run(here + "/stream_bound", {list, dir.filePath("bound.txt")});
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
    return bound.first > 0 && tsv.first > 0 && csv.first > 0 && csvSafe.first > 0 && stream.first > 0 ? 0 : 1;
}
