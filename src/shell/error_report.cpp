#include "error_report.h"

#include "conversion/failure.h"

#include <new>
#include <stdexcept>

namespace octavane {

QString ReportText(const QString &description, const QString &location, int line)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ")
           + QString::number(line) + QStringLiteral("\r\r")
           + QStringLiteral("Please email screenshot of this message to ") + kSupportAddress;
}

void ReportError(MessageService &messages, const QString &description, const QString &location,
                 int line)
{
    messages.showMessage(ReportText(description, location, line),
                         QStringLiteral("Application Error"), MessageIcon::Warning);
}

QString DescribeFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Failure &f) {
        return f.description();
    } catch (const std::bad_alloc &) {
        return failures::outOfMemory;
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unexpected error");
    }
}

void Steps::report(int line, std::exception_ptr failure)
{
    ReportError(messages_, DescribeFailure(failure), location_, line);
}

} // namespace octavane
