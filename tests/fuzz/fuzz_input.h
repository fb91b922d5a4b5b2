// Turns fuzzer bytes into the program's inputs: texts and a small list with ticks.
#pragma once

#include "shell/list_view.h"

#include <QApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace octavane::fuzz {

// Reads the bytes front to back: small numbers, then texts separated by 0x1F.
class Input {
public:
    Input(const uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    unsigned byte() { return at_ < size_ ? data_[at_++] : 0; }
    QString text()
    {
        const std::size_t start = at_;
        while (at_ < size_ && data_[at_] != 0x1F)
            ++at_;
        const QString t = QString::fromUtf8(reinterpret_cast<const char *>(data_ + start), qsizetype(at_ - start));
        if (at_ < size_)
            ++at_;
        return t;
    }

private:
    const uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Table {
    QStringList headers;
    std::vector<QStringList> rows;
    std::vector<bool> ticks;
};

// 1 to 6 columns, up to 40 rows of texts and ticks.
inline Table ReadTable(Input &in)
{
    Table t;
    const int columns = int(in.byte() % 6) + 1;
    const int rows = int(in.byte() % 41);
    for (int c = 0; c < columns; ++c)
        t.headers << in.text();
    for (int r = 0; r < rows && !in.empty(); ++r) {
        t.ticks.push_back(in.byte() & 1);
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << in.text();
        t.rows.push_back(cells);
    }
    return t;
}

inline void Fill(ListView &list, const Table &t)
{
    list.setCheckboxes(true);
    for (const QString &h : t.headers)
        list.addColumn(h);
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const ListItem item = list.Add(t.rows[r][0]);
        for (qsizetype c = 1; c < t.rows[r].size(); ++c)
            item.setSubItems(c, t.rows[r][c]);
        item.setChecked(t.ticks[r]);
    }
}

inline QApplication &App()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace octavane::fuzz
