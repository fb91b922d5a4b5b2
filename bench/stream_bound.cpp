// The plain single-pass reference for the batch benchmark: reads a list file, converts
// every line of the common form (four numbers of one to three digits, 255 or less)
// into the four IPv6 forms, and writes the saved-file layout for all rows.
//   stream_bound LISTFILE OUTFILE
// It does what the batch window's load, run and save do for such a list, with
// nothing else around it: no window, no reports, no list to keep.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <string>
#include <vector>

namespace {

const std::string kFull = "0000:0000:0000:0000:0000:0000:";

bool HexRun(const std::string &text, std::string &hex)
{
    static const char digits[] = "0123456789ABCDEF";
    std::size_t at = 0;
    hex.clear();
    for (int piece = 0; piece < 4; ++piece) {
        unsigned value = 0;
        int count = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && count < 4) {
            value = value * 10 + unsigned(text[at++] - '0');
            ++count;
        }
        if (count == 0 || count > 3 || value > 255)
            return false;
        hex += digits[value >> 4];
        hex += digits[value & 15];
        if (piece < 3 && (at >= text.size() || text[at++] != '.'))
            return false;
    }
    return at == text.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: stream_bound LISTFILE OUTFILE\n");
        return 2;
    }
    std::FILE *in = std::fopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "stream_bound: cannot read %s\n", argv[1]);
        return 2;
    }
    std::string data;
    char block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;)
        data.append(block, n);
    std::fclose(in);

    // Each row: where its text lies, and the hex run of its address when it has one.
    struct Row {
        std::size_t start, length;
        char hex[8];
        bool converted;
    };
    std::vector<Row> rows;
    const std::array<std::string, 5> headers = {"Original", " IPv6 Full Address", " IPv6 Shorthand Address",
                                                " IPv6 and Dot Notation Full Address",
                                                " IPv6 and Dot Notation Shorthand Address"};
    std::array<std::size_t, 5> widths{};
    for (int c = 0; c < 5; ++c)
        widths[c] = headers[c].size();
    std::string hex;
    auto addRow = [&](std::size_t start, std::size_t length) {
        Row row{start, length, {}, HexRun(data.substr(start, length), hex)};
        if (row.converted) {
            std::copy(hex.begin(), hex.end(), row.hex);
            widths[1] = std::max(widths[1], kFull.size() + 9);
            widths[2] = std::max<std::size_t>(widths[2], 11);
        }
        widths[0] = std::max(widths[0], length);
        widths[3] = std::max(widths[3], kFull.size() + length);
        widths[4] = std::max(widths[4], 2 + length);
        rows.push_back(row);
    };
    // Lines end at CR LF, CR or LF; a final CR LF or CR adds no row, a final LF does.
    std::size_t start = 0;
    bool lastWasLf = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '\r' && data[i] != '\n')
            continue;
        addRow(start, i - start);
        lastWasLf = data[i] == '\n';
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < data.size() || lastWasLf)
        addRow(start, data.size() - start);

    std::FILE *out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "stream_bound: cannot write %s\n", argv[2]);
        return 2;
    }
    std::string buffer;
    auto cell = [&](std::string_view text, int column) {
        buffer.append(text);
        buffer.append(widths[column] - text.size(), ' ');
        buffer += '\t';
    };
    for (int c = 0; c < 5; ++c)
        cell(headers[c], c);
    buffer += "\r\n";
    for (const Row &row : rows) {
        const std::string_view text(data.data() + row.start, row.length);
        cell(text, 0);
        if (row.converted) {
            const std::string groups = std::string(row.hex, 4) + ":" + std::string(row.hex + 4, 4);
            cell(kFull + groups, 1);
            cell("::" + groups, 2);
        } else {
            cell({}, 1);
            cell({}, 2);
        }
        cell(kFull + std::string(text), 3);
        cell("::" + std::string(text), 4);
        buffer += "\r\n";
        if (buffer.size() >= (1 << 20)) {
            std::fwrite(buffer.data(), 1, buffer.size(), out);
            buffer.clear();
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    std::fputs("\r\n", out);
    return std::fclose(out) == 0 ? 0 : 1;
}
