// The container and service lists and the log replies, as the panels and
// the log viewer decode them.
#include "AdminDashboardState.h"
#include "ControlTexts.h"
#include "FuzzInput.h"
#include "JsonBody.h"

// Every run goes through parseJsonBody on the input as a 200 JSON reply. A parse failure ends the
// run quietly, so only well-formed JSON reaches the list readers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const JsonOutcome parsed = parseJsonBody(replyOf(data, size));
    if (!parsed.value)
        return 0;
    const Json& reply = *parsed.value;
    if (const auto containers = objectListUnder(reply, "containers"))
        for (const Json& c : *containers) {
            // A missing or non-text field becomes an empty text. The results are dropped: only a
            // crash or a failed assertion counts here.
            const QString name = textField(c, "name").value_or(QString());
            (void)AdminDashboardState::_getContainerDescription(name, textField(c, "image").value_or(QString()));
            (void)isUsablePathSegment(textField(c, "id").value_or(QString()));
            (void)pathSegment(textField(c, "id").value_or(QString()));
        }
    if (const auto services = objectListUnder(reply, "services"))
        for (const Json& s : *services) {
            const QString name = textField(s, "name").value_or(QString());
            (void)AdminDashboardState::_getServiceDescription(name);
            // Only names the check accepts are held to the rule that pathSegment leaves no slash,
            // question mark or hash, the characters that would end or split a URL path step.
            if (isUsablePathSegment(name)) {
                const QString segment = pathSegment(name);
                FUZZ_ASSERT(!segment.contains('/') && !segment.contains('?') && !segment.contains('#'));
            }
        }
    // Whenever logLines finds lines, the reply must be an object. A top-level array or scalar that
    // yields lines fails here.
    if (const auto lines = logLines(reply))
        FUZZ_ASSERT(reply.is_object());
    return 0;
}
