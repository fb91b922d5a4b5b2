// The cells of one row of octavane-cli: each column's text for an address or a network
// that a text was read as, with what decoding found in it. Nothing is allocated per
// row; a cell points into the text, a fixed table or a buffer of its column.
#pragma once

#include "cli/options.h"
#include "cli/writers.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace octavane::cli {

// Told about a cell that cannot be made, and, with --warn, about an embedding that is
// not meant for the address.
class CellComplaints {
public:
    virtual ~CellComplaints() = default;
    virtual void cellFailed(std::string_view column, std::string_view reason) = 0;
    virtual void warning(std::string_view column, std::string_view reason) = 0;
};

class CellMaker {
public:
    // With `records`, the first cell is left for the input's record.
    CellMaker(const Options &options, bool records);

    // The input's record that the next rows follow.
    void record(std::string_view raw) { cells_[0] = {raw, {}}; }
    // What the side and match columns of the next rows write.
    void annotate(std::string_view side, std::string_view match)
    {
        side_ = side;
        match_ = match;
    }
    // The cells of an address or a network (d.network()) read from `original`, which
    // is known to be an address's text: nothing in it needs an escape.
    std::span<const Cell> read(std::string_view original, const Decoded &d, qint64 line, CellComplaints &complaints);
    // The cells of a text that was refused: only the original (and the line, side and
    // match); also those of an IPv6 row, which the IPv4 columns leave empty.
    std::span<const Cell> refused(std::string_view original, qint64 line);

private:
    // The side and match columns, or false for another column.
    bool annotation(const Column &column, Cell &cell) const;
    void warn(const Column &column, const Decoded &d, CellComplaints &complaints);
    // A number written into the column's buffer.
    Cell numberCell(std::size_t c, qint64 number);

    const Options &options_;
    std::size_t first_;
    std::vector<Cell> cells_;
    std::vector<std::array<char, kMaxFormBuffer>> buffers_;
    std::array<char, 24> dotted_{};
    std::string reason_;
    std::string_view side_, match_;
};

} // namespace octavane::cli
