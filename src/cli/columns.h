// The columns octavane-cli can write, each computed from one input text.
#pragma once

#include "conversion/embeddings.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace octavane::cli {

struct ColumnSpec {
    std::string_view name;   // as --columns and the headers name it
    QString tableHeader;     // its header in the saved-file layout
};

const std::vector<ColumnSpec> &AllColumns();
const std::vector<int> &DefaultColumns();
// The column of a name, or -1.
int ColumnByName(std::string_view name);

// One input text, with the parts of it that several columns share worked out once.
class RowInput {
public:
    void setNat64Prefix(const Nat64Prefix &prefix) { prefix_ = prefix; }
    void set(std::string_view utf8Text);
    std::string_view text() const { return text_; }
    // Writes column `column` into out, or returns false with the reason in reason.
    bool compute(int column, std::string &out, std::string &reason);

private:
    const QString &qtext(); // the text decoded once, for the general reading and the strict one
    std::string text_;
    bool fast_ = false;      // the common form: four numbers of one to three digits
    char hex_[8] = {};
    bool haveQText_ = false;
    QString qtext_;
    bool haveStrict_ = false;      // the strict reading, for the embeddings
    std::optional<quint32> strict_;
    QString strictReason_;
    Nat64Prefix prefix_;
};

} // namespace octavane::cli
