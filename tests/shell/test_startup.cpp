// Start-up routines on test windows: file test, skin and colours, centring, the hand
// pointer, the home page draw, and the start-up notice with its setting.
#include "conversion/failure.h"
#include "shell/controls.h"
#include "shell/form.h"
#include "shell/qt_platform.h"
#include "shell/skin.h"
#include "shell/splash.h"
#include "tests/support/fakes.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace octavane;
using octavane::testing::FakeWebOpener;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Records the late-bound calls before passing them on.
class RecordingSkin : public SkinFramework {
public:
    QStringList calls;
    QVariant invoke(int member, CallKind kind, const QVariantList &arguments) override
    {
        QStringList args;
        for (const QVariant &a : arguments)
            args << a.toString();
        calls << QStringLiteral("%1/%2(%3)").arg(member).arg(int(kind)).arg(args.join(','));
        return SkinFramework::invoke(member, kind, arguments);
    }
};

struct TestWindow {
    Form form;
    QGroupBox *frame = new QGroupBox("Frame1", &form);
    QLabel *label = new QLabel("Label1", frame);
    QLineEdit *box = new QLineEdit(frame);
    TestWindow()
    {
        SetBackColor(&form, Qt::white);
        SetBackColor(frame, Qt::white);
        SetBackColor(label, Qt::white);
        SetBackColor(box, Qt::white);
    }
};

QColor back(QWidget *w) { return w->palette().color(QPalette::Window); }

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileExists_data();
    void fileExists();
    void noSkinFileKeepsWhite();
    void hiddenSkinFileCountsAsMissing();
    void skinFileTurnsButtonFaceAndCallsInOrder();
    void unreadableSkinFailsFirstCall();
    void formColorsAlwaysButtonFace();
    void centerFormUsesOuterSize();
    void handCursorLoadsOrFails();
    void homePageOnlyOnSeven_data();
    void homePageOnlyOnSeven();
    void drawStaysInRange();
    void helpNamesThePageWhenTheOpenerFails_data();
    void helpNamesThePageWhenTheOpenerFails();
    void splashShownWithSizeAndFrame();
    void splashSuppressedBySetting_data();
    void splashSuppressedBySetting();
    void splashBadSettingOrPictureFails_data();
    void splashBadSettingOrPictureFails();
    void checkWritesOnEveryClick();

private:
    QTemporaryDir settingsDir_;
};

void TestStartup::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
}

void TestStartup::fileExists_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("exists");
    QTest::newRow("file") << "a.txt" << true;
    QTest::newRow("folder") << "sub" << true;
    QTest::newRow("missing") << "nothing.txt" << false;
    QTest::newRow("missing folder on the way") << "no/such/file" << false;
    QTest::newRow("empty path") << "" << false;
}

void TestStartup::fileExists()
{
    QFETCH(QString, relative);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    writeFile(dir.filePath("a.txt"), "x");
    QDir(dir.path()).mkdir("sub");
    QCOMPARE(FileExists(relative.isEmpty() ? QString() : dir.filePath(relative)), exists);
}

void TestStartup::noSkinFileKeepsWhite()
{
    QTemporaryDir dir;
    TestWindow w;
    RecordingSkin skin;
    ApplySkin(w.form, skin, dir.path());
    QVERIFY(skin.calls.isEmpty());
    QCOMPARE(back(&w.form), QColor(Qt::white));
    QCOMPARE(back(w.label), QColor(Qt::white));
}

void TestStartup::hiddenSkinFileCountsAsMissing()
{
    // Hidden files (a leading dot here) and folders are not normal files.
    QTemporaryDir dir;
    writeFile(dir.filePath("x/.o.cjs"), "QWidget { background: red; }");
    QDir(dir.path()).mkpath("x/o.cjs");
    TestWindow w;
    RecordingSkin skin;
    ApplySkin(w.form, skin, dir.path());
    QVERIFY(skin.calls.isEmpty());
    QCOMPARE(back(&w.form), QColor(Qt::white));
    QVERIFY(w.form.styleSheet().isEmpty());
}

void TestStartup::skinFileTurnsButtonFaceAndCallsInOrder()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("x/o.cjs"), "QLineEdit { color: #123456; }");
    TestWindow w;
    w.form.show();
    RecordingSkin skin;
    ApplySkin(w.form, skin, dir.path());
    QCOMPARE(back(&w.form), ButtonFace());
    QCOMPARE(back(w.frame), ButtonFace());
    QCOMPARE(back(w.label), ButtonFace());
    QCOMPARE(back(w.box), QColor(Qt::white));
    const QString handle = QString::number(qint32(w.form.winId()));
    QCOMPARE(skin.calls, (QStringList{"2/0(" + dir.filePath("x/o.cjs") + ",)", "1/1()", "1/2(1)",
                                      "5/2(true)", "10/2(true)", "3/0(" + handle + ")"}));
    QCOMPARE(w.form.styleSheet(), QStringLiteral("QLineEdit { color: #123456; }"));
    QCOMPARE(skin.options() & 1, 1);
    QVERIFY(skin.appliesToControls() && skin.keepsOnShow());
}

void TestStartup::unreadableSkinFailsFirstCall()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("x/o.cjs"), "QWidget {}");
    QFile::setPermissions(dir.filePath("x/o.cjs"), {});
    if (QFile(dir.filePath("x/o.cjs")).open(QIODevice::ReadOnly))
        QSKIP("files stay readable for this user (root)");
    TestWindow w;
    RecordingSkin skin;
    QVERIFY_THROWS_EXCEPTION(Failure, ApplySkin(w.form, skin, dir.path()));
    QCOMPARE(skin.calls.size(), 1);
}

void TestStartup::formColorsAlwaysButtonFace()
{
    TestWindow w;
    ApplyFormColors(w.form);
    QCOMPARE(back(&w.form), ButtonFace());
    QCOMPARE(back(w.frame), ButtonFace());
    QCOMPARE(back(w.label), ButtonFace());
    QCOMPARE(back(w.box), QColor(Qt::white));
}

void TestStartup::centerFormUsesOuterSize()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CenterForm(window);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = window.frameGeometry();
    QCOMPARE(frame.x(), screen.x() + (screen.width() - frame.width()) / 2);
    QCOMPARE(frame.y(), screen.y() + (screen.height() - frame.height()) / 2);
    // A window larger than the screen is not clamped.
    window.resize(screen.width() + 200, 100);
    CenterForm(window);
    QVERIFY(window.frameGeometry().x() < screen.x());
}

void TestStartup::handCursorLoadsOrFails()
{
    QTemporaryDir dir;
    Form form;
    QVERIFY(!HandCursorExists(dir.path()));
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(dir.filePath("HAND-M.CUR"), "ICO"));
    QVERIFY(HandCursorExists(dir.path()));
    LoadHandCursor(form, dir.path());
    QVERIFY(form.hasMouseIcon());
    form.pointerOverButton();
    QCOMPARE(form.cursor().shape(), Qt::BitmapCursor);

    // A cursor file's own hotspot is where the click lands.
    QFile cur(dir.filePath("HAND-M.CUR"));
    QVERIFY(cur.open(QIODevice::ReadWrite));
    QByteArray bytes = cur.readAll();
    bytes[2] = 2;                   // a cursor, not an icon
    bytes[10] = 5, bytes[12] = 3;  // hotspot (5, 3)
    QVERIFY(cur.seek(0) && cur.write(bytes) == bytes.size());
    cur.close();
    Form pointed;
    LoadHandCursor(pointed, dir.path());
    pointed.pointerOverButton();
    QCOMPARE(pointed.cursor().hotSpot(), QPoint(5, 3));
    QCOMPARE(CursorHotspot(bytes.left(21)), std::nullopt);
    bytes[10] = 40; // outside the 32 x 32 picture
    QCOMPARE(CursorHotspot(bytes), std::nullopt);

    writeFile(dir.filePath("HAND-M.CUR"), "not a picture");
    Form other;
    QVERIFY_THROWS_EXCEPTION(Failure, LoadHandCursor(other, dir.path()));
    QVERIFY(!other.hasMouseIcon());
}

void TestStartup::homePageOnlyOnSeven_data()
{
    QTest::addColumn<int>("draw");
    QTest::addColumn<bool>("opened");
    QTest::newRow("1") << 1 << false;
    QTest::newRow("6") << 6 << false;
    QTest::newRow("7") << 7 << true;
    QTest::newRow("8") << 8 << false;
    QTest::newRow("100") << 100 << false;
}

void TestStartup::homePageOnlyOnSeven()
{
    QFETCH(int, draw);
    QFETCH(bool, opened);
    FakeWebOpener web;
    MaybeOpenHomePage(web, [draw] { return draw; });
    QCOMPARE(web.opened.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(web.opened.first(), kHomePage);
}

void TestStartup::drawStaysInRange()
{
    const int r = DrawPercentFromTimeOfDay();
    QVERIFY(r >= 1 && r <= 100);
}

void TestStartup::helpNamesThePageWhenTheOpenerFails_data()
{
    QTest::addColumn<QString>("opener"); // the desktop's opener (xdg-open), a shell script
    QTest::newRow("the page opens") << "exit 0";
    QTest::newRow("no program for web pages") << "exit 3";
    QTest::newRow("the opener is killed") << "kill -9 $$";
    QTest::newRow("no opener at all") << QString();
}

void TestStartup::helpNamesThePageWhenTheOpenerFails()
{
    QFETCH(QString, opener);
    QTemporaryDir bin;
    if (!opener.isNull()) {
        writeFile(bin.filePath("xdg-open"), "#!/bin/sh\n: >\"$0.ran\"\n" + opener.toUtf8());
        QFile(bin.filePath("xdg-open")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path())); // no other opener
    octavane::testing::FakeMessages messages;
    QtWebOpener web;
    Platform platform;
    platform.messages = &messages;
    platform.web = &web;
    platform.appDir = bin.path();
    OpenHelpPage(platform);
    qputenv("PATH", path);
    QTRY_VERIFY(opener.isNull() || QFile::exists(bin.filePath("xdg-open.ran")));
    QTest::qWait(300); // the opener's end reaches the event loop
    const QString named = "No program to open web pages was found. The help page is:\n"
                          + QDir::toNativeSeparators(HelpPage(bin.path()).toLocalFile());
    QCOMPARE(messages.texts(), opener == "exit 0" ? QStringList() : QStringList{named});
}

void TestStartup::splashShownWithSizeAndFrame()
{
    QTemporaryDir dir;
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QDir().mkpath(dir.filePath("Splash"));
    QVERIFY(picture.save(dir.filePath("Splash/notice.png")));
    QtSettingsStore settings;
    QSettings(QStringLiteral("Kestrelby"), QStringLiteral("Octavane")).remove(kShowAgainKey);
    Splash splash(settings, dir.path(), 300);
    bool visibleDuringWait = false;
    QSize sizeDuringWait;
    QColor checkBack;
    QTimer::singleShot(100, &splash, [&] {
        const QImage check = splash.check()->grab().toImage();
        checkBack = check.pixelColor(check.width() - 3, check.height() / 2);
        visibleDuringWait = splash.isVisible();
        sizeDuringWait = splash.size();
    });
    splash.SplashShow();
    QVERIFY(splash.wasShown());
    QVERIFY(visibleDuringWait);
    QCOMPARE(checkBack, QColor(Qt::white));
    QVERIFY(!splash.isVisible());
    QCOMPARE(sizeDuringWait, QSize(200, 140));
    QCOMPARE(splash.image()->geometry(), QRect(0, 0, 200, 140));
    QCOMPARE(splash.check()->y(), 140 - 25 - 1);
    QCOMPARE(splash.check()->text(), QStringLiteral("Hide this at next startup"));
    QCOMPARE(splash.findChild<QWidget *>("Line3")->geometry(), QRect(199, 0, 1, 140));
    QCOMPARE(splash.findChild<QWidget *>("Line4")->geometry(), QRect(0, 139, 200, 1));
}

void TestStartup::splashSuppressedBySetting_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("withPicture");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("other number") << "2" << true;
    QTest::newRow("0 but no folder") << "0" << false;
}

void TestStartup::splashSuppressedBySetting()
{
    QFETCH(QString, stored);
    QFETCH(bool, withPicture);
    QTemporaryDir dir;
    if (withPicture) {
        QImage picture(10, 10, QImage::Format_RGB32);
        QDir().mkpath(dir.filePath("Splash"));
        QVERIFY(picture.save(dir.filePath("Splash/a.png")));
    }
    testing::MemorySettings settings;
    settings.values[kShowAgainKey] = stored;
    Splash splash(settings, dir.path(), 10);
    splash.SplashShow();
    QVERIFY(!splash.wasShown());
}

void TestStartup::splashBadSettingOrPictureFails_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::newRow("letters in setting") << "yes" << QByteArray();
    QTest::newRow("text file first") << "0" << QByteArray("just text");
}

void TestStartup::splashBadSettingOrPictureFails()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, fileBytes);
    QTemporaryDir dir;
    if (!fileBytes.isEmpty())
        writeFile(dir.filePath("Splash/readme.txt"), fileBytes);
    testing::MemorySettings settings;
    settings.values[kShowAgainKey] = stored;
    Splash splash(settings, dir.path(), 10);
    QVERIFY_THROWS_EXCEPTION(Failure, splash.SplashShow());
    QVERIFY(!splash.wasShown());
}

void TestStartup::checkWritesOnEveryClick()
{
    QTemporaryDir dir;
    QImage picture(300, 100, QImage::Format_RGB32);
    QDir().mkpath(dir.filePath("Splash"));
    QVERIFY(picture.save(dir.filePath("Splash/p.png")));
    QtSettingsStore settings;
    QSettings(QStringLiteral("Kestrelby"), QStringLiteral("Octavane")).setValue(kShowAgainKey, "0");
    Splash splash(settings, dir.path(), 400);
    QStringList seen;
    QTimer::singleShot(100, &splash, [&] {
        QTest::mouseClick(splash.check(), Qt::LeftButton);
        seen << *settings.value(kShowAgainKey);
    });
    QTimer::singleShot(200, &splash, [&] {
        QTest::mouseClick(splash.check(), Qt::LeftButton);
        seen << *settings.value(kShowAgainKey);
    });
    splash.SplashShow();
    QCOMPARE(seen, (QStringList{"1", "0"}));
    QCOMPARE(QSettings(QStringLiteral("Kestrelby"), QStringLiteral("Octavane")).value(kShowAgainKey).toString(),
             QStringLiteral("0"));
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
