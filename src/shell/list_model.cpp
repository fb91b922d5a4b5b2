#include "list_model.h"

#include "conversion/failure.h"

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
    if (columns() > stride_) {
        // Widen every row's offsets; the new cells start empty.
        const int oldStride = stride_;
        stride_ = columns();
        std::vector<quint32> widened(text_.size() * std::size_t(stride_));
        for (std::size_t r = 0; r < text_.size(); ++r) {
            for (int c = 0; c < stride_; ++c)
                widened[r * std::size_t(stride_) + std::size_t(c)]
                    = ends_[r * std::size_t(oldStride) + std::size_t(std::min(c, oldStride - 1))];
        }
        ends_.swap(widened);
    }
    endInsertColumns();
}

qint64 ListModel::appendRow(QStringView text)
{
    if (text.size() > std::numeric_limits<quint32>::max()
        || text_.size() >= std::size_t(std::numeric_limits<int>::max()))
        throw Failure(failures::overflow);
    // Reserve room for the row's later cells, judging by the row before it: rows
    // of one list tend to be alike, and this saves a reallocation per cell.
    QString row;
    const qsizetype previous = text_.empty() ? 0 : text_.back().size();
    row.reserve(std::max<qsizetype>(text.size(), previous + 8));
    row.append(text);
    text_.push_back(std::move(row));
    const auto length = quint32(text.size());
    ends_.insert(ends_.end(), std::size_t(stride_), length);
    checked_.push_back(0);
    if (!publishQueued_) {
        publishQueued_ = true;
        QMetaObject::invokeMethod(this, &ListModel::publish, Qt::QueuedConnection);
    }
    return rows() - 1;
}

qint64 ListModel::cellStart(qint64 row, int column) const
{
    return column == 0 ? 0 : ends_[endIndex(row, column - 1)];
}

QStringView ListModel::cell(qint64 row, int column) const
{
    const qint64 start = cellStart(row, column);
    const qint64 end = ends_[endIndex(row, column)];
    return QStringView(text_[std::size_t(row)]).mid(start, end - start);
}

void ListModel::setCell(qint64 row, int column, QStringView text)
{
    QString &line = text_[std::size_t(row)];
    const qint64 start = cellStart(row, column);
    const qint64 oldLength = qint64(ends_[endIndex(row, column)]) - start;
    const qint64 delta = text.size() - oldLength;
    if (line.size() + delta > std::numeric_limits<quint32>::max())
        throw Failure(failures::overflow);
    if (start + oldLength == line.size()) {
        // The common case: the cell is the last non-empty one of its row.
        line.truncate(start);
        line.append(text);
    } else {
        line.replace(start, oldLength, text.toString());
    }
    for (int c = column; c < stride_; ++c)
        ends_[endIndex(row, c)] = quint32(qint64(ends_[endIndex(row, c)]) + delta);
    if (row < published_ && column < columns())
        emit dataChanged(index(int(row), column), index(int(row), column), {Qt::DisplayRole});
}

void ListModel::setChecked(qint64 row, bool checked)
{
    checked_[std::size_t(row)] = checked ? 1 : 0;
    if (row < published_ && columns() > 0)
        emit dataChanged(index(int(row), 0), index(int(row), 0), {Qt::CheckStateRole});
}

void ListModel::removeRow(qint64 row)
{
    publish();
    ++generation_;
    beginRemoveRows({}, int(row), int(row));
    text_.erase(text_.begin() + row);
    const auto first = ends_.begin() + qint64(endIndex(row, 0));
    ends_.erase(first, first + stride_);
    checked_.erase(checked_.begin() + row);
    published_ = rows();
    endRemoveRows();
}

void ListModel::clearRows()
{
    ++generation_;
    beginResetModel();
    std::vector<QString>().swap(text_);
    std::vector<quint32>().swap(ends_);
    std::vector<std::uint8_t>().swap(checked_);
    published_ = 0;
    endResetModel();
}

void ListModel::publish()
{
    publishQueued_ = false;
    if (published_ == rows())
        return;
    beginInsertRows({}, int(published_), int(rows() - 1));
    published_ = rows();
    endInsertRows();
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
        const QStringView text = cell(index.row(), index.column());
        if (text.size() <= kShown)
            return text.toString();
        return text.first(kShown).toString() + QChar(0x2026);
    }
    if (role == Qt::CheckStateRole && checkable_ && index.column() == 0)
        return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::CheckStateRole
        || !checkable_ || index.column() != 0)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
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
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < columns())
        return headers_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace octavane
