// The program's own failure: a step that cannot go on raises it with a description,
// and the handler that ran the step reports that description to the user.
#pragma once

#include <QString>
#include <stdexcept>

namespace octavane {

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &description)
        : std::runtime_error(description.toStdString()), description_(description) {}
    const QString &description() const noexcept { return description_; }

private:
    QString description_;
};

// Descriptions used across the program.
namespace failures {
inline const QString overflow = QStringLiteral("Overflow");
inline const QString typeMismatch = QStringLiteral("Type mismatch");
inline const QString indexOutOfBounds = QStringLiteral("Index out of bounds");
inline const QString invalidPicture = QStringLiteral("Invalid picture");
inline const QString outOfMemory = QStringLiteral("Out of memory");
} // namespace failures

} // namespace octavane
