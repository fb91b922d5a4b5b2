#include "libreoffice_calc.h"

#include "conversion/failure.h"
#include "export/calc_bridge/calc_bridge_api.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <map>
#include <vector>

namespace octavane {

struct CalcBridge {
    decltype(&octcalc_api_version) apiVersion;
    decltype(&octcalc_connect) connect;
    decltype(&octcalc_new_document) newDocument;
    decltype(&octcalc_set_visible) setVisible;
    decltype(&octcalc_write_block) writeBlock;
    decltype(&octcalc_autofit) autofit;
    decltype(&octcalc_read_cell) readCell;
    decltype(&octcalc_column_width) columnWidth;
    decltype(&octcalc_document_count) documentCount;
    decltype(&octcalc_terminate) terminate;
    decltype(&octcalc_release) release;
};

namespace {

constexpr int kErrorSize = 512;
constexpr qsizetype kBlockCells = 4096;   // cells sent to the office in one call at most
constexpr int kBlockMilliseconds = 200;   // so the user sees the sheet fill

void check(int ok, const char *error)
{
    if (!ok)
        throw Failure(QString::fromUtf8(error));
}

// Every process whose command line names the pipe: the office started for it.
QList<qint64> processesNaming(const QString &pipe)
{
    QList<qint64> pids;
    const QByteArray needle = pipe.toUtf8();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(needle))
            pids.append(pid);
    }
    return pids;
}

class CalcWorksheet : public Worksheet {
public:
    CalcWorksheet(const CalcBridge &bridge, OctCalcSession *session) : bridge_(bridge), session_(session) { clock_.start(); }
    ~CalcWorksheet() override
    {
        try {
            flush();
        } catch (...) {
            // The export has already reported; what was sent stays in the sheet.
        }
    }

    void setCellValue(qint64 row, qint64 column, const QString &text) override
    {
        if (row < 1 || column < 1)
            throw Failure(failures::indexOutOfBounds);
        pending_[row - 1][column - 1] = text.toUtf8();
        maxColumn_ = std::max(maxColumn_, column);
        if (++pendingCells_ >= kBlockCells || clock_.elapsed() >= kBlockMilliseconds)
            flush();
    }

    void autofitColumns() override
    {
        flush();
        char error[kErrorSize] = {};
        check(bridge_.autofit(session_, maxColumn_, error, kErrorSize), error);
    }

    // Sends the pending cells: runs of consecutive rows whose cells cover the same
    // columns without gaps go as one block.
    void flush()
    {
        clock_.restart();
        auto it = pending_.begin();
        while (it != pending_.end()) {
            const qint64 firstRow = it->first;
            const qint64 firstColumn = it->second.begin()->first;
            const qint64 width = qint64(it->second.size());
            auto contiguous = [&](const std::map<qint64, QByteArray> &cells) {
                return cells.begin()->first == firstColumn && qint64(cells.size()) == width
                       && cells.rbegin()->first == firstColumn + width - 1;
            };
            if (!contiguous(it->second)) {
                // A row with gaps: one cell at a time.
                for (const auto &[column, text] : it->second)
                    send(firstRow, column, 1, 1, {text.constData()});
                it = pending_.erase(it);
                continue;
            }
            std::vector<const char *> cells;
            auto end = it;
            qint64 rows = 0;
            while (end != pending_.end() && end->first == firstRow + rows && contiguous(end->second)
                   && qint64(cells.size()) < kBlockCells) {
                for (const auto &[column, text] : end->second)
                    cells.push_back(text.constData());
                ++rows;
                ++end;
            }
            send(firstRow, firstColumn, int(rows), int(width), cells);
            it = pending_.erase(it, end);
        }
        pendingCells_ = 0;
    }

private:
    void send(qint64 row, qint64 column, int rows, int columns, const std::vector<const char *> &cells)
    {
        char error[kErrorSize] = {};
        check(bridge_.writeBlock(session_, row, column, rows, columns, cells.data(), error, kErrorSize), error);
    }

    const CalcBridge &bridge_;
    OctCalcSession *session_;
    std::map<qint64, std::map<qint64, QByteArray>> pending_; // row -> column -> text (from 0)
    qsizetype pendingCells_ = 0;
    qint64 maxColumn_ = 0;
    QElapsedTimer clock_;
};

class CalcWorkbook : public Workbook {
public:
    CalcWorkbook(const CalcBridge &bridge, OctCalcSession *session) : sheet_(bridge, session) {}
    Worksheet &ActiveSheet() override { return sheet_; }

private:
    CalcWorksheet sheet_;
};

class CalcApplication : public SpreadsheetApplication {
public:
    CalcApplication(LibreOfficeCalc &factory, bool hidden) : factory_(factory), hidden_(hidden) {}

    std::unique_ptr<Workbook> addWorkbook() override
    {
        if (!session_)
            session_ = factory_.connect();
        char error[kErrorSize] = {};
        check(session_->bridge->newDocument(session_->handle, hidden_ ? 1 : 0, error, kErrorSize), error);
        return std::make_unique<CalcWorkbook>(*session_->bridge, session_->handle);
    }

    void setVisible(bool visible) override
    {
        if (!session_ || hidden_)
            return;
        char error[kErrorSize] = {};
        check(session_->bridge->setVisible(session_->handle, visible ? 1 : 0, error, kErrorSize), error);
    }

private:
    LibreOfficeCalc &factory_;
    bool hidden_;
    std::unique_ptr<LibreOfficeCalc::Session> session_;
};

} // namespace

LibreOfficeCalc::Session::~Session()
{
    if (bridge && handle)
        bridge->release(handle);
}

QString LibreOfficeCalc::Session::cellText(qint64 row, qint64 column, bool *isText) const
{
    char text[4096] = {};
    char error[kErrorSize] = {};
    int textCell = 0;
    check(bridge->readCell(handle, row - 1, column - 1, text, sizeof text,
                           &textCell, error, kErrorSize),
          error);
    if (isText)
        *isText = textCell != 0;
    return QString::fromUtf8(text);
}

int LibreOfficeCalc::Session::columnWidth(qint64 column) const
{
    char error[kErrorSize] = {};
    return bridge->columnWidth(handle, column - 1, error, kErrorSize);
}

int LibreOfficeCalc::Session::documentCount() const
{
    return bridge->documentCount(handle);
}

LibreOfficeCalc::LibreOfficeCalc(CalcOptions options) : options_(std::move(options))
{
    pipe_ = QStringLiteral("octavane-%1-%2").arg(QCoreApplication::applicationPid()).arg(quintptr(this), 0, 16);
}

LibreOfficeCalc::~LibreOfficeCalc() = default;

QString LibreOfficeCalc::sofficePath() const
{
    if (!options_.soffice.isEmpty())
        return QFileInfo(options_.soffice).isExecutable() ? options_.soffice : QString();
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!onPath.isEmpty())
        return onPath;
    const QString usual = QStringLiteral("/usr/lib/libreoffice/program/soffice");
    return QFileInfo(usual).isExecutable() ? usual : QString();
}

const CalcBridge *LibreOfficeCalc::bridge()
{
    if (bridgeTried_)
        return bridge_.get();
    bridgeTried_ = true;
    if (options_.pluginPath.isEmpty())
        return nullptr;
    library_.setFileName(options_.pluginPath);
    if (!library_.load())
        return nullptr;
    auto b = std::make_unique<CalcBridge>();
    auto resolve = [&](auto &slot, const char *name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library_.resolve(name));
        return slot != nullptr;
    };
    const bool complete = resolve(b->apiVersion, "octcalc_api_version") && resolve(b->connect, "octcalc_connect")
                          && resolve(b->newDocument, "octcalc_new_document")
                          && resolve(b->setVisible, "octcalc_set_visible")
                          && resolve(b->writeBlock, "octcalc_write_block") && resolve(b->autofit, "octcalc_autofit")
                          && resolve(b->readCell, "octcalc_read_cell")
                          && resolve(b->columnWidth, "octcalc_column_width")
                          && resolve(b->documentCount, "octcalc_document_count")
                          && resolve(b->terminate, "octcalc_terminate") && resolve(b->release, "octcalc_release");
    if (!complete || b->apiVersion() != OCTCALC_API_VERSION)
        return nullptr;
    bridge_ = std::move(b);
    return bridge_.get();
}

std::unique_ptr<SpreadsheetApplication> LibreOfficeCalc::create()
{
    if (!bridge() || sofficePath().isEmpty())
        return nullptr;
    return std::make_unique<CalcApplication>(*this, options_.hidden);
}

bool LibreOfficeCalc::startOffice()
{
    QStringList arguments{QStringLiteral("--nologo"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                          QStringLiteral("--nodefault"), QStringLiteral("--nofirststartwizard"),
                          QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe_)};
    if (options_.hidden)
        arguments << QStringLiteral("--headless") << QStringLiteral("--invisible");
    if (!options_.profileUrl.isEmpty())
        arguments << QStringLiteral("-env:UserInstallation=%1").arg(options_.profileUrl);
    // Detached: the office and the user's document outlive this program. It gets
    // none of our standard streams, so nothing waiting on them waits for the office.
    QProcess office;
    office.setProgram(sofficePath());
    office.setArguments(arguments);
    office.setStandardInputFile(QProcess::nullDevice());
    office.setStandardOutputFile(QProcess::nullDevice());
    office.setStandardErrorFile(QProcess::nullDevice());
    return office.startDetached(&pid_);
}

std::unique_ptr<LibreOfficeCalc::Session> LibreOfficeCalc::tryConnect(QString *error)
{
    const CalcBridge *b = bridge();
    if (!b)
        return nullptr;
    char text[kErrorSize] = {};
    OctCalcSession *handle = b->connect(pipe_.toUtf8().constData(), 0, text, kErrorSize);
    if (!handle) {
        if (error)
            *error = QString::fromUtf8(text);
        return nullptr;
    }
    auto session = std::make_unique<Session>();
    session->bridge = b;
    session->handle = handle;
    return session;
}

std::unique_ptr<LibreOfficeCalc::Session> LibreOfficeCalc::connect()
{
    if (!bridge())
        throw Failure(kSpreadsheetMissing);
    // The office this factory started may still be running: try it first.
    if (pid_ != 0) {
        if (auto session = tryConnect())
            return session;
    }
    if (!startOffice())
        throw Failure(QStringLiteral("The office could not be started"));
    QDeadlineTimer deadline(options_.startTimeoutMs);
    QString error;
    for (;;) {
        if (auto session = tryConnect(&error))
            return session;
        if (deadline.hasExpired()) {
            terminateOffice(2000);
            throw Failure(QStringLiteral("The office did not answer in time: ") + error);
        }
        QThread::msleep(100);
    }
}

bool LibreOfficeCalc::terminateOffice(int timeoutMs)
{
    if (pid_ == 0)
        return true;
    if (const auto session = tryConnect()) {
        char error[kErrorSize] = {};
        session->bridge->terminate(session->handle, error, kErrorSize);
    }
    QDeadlineTimer deadline(timeoutMs);
    while (!processesNaming(pipe_).isEmpty() && !deadline.hasExpired())
        QThread::msleep(100);
    const QList<qint64> left = processesNaming(pipe_);
    for (const qint64 pid : left)
        ::kill(pid_t(pid), SIGKILL);
    pid_ = 0;
    return left.isEmpty();
}

QString FindCalcBridge(const QString &appDir)
{
    // Beside the program in the build tree; installed, where the build puts it (under the
    // library folder of the machine the program was built for, as lib/x86_64-linux-gnu).
    for (const QString &candidate : {appDir + QStringLiteral("/octavane-calc.so"),
                                     appDir + QStringLiteral("/" OCTAVANE_CALC_BRIDGE_DIR "/octavane-calc.so")}) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

} // namespace octavane
