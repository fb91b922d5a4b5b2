// Any text through the number reading, the octet checks, the four forms and the
// other embeddings.
#include "conversion/embeddings.h"
#include "conversion/failure.h"
#include "conversion/mapip.h"
#include "conversion/numbers.h"
#include "conversion/octets.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace octavane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto number = ReadNumber(text);
    if (number) {
        // Every number converts to a byte or overflows; it is never a type mismatch.
        try {
            ByteValue(text);
        } catch (const Failure &f) {
            if (f.description() != failures::overflow)
                std::abort();
        }
    }
    QString full, shorthand;
    bool fullFailed = false, shortFailed = false;
    try {
        full = IPv6Full(text);
    } catch (const Failure &) {
        fullFailed = true;
    }
    try {
        shorthand = IPv6Shorthand(text);
    } catch (const Failure &) {
        shortFailed = true;
    }
    if (fullFailed != shortFailed)
        std::abort();
    if (!fullFailed && (!full.startsWith(kFullPrefix) || full.mid(kFullPrefix.size()) != shorthand.mid(2)))
        std::abort();
    if (DotNotationShorthand(text) != kShortPrefix + text)
        std::abort();
    // The one-pass reading of common addresses agrees with the general one, and Check
    // List's words agree with whether the forms fail.
    const QByteArray utf8 = text.toUtf8();
    const std::string_view bytes(utf8.constData(), std::size_t(utf8.size()));
    quint32 address = 0;
    std::string spelled;
    if (ReadCommonAddress(bytes, address)) {
        AppendCompatibleForm(AddressForm::Full, bytes, address, spelled);
        if (fullFailed || QString::fromStdString(spelled) != full)
            std::abort();
    }
    // The UTF-8 reading of any text agrees with the one of the window's text.
    spelled.clear();
    try {
        AppendCompatibleFormOfText(AddressForm::Shorthand, bytes, spelled);
        if (shortFailed || QString::fromStdString(spelled) != shorthand)
            std::abort();
    } catch (const Failure &) {
        if (!shortFailed)
            std::abort();
    }
    if (ConversionProblem(text).has_value() != fullFailed)
        std::abort();
    // The strict reader and the prefix parser never crash, and what they accept is written back alike.
    QString reason;
    if (const auto v4 = ReadStrictIPv4(text, reason); v4 && Embed(Embedding::Ptr4, *v4, {}).isEmpty())
        std::abort();
    if (const auto prefix = ParseNat64Prefix(text, reason)) {
        const auto again = ParseNat64Prefix(prefix->text(), reason);
        if (!again || again->bytes != prefix->bytes || again->length != prefix->length)
            std::abort();
    }
    // The octet checks on the text cut in four.
    const QStringList parts = text.split(QChar(0x1F));
    if (parts.size() >= 4) {
        const OctetCheck check = CheckOctets(parts[0], parts[1], parts[2], parts[3]);
        if (check.ok != check.message.isEmpty())
            std::abort();
    }
    return 0;
}
