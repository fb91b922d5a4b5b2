#include "list_model.h"

#include "conversion/failure.h"
#include "conversion/forms.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include <algorithm>
#include <limits>

namespace octavane {

ListModel::ListModel(QObject *parent) : QAbstractTableModel(parent) {}

void ListModel::addColumn(const QString &header)
{
    publish();
    const int column = columns();
    beginInsertColumns({}, column, column);
    headers_.append(header);
    store_.addColumn();
    endInsertColumns();
}

void ListModel::addAddressColumns()
{
    publish();
    beginInsertColumns({}, columns(), columns() + kCompatibleColumns - 1);
    for (const FormInfo &form : CompatibleForms())
        headers_.append(form.header);
    store_.addAddressColumns();
    endInsertColumns();
}

void ListModel::appended()
{
    dropMarks();
    queuePublish();
}

void ListModel::setMarks(QHash<qint64, QString> marks)
{
    publish();
    marks_ = std::move(marks);
    if (published_ > 0 && columns() > 0)
        emit dataChanged(index(0, 0), index(int(published_ - 1), 0), {Qt::DecorationRole, Qt::ToolTipRole});
}

void ListModel::dropMarks()
{
    if (marks_.isEmpty())
        return;
    marks_.clear();
    if (published_ > 0 && columns() > 0)
        emit dataChanged(index(0, 0), index(int(published_ - 1), 0), {Qt::DecorationRole, Qt::ToolTipRole});
}

void ListModel::queuePublish()
{
    if (!publishQueued_) {
        publishQueued_ = true;
        QMetaObject::invokeMethod(this, &ListModel::publish, Qt::QueuedConnection);
    }
}

qint64 ListModel::appendRow(QStringView text)
{
    const qint64 row = store_.appendRow(text);
    appended();
    return row;
}

qint64 ListModel::appendUtf8Row(QByteArrayView utf8)
{
    const qint64 row = store_.appendUtf8Row(utf8);
    appended();
    return row;
}

qint64 ListModel::appendAddressRow(std::string_view text, quint32 address)
{
    const qint64 row = store_.appendAddressRow(text, address);
    appended();
    return row;
}

void ListModel::setCell(qint64 row, int column, QStringView text)
{
    dropMarks();
    store_.setCell(row, column, text);
    if (row < published_ && column < columns())
        emit dataChanged(index(int(row), column), index(int(row), column), {Qt::DisplayRole});
}

void ListModel::noteTicks(qint64 first, qint64 last)
{
    last = std::min(last, published_ - 1);
    if (first > last || columns() == 0)
        return;
    tickFirst_ = tickFirst_ < 0 ? first : std::min(tickFirst_, first);
    tickLast_ = std::max(tickLast_, last);
    queuePublish();
}

void ListModel::setChecked(qint64 row, bool checked)
{
    store_.setChecked(row, checked);
    noteTicks(row, row);
}

void ListModel::setChecked(qint64 first, qint64 last, bool checked)
{
    if (first > last)
        return;
    store_.setChecked(first, last, checked);
    noteTicks(first, last);
}

void ListModel::invertChecked(qint64 first, qint64 last)
{
    if (first > last)
        return;
    store_.invertChecked(first, last);
    noteTicks(first, last);
}

void ListModel::removeRow(qint64 row)
{
    marks_.clear();
    publish();
    ++generation_;
    beginRemoveRows({}, int(row), int(row));
    store_.removeRow(row);
    published_ = rows();
    endRemoveRows();
}

void ListModel::clearRows()
{
    marks_.clear();
    ++generation_;
    beginResetModel();
    store_.clear();
    published_ = 0;
    tickFirst_ = tickLast_ = -1;
    endResetModel();
}

void ListModel::replaceRows(RowStore &&rows)
{
    if (rows.columns() != store_.columns() || rows.hasAddressColumns() != store_.hasAddressColumns())
        throw Failure(failures::indexOutOfBounds);
    publish();
    marks_.clear();
    ++generation_;
    tickFirst_ = tickLast_ = -1;
    if (rows.rows() == published_) {
        store_.replaceRows(std::move(rows));
        if (published_ > 0 && columns() > 0)
            emit dataChanged(index(0, 0), index(int(published_ - 1), columns() - 1));
        return;
    }
    beginResetModel();
    store_.replaceRows(std::move(rows));
    published_ = store_.rows();
    endResetModel();
}

void ListModel::publish()
{
    publishQueued_ = false;
    if (published_ != rows()) {
        beginInsertRows({}, int(published_), int(rows() - 1));
        published_ = rows();
        endInsertRows();
    }
    if (tickFirst_ >= 0) {
        const qint64 first = tickFirst_, last = std::min(tickLast_, published_ - 1);
        tickFirst_ = tickLast_ = -1;
        if (first <= last && columns() > 0)
            emit dataChanged(index(int(first), 0), index(int(last), 0), {Qt::CheckStateRole});
    }
}

int ListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(published_);
}

int ListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns();
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole) {
        // Only the start of a very long cell is shown: laying out megabytes of text
        // for one row would stall the window. The cell itself stays whole.
        constexpr qsizetype kShown = 1000;
        const QString text = cell(index.row(), index.column());
        if (text.size() <= kShown)
            return text;
        return text.first(kShown) + QChar(0x2026);
    }
    if (role == Qt::CheckStateRole && checkable_ && index.column() == 0)
        return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::AccessibleDescriptionRole && index.column() == 0) {
        // A screen reader says why a row is marked, as the tooltip shows it.
        const auto mark = marks_.constFind(index.row());
        const QString why = mark == marks_.cend() ? QString() : *mark;
        if (!checkable_)
            return why;
        const QString tick = isChecked(index.row()) ? QStringLiteral("ticked") : QStringLiteral("not ticked");
        return why.isEmpty() ? tick : tick + QStringLiteral("; ") + why;
    }
    if ((role == Qt::DecorationRole || role == Qt::ToolTipRole) && index.column() == 0 && !marks_.isEmpty()) {
        const auto mark = marks_.constFind(index.row());
        if (mark == marks_.cend())
            return {};
        if (role == Qt::ToolTipRole)
            return *mark;
        if (warning_.isNull())
            warning_ = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return warning_;
    }
    return {};
}

bool ListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::CheckStateRole
        || !checkable_ || index.column() != 0)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    publish(); // a click shows at once
    return true;
}

Qt::ItemFlags ListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (checkable_ && index.isValid() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A header cut by its column's width shows its whole caption as its tooltip.
    if (orientation == Qt::Horizontal && section >= 0 && section < columns()) {
        if (role == Qt::DisplayRole)
            return headers_[section];
        if (role == Qt::ToolTipRole)
            return headers_[section].trimmed();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace octavane
