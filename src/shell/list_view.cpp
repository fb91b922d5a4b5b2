#include "list_view.h"

#include "conversion/failure.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "shell/desktop.h"
#include "shell/form.h"

#include <algorithm>

namespace octavane {
namespace {
const QString kNoObject = QStringLiteral("Object variable or With block variable not set");
} // namespace

qint64 ListItem::Index() const
{
    if (!list_)
        throw Failure(kNoObject);
    list_->rowOffset(index_);
    return index_;
}

QString ListItem::Text() const
{
    if (!list_)
        throw Failure(kNoObject);
    return list_->model().cell(list_->rowOffset(index_), 0);
}

QString ListItem::SubItems(qint64 j) const
{
    if (!list_)
        throw Failure(kNoObject);
    const qint64 row = list_->rowOffset(index_);
    return list_->model().cell(row, list_->cellColumn(j));
}

void ListItem::setSubItems(qint64 j, QStringView text) const
{
    if (!list_)
        throw Failure(kNoObject);
    const qint64 row = list_->rowOffset(index_);
    list_->model().setCell(row, list_->cellColumn(j), text);
}

bool ListItem::Checked() const
{
    if (!list_)
        throw Failure(kNoObject);
    return list_->model().isChecked(list_->rowOffset(index_));
}

void ListItem::setChecked(bool checked) const
{
    if (!list_)
        throw Failure(kNoObject);
    list_->model().setChecked(list_->rowOffset(index_), checked);
}

namespace {

// The style's tick box with an outline dark enough to be seen on white (4.5:1), so an
// unticked row's box stands out from the row.
class TickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!(index.flags() & Qt::ItemIsUserCheckable))
            return;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *view = option.widget;
        const QStyle *style = view ? view->style() : QApplication::style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, view);
        painter->save();
        painter->setPen(QColor(0x76, 0x76, 0x76));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

} // namespace

ListView::ListView(QWidget *parent) : QTableView(parent), model_(new ListModel(this))
{
    setModel(model_);
    setItemDelegate(new TickDelegate(this));
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setDefaultSectionSize(Twips(1440)); // the control's default column width
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void ListView::setCheckboxes(bool on) { model_->setCheckable(on); }

void ListView::addColumn(const QString &header) { model_->addColumn(header); }

QString ListView::columnText(qint64 c) const
{
    if (c < 1 || c > columnCount())
        throw Failure(failures::indexOutOfBounds);
    return model_->header(int(c - 1));
}

void ListView::setColumnWidthTwips(qint64 c, int twips)
{
    if (c < 1 || c > columnCount())
        throw Failure(failures::indexOutOfBounds);
    setColumnWidth(int(c - 1), Twips(twips));
}

ListItem ListView::Add(QStringView text)
{
    return ListItem(this, model_->appendRow(text) + 1);
}

ListItem ListView::Item(qint64 i) const
{
    rowOffset(i);
    return ListItem(const_cast<ListView *>(this), i);
}

void ListView::Remove(qint64 i) { model_->removeRow(rowOffset(i)); }

void ListView::selectInPlaceOf(qint64 i)
{
    model_->publish();
    if (Count() == 0)
        return;
    const QModelIndex next = model_->index(int(std::clamp<qint64>(i, 1, Count()) - 1), 0);
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ListView::Clear() { model_->clearRows(); }

QString ListView::Cell(qint64 i, qint64 c) const
{
    const qint64 row = rowOffset(i);
    return model_->cell(row, columnOffset(c));
}

qint64 ListView::CellLength(qint64 i, qint64 c) const
{
    const qint64 row = rowOffset(i);
    return model_->cellLength(row, columnOffset(c));
}

int ListView::columnOffset(qint64 c) const
{
    if (c < 1 || c > std::max<qint64>(columnCount(), 1))
        throw Failure(failures::indexOutOfBounds);
    return int(c - 1);
}

ListItem ListView::SelectedItem() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel()->isSelected(current))
        return {};
    return ListItem(const_cast<ListView *>(this), current.row() + 1);
}

std::vector<std::pair<qint64, qint64>> ListView::selectedRanges() const
{
    std::vector<std::pair<qint64, qint64>> ranges;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        ranges.emplace_back(range.top(), range.bottom());
    std::sort(ranges.begin(), ranges.end());
    // Ranges of one row may come once per column: merge them.
    std::vector<std::pair<qint64, qint64>> merged;
    for (const auto &r : ranges) {
        if (!merged.empty() && r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    return merged;
}

void ListView::selectRanges(const std::vector<std::pair<qint64, qint64>> &ranges)
{
    model_->publish();
    const int last = int(model_->rows()) - 1, lastColumn = std::max(model_->columns(), 1) - 1;
    QItemSelection selection;
    for (const auto &[first, end] : ranges)
        if (first <= last)
            selection.select(model_->index(int(first), 0), model_->index(int(std::min<qint64>(end, last)), lastColumn));
    if (selection.isEmpty())
        return;
    const QModelIndex top = selection.first().topLeft();
    selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    scrollTo(top);
}

void ListView::select(qint64 i)
{
    model_->publish();
    const qint64 row = rowOffset(i);
    setCurrentIndex(model_->index(int(row), 0));
    scrollTo(currentIndex());
}

qint64 ListView::rowOffset(qint64 i) const
{
    if (i < 1 || i > model_->rows())
        throw Failure(failures::indexOutOfBounds);
    return i - 1;
}

int ListView::cellColumn(qint64 j) const
{
    // SubItems(j) is the cell of column j + 1.
    if (j < 1 || j >= columnCount())
        throw Failure(failures::indexOutOfBounds);
    return int(j);
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(WindowsKeyCode(event->key()), ShiftState(event->modifiers()));
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // As the Menu key: the menu opens at the row with the focus frame.
        const QRect row = visualRect(currentIndex());
        OpenContextMenuFromKeyboard(viewport(), row.isValid() ? row.center() : QPoint(4, 4));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && model_->checkable()
        && currentIndex().isValid()) {
        // Space ticks the current row, whichever of its cells has the focus; on a
        // selection that holds it, every selected row gets the current row's new tick.
        const qint64 row = currentIndex().row();
        const bool on = !model_->isChecked(row);
        if (selectionModel()->isSelected(currentIndex())) {
            for (const auto &[first, last] : selectedRanges())
                model_->setChecked(first, last, on);
        } else {
            model_->setChecked(row, on);
        }
        model_->publish();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Rows are what the keys move between; left and right scroll, as in a report list.
    if (action == MoveLeft || action == MoveRight) {
        horizontalScrollBar()->triggerAction(action == MoveLeft ? QAbstractSlider::SliderSingleStepSub
                                                                : QAbstractSlider::SliderSingleStepAdd);
        return currentIndex();
    }
    // Home and End go to the first and last row, with or without Ctrl, as in a report
    // list; the table view's own Home and End stay in the current row.
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    return next.isValid() ? next.sibling(next.row(), 0) : next;
}

bool ListView::event(QEvent *event)
{
    const bool handled = QTableView::event(event);
    if (event->type() == QEvent::Paint && frameShape() != QFrame::NoFrame) {
        // The style draws the frame as a line one pixel inside the edge, which at a
        // fractional scale (1.5) rounds under the viewport on the right and at the bottom.
        // The outermost ring, filled, stays whole at every scale.
        QPainter painter(this);
        const QColor border = palette().color(QPalette::Window).darker(130);
        const QRect r = rect();
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), border);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), border);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), border);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), border);
    }
    return handled;
}

bool ListView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    // A cell cut at its column's edge shows its whole text; a row's mark keeps its own tip.
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    if (index.isValid() && index.data(Qt::ToolTipRole).isNull()) {
        const QString text = index.data(Qt::DisplayRole).toString();
        const int room = columnWidth(index.column()) - 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this)
                         - (index.flags() & Qt::ItemIsUserCheckable ? style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6 : 0);
        if (fontMetrics().horizontalAdvance(text) > room) {
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void ListView::fitColumns()
{
    model_->publish();
    model_->refreshWidths();
    const RowStore &store = model_->store();
    const int indicator = model_->checkable() ? style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8 : 0;
    for (int c = 0; c < store.columns(); ++c) {
        const qint64 row = store.longestRow(c);
        const QString longest = row >= 0 ? model_->cell(row, c).left(1000) : QString();
        const int cells = fontMetrics().horizontalAdvance(longest) + 12 + (c == 0 ? indicator : 0);
        // The header's caption as the style draws it, with its margins.
        setColumnWidth(c, std::max(cells, horizontalHeader()->sectionSizeHint(c)));
    }
}

void ListView::mouseMoveEvent(QMouseEvent *event)
{
    emit pointerMoved();
    QTableView::mouseMoveEvent(event);
}

void RowsUnchanged::check() const
{
    if (list_.model().generation() != generation_)
        throw Failure(QStringLiteral("The list was changed while it was being exported"));
}

int WindowsKeyCode(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // the same codes as ASCII
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Period: return 190;
    default: return 0;
    }
}

int ShiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
           | (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace octavane
