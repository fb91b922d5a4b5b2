// The batch window's additions for big lists: tick entries on the result list, "Copy
// as" for its selected rows, pasted and dropped lists, and "Check List", which marks
// the rows the run would fail on without changing any.
#include "form2.h"

#include "batch/list_reader.h"
#include "batch/list_tools.h"
#include "conversion/mapip.h"
#include "lists/line_splitter.h"
#include "shell/copy_as.h"
#include "shell/error_report.h"
#include "shell/event_pump.h"

#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>

#include <memory>

namespace octavane {
namespace {

QStringList LocalFiles(const QMimeData *mime)
{
    QStringList paths;
    if (mime && mime->hasUrls())
        for (const QUrl &url : mime->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
    return paths;
}

// 1,000,000
QString Grouped(qint64 n)
{
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

} // namespace

void Form2::showInputMenu(const QPoint &at)
{
    // One entry a line: its caption, its shortcut, whether it can run now and its handler.
    // Whatever an entry needs to decide that must be quick: the menu opens at once.
    struct Entry {
        QString caption;
        const char *shortcut;
        bool enabled;
        void (Form2::*handler)();
    };
    // The list tools say which rows they will act on.
    const RowRanges chosen = ToolRows(ListView1->selectedRanges());
    const qint64 rows = ListView1->Count();
    const Entry entries[] = {
        // The clipboard's formats say whether it holds text; the text is read when pasted.
        {QStringLiteral("Paste Addresses"), "Ctrl+V", platform_.clipboard->hasText(), &Form2::PasteAddresses},
        {QStringLiteral("Check List"), nullptr, true, &Form2::CheckList},
        {ToolCaption(QStringLiteral("Decode IPv6 Rows"), chosen, rows), nullptr, true, &Form2::DecodeIpv6Rows},
        {ToolCaption(QStringLiteral("Expand Networks"), chosen, rows), nullptr, true, &Form2::ExpandNetworks},
        {QStringLiteral("Remove Duplicate Rows"), nullptr, true, &Form2::RemoveDuplicateRows},
    };
    QMenu menu(this);
    for (const Entry &entry : entries) {
        QAction *action = menu.addAction(entry.caption, this, entry.handler);
        if (entry.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        action->setEnabled(entry.enabled);
    }
    menu.exec(ListView1->viewport()->mapToGlobal(at));
}

void Form2::showResultMenu(const QPoint &at)
{
    QMenu menu(this);
    const std::pair<const char *, Ticks> entries[] = {
        {"Tick All", Ticks::All}, {"Untick All", Ticks::None}, {"Tick Selected", Ticks::Selected},
        {"Untick Selected", Ticks::Unselected}, {"Invert Ticks", Ticks::Invert}};
    for (const auto &[caption, ticks] : entries)
        menu.addAction(QString::fromLatin1(caption), this, [this, ticks = ticks] { SetTicks(ticks); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Fit Columns"), this, [this] { Quietly([this] { ListView2->fitColumns(); }); });
    menu.addSeparator();
    const auto ranges = ListView2->selectedRanges();
    qsizetype count = 0;
    for (const auto &[first, last] : ranges)
        count += qsizetype(last - first + 1);
    AddCopyAsMenu(menu, count, [this, ranges] {
        QStringList originals;
        for (const auto &[first, last] : ranges)
            for (qint64 r = first; r <= last && r < ListView2->Count(); ++r)
                originals.append(ListView2->model().cell(r, 0));
        return originals;
    }, platform_);
    menu.exec(ListView2->viewport()->mapToGlobal(at));
}

void Form2::SetTicks(Ticks ticks)
{
    Steps s(*platform_.messages, locations::form2Ticks);
    ListModel &model = ListView2->model();
    s.run(100, [&] {
        const qint64 last = model.rows() - 1;
        switch (ticks) {
        case Ticks::All: model.setChecked(0, last, true); break;
        case Ticks::None: model.setChecked(0, last, false); break;
        case Ticks::Invert: model.invertChecked(0, last); break;
        case Ticks::Selected:
        case Ticks::Unselected:
            for (const auto &[first, end] : ListView2->selectedRanges())
                model.setChecked(first, std::min(end, last), ticks == Ticks::Selected);
            break;
        }
        model.publish();
    });
}

void Form2::PasteAddresses()
{
    Steps s(*platform_.messages, locations::form2Paste);
    QString text;
    s.run(100, [&] { text = platform_.clipboard->text(); });
    if (s.test(102, [&] { return text.isEmpty(); }))
        return;
    s.run(104, [&] {
        // A pasted column ends in a line break that makes no row of its own.
        QByteArray bytes = text.toUtf8();
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        ListModel &rows = ListView1->model();
        BasicLineSplitter splitter([&](QByteArrayView row) { rows.appendUtf8Row(row); });
        splitter.feed(bytes);
        splitter.finish();
    });
}

void Form2::LoadDroppedFiles(const QStringList &paths)
{
    Steps s(*platform_.messages, locations::form2Load);
    s.run(114, [&] { setMousePointer(kPointerHourglass); });
    for (const QString &path : paths)
        s.run(paths.size() == 1 ? 120 : 134, [&] { LoadListFromFile(*ListView1, path, *platform_.messages); });
    s.run(138, [&] { setMousePointer(kPointerDefault); });
}

void Form2::CheckList()
{
    Busy busy(*this);
    Steps s(*platform_.messages, locations::form2Check);
    QHash<qint64, QString> marks;
    qint64 rows = 0;
    bool whole = false;
    DecodeSettings settings;
    s.run(100, [&] {
        settings = WindowDecodeSettings(platform_);
        // The same functions as the run; the window stays responsive meanwhile, and a
        // list that changes under the check ends it without marks.
        const ListModel &model = ListView1->model();
        const quint64 generation = model.generation();
        rows = model.rows();
        EventPump pump(platform_.eventIntervalMs);
        for (qint64 r = 0; r < rows; ++r) {
            pump();
            if (model.generation() != generation || model.rows() < rows)
                return;
            std::string_view ascii;
            quint32 address = 0;
            if (model.store().asciiText(r, ascii) && ReadCommonAddress(ascii, address))
                continue;
            if (const auto problem = ListRowProblem(model.cell(r, 0), settings))
                marks.insert(r, *problem);
        }
        whole = true;
    });
    if (!whole || isUnloading())
        return;
    s.run(102, [&] { ListView1->model().setMarks(marks); });
    s.run(104, [&] {
        const QString text = rows == 0 ? QStringLiteral("There are no rows to check.")
                             : rows == 1 ? (marks.isEmpty() ? QStringLiteral("The row can be converted.")
                                                            : QStringLiteral("The row cannot be converted."))
                             : marks.isEmpty()
                                 ? QStringLiteral("All %1 rows can be converted.").arg(Grouped(rows))
                                 : QStringLiteral("%1 of %2 rows cannot be converted.").arg(Grouped(marks.size()), Grouped(rows));
        platform_.messages->showMessage(text, kAppTitle, MessageIcon::None);
    });
}

void Form2::dragEnterEvent(QDragEnterEvent *event)
{
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Form2::dragMoveEvent(QDragMoveEvent *event)
{
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Form2::dropEvent(QDropEvent *event)
{
    const QStringList paths = LocalFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    LoadDroppedFiles(paths);
}

} // namespace octavane
