#include "escape.h"

#include "lists/row_store.h"

#include <algorithm>

namespace octavane::cli {
namespace {

constexpr std::size_t kPiece = 64 << 10;

// Writes the text piece by piece: runs that need no escape as they are, the others
// through escape(byte, rest), which returns how many bytes it took.
template <class NeedsEscape, class Escape>
void AppendEscaped(Sink &out, std::string_view text, NeedsEscape needs, Escape escape)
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

void AppendHex(Sink &out, unsigned char byte)
{
    constexpr char kLower[] = "0123456789abcdef";
    const char escape[4] = {'\\', 'x', kLower[byte >> 4], kLower[byte & 15]};
    out.append(std::string_view(escape, 4));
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
    AppendEscaped(out, text, [](unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\\'; },
                  [&](std::string_view rest) {
                      const char c = rest[0];
                      const char e[2] = {'\\', c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\'};
                      out.append(std::string_view(e, 2));
                      return std::size_t(1);
                  });
}

void AppendCsv(Sink &out, std::string_view head, std::string_view tail, bool alone)
{
    constexpr std::string_view kSpecial(",\"\r\n", 4);
    const bool quote = (alone && head.empty() && tail.empty()) || head.find_first_of(kSpecial) != std::string_view::npos
                       || tail.find_first_of(kSpecial) != std::string_view::npos;
    if (!quote) {
        out.append(head);
        out.append(tail);
        return;
    }
    out.append('"');
    for (const std::string_view text : {head, tail})
        AppendEscaped(out, text, [](unsigned char c) { return c == '"'; }, [&](std::string_view) {
            out.append(std::string_view("\"\"", 2));
            return std::size_t(1);
        });
    out.append('"');
}

void AppendJson(Sink &out, std::string_view text)
{
    out.append('"');
    AppendJsonBody(out, text);
    out.append('"');
}

void AppendJsonBody(Sink &out, std::string_view text)
{
    AppendEscaped(out, text, [](unsigned char c) { return c == '"' || c == '\\' || c < 0x20; },
                  [&](std::string_view rest) {
                      const unsigned char c = static_cast<unsigned char>(rest[0]);
                      switch (c) {
                      case '"': out.append("\\\""); break;
                      case '\\': out.append("\\\\"); break;
                      case '\n': out.append("\\n"); break;
                      case '\r': out.append("\\r"); break;
                      case '\t': out.append("\\t"); break;
                      default: {
                          constexpr char kLower[] = "0123456789abcdef";
                          const char e[6] = {'\\', 'u', '0', '0', kLower[c >> 4], kLower[c & 15]};
                          out.append(std::string_view(e, 6));
                      }
                      }
                      return std::size_t(1);
                  });
}

void AppendDiagnostic(Sink &out, std::string_view text)
{
    AppendEscaped(out, text, [](unsigned char c) { return c < 0x20 || c >= 0x7F || c == '\\'; },
                  [&](std::string_view rest) -> std::size_t {
                      const unsigned char c = static_cast<unsigned char>(rest[0]);
                      if (c >= 0x80) {
                          const std::size_t length = Utf8Sequence(rest);
                          if (length == 0) {
                              AppendHex(out, c); // not UTF-8
                              return 1;
                          }
                          const unsigned char next = static_cast<unsigned char>(rest[1]);
                          if (c == 0xC2 && next < 0xA0)
                              AppendHex(out, next); // a C1 control character
                          else
                              out.append(rest.substr(0, length));
                          return length;
                      }
                      constexpr std::string_view kNamed = "\a\b\t\n\v\f\r\x1b\\";
                      constexpr std::string_view kLetters = "abtnvfre\\";
                      if (const std::size_t at = kNamed.find(char(c)); at != std::string_view::npos) {
                          const char e[2] = {'\\', kLetters[at]};
                          out.append(std::string_view(e, 2));
                      } else {
                          AppendHex(out, c);
                      }
                      return 1;
                  });
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8Sequence(text.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string_view ValidUtf8(std::string_view text, std::string &spare)
{
    if (IsValidUtf8(text))
        return text;
    spare = DecodeUtf8(QByteArrayView(text.data(), qsizetype(text.size()))).toStdString();
    return spare;
}

} // namespace octavane::cli
