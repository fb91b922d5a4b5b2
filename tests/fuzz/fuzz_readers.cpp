// Any bytes through the readings: UTF-16 transcoding and CSV and TSV records give the
// same whatever the pieces they are fed in; the decoder, its reasons, the readings and
// the extraction take any text.
#include "lists/extraction.h"
#include "lists/field_records.h"
#include "lists/reading.h"
#include "conversion/text_encoding.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace octavane;

namespace {

// What a run of the transcoder and the record splitter gives for the bytes fed in
// pieces of `chunk` bytes (all at once for 0).
std::string Records(QByteArrayView bytes, qsizetype chunk, FieldSyntax syntax, const std::string &field)
{
    std::string out;
    InputTranscoder transcoder;
    FieldRecordSplitter splitter(syntax, field, [&](const FieldRecord &r) {
        out.append(std::to_string(r.line)).append("|").append(r.raw).append("|");
        out.append(r.hasField ? r.value : std::string_view("#")).append("\n");
    });
    splitter.setLimit(200, [&](qint64 line) { out.append(std::to_string(line)).append(" overlong\n"); });
    const qsizetype step = chunk ? chunk : std::max<qsizetype>(bytes.size(), 1);
    for (qsizetype at = 0; at < bytes.size(); at += step)
        splitter.feed(transcoder.feed(bytes.sliced(at, std::min(step, bytes.size() - at))));
    splitter.feed(transcoder.finish());
    splitter.finish();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const qsizetype chunk = qsizetype(data[0] % 7) + 1;
    const FieldSyntax syntax = data[1] & 1 ? FieldSyntax::Csv : FieldSyntax::Tsv;
    const std::string field = data[1] & 2 ? "ip" : std::to_string(data[1] % 5 + 1);
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    if (Records(bytes, chunk, syntax, field) != Records(bytes, 0, syntax, field))
        std::abort();
    const std::string_view text(bytes.data(), std::size_t(bytes.size()));
    const DecodeSettings settings;
    const Decoded decoded = Decode(text, settings);
    if (!decoded.ok() && NoIpv4Reason(text, decoded).empty())
        std::abort();
    ReadingSettings reading;
    reading.decode = data[1] & 4;
    TextReading read;
    ReadText(text, reading, read);
    if (read.is == TextReading::Is::Refused && read.reason.empty())
        std::abort();
    std::vector<std::string_view> found;
    FindAddresses(text, data[1] & 8, found);
    return 0;
}
