/*
 * Sends each fuzzer input to one entry in the table: the input's first byte picks the entry and
 * the remaining bytes become that entry's input, unless an entry was pinned from the environment
 * at start-up.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QLoggingCategory>

#include "fuzzentries.h"

namespace {

using Entry = void (*)(const QByteArray &input);

// Position is the selector, so reordering this table changes which entry a stored input reaches;
// byte 07, for example, reaches fuzzArchivePackage.
const Entry entries[] = {
    fuzzCutFrameRaw,     // 0
    fuzzCutFrameStream,  // 1
    fuzzDecodeDeviceData,  // 2
    fuzzPresetFile,        // 3
    fuzzFirRecord,         // 4
    fuzzCoefficientList,   // 5
    fuzzCheckPresetFile,   // 6
    fuzzArchivePackage,    // 7
    fuzzUploadReplies,     // 8
    fuzzControlCoreReceive,  // 9
    fuzzReceiveBuffers,      // 10
    fuzzUserSettings,        // 11
};

// VELORANE_FUZZ_ENTRY=n spends a whole run on entry n: the first byte is
// then ignored instead of picking the entry.
int pinnedEntry = -1;

// Stays -1 until an entry has returned.
int lastEntry = -1;

} // namespace

int fuzzPreviousEntry()
{
    return lastEntry;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *pinned = std::getenv("VELORANE_FUZZ_ENTRY"))
        pinnedEntry = std::atoi(pinned);
    // Diagnostics would dominate the run time.
    QLoggingCategory::setFilterRules(QStringLiteral("velorane.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t entry = pinnedEntry >= 0 ? size_t(pinnedEntry) : data[0];
    // First bytes 12..255, and pinned values past the table, end the input without running
    // anything.
    if (entry >= sizeof(entries) / sizeof(entries[0]))
        return 0;
    entries[entry](QByteArray(reinterpret_cast<const char *>(data) + 1, int(size - 1)));
    // Recorded only after the entry returns.
    lastEntry = int(entry);
    return 0;
}
