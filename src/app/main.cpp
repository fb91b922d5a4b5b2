// Octavane: writes IPv4 addresses as IPv6 text. Wires the windows to the real
// platform services and starts with the main window.
#include "batch/form2.h"
#include "export/libreoffice_calc.h"
#include "main_window/form1.h"
#include "shell/desktop.h"
#include "shell/form.h"
#include "shell/nat64_discovery.h"
#include "shell/qt_platform.h"
#include "shell/skin.h"

#include <QApplication>
#include <QFont>

using namespace octavane;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrelby"));
    QCoreApplication::setApplicationName(QStringLiteral("Octavane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("octavane"));
    QApplication::setWindowIcon(AppIcon());
    ApplyDesignPalette(app);
    InstallAccessibility();
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));

    QtMessageService messages;
    QtFileDialogs files;
    QtClipboard clipboard;
    QtSettingsStore settings;
    QtWebOpener web;
    Platform platform;
    platform.messages = &messages;
    platform.files = &files;
    platform.clipboard = &clipboard;
    platform.settings = &settings;
    platform.web = &web;
    BackgroundNat64Discovery nat64; // the network's NAT64 prefixes, asked for now in the background
    nat64.refresh();
    platform.nat64 = &nat64;
    platform.appDir = QCoreApplication::applicationDirPath();
    platform.drawPercent = &DrawPercentFromTimeOfDay;

    SkinFramework skin;
    CalcOptions calcOptions;
    calcOptions.pluginPath = FindCalcBridge(platform.appDir);
    LibreOfficeCalc calc(calcOptions);
    SpreadsheetFactory *spreadsheet = &calc;
    Form1 form1(platform, skin, [&](QWidget *mainWindow) {
        ShowBatchWindow(platform, mainWindow, spreadsheet);
    });
    // Closing the main window ends the program at once, with every other window.
    QObject::connect(&form1, &Form1::programEnds, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QApplication::setQuitOnLastWindowClosed(false);
    form1.Form_Load();
    form1.show();
    form1.Text1[0]->setFocus();
    return app.exec();
}
