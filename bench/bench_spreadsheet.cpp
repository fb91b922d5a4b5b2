// Exports 10,000 ticked result rows into LibreOffice Calc once the office is up,
// and prints the time it took (the office runs headless with a private profile).
#include "bench_util.h"
#include "conversion/mapip.h"
#include "export/libreoffice_calc.h"
#include "tests/support/fakes.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace octavane;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    QTemporaryDir profile;
    CalcOptions options;
    options.pluginPath = QStringLiteral(OCTAVANE_CALC_PLUGIN);
    options.profileUrl = QUrl::fromLocalFile(profile.path()).toString();
    options.hidden = true;
    LibreOfficeCalc calc(options);

    ListView list;
    list.setCheckboxes(true);
    list.model().addAddressColumns(); // "Original" and the four forms
    list.Add(u"1.1.1.1").setChecked(true);
    testing::FakeMessages messages;
    EventPump pump;
    QElapsedTimer timer;
    timer.start();
    ExportToSpreadsheet(list, &calc, messages, pump); // starts the office
    bench::PrintSeconds("office_start_s", timer);

    list.Clear();
    for (int i = 0; i < rows; ++i) {
        const QString ip = QStringLiteral("10.%1.%2.%3").arg(i >> 16).arg((i >> 8) & 255).arg(i & 255);
        const ListItem item = list.Add(ip);
        item.setSubItems(1, IPv6Full(ip));
        item.setSubItems(2, IPv6Shorthand(ip));
        item.setSubItems(3, DotNotationFull(ip));
        item.setSubItems(4, DotNotationShorthand(ip));
        item.setChecked(true);
    }
    timer.restart();
    ExportToSpreadsheet(list, &calc, messages, pump);
    std::printf("rows %d\n", rows);
    bench::PrintSeconds("export_s", timer);
    calc.terminateOffice();
    if (!messages.shown.isEmpty()) {
        std::fprintf(stderr, "bench_spreadsheet: %s\n", qPrintable(messages.shown.first().text));
        return 1;
    }
    return 0;
}
