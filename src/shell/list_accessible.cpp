#include "list_accessible.h"

#include "shell/list_view.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPointer>

namespace octavane {
namespace {

// A cell, a column header (row -1), a row header (column -1) or the corner (both -1).
class ListCell : public QAccessibleInterface, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    ListCell(ListView *view, int row, int column) : view_(view), row_(row), column_(column) {}

    int row() const { return row_; }
    int column() const { return column_; }
    bool isHeader() const { return row_ < 0 || column_ < 0; }

    bool isValid() const override
    {
        return view_ && row_ < view_->model().rowCount() && column_ < view_->model().columnCount();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::Role role() const override
    {
        if (row_ < 0 && column_ < 0)
            return QAccessible::Pane;
        return row_ < 0 ? QAccessible::ColumnHeader : column_ < 0 ? QAccessible::RowHeader : QAccessible::Cell;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Description))
            return {};
        if (row_ < 0)
            return t == QAccessible::Name && column_ >= 0 ? view_->model().header(column_).trimmed() : QString();
        if (column_ < 0)
            return t == QAccessible::Name ? QString::number(row_ + 1) : QString();
        return index().data(t == QAccessible::Name ? Qt::DisplayRole : Qt::AccessibleDescriptionRole).toString();
    }

    QRect rect() const override
    {
        if (!isValid() || column_ < 0)
            return {};
        if (row_ < 0) {
            const QHeaderView *header = view_->horizontalHeader();
            return QRect(header->mapToGlobal(QPoint(header->sectionViewportPosition(column_), 0)),
                         QSize(header->sectionSize(column_), header->height()));
        }
        return view_->visualRect(index()).translated(view_->viewport()->mapToGlobal(QPoint()));
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        const QRect shown(view_->viewport()->mapToGlobal(QPoint()), view_->viewport()->size());
        st.invisible = column_ < 0 || (row_ >= 0 && !shown.intersects(rect()));
        if (isHeader())
            return st;
        st.selectable = st.focusable = true;
        st.multiSelectable = st.extSelectable = view_->selectionMode() == QAbstractItemView::ExtendedSelection;
        st.selected = isSelected();
        st.focused = view_->hasFocus() && view_->currentIndex() == index();
        if (index().flags() & Qt::ItemIsUserCheckable) {
            st.checkable = true;
            st.checked = ticked();
        }
        return st;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface && !isHeader())
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return isValid() && view_->selectionModel()->isSelected(index()); }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        QAccessibleTableInterface *table = parent() ? parent()->tableInterface() : nullptr;
        QAccessibleInterface *header = table ? parent()->child(column_ + 1) : nullptr;
        return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // QAccessibleActionInterface: only a tick box has something to do.
    QStringList actionNames() const override
    {
        if (isValid() && !isHeader() && (index().flags() & Qt::ItemIsUserCheckable))
            return {toggleAction()};
        return {};
    }
    void doAction(const QString &name) override
    {
        if (name != toggleAction() || !actionNames().contains(name))
            return;
        view_->model().setData(index(), ticked() ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QModelIndex index() const { return view_ ? view_->model().index(row_, column_) : QModelIndex(); }
    bool ticked() const { return index().data(Qt::CheckStateRole).toInt() == Qt::Checked; }

    QPointer<ListView> view_;
    int row_, column_;
};

// Children are numbered as item views number them in their accessibility events: row 0
// holds the corner and the column headers, column 0 the row headers (hidden here).
class ListTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ListTable(ListView *view) : QAccessibleWidget(view, QAccessible::Table)
    {
        // A tick changed by any means (Toggle, Space, a click, the menu) is told to screen
        // readers for the cells they know.
        ticks_ = QObject::connect(&view->model(), &QAbstractItemModel::dataChanged, view,
                                  [this](const QModelIndex &first, const QModelIndex &last, const QList<int> &roles) {
                                      if (roles.contains(Qt::CheckStateRole))
                                          ticksChanged(first.row(), last.row());
                                  });
    }
    ~ListTable() override
    {
        QObject::disconnect(ticks_);
        drop();
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return (rowCount() + 1) * (columnCount() + 1); }
    QAccessibleInterface *child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        return cell(i / (columnCount() + 1) - 1, i % (columnCount() + 1) - 1);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *c = dynamic_cast<const ListCell *>(child);
        return c ? (c->row() + 1) * (columnCount() + 1) + c->column() + 1 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at(x, y);
        const QHeaderView *header = view()->horizontalHeader();
        if (const QPoint h = header->mapFromGlobal(at); header->rect().contains(h))
            return cellAt(-1, header->logicalIndexAt(h.x()));
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(at));
        return index.isValid() ? cell(index.row(), index.column()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        return current.isValid() ? cell(current.row(), current.column()) : nullptr;
    }

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < -1 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return cell(row, column);
    }
    int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (const int row : selectedRows())
            for (int c = 0; c < columnCount(); ++c)
                cells.append(cell(row, c));
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return column >= 0 && column < columnCount() ? view()->model().header(column).trimmed() : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return view()->model().columnCount(); }
    int rowCount() const override { return view()->model().rowCount(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override
    {
        qint64 count = 0;
        for (const auto &[first, last] : view()->selectedRanges())
            count += last - first + 1;
        return int(count);
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        for (const auto &[first, last] : view()->selectedRanges())
            for (qint64 r = first; r <= last; ++r)
                rows.append(int(r));
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return view()->selectionModel()->isRowSelected(row, {}); }
    bool selectRow(int row) override { return changeRow(row, QItemSelectionModel::Select); }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override { return changeRow(row, QItemSelectionModel::Deselect); }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override
    {
        // Rows or columns came or went: the numbers of the cells kept no longer hold.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
            drop();
    }

private:
    ListView *view() const { return static_cast<ListView *>(widget()); }

    QAccessibleInterface *cell(int row, int column) const
    {
        const int key = (row + 1) * (columnCount() + 1) + column + 1;
        if (const QAccessible::Id id = ids_.value(key))
            if (QAccessibleInterface *kept = QAccessible::accessibleInterface(id))
                return kept;
        auto *made = new ListCell(view(), row, column);
        ids_.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    bool changeRow(int row, QItemSelectionModel::SelectionFlag how)
    {
        if (row < 0 || row >= rowCount())
            return false;
        view()->selectionModel()->select(view()->model().index(row, 0), how | QItemSelectionModel::Rows);
        return true;
    }
    void ticksChanged(int first, int last) const
    {
        for (const QAccessible::Id id : std::as_const(ids_)) {
            auto *cell = static_cast<ListCell *>(QAccessible::accessibleInterface(id));
            if (cell && cell->column() == 0 && cell->row() >= first && cell->row() <= last) {
                QAccessible::State changed;
                changed.checked = true;
                QAccessibleStateChangeEvent event(cell, changed);
                QAccessible::updateAccessibility(&event);
            }
        }
    }
    void drop()
    {
        for (const QAccessible::Id id : std::as_const(ids_))
            QAccessible::deleteAccessibleInterface(id);
        ids_.clear();
    }

    mutable QHash<int, QAccessible::Id> ids_;
    QMetaObject::Connection ticks_;
};

} // namespace

QAccessibleInterface *NewListAccessible(ListView *list) { return new ListTable(list); }

} // namespace octavane
