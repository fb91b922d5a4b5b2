#include "cells.h"

#include "conversion/address_class.h"
#include "conversion/network_forms.h"

#include <charconv>

namespace octavane::cli {
namespace {

bool WellKnown(const Nat64Prefix &prefix)
{
    return prefix.length == 96 && prefix.bytes == Ipv6Bytes{0x00, 0x64, 0xff, 0x9b};
}

bool IsOriginal(const Column &column) { return column.kind == ColumnKind::Form && column.form == AddressForm::Original; }

// A form's pieces into a cell one plain value at a time: copied whole, they go through
// memory and are read back in loads that wait on the stores, on every row.
void Put(Cell &cell, const FormPieces &pieces)
{
    const char *head = pieces.head.data(), *tail = pieces.tail.data();
    const std::size_t headSize = pieces.head.size(), tailSize = pieces.tail.size();
    cell.head = std::string_view(head, headSize);
    cell.tail = std::string_view(tail, tailSize);
}

std::optional<AddressClass> ClassOfRead(const Decoded &d)
{
    if (!d.network())
        return ClassOf(d.ipv4);
    return ClassOfRange(d.ipv4, Ipv4Network{d.ipv4, d.length}.last());
}

} // namespace

CellMaker::CellMaker(const Options &options, bool records)
    : options_(options), first_(records ? 1 : 0), cells_(first_ + options.columns.size()),
      buffers_(options.columns.size())
{
}

Cell CellMaker::numberCell(std::size_t c, qint64 number)
{
    char *begin = buffers_[c].data();
    const auto end = std::to_chars(begin, begin + buffers_[c].size(), number).ptr;
    return {std::string_view(begin, std::size_t(end - begin)), {}};
}

bool CellMaker::annotation(const Column &column, Cell &cell) const
{
    if (column.kind != ColumnKind::Side && column.kind != ColumnKind::Match)
        return false;
    cell = {column.kind == ColumnKind::Side ? side_ : match_, {}};
    cell.plain = column.kind == ColumnKind::Side; // a label is the user's text
    return true;
}

std::span<const Cell> CellMaker::refused(std::string_view original, qint64 line)
{
    for (std::size_t c = 0; c < options_.columns.size(); ++c) {
        const Column &column = options_.columns[c];
        Cell &cell = cells_[first_ + c];
        cell = {};
        if (annotation(column, cell))
            continue;
        if (IsOriginal(column))
            cell.head = original; // into the cell made empty above, field by field
        else if (column.kind == ColumnKind::Line)
            cell = numberCell(c, line);
        cell.plain = !IsOriginal(column);
    }
    return cells_;
}

std::span<const Cell> CellMaker::read(std::string_view original, const Decoded &d, qint64 line, CellComplaints &complaints)
{
    // The address as dotted text, what the dot-notation forms and ipv4 write, made when
    // first asked for: an IPv4 address read strictly is its own.
    std::string_view dotted;
    const auto dottedText = [&] {
        if (dotted.empty())
            dotted = d.kind == EmbeddingKind::Ipv4 && !d.network()
                         ? original
                         : std::string_view(dotted_.data(), std::size_t(WriteDotted(d.ipv4, dotted_.data()) - dotted_.data()));
        return dotted;
    };
    const Ipv4Network network{d.ipv4, d.network() ? d.length : 32};
    for (std::size_t c = 0; c < options_.columns.size(); ++c) {
        const Column &column = options_.columns[c];
        Cell &cell = cells_[first_ + c];
        cell = {};
        char *buffer = buffers_[c].data();
        switch (column.kind) {
        case ColumnKind::Form: {
            if (IsOriginal(column)) {
                cell.head = original;
            } else if (!d.network()) {
                const bool dot = column.form == AddressForm::DotFull || column.form == AddressForm::DotShorthand;
                const FormPieces pieces = SpellForm(column.form, dot ? dottedText() : std::string_view(), d.ipv4,
                                                    options_.prefix, buffer);
                Put(cell, pieces);
            } else if (const auto pieces = SpellNetworkForm(column.form, original, network, options_.prefix, buffer, reason_)) {
                cell = {pieces->head, pieces->tail};
            } else {
                complaints.cellFailed(column.name, reason_);
            }
            if (options_.warn)
                warn(column, d, complaints);
            break;
        }
        case ColumnKind::Kind: cell = {KindName(d.kind), {}}; break;
        case ColumnKind::Ipv4:
            if (d.network()) {
                const char *networkEnd = WriteNetwork(network, buffer);
                cell = {std::string_view(buffer, std::size_t(networkEnd - buffer)), {}};
            } else {
                cell = {dottedText(), {}};
            }
            break;
        case ColumnKind::Server:
            if (d.kind == EmbeddingKind::Teredo) {
                const char *serverEnd = WriteDotted(d.server, buffer);
                cell = {std::string_view(buffer, std::size_t(serverEnd - buffer)), {}};
            }
            break;
        case ColumnKind::Port:
            if (d.kind == EmbeddingKind::Teredo)
                cell = numberCell(c, d.port);
            break;
        case ColumnKind::Class:
            if (const auto addressClass = ClassOfRead(d))
                cell = {ClassName(*addressClass), {}};
            break;
        case ColumnKind::Line: cell = numberCell(c, line); break;
        case ColumnKind::Side:
        case ColumnKind::Match:
            annotation(column, cell);
            continue;
        }
        // The program's own text, or a text that read as an address: nothing to escape.
        cell.plain = true;
    }
    return cells_;
}

// RFC 6052 section 3.1, RFC 3056 section 2 and RFC 4291 section 2.5.5.1 mean these
// embeddings for global addresses only.
void CellMaker::warn(const Column &column, const Decoded &d, CellComplaints &complaints)
{
    std::string_view rule;
    switch (column.form) {
    case AddressForm::Nat64:
        if (WellKnown(options_.prefix))
            rule = "RFC 6052 section 3.1 keeps addresses that are not global out of 64:ff9b::/96";
        break;
    case AddressForm::SixToFour: rule = "RFC 3056 section 2 makes 6to4 prefixes of global addresses only"; break;
    case AddressForm::Full:
    case AddressForm::Shorthand:
    case AddressForm::DotFull:
    case AddressForm::DotShorthand:
    case AddressForm::Rfc5952:
        rule = "RFC 4291 section 2.5.5.1 meant IPv4-compatible addresses for global addresses only";
        break;
    default: break;
    }
    if (rule.empty())
        return;
    const auto addressClass = ClassOfRead(d);
    if (addressClass == AddressClass::Global)
        return;
    char text[20];
    const char *end = d.network() ? WriteNetwork({d.ipv4, d.length}, text) : WriteDotted(d.ipv4, text);
    reason_.assign(text, std::size_t(end - text));
    reason_ += addressClass ? " is " + std::string(ClassName(*addressClass)) : std::string(" is not all global");
    reason_ += ": ";
    reason_ += rule;
    complaints.warning(column.name, reason_);
}

} // namespace octavane::cli
