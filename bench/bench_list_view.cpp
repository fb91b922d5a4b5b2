// Appends a million rows of five cells to a shown list view and reports time and memory.
#include "bench_util.h"
#include "shell/list_view.h"

#include <QApplication>

#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    octavane::ListView list;
    list.setCheckboxes(true);
    list.model().addAddressColumns(); // "Original" and the four forms
    list.resize(520, 121);
    list.show();
    QCoreApplication::processEvents();
    const long long before = octavane::bench::PeakRssMiB();

    // The texts are made first, so that only the list's own work is timed.
    std::vector<QString> addresses;
    addresses.reserve(std::size_t(rows));
    for (qint64 i = 0; i < rows; ++i)
        addresses.push_back(QString::number((i >> 24) & 255) + u'.' + QString::number((i >> 16) & 255)
                            + u'.' + QString::number((i >> 8) & 255) + u'.' + QString::number(i & 255));
    const QString full = QStringLiteral("0000:0000:0000:0000:0000:0000:0000:0000");
    const QString prefix = QStringLiteral("0000:0000:0000:0000:0000:0000:");
    QString dotFull, dotShort;
    QElapsedTimer timer;
    timer.start();
    long long textChars = 0;
    for (const QString &ip : addresses) {
        const octavane::ListItem item = list.Add(ip);
        item.setSubItems(1, full);
        item.setSubItems(2, u"::0000:0000");
        dotFull = prefix;
        dotFull += ip;
        item.setSubItems(3, dotFull);
        dotShort = QStringLiteral("::");
        dotShort += ip;
        item.setSubItems(4, dotShort);
        textChars += ip.size() * 3 + 39 + 11 + 30 + 2;
    }
    QCoreApplication::processEvents();
    octavane::bench::PrintSeconds("append_s", timer);
    std::printf("rows %lld\n", static_cast<long long>(list.Count()));
    std::printf("text_mib %.0f\n", double(textChars) * 2 / 1048576.0);
    std::printf("peak_rss_mib %lld (before the rows: %lld)\n", octavane::bench::PeakRssMiB(), before);
    return 0;
}
