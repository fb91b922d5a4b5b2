// Any text through the number reading, the octet checks and the four forms.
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
    // The octet checks on the text cut in four.
    const QStringList parts = text.split(QChar(0x1F));
    if (parts.size() >= 4) {
        const OctetCheck check = CheckOctets(parts[0], parts[1], parts[2], parts[3]);
        if (check.ok != check.message.isEmpty())
            std::abort();
    }
    return 0;
}
