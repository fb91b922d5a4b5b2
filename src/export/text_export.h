// The two column-aligned text layouts of a list view, and the routines that write
// them to a file or to the clipboard. Only ticked rows are written; every row counts
// for the widths. Both work on any list view with at least one column, read it
// through its own members at each step, and let the window process events as they go,
// so a row that vanishes meanwhile is a Failure for the calling handler.
//
// File layout: a header line, then each ticked row; every cell padded to its column's
// width (headers included) and followed by a TAB; lines end in CR LF; one more CR LF
// at the end. Clipboard layout: no header, headers not counted, the last TAB and the
// spaces before it removed from each line, every line ending in CR LF.
#pragma once

#include "shell/event_pump.h"
#include "shell/list_view.h"
#include "shell/platform.h"

class QIODevice;

namespace octavane {

// Column widths in characters, wide enough for any cell.
std::vector<qint64> ColumnWidths(const ListView &list, bool countHeaders, EventPump &pump);

QString RenderFileLayout(const ListView &list, EventPump &pump);
QString RenderClipboardLayout(const ListView &list, EventPump &pump);

// Writes text as UTF-8 without a byte-order mark; a device that fails raises Failure.
void WriteText(QIODevice &device, const QString &text);

// Replaces the file (or creates it) with the file layout. The new text goes to a
// temporary file beside it first, so a failed save leaves the old file as it was.
void SaveListToFile(const ListView &list, const QString &path, EventPump &pump);

// Does nothing for a list without rows; otherwise clears the clipboard and puts the
// clipboard layout on it.
void CopyListToClipboard(const ListView &list, Clipboard &clipboard, EventPump &pump);

} // namespace octavane
