/*
 * Builds the name, CPU and memory texts of one top-process entry. Each text keeps its ProcessTexts
 * default when its field is missing or null.
 */
#include "ProcessTexts.h"

#include "NumberFormat.h"

ProcessTexts processTexts(const Json& entry)
{
    ProcessTexts texts;
    // A non-object entry, such as a bare string, becomes the name; a null entry keeps all three
    // defaults.
    if (!entry.is_object()) {
        if (!entry.is_null())
            texts.name = ownTextForm(entry);
        return texts;
    }
    if (const auto name = entry.find("name"); name != entry.end() && !name->is_null())
        texts.name = ownTextForm(*name);
    if (const auto cpu = entry.find("cpu_percent"); cpu != entry.end()) {
        // A numeric CPU value gets one decimal and a text is shown as sent; any other type keeps
        // "0.0%".
        if (cpu->is_number())
            texts.cpu = formatFixed(cpu->get<double>(), 1) + "%";
        else if (cpu->is_string())
            texts.cpu = ownTextForm(*cpu) + "%";
    }
    if (const auto memory = entry.find("memory_mb"); memory != entry.end() && !memory->is_null())
        texts.memory = ownTextForm(*memory) + " MB";
    return texts;
}
