#include "escape.h"

#include "lists/row_store.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace octavane::cli {
namespace {

constexpr std::size_t kPiece = 64 << 10;

// Writes the text piece by piece: runs that need no escape as they are, the others
// through escape(byte, rest), which returns how many bytes it took.
template <class NeedsEscape, class Escape>
void WriteEscaped(Sink &out, std::string_view text, NeedsEscape needs, Escape escape)
{
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        const std::size_t stop = std::min(text.size(), i + kPiece);
        while (run < stop && !needs(static_cast<unsigned char>(text[run])))
            ++run;
        out.append(text.substr(i, run - i));
        i = run;
        if (i < stop)
            i += escape(text.substr(i));
        out.maybeFlush();
    }
}

constexpr char kLower[] = "0123456789abcdef";

// \xHH for a byte, \uHHHH for a character.
void AppendHex(std::string &out, unsigned char byte) { out.append({'\\', 'x', kLower[byte >> 4], kLower[byte & 15]}); }
void AppendCodePoint(std::string &out, char32_t c)
{
    out.append({'\\', 'u', kLower[(c >> 12) & 15], kLower[(c >> 8) & 15], kLower[(c >> 4) & 15], kLower[c & 15]});
}

// Characters that would change how a terminal shows the line: C1 controls, the
// bidirectional marks and controls, and the byte-order mark.
bool Invisible(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
           || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

char32_t CodePoint(std::string_view sequence)
{
    const auto b = [&](std::size_t i) { return char32_t(static_cast<unsigned char>(sequence[i])); };
    switch (sequence.size()) {
    case 1: return b(0);
    case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

// 200000000 as 200,000,000.
std::string Grouped(std::size_t n)
{
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

// Bytes that CSV quotes, and first bytes that a spreadsheet runs as a formula.
struct CsvBytes {
    bool quote[256] = {};
    bool formula[256] = {};
    constexpr CsvBytes()
    {
        for (const unsigned char c : {',', '"', '\r', '\n'})
            quote[c] = true;
        for (const unsigned char c : {'=', '+', '-', '@', '\t', '\r'})
            formula[c] = true;
    }
};
constexpr CsvBytes kCsv;

bool NeedsQuotes(std::string_view text)
{
    for (const char c : text)
        if (kCsv.quote[static_cast<unsigned char>(c)])
            return true;
    return false;
}

// The length of the valid UTF-8 sequence at the text's start, or 0.
std::size_t Utf8Sequence(std::string_view text)
{
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = b(0);
    std::size_t length;
    unsigned min, max = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, min = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, min = lead == 0xE0 ? 0xA0 : 0x80, max = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, min = lead == 0xF0 ? 0x90 : 0x80, max = lead == 0xF4 ? 0x8F : 0xBF;
    else
        return 0;
    if (text.size() < length || b(1) < min || b(1) > max)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF)
            return 0;
    return length;
}

} // namespace

void AppendTsv(Sink &out, std::string_view text)
{
    WriteEscaped(out, text, [](unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\\'; },
                  [&](std::string_view rest) {
                      const char c = rest[0];
                      const char e[2] = {'\\', c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\'};
                      out.append(std::string_view(e, 2));
                      return std::size_t(1);
                  });
}

void AppendCsv(Sink &out, std::string_view head, std::string_view tail, bool alone, bool safe)
{
    const bool empty = head.empty() && tail.empty();
    const bool formula = safe && !empty && kCsv.formula[static_cast<unsigned char>((head.empty() ? tail : head)[0])];
    const bool quote = (alone && empty) || NeedsQuotes(head) || NeedsQuotes(tail);
    if (quote)
        out.append('"');
    if (formula)
        out.append('\'');
    if (!quote) {
        out.append(head);
        out.append(tail);
        return;
    }
    for (const std::string_view text : {head, tail})
        WriteEscaped(out, text, [](unsigned char c) { return c == '"'; }, [&](std::string_view) {
            out.append(std::string_view("\"\"", 2));
            return std::size_t(1);
        });
    out.append('"');
}

void AppendCsvRecord(Sink &out, std::string_view record, bool safe)
{
    if (!safe)
        return out.append(record);
    const auto formula = [](char c) { return kCsv.formula[static_cast<unsigned char>(c)]; };
    bool quoted = false, fieldStart = true;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (fieldStart && c == '"') { // an opening quote: the field's text follows it
            out.append(c);
            quoted = true;
            fieldStart = false;
            if (i + 1 < record.size() && formula(record[i + 1]))
                out.append('\'');
            continue;
        }
        if (fieldStart && formula(c))
            out.append('\'');
        if (c == '"')
            quoted = !quoted; // a doubled quote turns twice
        out.append(c);
        fieldStart = c == ',' && !quoted;
    }
}

void AppendJson(Sink &out, std::string_view text)
{
    out.append('"');
    AppendJsonBody(out, text);
    out.append('"');
}

void AppendJsonBody(Sink &out, std::string_view text)
{
    WriteEscaped(out, text, [](unsigned char c) { return c == '"' || c == '\\' || c < 0x20; },
                  [&](std::string_view rest) {
                      const unsigned char c = static_cast<unsigned char>(rest[0]);
                      switch (c) {
                      case '"': out.append("\\\""); break;
                      case '\\': out.append("\\\\"); break;
                      case '\n': out.append("\\n"); break;
                      case '\r': out.append("\\r"); break;
                      case '\t': out.append("\\t"); break;
                      default: {
                          const char e[6] = {'\\', 'u', '0', '0', kLower[c >> 4], kLower[c & 15]};
                          out.append(std::string_view(e, 6));
                      }
                      }
                      return std::size_t(1);
                  });
}

// Printable ASCII but the backslash: written as it is.
constexpr std::array<bool, 256> kPlainAscii = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c)
        plain[std::size_t(c)] = c != '\\';
    return plain;
}();

// Eight bytes of a text, and whether one of them is not plain ASCII: a control, DEL,
// a backslash or above ASCII. Exact for "one of them", which is all that is asked.
inline std::uint64_t Word(const char *at)
{
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}
inline bool SomeNotPlain(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    const std::uint64_t backslash = word ^ kOnes * '\\';
    // Above ASCII, DEL (whose next value is above), below a space, a backslash.
    return ((word | (word + kOnes) | ((word - kOnes * 0x20) & ~word) | ((backslash - kOnes) & ~backslash)) & kHighs) != 0;
}

// Where the run of plain ASCII that starts at `from` ends, at `stop` at most: eight
// bytes at a time (a message's file name, reason and quoted text are mostly that).
std::size_t PlainAsciiEnd(std::string_view text, std::size_t from, std::size_t stop)
{
    std::size_t at = from;
    while (at + 8 <= stop && !SomeNotPlain(Word(text.data() + at)))
        at += 8;
    // The last few bytes as the word that ends with them, overlapping what is known plain.
    if (at + 8 > stop && stop - from >= 8 && !SomeNotPlain(Word(text.data() + stop - 8)))
        return stop;
    while (at < stop && kPlainAscii[static_cast<unsigned char>(text[at])])
        ++at;
    return at;
}

bool AppendEscaped(std::string &out, std::string_view text, std::size_t maxCharacters)
{
    constexpr std::string_view kNamed = "\a\b\t\n\v\f\r\x1b\\";
    constexpr std::string_view kLetters = "abtnvfre\\";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        if (characters == maxCharacters) {
            out.append("\xE2\x80\xA6"); // …
            return true;
        }
        // Printable ASCII, the common case, in one piece.
        const std::size_t room = maxCharacters - characters;
        const std::size_t plain = PlainAsciiEnd(text, i, std::min(text.size(), i + std::min(room, text.size())));
        if (plain > i) {
            out.append(text.substr(i, plain - i));
            characters += plain - i - 1; // the loop counts one
            i = plain;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8Sequence(text.substr(i));
        if (length == 0) {
            AppendHex(out, c); // not UTF-8
            ++i;
            continue;
        }
        const std::string_view sequence = text.substr(i, length);
        i += length;
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(char(c));
        } else if (const std::size_t at = kNamed.find(char(c)); c < 0x80 && at != std::string_view::npos) {
            out.append({'\\', kLetters[at]});
        } else if (c < 0x80) {
            AppendHex(out, c);
        } else if (const char32_t point = CodePoint(sequence); Invisible(point)) {
            AppendCodePoint(out, point);
        } else {
            out.append(sequence);
        }
    }
    return false;
}

bool CopyIfWrittenAsIs(std::string_view text, char *to)
{
    // Copied and looked at in one pass, eight bytes at a time, the last word overlapping
    // the others; one branch at the end.
    const char *from = text.data();
    const std::size_t size = text.size();
    bool some = false;
    if (size >= 4 && size < 8) { // two words of four, the second overlapping the first
        std::uint32_t first, last;
        std::memcpy(&first, from, 4);
        std::memcpy(&last, from + size - 4, 4);
        std::memcpy(to, &first, 4);
        std::memcpy(to + size - 4, &last, 4);
        return !SomeNotPlain(std::uint64_t(first) | std::uint64_t(last) << 32);
    }
    if (size < 8) {
        for (std::size_t at = 0; at < size; ++at) {
            to[at] = from[at];
            some |= !kPlainAscii[static_cast<unsigned char>(from[at])];
        }
        return !some;
    }
#if defined(__SSE2__)
    if (size >= 16) { // sixteen bytes at a time, the last ones overlapping
        const __m128i space = _mm_set1_epi8(' '), del = _mm_set1_epi8(0x7F), backslash = _mm_set1_epi8('\\');
        __m128i bad = _mm_setzero_si128();
        const auto copy16 = [&](std::size_t at) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), x);
            // Below a space (bytes above ASCII count as negative, so below it too), DEL, a backslash.
            bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmplt_epi8(x, space),
                                                 _mm_or_si128(_mm_cmpeq_epi8(x, del), _mm_cmpeq_epi8(x, backslash))));
        };
        for (std::size_t at = 0; at + 16 < size; at += 16)
            copy16(at);
        copy16(size - 16);
        return _mm_movemask_epi8(bad) == 0;
    }
#endif
    const auto copy = [&](std::size_t at) {
        const std::uint64_t word = Word(from + at);
        std::memcpy(to + at, &word, 8);
        some |= SomeNotPlain(word);
    };
    for (std::size_t at = 0; at + 8 < size; at += 8)
        copy(at);
    copy(size - 8);
    return !some;
}

std::string Escaped(std::string_view text, std::size_t maxCharacters)
{
    std::string out;
    AppendEscaped(out, text, maxCharacters);
    return out;
}

void AppendQuoted(std::string &out, std::string_view text)
{
    out.push_back('\'');
    const bool cut = AppendEscaped(out, text, kQuotedCharacters);
    out.push_back('\'');
    if (cut)
        out.append(" (" + Grouped(text.size()) + " bytes)");
}

std::string Quoted(std::string_view text)
{
    std::string out;
    AppendQuoted(out, text);
    return out;
}

} // namespace octavane::cli
