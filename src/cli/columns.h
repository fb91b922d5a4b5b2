// The command line's columns: every form of the address (the forms table the windows
// share) and the columns of its own: what a decoded text held, the address's class and
// the line an address was found on, and what the set operations say of a row.
#pragma once

#include "conversion/forms.h"

#include <QString>

#include <span>
#include <string_view>

namespace octavane::cli {

enum class ColumnKind { Form, Kind, Ipv4, Server, Port, Class, Line, Side, Match };

struct Column {
    ColumnKind kind = ColumnKind::Form;
    AddressForm form = AddressForm::Original; // for ColumnKind::Form
    std::string_view name;                    // as --columns names it
    QString header;                           // the table format's header
    std::string_view help;                    // one line for --help and the man page
    bool operator==(const Column &other) const { return kind == other.kind && form == other.form; }
};

// The forms in their order, then kind, ipv4, server, port, class, line, side and match.
std::span<const Column> Columns();
const Column *FindColumn(std::string_view name);
Column FormColumn(AddressForm form);
Column OwnColumn(ColumnKind kind);

} // namespace octavane::cli
