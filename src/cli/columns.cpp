#include "columns.h"

#include "conversion/failure.h"
#include "conversion/mapip.h"
#include "lists/layouts.h"

namespace octavane::cli {
namespace {
constexpr std::string_view kFull = "0000:0000:0000:0000:0000:0000:";
constexpr std::string_view kShort = "::";
enum { kOriginal, kFullForm, kShortForm, kDotFull, kDotShort };
} // namespace

const std::vector<ColumnSpec> &AllColumns()
{
    static const std::vector<ColumnSpec> columns = {
        {"original", QStringLiteral("Original")},
        {"full", QStringLiteral(" IPv6 Full Address")},
        {"short", QStringLiteral(" IPv6 Shorthand Address")},
        {"dotfull", QStringLiteral(" IPv6 and Dot Notation Full Address")},
        {"dotshort", QStringLiteral(" IPv6 and Dot Notation Shorthand Address")},
        {"mapped", QStringLiteral(" IPv4-mapped")},
        {"mappedhex", QStringLiteral(" IPv4-mapped, hexadecimal")},
        {"6to4", QStringLiteral(" 6to4 prefix")},
        {"nat64", QStringLiteral(" NAT64")},
        {"rfc5952", QStringLiteral(" IPv4-compatible, RFC 5952")},
        {"ptr4", QStringLiteral(" Reverse name, IPv4")},
        {"ptr6", QStringLiteral(" Reverse name, NAT64")},
    };
    return columns;
}

const std::vector<int> &DefaultColumns()
{
    static const std::vector<int> columns = {kOriginal, kFullForm, kShortForm, kDotFull, kDotShort};
    return columns;
}

int ColumnByName(std::string_view name)
{
    const auto &all = AllColumns();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].name == name)
            return int(i);
    return -1;
}

void RowInput::set(std::string_view utf8Text)
{
    text_.assign(utf8Text);
    fast_ = AddressHexDigits(text_, hex_);
    haveQText_ = false;
    haveStrict_ = false;
}

const QString &RowInput::qtext()
{
    if (!haveQText_) {
        qtext_ = DecodeUtf8(QByteArrayView(text_.data(), qsizetype(text_.size())));
        haveQText_ = true;
    }
    return qtext_;
}

bool RowInput::compute(int column, std::string &out, std::string &reason)
{
    switch (column) {
    case kOriginal:
        out.append(text_);
        return true;
    case kDotFull:
        out.append(kFull).append(text_);
        return true;
    case kDotShort:
        out.append(kShort).append(text_);
        return true;
    case kFullForm:
    case kShortForm:
        if (fast_) {
            out.append(column == kFullForm ? kFull : kShort).append(hex_, 4).append(1, ':').append(hex_ + 4, 4);
            return true;
        }
        try {
            out.append((column == kFullForm ? IPv6Full(qtext()) : IPv6Shorthand(qtext())).toStdString());
            return true;
        } catch (const Failure &failure) {
            reason = failure.description().toStdString();
            return false;
        }
    default:
        break;
    }
    const int embedding = column - kDotShort - 1;
    if (embedding < 0 || embedding >= int(kEmbeddings.size())) {
        reason = "Unknown column";
        return false;
    }
    if (!haveStrict_) {
        strict_ = ReadStrictIPv4(qtext(), strictReason_);
        haveStrict_ = true;
    }
    if (!strict_) {
        reason = strictReason_.toStdString();
        return false;
    }
    out.append(Embed(kEmbeddings[std::size_t(embedding)], *strict_, prefix_).toStdString());
    return true;
}

} // namespace octavane::cli
