// The bytes of an input as UTF-8 text. An input that starts with a UTF-16 byte-order
// mark (FF FE or FE FF) is UTF-16 and is turned into UTF-8, its mark into the UTF-8 mark
// and a lone surrogate into U+FFFD; any other input passes through untouched.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace octavane {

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
