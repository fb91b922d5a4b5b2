// Drives the real batch window offscreen through a large list:
//   bench_batch [--rows N] [LISTFILE]
// Without LISTFILE it first writes N random valid addresses (fixed seed; 1,000,000 by
// default). It times the plain single-pass reference (stream_bound, beside this
// program) on the same file, writing the saved file as bound_s and the clipboard text
// as bound_clipboard_s; then loads the list with the load button, converts, ticks every
// row, saves, copies and takes the clipboard text as a pasting program does, and prints
// one line per stage; then load + run + save against bound_s and load + run + copy +
// paste against bound_clipboard_s, whether the saved file and the clipboard text are
// byte for byte the reference's, the peak memory before and during the paste, the
// memory of the freshly opened window and after both lists are cleared (seconds and
// MiB); then the input list's Decode IPv6 Rows, Expand Networks and Remove Duplicate
// Rows on a million rows.
#include "batch/form2.h"
#include "bench_util.h"
#include "shell/qt_platform.h"
#include "tests/support/test_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace octavane;

namespace {

double Seconds(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e9; }

bool sameFiles(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

bool sameBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    for (qsizetype at = 0; !file.atEnd(); at += 1 << 20)
        if (file.read(1 << 20) != QByteArrayView(bytes).sliced(at, std::min<qsizetype>(1 << 20, bytes.size() - at)))
            return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    long long rows = 1000000;
    QString list;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
            rows = std::atoll(argv[++i]);
        else
            list = QString::fromLocal8Bit(argv[i]);
    }
    QTemporaryDir dir;
    if (list.isEmpty())
        list = bench::WriteRandomList(dir.filePath("addresses.txt"), rows);
    if (list.isEmpty()) {
        std::fprintf(stderr, "bench_batch: cannot write the list file\n");
        return 1;
    }

    QElapsedTimer timer;
    const QString bound = QCoreApplication::applicationDirPath() + "/stream_bound";
    ::sync();
    timer.start();
    const int boundStatus = QProcess::execute(bound, {list, dir.filePath("bound.txt")});
    const double boundSeconds = Seconds(timer);
    bench::PrintSeconds("bound_s", timer);
    QProcess clipboardBound;
    clipboardBound.setStandardOutputFile(QProcess::nullDevice());
    timer.restart();
    clipboardBound.start(bound, {"--clipboard", list});
    const bool clipboardBoundRan = clipboardBound.waitForFinished(-1) && clipboardBound.exitCode() == 0;
    const double boundClipboardSeconds = Seconds(timer);
    bench::PrintSeconds("bound_clipboard_s", timer);

    testing::TestPlatform test; // scripted boxes and dialogs: every box is confirmed at once
    auto &messages = test.messages;
    auto &files = test.files;
    QWidget mainWindow;
    Form2 *form = ShowBatchWindow(test.platform, &mainWindow, nullptr);
    QCoreApplication::processEvents();
    const long long freshRss = bench::CurrentRssMiB();

    files.openAnswers = {{list}};
    timer.restart();
    form->PushButton4->click();
    QCoreApplication::processEvents(); // the view learns of the new rows
    const double loadRun = Seconds(timer);
    bench::PrintSeconds("load_s", timer);

    timer.restart();
    form->PushButton2->click();
    QCoreApplication::processEvents();
    const double runSeconds = Seconds(timer);
    bench::PrintSeconds("run_s", timer);

    timer.restart();
    ListView &results = *form->ListView2;
    for (qint64 i = 1, n = results.Count(); i <= n; ++i)
        results.Item(i).setChecked(true);
    QCoreApplication::processEvents();
    bench::PrintSeconds("tick_s", timer);

    // The result list's menu entries and Check List, each on every row.
    for (const auto &[stage, ticks] : {std::pair{"untick_all_s", Form2::Ticks::None},
                                       std::pair{"invert_ticks_s", Form2::Ticks::Invert},
                                       std::pair{"tick_all_s", Form2::Ticks::All}}) {
        timer.restart();
        form->SetTicks(ticks);
        QCoreApplication::processEvents();
        bench::PrintSeconds(stage, timer);
    }
    timer.restart();
    form->CheckList();
    bench::PrintSeconds("check_list_s", timer);
    const bool checked = messages.shown.size() == 2 && messages.shown[1].text.startsWith(QStringLiteral("All "));
    messages.shown.removeLast();

    files.saveAnswers = {dir.filePath("results.txt")};
    ::sync();
    timer.restart();
    form->PushButton3->click();
    const double saveSeconds = Seconds(timer);
    bench::PrintSeconds("save_s", timer);

    timer.restart();
    form->PushButton8->click();
    const double copySeconds = Seconds(timer);
    bench::PrintSeconds("copy_s", timer);
    const long long peakRss = bench::PeakRssMiB();
    // The text is made when a program pastes it.
    timer.restart();
    QByteArray pasted = QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
    const double pasteSeconds = Seconds(timer);
    bench::PrintSeconds("paste_s", timer);
    const long long pasteRss = bench::PeakRssMiB();
    std::printf("save_ratio %.2f (load + run + save against bound_s)\n",
                (loadRun + runSeconds + saveSeconds) / boundSeconds);
    std::printf("copy_ratio %.2f (load + run + copy + paste against bound_clipboard_s)\n",
                (loadRun + runSeconds + copySeconds + pasteSeconds) / boundClipboardSeconds);
    const bool pastedMatches = clipboardBoundRan
        && QProcess::execute(bound, {"--clipboard", list, dir.filePath("bound_clipboard.txt")}) == 0
        && sameBytes(dir.filePath("bound_clipboard.txt"), pasted);
    pasted = QByteArray();
    const bool matches = boundStatus == 0 && sameFiles(dir.filePath("bound.txt"), dir.filePath("results.txt"));
    std::printf("saved file: %s\n", matches ? "same bytes" : "DIFFERENT");
    std::printf("clipboard text: %s\n", pastedMatches ? "same bytes" : "DIFFERENT");

    const qint64 count = results.Count();
    const qint64 inputCount = form->ListView1->Count();
    form->PushButton6->click();
    form->PushButton7->click();
    QCoreApplication::processEvents();
    std::printf("peak_rss_mib %lld (both lists held, clipboard taken)\n", peakRss);
    std::printf("paste_peak_rss_mib %lld (while a program pastes)\n", pasteRss);
    std::printf("fresh_rss_mib %lld\n", freshRss);
    std::printf("cleared_rss_mib %lld\n", bench::CurrentRssMiB());

    // The input list's "Decode IPv6 Rows" on a million IPv6 rows of five kinds, then
    // "Expand Networks" on 15,625 /26 networks: a million addresses.
    ListModel &input = form->ListView1->model();
    for (quint32 i = 0; i < 1000000; ++i) {
        char row[48];
        const quint32 a = 0x0A000000u + i;
        const char *const kinds[] = {"64:ff9b::%x:%x", "::ffff:%x:%x", "2002:%x:%x::1", "2001:0:4136:e378:8000:63bf:%x:%x"};
        const int n = i % 5 == 4 ? std::snprintf(row, sizeof row, "%u.%u.%u.10.in-addr.arpa", i & 255, i >> 8 & 255, i >> 16)
                                 : std::snprintf(row, sizeof row, kinds[i % 5], (i % 5 == 3 ? ~a : a) >> 16 & 0xFFFF,
                                                 (i % 5 == 3 ? ~a : a) & 0xFFFF);
        input.appendUtf8Row(QByteArrayView(row, n));
    }
    QCoreApplication::processEvents();
    timer.restart();
    form->DecodeIpv6Rows();
    QCoreApplication::processEvents();
    bench::PrintSeconds("decode_ipv6_rows_s", timer);
    form->PushButton6->click();
    for (quint32 i = 0; i < 15625; ++i) {
        char row[24];
        const quint32 a = 0x0A000000u + i * 64;
        input.appendUtf8Row(QByteArrayView(row, std::snprintf(row, sizeof row, "%u.%u.%u.%u/26", a >> 24, a >> 16 & 255,
                                                              a >> 8 & 255, a & 255)));
    }
    QCoreApplication::processEvents();
    timer.restart();
    form->ExpandNetworks();
    QCoreApplication::processEvents();
    bench::PrintSeconds("expand_networks_s", timer);
    const bool rewritten = messages.shown.size() == 3
        && messages.shown[1].text == QStringLiteral("1,000,000 rows changed to the IPv4 address inside; 0 rows had no IPv4 inside.")
        && messages.shown[2].text == QStringLiteral("15,625 rows were expanded into 1,000,000 addresses.")
        && input.rows() == 1000000 && input.cell(999999, 0) == QStringLiteral("10.15.66.63");
    messages.shown.resize(1);
    // A million rows of 500,000 texts, each twice: the second of each goes.
    form->PushButton6->click();
    for (quint32 i = 0; i < 1000000; ++i) {
        char row[24];
        const quint32 a = 0x0A000000u + i % 500000;
        input.appendUtf8Row(QByteArrayView(row, std::snprintf(row, sizeof row, "%u.%u.%u.%u", a >> 24, a >> 16 & 255,
                                                              a >> 8 & 255, a & 255)));
    }
    QCoreApplication::processEvents();
    timer.restart();
    form->RemoveDuplicateRows();
    QCoreApplication::processEvents();
    bench::PrintSeconds("remove_duplicate_rows_s", timer);
    const bool deduplicated = input.rows() == 500000 && messages.shown.size() == 2;
    messages.shown.resize(1);

    const bool clean = checked && rewritten && deduplicated && messages.shown.size() == 1 && messages.shown[0].text == QStringLiteral("Done.");
    std::fprintf(stderr, "rows %lld of %lld, saved %lld bytes, messages %lld%s, %s the reference\n",
                 static_cast<long long>(count), static_cast<long long>(inputCount),
                 static_cast<long long>(QFile(dir.filePath("results.txt")).size()),
                 static_cast<long long>(messages.shown.size()), clean ? "" : " (unexpected reports)",
                 matches && pastedMatches ? "same bytes as" : "DIFFERENT from");
    delete form;
    return clean && matches && pastedMatches ? 0 : 1;
}
