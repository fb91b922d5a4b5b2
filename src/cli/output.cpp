#include "output.h"

#include "conversion/failure.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace octavane::cli {

std::string Reason(int error) { return std::strerror(error); }

namespace {

Failure SystemFailure(const std::string &what, int error)
{
    return Failure(QString::fromStdString(what + ": " + Reason(error)));
}

} // namespace

FdDevice::FdDevice(int fd) : fd_(fd) {}

qint64 FdDevice::readData(char *data, qint64 maxSize)
{
    for (;;) {
        const ssize_t n = ::read(fd_, data, std::size_t(maxSize));
        if (n >= 0)
            return n;
        const int error = errno;
        if (error == EINTR)
            continue;
        setErrorString(QString::fromStdString(Reason(error)));
        return -1;
    }
}

qint64 FdDevice::writeData(const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, std::size_t(size - done));
        if (n < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            setErrorString(QString::fromStdString(Reason(error)));
            return -1;
        }
        done += n;
    }
    return done;
}

Sink::Sink(QIODevice &device, std::string name, std::size_t blockBytes)
    : device_(device), name_(std::move(name)), block_(blockBytes)
{
    buffer_.reserve(block_ + 4096);
}

void Sink::append(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t room = block_ > buffer_.size() ? block_ - buffer_.size() : 0;
        const std::size_t piece = std::min(text.size(), std::max<std::size_t>(room, 1));
        buffer_.append(text.substr(0, piece));
        text.remove_prefix(piece);
        maybeFlush();
    }
}

void Sink::flush()
{
    if (buffer_.empty())
        return;
    if (device_.write(buffer_.data(), qint64(buffer_.size())) != qint64(buffer_.size()))
        throw Failure(QString::fromStdString("cannot write " + name_ + ": ") + device_.errorString());
    buffer_.clear();
}

ReplaceFile::~ReplaceFile() { cancel(); }

void ReplaceFile::open()
{
    struct stat target {};
    const bool exists = ::stat(path_.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode))
        throw Failure(QString::fromStdString(path_ + ": Is a directory"));
    if (exists && !S_ISREG(target.st_mode))
        throw Failure(QString::fromStdString(path_ + ": Not a regular file"));
    // A file marked read-only stays untouched, also for an administrator.
    if (exists && !(target.st_mode & S_IWUSR))
        throw Failure(QString::fromStdString(path_ + ": File is read-only"));
    const std::size_t slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    temporary_ = folder + (folder.ends_with('/') ? "" : "/") + "." + name + ".XXXXXX";
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        throw SystemFailure("cannot make a temporary file beside " + path_ + " (the file is never written in place)",
                            error);
    }
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    // The new file gets the old one's permissions, or those of a new file.
    mode_t mode = target.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd_, mode);
    device_ = std::make_unique<FdDevice>(fd_);
    device_->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void ReplaceFile::commit()
{
    if (::fsync(fd_) != 0)
        throw SystemFailure("cannot write " + path_, errno);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0)
        throw SystemFailure("cannot write " + path_, errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        throw SystemFailure("cannot replace " + path_, errno);
    temporary_.clear();
}

void ReplaceFile::cancel()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

} // namespace octavane::cli
