// Reading list files into the input list. Text is UTF-8: bytes that are not UTF-8
// become U+FFFD, and no line is lost. The rules that cut a file into rows are in lists/line_splitter.h.
#pragma once

#include "lists/line_splitter.h"
#include "shell/list_view.h"
#include "shell/platform.h"

namespace octavane {

// Appends the rows of one file to the list. A missing file shows "File not found";
// a file that cannot be opened or read, or that is not a regular file, raises
// Failure. Rows read before a failure stay.
void LoadListFromFile(ListView &list, const QString &path, MessageService &messages);

// The path of a file chosen with others: folder, separator, name; a doubled separator
// after a drive's root or after the root folder is made single.
QString JoinFolderAndName(const QString &folder, const QString &name);

} // namespace octavane
