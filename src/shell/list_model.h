// The rows of a list view, kept compactly: one string per row holding all its cells
// end to end, one end offset per cell, one tick byte per row. Appended rows reach
// attached views in one batch when the event loop next runs, so a million appends
// cost no repaint per row. Rows and columns here are counted from 0.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace octavane {

class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListModel(QObject *parent = nullptr);

    void setCheckable(bool checkable) { checkable_ = checkable; }
    bool checkable() const { return checkable_; }

    // Columns.
    void addColumn(const QString &header);
    int columns() const { return int(headers_.size()); }
    const QString &header(int column) const { return headers_[column]; }

    // Rows; the caller checks the bounds.
    qint64 rows() const { return qint64(text_.size()); }
    qint64 appendRow(QStringView text);
    QStringView cell(qint64 row, int column) const;
    void setCell(qint64 row, int column, QStringView text);
    bool isChecked(qint64 row) const { return checked_[std::size_t(row)] != 0; }
    void setChecked(qint64 row, bool checked);
    void removeRow(qint64 row);
    void clearRows();

    // Goes up whenever rows are removed, so a long reader can tell that the row numbers
    // it holds no longer mean the same rows.
    quint64 generation() const { return generation_; }

    // Hands appended rows to the views now instead of at the next event-loop turn.
    void publish();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::size_t endIndex(qint64 row, int column) const
    {
        return std::size_t(row) * std::size_t(stride_) + std::size_t(column);
    }
    qint64 cellStart(qint64 row, int column) const;

    QStringList headers_;
    int stride_ = 1;                 // end offsets kept per row (at least one)
    std::vector<QString> text_;      // cells of a row, end to end
    std::vector<quint32> ends_;      // end offset of each cell in its row's string
    std::vector<std::uint8_t> checked_;
    qint64 published_ = 0;           // rows the views know of
    bool publishQueued_ = false;
    bool checkable_ = false;
    quint64 generation_ = 0;
};

} // namespace octavane
