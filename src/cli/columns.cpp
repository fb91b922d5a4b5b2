#include "columns.h"

#include <algorithm>
#include <vector>

namespace octavane::cli {

std::span<const Column> Columns()
{
    static const std::vector<Column> columns = [] {
        std::vector<Column> all;
        for (const FormInfo &form : Forms())
            all.push_back({ColumnKind::Form, form.form, form.name, form.header, form.help});
        const Column own[] = {
            {ColumnKind::Kind, {}, "kind", QStringLiteral(" Kind"), "--decode: how the IPv4 address is embedded (nat64, mapped...)"},
            {ColumnKind::Ipv4, {}, "ipv4", QStringLiteral(" IPv4"), "the IPv4 address or network read, or found inside"},
            {ColumnKind::Server, {}, "server", QStringLiteral(" Teredo server"), "Teredo: the server's IPv4 address"},
            {ColumnKind::Port, {}, "port", QStringLiteral(" Teredo port"), "Teredo: the client's port"},
            {ColumnKind::Class, {}, "class", QStringLiteral(" Class"), "its block in the IANA special-purpose registry, or global"},
            {ColumnKind::Line, {}, "line", QStringLiteral(" Line"), "--extract: the line the address was found on"},
            {ColumnKind::Side, {}, "side", QStringLiteral(" Side"), "--compare: - only in the input, + only in FILE"},
            {ColumnKind::Match, {}, "match", QStringLiteral(" Match"), "--match: the longest network of FILE holding it, or its label"},
        };
        all.insert(all.end(), std::begin(own), std::end(own));
        return all;
    }();
    return columns;
}

const Column *FindColumn(std::string_view name)
{
    const auto all = Columns();
    const auto found = std::find_if(all.begin(), all.end(), [&](const Column &c) { return c.name == name; });
    return found == all.end() ? nullptr : &*found;
}

Column FormColumn(AddressForm form) { return Columns()[std::size_t(form)]; }

Column OwnColumn(ColumnKind kind)
{
    const auto all = Columns();
    return *std::find_if(all.begin(), all.end(), [&](const Column &c) { return c.kind == kind; });
}

} // namespace octavane::cli
