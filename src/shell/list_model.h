// The rows of a list view, kept in a RowStore. Appended rows reach attached views in
// one batch when the event loop next runs, so a million appends cost no repaint per
// row; tick changes likewise reach them as one changed range. Rows and columns here
// are counted from 0.
#pragma once

#include "lists/row_store.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QStringList>

namespace octavane {

class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListModel(QObject *parent = nullptr);

    void setCheckable(bool checkable) { checkable_ = checkable; }
    bool checkable() const { return checkable_; }

    // Columns.
    void addColumn(const QString &header);
    // The result list's columns: the text and the four compatible forms.
    void addAddressColumns();
    int columns() const { return int(headers_.size()); }
    const QString &header(int column) const { return headers_[column]; }

    // Rows; the caller checks the bounds.
    qint64 rows() const { return store_.rows(); }
    void reserveRows(qint64 rows) { store_.reserve(rows); }
    qint64 appendRow(QStringView text);
    qint64 appendUtf8Row(QByteArrayView utf8);
    qint64 appendAddressRow(std::string_view text, quint32 address);
    QString cell(qint64 row, int column) const { return store_.cell(row, column); }
    qint64 cellLength(qint64 row, int column) const { return store_.length(row, column); }
    void setCell(qint64 row, int column, QStringView text);
    bool isChecked(qint64 row) const { return store_.checked(row); }
    void setChecked(qint64 row, bool checked);
    // Ticks, unticks or inverts rows first to last with one change signal.
    void setChecked(qint64 first, qint64 last, bool checked);
    void invertChecked(qint64 first, qint64 last);

    // Marks of rows with a problem: a warning icon, and the reason as the tooltip and
    // the accessible description. Any change of the rows takes them away.
    void setMarks(QHash<qint64, QString> marks);
    const QHash<qint64, QString> &marks() const { return marks_; }
    void removeRow(qint64 row);
    void clearRows();
    // Puts rows built in store().emptyLike() in place of the list's, with one change
    // signal: the views keep their selection when the number of rows stays.
    void replaceRows(RowStore &&rows);

    const RowStore &store() const { return store_; }
    // Makes the store's kept column widths exact (see RowStore::refreshWidths).
    void refreshWidths() { store_.refreshWidths(); }

    // Goes up whenever rows are removed, so a long reader can tell that the row numbers
    // it holds no longer mean the same rows.
    quint64 generation() const { return generation_; }

    // Hands appended rows and tick changes to the views now instead of at the next
    // event-loop turn.
    void publish();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void appended();
    void queuePublish();
    void noteTicks(qint64 first, qint64 last);
    void dropMarks();

    QStringList headers_;
    RowStore store_;
    qint64 published_ = 0;           // rows the views know of
    qint64 tickFirst_ = -1;          // tick changes the views have not heard of
    qint64 tickLast_ = -1;
    bool publishQueued_ = false;
    bool checkable_ = false;
    quint64 generation_ = 0;
    QHash<qint64, QString> marks_;
    mutable QIcon warning_;
};

} // namespace octavane
