#include "file_access.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace octavane {

Failure FileFailure(const QString &reason, const QString &path)
{
    return Failure(reason + QStringLiteral(": ") + QDir::toNativeSeparators(path));
}

QString FileErrorReason(const QFileDevice &file, int error)
{
    // The system's own word for the failed call comes first: Qt's text of a failed
    // write can be "Unknown error" when the disk is full.
    if (error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    const QString reason = file.errorString();
    if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
        return QStringLiteral("Device I/O error");
    return reason;
}

void OpenRegularFile(QFile &file, const QString &path)
{
    const QString notRegular = QStringLiteral("Not a regular file");
#ifdef Q_OS_UNIX
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; it is then
    // refused like any other file that is not a regular one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw FileFailure(QString::fromLocal8Bit(std::strerror(errno)), path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        throw FileFailure(folder ? QStringLiteral("Is a folder") : notRegular, path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileFailure(FileErrorReason(file), path);
    }
#else
    const QFileInfo info(path);
    if (info.isDir())
        throw FileFailure(QStringLiteral("Is a folder"), path);
    if (!info.isFile())
        throw FileFailure(notRegular, path);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileFailure(FileErrorReason(file), path);
#endif
}

void OpenForReplace(QSaveFile &file, const QString &path)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw FileFailure(QStringLiteral("Path not found"), target.absolutePath());
    if (target.isDir())
        throw FileFailure(QStringLiteral("Is a folder"), path);
    if (target.exists() && !target.isFile())
        throw FileFailure(QStringLiteral("Not a regular file"), path);
    // A file marked read-only stays untouched, also for an administrator.
    if (target.exists() && !(target.permissions() & QFileDevice::WriteOwner))
        throw FileFailure(QStringLiteral("File is read-only"), path);
    file.setFileName(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw FileFailure(FileErrorReason(file), path);
}

bool CanCreateBeside(const QString &path)
{
    QTemporaryFile probe(QFileInfo(path).absolutePath() + QStringLiteral("/.octavane-XXXXXX"));
    return probe.open();
}

void RequireRoom(const QString &path, qint64 bytes)
{
#ifdef Q_OS_UNIX
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &disk) == 0
        && qint64(disk.f_bavail) * qint64(disk.f_frsize) < bytes)
        throw FileFailure(QString::fromLocal8Bit(std::strerror(ENOSPC)), path);
#else
    Q_UNUSED(path);
    Q_UNUSED(bytes);
#endif
}

void WriteAll(QFileDevice &file, QByteArrayView bytes, const QString &path)
{
    errno = 0;
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || file.error() != QFileDevice::NoError) {
        const int error = errno; // before any other call
        throw FileFailure(FileErrorReason(file, error), path);
    }
}

void CommitReplace(QSaveFile &file, const QString &path)
{
    // QSaveFile::commit() alone can report success after the last buffered write
    // failed (a full disk), and then replaces the old file with a truncated one.
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const int error = errno; // before any other call
        const Failure failure = FileFailure(FileErrorReason(file, error), path);
        file.cancelWriting();
        throw failure;
    }
    errno = 0;
    if (!file.commit()) {
        const int error = errno;
        throw FileFailure(FileErrorReason(file, error), path);
    }
}

} // namespace octavane
