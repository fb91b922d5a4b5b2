#include "output.h"

#include "cli/escape.h"
#include "conversion/failure.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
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

// The temporary file that a signal removes before it ends the program. The handler
// reads only these two, which are written with the signals blocked.
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::array<char, PATH_MAX> gTemporary{};
volatile std::sig_atomic_t gArmed = 0;

extern "C" void RemoveTemporaryAndEnd(int signal)
{
    // Async-signal-safe only: the handler was reset to the default on entry (SA_RESETHAND),
    // so the signal raised again ends the program once this returns.
    if (gArmed)
        ::unlink(gTemporary.data());
    ::raise(signal);
}

// Blocks the cleanup signals for its lifetime, so the handler never sees a half-made state.
class SignalsBlocked {
public:
    SignalsBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : kCleanupSignals)
            sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    SignalsBlocked(const SignalsBlocked &) = delete;
    SignalsBlocked &operator=(const SignalsBlocked &) = delete;

private:
    sigset_t old_;
};

void InstallCleanup()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int s : kCleanupSignals)
        sigaddset(&action.sa_mask, s);
    for (const int s : kCleanupSignals) {
        struct sigaction old {};
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            sigaction(s, &action, nullptr);
    }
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
        error_ = error;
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
            error_ = error;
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

void Sink::appendInPieces(std::string_view text)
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
    if (!lost_ && device_.write(buffer_.data(), qint64(buffer_.size())) != qint64(buffer_.size())) {
        if (!lossy_)
            throw Failure(QString::fromStdString("cannot write " + name_ + ": ") + device_.errorString());
        lost_ = true;
    }
    buffer_.clear();
}

ReplaceFile::~ReplaceFile() { cancel(); }

RowOutput::RowOutput(QIODevice &standardOutput, const std::optional<std::string> &path)
{
    if (!path || *path == "-") {
        sink_.emplace(standardOutput, "standard output");
        return;
    }
    file_.emplace(*path);
    file_->open();
    sink_.emplace(file_->device(), Escaped(*path));
}

void ReplaceFile::open()
{
    const std::string shown = Escaped(name_);
    struct stat link {};
    if (::lstat(name_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char *resolved = ::realpath(name_.c_str(), nullptr);
        if (!resolved)
            throw Failure(QString::fromStdString(shown + ": Symbolic link points nowhere"));
        path_ = resolved;
        std::free(resolved);
    }
    struct stat target {};
    const bool exists = ::stat(path_.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode))
        throw Failure(QString::fromStdString(shown + ": Is a directory"));
    if (exists && !S_ISREG(target.st_mode))
        throw Failure(QString::fromStdString(shown + ": Not a regular file"));
    // A file marked read-only stays untouched, also for an administrator.
    if (exists && !(target.st_mode & S_IWUSR))
        throw Failure(QString::fromStdString(shown + ": File is read-only"));
    const std::size_t slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    temporary_ = folder + (folder.ends_with('/') ? "" : "/") + "." + name + ".XXXXXX";
    InstallCleanup();
    {
        const SignalsBlocked blocked;
        fd_ = temporary_.size() < gTemporary.size() ? ::mkstemp(temporary_.data()) : (errno = ENAMETOOLONG, -1);
        if (fd_ >= 0) {
            std::memcpy(gTemporary.data(), temporary_.c_str(), temporary_.size() + 1);
            gArmed = 1;
        }
    }
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        throw SystemFailure("cannot make a temporary file beside " + shown + " (the file is never written in place)",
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
    const std::string shown = Escaped(name_);
    if (::fsync(fd_) != 0)
        throw SystemFailure("cannot write " + shown, errno);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0)
        throw SystemFailure("cannot write " + shown, errno);
    const SignalsBlocked blocked;
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        throw SystemFailure("cannot replace " + shown, errno);
    temporary_.clear();
    gArmed = 0;
}

void ReplaceFile::cancel()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    const SignalsBlocked blocked;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
    gArmed = 0;
}

} // namespace octavane::cli
