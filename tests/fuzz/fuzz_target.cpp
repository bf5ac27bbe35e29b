#include <cstddef>
#include <cstdint>

#include <QLoggingCategory>

#include "fuzzentries.h"

namespace {

using Entry = void (*)(const QByteArray &input);

const Entry entries[] = {
    fuzzCutFrameRaw,     // 0
    fuzzCutFrameStream,  // 1
    fuzzDecodeDeviceData,  // 2
    fuzzPresetFile,        // 3
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Diagnostics would dominate the run time.
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || data[0] >= sizeof(entries) / sizeof(entries[0]))
        return 0;
    entries[data[0]](QByteArray(reinterpret_cast<const char *>(data) + 1, int(size - 1)));
    return 0;
}
