// The list view of the batch window: a report view over ListModel with the members the
// windows use, counted from 1. Every index is checked: out of range raises Failure.
// A table view with fixed row heights keeps nothing per row, whatever the length.
#pragma once

#include "shell/list_model.h"

#include <QTableView>

#include <utility>
#include <vector>

namespace octavane {

class ListView;

// One row of a list, by position (like the control's ListItem object).
class ListItem {
public:
    ListItem() = default;
    ListItem(ListView *list, qint64 index) : list_(list), index_(index) {}

    bool isNothing() const { return list_ == nullptr; }
    qint64 Index() const;
    QString Text() const;
    QString SubItems(qint64 j) const;
    void setSubItems(qint64 j, QStringView text) const;
    bool Checked() const;
    void setChecked(bool checked) const;

private:
    ListView *list_ = nullptr;
    qint64 index_ = 0;
};

class ListView : public QTableView {
    Q_OBJECT
public:
    explicit ListView(QWidget *parent = nullptr);

    ListModel &model() const { return *model_; }
    void setCheckboxes(bool on);

    // ColumnHeaders
    void addColumn(const QString &header);
    qint64 columnCount() const { return model_->columns(); }
    QString columnText(qint64 c) const;
    void setColumnWidthTwips(qint64 c, int twips);

    // ListItems
    ListItem Add(QStringView text);
    qint64 Count() const { return model_->rows(); }
    ListItem Item(qint64 i) const;
    void Remove(qint64 i);
    void Clear();

    // The cell of row i in column c (c = 1 is the row's text).
    QString Cell(qint64 i, qint64 c) const;
    // Its length in characters, without making the text.
    qint64 CellLength(qint64 i, qint64 c) const;

    // The selected row: the current row (the one with the focus frame) when it is
    // selected; otherwise a ListItem that is nothing.
    ListItem SelectedItem() const;
    // Makes row i the current and only selected row, scrolled into view.
    void select(qint64 i);
    // After row i was removed: the row that took its place (or the new last row, when
    // i was the last) gets the focus frame and joins the selection, as in a file manager.
    void selectInPlaceOf(qint64 i);
    // The selected rows as ranges of row offsets (first, last), in row order.
    std::vector<std::pair<qint64, qint64>> selectedRanges() const;
    // Selects exactly these ranges of row offsets, in row order; the first row gets the
    // focus frame and is scrolled into view.
    void selectRanges(const std::vector<std::pair<qint64, qint64>> &ranges);

    // Widens every column to its longest cell (and its header), measured from the
    // row store's kept widths and the longest cells, not by laying out every row.
    void fitColumns();

    // Bounds checks shared with ListItem; each throws Failure when out of range.
    qint64 rowOffset(qint64 i) const;
    int cellColumn(qint64 j) const;
    int columnOffset(qint64 c) const;

signals:
    void keyDown(int keyCode, int shift);
    void pointerMoved();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    ListModel *model_;
};

// Raises Failure when rows of the list were removed since it was made: a loop that
// lets events through checks it before each row it reads.
class RowsUnchanged {
public:
    explicit RowsUnchanged(const ListView &list) : list_(list), generation_(list.model().generation()) {}
    void check() const;

private:
    const ListView &list_;
    quint64 generation_;
};

// The Windows key code of a Qt key (46 for Delete, 37 to 40 for the arrows, ...).
int WindowsKeyCode(int qtKey);
// The shift state of key and pointer events: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftState(Qt::KeyboardModifiers modifiers);

} // namespace octavane
