// The current-metrics reply, as the poll decodes it, and the texts of the
// top processes' rows.
#include "AdminDashboardState.h"
#include "FuzzInput.h"
#include "JsonBody.h"
#include "ProcessTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const JsonOutcome parsed = parseJsonBody(replyOf(data, size));
    if (!parsed.value)
        return 0;
    const std::optional<Json> metrics = AdminDashboardState::_transformKelmoMetrics(*parsed.value);
    if (!metrics)
        return 0;
    FUZZ_ASSERT(metrics->is_object());
    if (const auto list = metrics->find("top_cpu_processes"); list != metrics->end() && list->is_array())
        for (const Json& entry : *list)
            (void)processTexts(entry);
    (void)metrics->dump();
    return 0;
}
