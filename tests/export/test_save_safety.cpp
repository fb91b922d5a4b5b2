// Saves onto a file system that really fills up, and into a folder where no new file
// can be made. Each save runs in a child process: one with a file size limit (as a
// full disk), one as an unprivileged user when the test runs as root.
#include "conversion/failure.h"
#include "export/text_export.h"
#include "tests/support/test_platform.h"

#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace octavane;
using namespace octavane::testing;

namespace {

enum class Outcome { Saved, Failed, Crashed };

// Saves `rows` rows of 100 characters to path in a child process, after `prepare`;
// the failure's description goes to `said`.
Outcome SaveInChild(const QString &path, int rows, const std::function<void()> &prepare, QString *said = nullptr)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return Outcome::Crashed;
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        prepare();
        ListView list;
        ListRows table;
        for (int i = 0; i < rows; ++i)
            table.append({{QString(100, QChar(u'a' + i % 26))}, true});
        BuildList(list, {"A"}, table);
        EventPump pump;
        try {
            SaveListToFile(list, path, pump);
        } catch (const Failure &failure) {
            const QByteArray text = failure.description().toUtf8();
            if (::write(pipe[1], text.constData(), std::size_t(text.size())) < 0)
                _exit(3);
            _exit(1);
        }
        _exit(0);
    }
    ::close(pipe[1]);
    QByteArray text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(pipe[0]);
    if (said)
        *said = QString::fromUtf8(text);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return Outcome::Crashed;
    return WEXITSTATUS(status) == 0 ? Outcome::Saved : Outcome::Failed;
}

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestSaveSafety : public QObject {
    Q_OBJECT
private slots:
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void folderWithoutRoomForNewFilesWritesInPlace();
    void realFullDisk_data();
    void realFullDisk();
};

void TestSaveSafety::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<int>("rows");       // each line is 103 bytes
    QTest::addColumn<int>("limitBytes"); // the largest file the disk still takes
    QTest::newRow("result under 16 KiB, 4 KiB free") << 140 << 4096;
    QTest::newRow("result under 16 KiB, nothing free") << 4 << 0;
    QTest::newRow("last piece under 16 KiB") << 10300 << (1 << 20) + 4096;
    QTest::newRow("result fits exactly") << 4 << 5 * 103 + 2;
}

void TestSaveSafety::fullDiskKeepsOldFile()
{
    QFETCH(int, rows);
    QFETCH(int, limitBytes);
    TestPlatform t;
    const QByteArray old(8000, 'o');
    const QString path = t.write("results.txt", old);
    const Outcome outcome = SaveInChild(path, rows, [limitBytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    const qint64 size = (qint64(rows) + 1) * 103 + 2; // header, rows, final CR LF
    if (size <= limitBytes) {
        QCOMPARE(outcome, Outcome::Saved);
        QCOMPARE(Read(path).size(), size);
    } else {
        QCOMPARE(outcome, Outcome::Failed);
        QCOMPARE(Read(path), old);
    }
    QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"results.txt"});
}

void TestSaveSafety::folderWithoutRoomForNewFilesWritesInPlace()
{
    const bool root = geteuid() == 0;
    TestPlatform t;
    const QString path = t.write("results.txt", QByteArray(5000, 'o'));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                    | QFileDevice::WriteOther);
    QFile::setPermissions(t.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const Outcome outcome = SaveInChild(path, 2, [root] {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
    });
    QFile::setPermissions(t.dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(outcome, Outcome::Saved);
    QCOMPARE(Read(path), "A" + QByteArray(99, ' ') + "\t\r\n" + QByteArray(100, 'a') + "\t\r\n" + QByteArray(100, 'b') + "\t\r\n\r\n");
}

void TestSaveSafety::realFullDisk_data()
{
    QTest::addColumn<bool>("inPlace"); // no temporary file can be made beside the file
    QTest::newRow("temporary file beside it") << false;
    QTest::newRow("written in place") << true;
}

void TestSaveSafety::realFullDisk()
{
    QFETCH(bool, inPlace);
    if (geteuid() != 0)
        QSKIP("mounting a small file system needs an administrator");
    TestPlatform t;
    QFile::setPermissions(t.dir.path(), QFile::permissions(t.dir.path()) | QFileDevice::ExeOther);
    const QString disk = t.dir.filePath("disk");
    QDir().mkpath(disk);
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk}) != 0)
        QSKIP("no small file system could be mounted here");
    const QString path = disk + "/results.txt";
    const QByteArray old(5000, 'o');
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    file.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                    | QFileDevice::WriteOther);
    if (inPlace)
        QFile::setPermissions(disk, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                        | QFileDevice::ExeOther);
    QString said;
    const Outcome outcome = SaveInChild(path, 2000, [inPlace] {
        if (inPlace && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
    }, &said);
    const QByteArray kept = Read(path);
    const QStringList left = QDir(disk).entryList(QDir::Files | QDir::Hidden);
    QProcess::execute("umount", {disk});
    QCOMPARE(outcome, Outcome::Failed);
    QCOMPARE(said, "No space left on device: " + path);
    QCOMPARE(kept, old);
    QCOMPARE(left, QStringList{"results.txt"});
}

QTEST_MAIN(TestSaveSafety)
#include "test_save_safety.moc"
