// The history, CPU events and weekly-summary replies as the page decodes
// them, the date texts they carry, and the history query for a range key.
#include "AdminDashboardState.h"
#include "CpuSectionTexts.h"
#include "DateTimeText.h"
#include "FuzzInput.h"
#include "HistoryQuery.h"
#include "HistorySeries.h"
#include "JsonBody.h"

namespace {

void history(const HttpResult& reply)
{
    const auto samples = decodeHistoryReply(reply);
    if (!samples)
        return;
    for (const HistorySeries series : {HistorySeries::Ram, HistorySeries::Gpu, HistorySeries::CpuUsage,
                                       HistorySeries::CpuTemp}) {
        const QList<QPointF> points = historyPoints(*samples, series);
        FUZZ_ASSERT(points.size() <= qsizetype(samples->size()));
        FUZZ_ASSERT(thinnedToColumns(points, 300).size() <= points.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto [first, second] = splitAtNul(data, size);
    // The first part as a date text and a range key.
    const QString text = QString::fromUtf8(first);
    (void)AdminDashboardState::_formatDateTime(text);
    if (const auto parsed = parseIsoDateTime(text))
        (void)writtenBack(*parsed);
    (void)historyQuery(text, std::chrono::system_clock::time_point(std::chrono::seconds(1765800000)));

    // The second part (or the whole input) as each reply.
    const QByteArray body = second.isNull() ? first : second;
    const HttpResult reply = replyOf(reinterpret_cast<const std::uint8_t*>(body.constData()), std::size_t(body.size()));
    history(reply);
    const JsonOutcome parsed = parseJsonBody(reply);
    if (!parsed.value)
        return 0;
    if (parsed.value->is_array())
        for (const Json& event : *parsed.value)
            (void)eventTexts(event);
    if (parsed.value->is_object())
        (void)summaryTexts(*parsed.value);
    return 0;
}
