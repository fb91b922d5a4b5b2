// Where octavane-cli writes: a block buffer over any QIODevice, a device over a plain
// file descriptor whose failures carry the call's own reason, and the atomic replace
// behind -o, which never writes the target itself.
#pragma once

#include <QIODevice>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace octavane::cli {

// A file descriptor as a sequential device. A failed write or read says why in
// errorString(), from the errno of that very call.
class FdDevice : public QIODevice {
public:
    explicit FdDevice(int fd);
    bool isSequential() const override { return true; }
    // The errno of the last failed call, 0 before any.
    int error() const { return error_; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    int fd_;
    int error_ = 0;
};

// Text collected in blocks of about blockBytes and written to the device; a write that
// fails raises Failure with the device's reason. Large texts pass through in pieces, so
// the buffer stays near its block size.
class Sink {
public:
    // name says what is written in a failure's message ("standard output", a path).
    explicit Sink(QIODevice &device, std::string name, std::size_t blockBytes = 1 << 20);
    // Inline: every cell of every row comes through here.
    void append(std::string_view text)
    {
        if (buffer_.size() + text.size() < block_) // the common case: it fits
            buffer_.append(text);
        else
            appendInPieces(text);
    }
    void append(char c) { buffer_.push_back(c); }
    // For writers that build a piece in place; call maybeFlush() afterwards.
    std::string &buffer() { return buffer_; }
    void maybeFlush()
    {
        if (buffer_.size() >= block_)
            flush();
    }
    void flush();
    std::size_t blockBytes() const { return block_; }
    // For what is secondary, such as diagnostics: a failed write does not raise, and what
    // follows is dropped without another try.
    void setLossy() { lossy_ = true; }
    bool lost() const { return lost_; }

private:
    void appendInPieces(std::string_view text);

    QIODevice &device_;
    std::string name_;
    std::string buffer_;
    std::size_t block_;
    bool lossy_ = false;
    bool lost_ = false;
};

// The new content of a file goes to a temporary file made beside it, which replaces the
// file on commit(). Where no temporary file can be made, open() fails: the target is
// never written in place. Unless committed, the temporary file is removed and the
// target stays as it was, also when SIGINT, SIGTERM or SIGHUP ends the program (the
// signal then ends it as it would have). A symbolic link is followed once, at open():
// the file it points to is replaced and the link stays; other hard links to the target
// keep the old content, since a new file is renamed into place.
class ReplaceFile {
public:
    explicit ReplaceFile(std::string path) : name_(path), path_(std::move(path)) {}
    ~ReplaceFile();
    // Raises Failure with the reason when no temporary file can be made.
    void open();
    QIODevice &device() { return *device_; }
    // Syncs the temporary file and moves it over the target; raises Failure.
    void commit();
    void cancel();

private:
    std::string name_; // as given, for messages
    std::string path_; // where the link, if any, points
    std::string temporary_;
    int fd_ = -1;
    std::unique_ptr<FdDevice> device_;
};

// Where the rows go: standard output, or -o's FILE ("-" is standard output) through a
// ReplaceFile, which commit() puts in place.
class RowOutput {
public:
    RowOutput(QIODevice &standardOutput, const std::optional<std::string> &path);
    Sink &sink() { return *sink_; }
    void commit()
    {
        if (file_)
            file_->commit();
    }

private:
    std::optional<ReplaceFile> file_;
    std::optional<Sink> sink_;
};

// strerror of an errno value, as text.
std::string Reason(int error);

} // namespace octavane::cli
