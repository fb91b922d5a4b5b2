// Drives the real batch window offscreen through a large list:
//   bench_batch [LISTFILE]
// Without LISTFILE it first writes 1,000,000 random valid addresses (fixed seed).
// Loads the list with the load button, converts, ticks every row, saves and copies,
// and prints one line per stage, then the peak memory (seconds and MiB).
#include "batch/form2.h"
#include "bench_util.h"
#include "shell/qt_platform.h"
#include "tests/support/test_platform.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

using namespace octavane;

namespace {

QString writeRandomList(const QString &path, int rows)
{
    std::mt19937 generator(4291);
    std::uniform_int_distribution<int> octet(0, 255);
    QByteArray text;
    text.reserve(rows * 16);
    for (int i = 0; i < rows; ++i) {
        char line[20];
        const int n = std::snprintf(line, sizeof line, "%d.%d.%d.%d\r\n", octet(generator), octet(generator),
                                    octet(generator), octet(generator));
        text.append(line, n);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString list = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : writeRandomList(dir.filePath("addresses.txt"), 1000000);
    if (list.isEmpty()) {
        std::fprintf(stderr, "bench_batch: cannot write the list file\n");
        return 1;
    }

    testing::TestPlatform test; // scripted boxes and dialogs: every box is confirmed at once
    auto &messages = test.messages;
    auto &files = test.files;
    QWidget mainWindow;
    Form2 *form = ShowBatchWindow(test.platform, &mainWindow, nullptr);
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    files.openAnswers = {{list}};
    timer.start();
    form->PushButton4->click();
    QCoreApplication::processEvents(); // the view learns of the new rows
    bench::PrintSeconds("load_s", timer);

    timer.restart();
    form->PushButton2->click();
    QCoreApplication::processEvents();
    bench::PrintSeconds("run_s", timer);

    timer.restart();
    ListView &results = *form->ListView2;
    for (qint64 i = 1, n = results.Count(); i <= n; ++i)
        results.Item(i).setChecked(true);
    QCoreApplication::processEvents();
    bench::PrintSeconds("tick_s", timer);

    files.saveAnswers = {dir.filePath("results.txt")};
    timer.restart();
    form->PushButton3->click();
    bench::PrintSeconds("save_s", timer);

    timer.restart();
    form->PushButton8->click();
    bench::PrintSeconds("copy_s", timer);

    std::printf("peak_rss_mib %lld\n", bench::PeakRssMiB());
    const bool clean = messages.shown.size() == 1 && messages.shown[0].text == QStringLiteral("Done.");
    std::fprintf(stderr, "rows %lld, saved %lld bytes, messages %lld%s\n", static_cast<long long>(results.Count()),
                 static_cast<long long>(QFile(dir.filePath("results.txt")).size()),
                 static_cast<long long>(messages.shown.size()), clean ? "" : " (unexpected reports)");
    delete form;
    return clean ? 0 : 1;
}
