// The checks on the four octet texts of one address, and the dotted text built from them.
#pragma once

#include <QString>

namespace octavane {

inline const QString kNumbersMustBeEntered = QStringLiteral("Numbers must be entered.");
inline const QString kNumbersMustBe255OrLess = QStringLiteral("Numbers must be 255 or less.");

struct OctetCheck {
    bool ok = false;
    QString message; // one of the two messages above when !ok
    QString dotted;  // the four texts joined with "." when ok
};

// The numeric test on all four texts, then the range test (value < 256), then the join.
// Texts are never trimmed or rewritten.
OctetCheck CheckOctets(const QString &text1, const QString &text2, const QString &text3,
                       const QString &text4);

QString JoinOctets(const QString &text1, const QString &text2, const QString &text3,
                   const QString &text4);

} // namespace octavane
