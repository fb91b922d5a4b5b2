// Any bytes through the list file splitter, fed in pieces, against a plain reading of
// the record rules over the whole buffer.
#include "batch/list_reader.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace octavane;

namespace {

// Records end at CR (an LF right after it belongs to it) and at the end; each record
// is cut at every LF.
std::vector<QByteArray> reference(QByteArrayView bytes)
{
    std::vector<QByteArray> records;
    QByteArray current;
    bool open = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            records.push_back(current);
            current.clear();
            open = false;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            current.append(bytes[i]);
            open = true;
        }
    }
    if (open)
        records.push_back(current);
    std::vector<QByteArray> rows;
    for (const QByteArray &record : records)
        for (const QByteArray &piece : record.split('\n'))
            rows.push_back(piece);
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype chunk = qsizetype(data[0] % 7) + 1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    std::vector<QByteArray> rows;
    LineSplitter splitter([&](QByteArrayView row) { rows.push_back(row.toByteArray()); });
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        splitter.feed(bytes.sliced(at, std::min(chunk, bytes.size() - at)));
    splitter.finish();
    if (rows != reference(bytes))
        std::abort();
    return 0;
}
