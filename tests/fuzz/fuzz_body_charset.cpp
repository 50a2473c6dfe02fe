// A reply body decoded by the charset its Content-Type names (the first
// line of the input), then checked and parsed as JSON.
#include "FuzzInput.h"
#include "JsonBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype line = all.indexOf('\n');
    const QString type = line < 0 ? QString() : QString::fromLatin1(all.left(line));
    HttpResult result;
    result.status = 200;
    result.body = line < 0 ? all : all.mid(line + 1);
    result.contentType = type;
    QString error;
    const auto text = decodeBodyText(result.body, type, &error);
    FUZZ_ASSERT(text.has_value() || !error.isEmpty());
    (void)jsonDepthWithin(result.body, kMaxJsonDepth);
    const JsonOutcome parsed = parseJsonBody(result);
    FUZZ_ASSERT(parsed.value.has_value() || !parsed.error.isEmpty());
    return 0;
}
