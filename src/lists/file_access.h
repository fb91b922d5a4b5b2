// Opening and writing the files a user names, with failures described one way
// everywhere: the reason, a colon and the path ("Permission denied: /home/a/list.txt").
#pragma once

#include "conversion/failure.h"

#include <QFile>
#include <QSaveFile>

namespace octavane {

// "reason: path", the path in native separators.
Failure FileFailure(const QString &reason, const QString &path);

// The reason a file operation failed, never empty: the system's text for `error` (an
// errno value read right after the call) when there is one, else the file's own.
QString FileErrorReason(const QFileDevice &file, int error = 0);

// Opens a file for reading. Anything that is not a regular file (a folder, a FIFO, a
// device) is refused with a Failure, and the open never blocks, not even on a FIFO
// without a writer.
void OpenRegularFile(QFile &file, const QString &path);

// Opens a file for an atomic replace: the new content goes to a temporary file beside
// it. Where no file can be created beside it, an existing writable file is written
// directly instead.
void OpenForReplace(QSaveFile &file, const QString &path);

// Whether a new file can be made beside the file, as the atomic replace needs; when it
// cannot, OpenForReplace writes the file in place.
bool CanCreateBeside(const QString &path);
// Raises "No space left on device: PATH" unless the file system holding the file has
// `bytes` free: checked before a file is written in place, where a failure half-way
// would leave it truncated.
void RequireRoom(const QString &path, qint64 bytes);

// Writes all bytes or raises a Failure.
void WriteAll(QFileDevice &file, QByteArrayView bytes, const QString &path);

// Flushes what is still buffered and makes the new content the file's; the old file
// stays as it was unless every byte reached the disk.
void CommitReplace(QSaveFile &file, const QString &path);

} // namespace octavane
