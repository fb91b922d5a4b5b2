// The bytes of an input as UTF-8 text, and UTF-8 text as the readings take it. An input
// that starts with a UTF-16 byte-order mark (FF FE or FE FF) is UTF-16 and is turned into
// UTF-8, its mark into the UTF-8 mark and a lone surrogate into U+FFFD; any other input
// passes through untouched.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <string>
#include <string_view>

namespace octavane {

// The UTF-8 byte-order mark. The command line's readings drop it where an input starts;
// the batch window keeps it in the first row as the character it is, where the
// conversion reports it.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// The text after the byte-order mark, where an input starts with one; else the text.
inline std::string_view WithoutUtf8Bom(std::string_view text)
{
    return text.starts_with(kUtf8Bom) ? text.substr(kUtf8Bom.size()) : text;
}

// Whether the bytes are UTF-8 (Qt's definition, which DecodeUtf8 repairs by). Inline,
// as every line is asked: a text of ASCII alone, the common case, is answered here.
inline bool IsValidUtf8(std::string_view text)
{
    // The bytes' top bits, eight bytes at a time, the last eight overlapping the others,
    // so that a line's length makes no branch go another way.
    const auto word = [&text](std::size_t at) {
        quint64 w;
        std::memcpy(&w, text.data() + at, 8);
        return w;
    };
    quint64 high = 0;
    if (text.size() >= 8) {
        for (std::size_t at = 0; at + 8 < text.size(); at += 8)
            high |= word(at);
        high |= word(text.size() - 8);
    } else {
        for (const char c : text)
            high |= static_cast<unsigned char>(c);
    }
    return !(high & 0x8080808080808080) || QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8();
}
// UTF-8 to text: bytes that are not UTF-8 become U+FFFD, and a byte-order mark stays
// the character it is, wherever it stands.
QString DecodeUtf8(QByteArrayView utf8);
// The text itself when it is UTF-8, else its repair (as DecodeUtf8) kept in `spare`.
std::string_view ValidUtf8(std::string_view text, std::string &spare);

// The text without the blanks and tabs around it, as every reading of a line takes it.
inline std::string_view TrimBlanks(std::string_view text)
{
    // A plain loop: a search for either of two bytes costs a call per byte of the text.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

class InputTranscoder {
public:
    // The UTF-8 bytes of the next piece of input, in any size: the piece itself unless
    // the input is UTF-16. Valid until the next call.
    QByteArrayView feed(QByteArrayView bytes);
    // What is left at the end of the input (a first byte alone, an odd last byte).
    QByteArrayView finish();
    bool utf16() const { return state_ == State::Little || state_ == State::Big; }

private:
    enum class State { Undecided, Plain, Little, Big };
    void convert(QByteArrayView bytes);
    void append(char32_t code);

    State state_ = State::Undecided;
    QByteArray held_;          // bytes not yet read: the first one, or an odd one
    char16_t high_ = 0;        // a high surrogate waiting for its low half
    QByteArray out_;
};

} // namespace octavane
