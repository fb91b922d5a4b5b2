// The common error report of every command handler, and the mechanism that runs a
// handler's numbered steps: a failing step is reported with the handler's location
// text and the step's line number, and the handler goes on with its next step.
#pragma once

#include "shell/platform.h"

#include <QString>
#include <exception>
#include <utility>

namespace octavane {

inline const QString kSupportAddress = QStringLiteral("support@kestrelby.example");

QString ReportText(const QString &description, const QString &location, int line);
void ReportError(MessageService &messages, const QString &description, const QString &location,
                 int line);
QString DescribeFailure(std::exception_ptr failure);

// Runs a handler's steps. Typical use:
//   Steps s(messages, locations::form2Add);
//   QString text;
//   s.run(100, [&] { text = ask(); });
//   if (s.test(102, [&] { return text.isEmpty(); })) return;
class Steps {
public:
    Steps(MessageService &messages, QString location)
        : messages_(messages), location_(std::move(location)) {}

    // One numbered step. Returns whether it completed; a failure has been reported.
    template <class Step>
    bool run(int line, Step &&step)
    {
        try {
            std::forward<Step>(step)();
            return true;
        } catch (...) {
            report(line, std::current_exception());
            return false;
        }
    }

    // The test of a decision or loop: a failing test is reported and counts as passed,
    // so the step it guards runs next.
    template <class Test>
    bool test(int line, Test &&condition)
    {
        bool result = true;
        run(line, [&] { result = std::forward<Test>(condition)(); });
        return result;
    }

    const QString &location() const { return location_; }

private:
    void report(int line, std::exception_ptr failure);

    MessageService &messages_;
    QString location_;
};

// For the few routines that ignore every failure (the lists' Delete key): runs the
// step and drops whatever it raises. Returns whether it completed.
template <class Step>
bool Quietly(Step &&step) noexcept
{
    try {
        std::forward<Step>(step)();
        return true;
    } catch (...) {
        return false;
    }
}

namespace locations {
inline const QString form1Load = QStringLiteral("in Octavane11/7/2013.Form1.Form_Load ");
inline const QString form1Batch = QStringLiteral("in Octavane11/7/2013.Form1.PushButton1_Click ");
inline const QString form1Convert = QStringLiteral("in Octavane11/7/2013.Form1.Pushbutton2_Click ");
inline const QString form1Copy = QStringLiteral("in Octavane11/7/2013.Form1.PushButton3_Click ");
inline const QString form1Help = QStringLiteral("in Octavane11/7/2013.Form1.PushButton4_Click ");
inline const QString form1Sample = QStringLiteral("in Octavane11/7/2013.Form1.PushButton5_Click ");
inline const QString form2Add = QStringLiteral("in Octavane11/7/2013.Form2.PushButton1_Click ");
inline const QString form2Convert = QStringLiteral("in Octavane11/7/2013.Form2.Pushbutton2_Click ");
inline const QString form2Save = QStringLiteral("in Octavane11/7/2013.Form2.PushButton3_Click ");
inline const QString form2Load = QStringLiteral("in Octavane11/7/2013.Form2.PushButton4_Click ");
inline const QString form2Back = QStringLiteral("in Octavane11/7/2013.Form2.PushButton5_Click ");
inline const QString form2ClearInput = QStringLiteral("in Octavane11/7/2013.Form2.PushButton6_Click ");
inline const QString form2ClearResults = QStringLiteral("in Octavane11/7/2013.Form2.PushButton7_Click ");
inline const QString form2Copy = QStringLiteral("in Octavane11/7/2013.Form2.PushButton8_Click ");
inline const QString form2About = QStringLiteral("in Octavane11/7/2013.Form2.PushButton9_Click ");
inline const QString form2Help = QStringLiteral("in Octavane11/7/2013.Form2.PushButton10_Click ");
inline const QString form2Sample = QStringLiteral("in Octavane11/7/2013.Form2.PushButton11_Click ");
// Handlers that the batch window's menus and drops add.
inline const QString form2Paste = QStringLiteral("in Octavane11/7/2013.Form2.ListView1_Paste ");
inline const QString form2Check = QStringLiteral("in Octavane11/7/2013.Form2.ListView1_Check ");
inline const QString form2Ticks = QStringLiteral("in Octavane11/7/2013.Form2.ListView2_Ticks ");
inline const QString form2Decode = QStringLiteral("in Octavane11/7/2013.Form2.ListView1_Decode ");
inline const QString form2Expand = QStringLiteral("in Octavane11/7/2013.Form2.ListView1_Expand ");
inline const QString form2Duplicates = QStringLiteral("in Octavane11/7/2013.Form2.ListView1_RemoveDuplicates ");
inline const QString form1Paste = QStringLiteral("in Octavane11/7/2013.Form1.Text1_Paste ");
} // namespace locations

} // namespace octavane
