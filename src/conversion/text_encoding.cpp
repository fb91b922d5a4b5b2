#include "text_encoding.h"

#include <QStringDecoder>

namespace octavane {

QString DecodeUtf8(QByteArrayView utf8)
{
    // Stateless: a sequence cut by the text's end becomes U+FFFD like any other bad byte,
    // instead of waiting for bytes that never come.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return decoder.decode(utf8);
}

std::string_view ValidUtf8(std::string_view text, std::string &spare)
{
    if (IsValidUtf8(text))
        return text;
    spare = DecodeUtf8(QByteArrayView(text.data(), qsizetype(text.size()))).toStdString();
    return spare;
}

QByteArrayView InputTranscoder::feed(QByteArrayView bytes)
{
    if (state_ == State::Plain)
        return bytes;
    if (state_ == State::Undecided) {
        if (bytes.isEmpty())
            return {};
        if (held_.isEmpty() && bytes.size() == 1) {
            held_.append(bytes.data(), 1);
            return {};
        }
        const unsigned char first = static_cast<unsigned char>(held_.isEmpty() ? bytes[0] : held_[0]);
        const unsigned char second = static_cast<unsigned char>(held_.isEmpty() ? bytes[1] : bytes[0]);
        state_ = first == 0xFF && second == 0xFE ? State::Little : first == 0xFE && second == 0xFF ? State::Big : State::Plain;
        if (state_ == State::Plain) {
            if (held_.isEmpty())
                return bytes;
            out_ = held_ + bytes.toByteArray();
            held_.clear();
            return out_;
        }
    }
    out_.clear();
    convert(bytes);
    return out_;
}

QByteArrayView InputTranscoder::finish()
{
    out_.clear();
    if (state_ == State::Undecided || state_ == State::Plain) {
        out_.swap(held_);
    } else if (!held_.isEmpty() || high_) {
        held_.clear();
        high_ = 0;
        append(0xFFFD);
    }
    return out_;
}

void InputTranscoder::convert(QByteArrayView bytes)
{
    out_.reserve(out_.size() + bytes.size() * 3 / 2 + 4);
    qsizetype i = 0;
    const auto unit = [&](unsigned char a, unsigned char b) {
        const char16_t u = state_ == State::Little ? char16_t(b << 8 | a) : char16_t(a << 8 | b);
        if (high_) {
            if (u >= 0xDC00 && u <= 0xDFFF) {
                append(0x10000 + ((char32_t(high_) - 0xD800) << 10) + (u - 0xDC00));
                high_ = 0;
                return;
            }
            append(0xFFFD);
            high_ = 0;
        }
        if (u >= 0xD800 && u <= 0xDBFF)
            high_ = u;
        else
            append(u >= 0xDC00 && u <= 0xDFFF ? 0xFFFD : u);
    };
    if (!held_.isEmpty() && !bytes.isEmpty()) {
        unit(static_cast<unsigned char>(held_[0]), static_cast<unsigned char>(bytes[0]));
        held_.clear();
        i = 1;
    }
    for (; i + 1 < bytes.size(); i += 2)
        unit(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]));
    if (i < bytes.size())
        held_.append(bytes[i]);
}

void InputTranscoder::append(char32_t c)
{
    if (c < 0x80) {
        out_.append(char(c));
    } else if (c < 0x800) {
        out_.append(char(0xC0 | c >> 6));
        out_.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out_.append(char(0xE0 | c >> 12));
        out_.append(char(0x80 | (c >> 6 & 0x3F)));
        out_.append(char(0x80 | (c & 0x3F)));
    } else {
        out_.append(char(0xF0 | c >> 18));
        out_.append(char(0x80 | (c >> 12 & 0x3F)));
        out_.append(char(0x80 | (c >> 6 & 0x3F)));
        out_.append(char(0x80 | (c & 0x3F)));
    }
}

} // namespace octavane
