#include "layouts.h"

#include "conversion/forms.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace octavane {
namespace {

constexpr std::size_t kBlockBytes = 64 << 10;

void Pad(qint64 length, qint64 width, std::string &out)
{
    if (length < width)
        out.append(std::size_t(width - length), ' ');
}

} // namespace

std::vector<qint64> LayoutWidths(const RowStore &rows, const QStringList *headers)
{
    Q_ASSERT(!rows.widthsStale());
    std::vector<qint64> widths;
    for (int c = 0; c < rows.columns(); ++c) {
        const qint64 header = headers && c < headers->size() ? (*headers)[c].size() : 0;
        widths.push_back(std::max(header, rows.maxLength(c)));
    }
    return widths;
}

qint64 LayoutFileBytes(const RowStore &rows, const QStringList &headers, const std::vector<qint64> &widths)
{
    qint64 bytes = 2 + 2; // the header's line end and the final CR LF
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const QString header = headers.value(qsizetype(c));
        bytes += header.toUtf8().size() + std::max<qint64>(widths[c] - header.size(), 0) + 1;
    }
    for (qint64 r = 0; r < rows.rows(); ++r) {
        if (!rows.checked(r))
            continue;
        for (std::size_t c = 0; c < widths.size(); ++c)
            bytes += rows.utf8Length(r, int(c)) + std::max<qint64>(widths[c] - rows.length(r, int(c)), 0) + 1;
        bytes += 2;
    }
    return bytes;
}

void AppendLayoutHeader(const QStringList &headers, const std::vector<qint64> &widths, std::string &out)
{
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const QString header = headers.value(qsizetype(c));
        out.append(header.toStdString());
        Pad(header.size(), widths[c], out);
        out.push_back('\t');
    }
    out.append("\r\n");
}

LayoutRows::LayoutRows(const RowStore &rows, const std::vector<qint64> &widths, Layout layout)
    : rows_(rows), widths_(widths), layout_(layout)
{
    if (!rows.hasAddressColumns() || widths.size() != std::size_t(kCompatibleColumns))
        return;
    // Each cell of an address row is a fixed prefix and then the text or the hex groups.
    qint64 longest = std::numeric_limits<qint64>::max();
    for (int c = 0; c < kCompatibleColumns; ++c) {
        const AddressForm form = CompatibleForms()[std::size_t(c)].form;
        const bool hex = form == AddressForm::Full || form == AddressForm::Shorthand;
        const std::string_view prefix = form == AddressForm::Original                           ? std::string_view()
                                        : form == AddressForm::Full || form == AddressForm::DotFull ? kFullPrefixText
                                                                                                    : kShortPrefixText;
        line_.append(prefix);
        if (c + 1 == kCompatibleColumns && layout == Layout::Clipboard) {
            // The clipboard drops the last cell's pad and TAB: the text follows the line.
            if (hex)
                return;
            endsInText_ = true;
            break;
        }
        const qint64 room = widths[std::size_t(c)] - qint64(prefix.size());
        if (room < (hex ? qint64(kHexGroupsLength) : 0))
            return;
        if (!hex)
            longest = std::min(longest, room);
        slots_.push_back({line_.size(), hex});
        line_.append(std::size_t(room), ' ');
        line_.push_back('\t');
    }
    if (layout == Layout::File)
        line_.append("\r\n");
    longestText_ = longest;
}

void LayoutRows::appendAddress(std::string_view text, quint32 address, std::string &out) const
{
    char hex[8];
    HexDigits(address, hex);
    const std::size_t start = out.size();
    out.append(line_);
    char *line = out.data() + start;
    for (const Slot &slot : slots_) {
        if (slot.hex)
            WriteHexGroups(hex, line + slot.at);
        else
            std::memcpy(line + slot.at, text.data(), text.size());
    }
    if (endsInText_)
        out.append(text).append("\r\n");
}

void LayoutRows::appendCells(qint64 row, std::string &out) const
{
    const std::size_t lineStart = out.size();
    for (std::size_t c = 0; c < widths_.size(); ++c) {
        rows_.appendUtf8(row, int(c), out);
        Pad(rows_.length(row, int(c)), widths_[c], out);
        out.push_back('\t');
    }
    if (layout_ == Layout::Clipboard && out.size() > lineStart) {
        out.pop_back();
        std::size_t end = out.size();
        while (end > lineStart && out[end - 1] == ' ')
            --end;
        out.resize(end);
    }
    out.append("\r\n");
}

ClipboardSnapshot::ClipboardSnapshot(const RowStore &rows, std::vector<qint64> widths)
    : others_(rows.emptyLike()), widths_(std::move(widths)), lines_(others_, widths_, Layout::Clipboard)
{
}

bool ClipboardSnapshot::compact(const RowStore &rows, qint64 row, std::string_view &text, quint32 &address) const
{
    return rows.addressRow(row, text, address) && text.size() < 256 && lines_.fits(text);
}

void ClipboardSnapshot::reserve(const RowStore &rows)
{
    std::size_t bytes = 0;
    std::string_view text;
    quint32 address;
    for (qint64 r = 0; r < rows.rows(); ++r)
        if (rows.checked(r))
            bytes += compact(rows, r, text, address) ? 1 + text.size() + 4 : 1;
    rows_.reserve(bytes);
}

void ClipboardSnapshot::keep(const RowStore &rows, qint64 row)
{
    std::string_view text;
    quint32 address;
    ++count_;
    if (!compact(rows, row, text, address)) {
        rows_.push_back('\0');
        others_.appendCopy(rows, row);
        return;
    }
    rows_.push_back(char(text.size()));
    rows_.append(text).append(4, '\0');
    StoreAddress(address, rows_.data() + rows_.size() - 4);
}

QByteArray ClipboardSnapshot::render() const
{
    // Lines are made in a small buffer and moved on in blocks, so the text is held once.
    QByteArray text;
    qint64 line = 2;
    for (const qint64 w : widths_)
        line += w + 1;
    text.reserve(qsizetype(std::min<qint64>(line * count_, qint64(1) << 32)));
    std::string block;
    block.reserve(kBlockBytes + 4096);
    qint64 other = 0;
    for (std::size_t at = 0; at < rows_.size();) {
        const std::size_t length = std::uint8_t(rows_[at++]);
        if (length == 0) {
            lines_.append(other++, block);
        } else {
            lines_.appendAddress(std::string_view(rows_.data() + at, length), StoredAddress(rows_.data() + at + length),
                                 block);
            at += length + 4;
        }
        if (block.size() >= kBlockBytes || at == rows_.size()) {
            text.append(block.data(), qsizetype(block.size()));
            block.clear();
        }
    }
    return text;
}

} // namespace octavane
