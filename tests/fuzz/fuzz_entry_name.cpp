// The check that keeps every archive entry inside the unpack folder.
#include "FuzzInput.h"
#include "Unpack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString dir = QStringLiteral("/unpack/dir");
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto target = entryTarget(dir, name);
    if (!target)
        return 0;
    // Inside the folder, and no step of the rest climbs out or names a stream.
    FUZZ_ASSERT(target->startsWith(dir + "/"));
    const QString rest = target->mid(dir.size() + 1);
    FUZZ_ASSERT(!rest.isEmpty() && !rest.contains(':') && !rest.contains('\\'));
    int depth = 0;
    for (const QString& step : rest.split('/')) {
        if (step == QLatin1String(".."))
            --depth;
        else if (!step.isEmpty() && step != QLatin1String("."))
            ++depth;
        FUZZ_ASSERT(depth >= 0);
    }
    return 0;
}
