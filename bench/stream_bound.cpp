// The plain single-pass reference for the batch benchmark: reads a list file, converts
// every row into the four IPv6 forms, and writes the batch window's saved file (every
// row ticked) or its clipboard text, byte for byte.
//   stream_bound [--clipboard | --no-sync] LISTFILE [OUTFILE]
// It does what the batch window's load, run and save do, with nothing else around it:
// no window, no reports, no list to keep. The saved file goes where the save puts it:
// into a temporary file beside OUTFILE, synced to the disk, then renamed over OUTFILE.
// --no-sync writes OUTFILE directly and does not sync (the command line's bench, whose
// output is a pipe). --clipboard builds the clipboard text in memory as one string, as
// a clipboard holds it, and writes it to OUTFILE only when one is named.
//
// Rows are the list file's lines (CR LF, CR or LF ends one; a final LF gives one more,
// empty row). A row that is not four numbers still converts by the general rules: it is
// cut at every "." into pieces, each a decimal number (blanks around it, a sign, a
// fraction, an exponent) rounded half to even into 0..255; the hex run of all pieces
// gives the high and the low group (both the whole run when it is shorter than four
// digits); a piece without a byte value leaves the full and shorthand cells empty.
// Texts are UTF-8; widths count UTF-16 code units.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kFull = "0000:0000:0000:0000:0000:0000:";
constexpr std::string_view kShort = "::";
constexpr char kHex[] = "0123456789ABCDEF";

bool Digit(char c) { return c >= '0' && c <= '9'; }

// A piece's byte value, or -1.
int ByteOf(std::string_view piece)
{
    while (!piece.empty() && piece.front() == ' ')
        piece.remove_prefix(1);
    while (!piece.empty() && piece.back() == ' ')
        piece.remove_suffix(1);
    if (!piece.empty() && piece.size() <= 3 && std::all_of(piece.begin(), piece.end(), Digit)) {
        int value = 0;
        for (const char c : piece)
            value = value * 10 + (c - '0');
        return value <= 255 ? value : -1;
    }
    std::size_t i = 0, digits = 0, exponent = 1;
    const auto skipDigits = [&] {
        std::size_t n = 0;
        for (; i < piece.size() && Digit(piece[i]); ++i)
            ++n;
        return n;
    };
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-'))
        ++i;
    digits = skipDigits();
    if (i < piece.size() && piece[i] == '.') {
        ++i;
        digits += skipDigits();
    }
    if (i < piece.size() && (piece[i] == 'e' || piece[i] == 'E')) {
        ++i;
        if (i < piece.size() && (piece[i] == '+' || piece[i] == '-'))
            ++i;
        exponent = skipDigits();
    }
    if (digits == 0 || exponent == 0 || i != piece.size())
        return -1;
    const double value = std::nearbyint(std::strtod(std::string(piece).c_str(), nullptr));
    return value >= 0 && value <= 255 ? int(value) : -1;
}

// A row's text and the "HHHH:LLLL" of its hex run (length 0 when a piece has no byte
// value), and the text's length in UTF-16 code units.
struct Row {
    std::string_view text;
    char groups[9];
    unsigned char groupsLength;
    unsigned units;
};

void Convert(Row &row)
{
    char run[8] = {}; // the first four digits, then the last four
    std::size_t length = 0;
    const auto push = [&](char digit) {
        if (length < 4)
            run[length] = digit;
        std::memmove(run + 4, run + 5, 3);
        run[7] = digit;
        ++length;
    };
    row.groupsLength = 0;
    const std::string_view text = row.text;
    for (std::size_t start = 0; !text.empty();) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        const int byte = ByteOf(text.substr(start, dot - start));
        if (byte < 0)
            return;
        push(kHex[byte >> 4]);
        push(kHex[byte & 15]);
        if (dot == text.size())
            break;
        start = dot + 1;
    }
    const std::size_t half = std::min<std::size_t>(length, 4);
    std::memcpy(row.groups, run, half);
    row.groups[half] = ':';
    std::memcpy(row.groups + half + 1, length < 4 ? run : run + 4, half);
    row.groupsLength = static_cast<unsigned char>(2 * half + 1);
}

// The text's length in UTF-16 code units.
unsigned Units(std::string_view text)
{
    unsigned units = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        units += (b & 0xC0) != 0x80; // a character starts here
        units += b >= 0xF0;          // and needs a surrogate pair
    }
    return units;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    bool clipboard = false, sync = true;
    int arg = 1;
    for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
        clipboard = clipboard || std::strcmp(argv[arg], "--clipboard") == 0;
        sync = sync && std::strcmp(argv[arg], "--no-sync") != 0;
    }
    const char *listPath = arg < argc ? argv[arg] : nullptr;
    const char *outPath = arg + 1 < argc ? argv[arg + 1] : nullptr;
    if (!listPath || (!outPath && !clipboard)) {
        std::fprintf(stderr, "usage: stream_bound [--clipboard | --no-sync] LISTFILE [OUTFILE]\n");
        return 2;
    }
    std::FILE *in = std::fopen(listPath, "rb");
    if (!in) {
        std::fprintf(stderr, "stream_bound: cannot read %s\n", listPath);
        return 2;
    }
    std::string data;
    char block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;)
        data.append(block, n);
    std::fclose(in);

    const std::array<std::string_view, 5> headers = {"Original", " IPv6 Full Address", " IPv6 Shorthand Address",
                                                     " IPv6 and Dot Notation Full Address",
                                                     " IPv6 and Dot Notation Shorthand Address"};
    std::array<std::size_t, 5> widths{};
    if (!clipboard)
        for (int c = 0; c < 5; ++c)
            widths[c] = headers[c].size();
    std::vector<Row> rows;
    auto addRow = [&](std::size_t start, std::size_t length) {
        Row row{std::string_view(data).substr(start, length), {}, 0, 0};
        row.units = Units(row.text);
        Convert(row);
        widths[0] = std::max<std::size_t>(widths[0], row.units);
        if (row.groupsLength > 0) {
            widths[1] = std::max(widths[1], kFull.size() + row.groupsLength);
            widths[2] = std::max(widths[2], kShort.size() + row.groupsLength);
        }
        widths[3] = std::max(widths[3], kFull.size() + row.units);
        widths[4] = std::max(widths[4], kShort.size() + row.units);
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

    // The saved file is written in blocks as it is made; the clipboard text is one string.
    std::string temporary = outPath ? std::string(outPath) + ".XXXXXX" : std::string();
    const int fd = clipboard ? -1
                   : sync    ? ::mkstemp(temporary.data())
                             : ::open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (!clipboard && fd < 0) {
        std::fprintf(stderr, "stream_bound: cannot write %s\n", outPath);
        return 2;
    }
    bool ok = true;
    std::string out;
    auto cell = [&](std::string_view a, std::string_view b, std::size_t units, int column) {
        out.append(a).append(b).append(widths[column] - units, ' ') += '\t';
    };
    if (clipboard) {
        std::size_t line = 2;
        for (const std::size_t w : widths)
            line += w + 1;
        out.reserve(line * rows.size());
    } else {
        for (int c = 0; c < 5; ++c)
            cell(headers[c], {}, headers[c].size(), c);
        out += "\r\n";
    }
    for (const Row &row : rows) {
        const std::size_t lineStart = out.size();
        const std::string_view groups(row.groups, row.groupsLength);
        const std::size_t converted = row.groupsLength > 0 ? groups.size() : 0;
        cell(row.text, {}, row.units, 0);
        cell(converted ? kFull : "", groups, converted ? kFull.size() + converted : 0, 1);
        cell(converted ? kShort : "", groups, converted ? kShort.size() + converted : 0, 2);
        cell(kFull, row.text, kFull.size() + row.units, 3);
        cell(kShort, row.text, kShort.size() + row.units, 4);
        if (clipboard) {
            out.pop_back(); // the last TAB, then the spaces before it
            std::size_t end = out.size();
            while (end > lineStart && out[end - 1] == ' ')
                --end;
            out.resize(end);
        }
        out += "\r\n";
        if (!clipboard && out.size() >= (1 << 20)) {
            ok = ok && WriteAll(fd, out);
            out.clear();
        }
    }
    if (clipboard) {
        if (!outPath)
            return 0;
        std::FILE *file = std::fopen(outPath, "wb");
        return file && std::fwrite(out.data(), 1, out.size(), file) == out.size() && std::fclose(file) == 0 ? 0 : 1;
    }
    out += "\r\n";
    ok = ok && WriteAll(fd, out);
    if (sync) {
        ok = ok && ::fchmod(fd, 0644) == 0 && ::fdatasync(fd) == 0;
        ok = ::close(fd) == 0 && ok && std::rename(temporary.c_str(), outPath) == 0;
        if (!ok)
            std::remove(temporary.c_str());
    } else {
        ok = ::close(fd) == 0 && ok;
    }
    return ok ? 0 : 1;
}
