#ifndef FUZZENTRIES_H
#define FUZZENTRIES_H

// Entries of the fuzz target. The first input byte picks the entry by its
// index in fuzz_target.cpp's table; the entry gets the rest. To add one:
// write `void fuzzSomething(const QByteArray &input)` in a file fuzz_*.cpp,
// declare it here, append it to the table (never reorder: the seed corpus
// names entries by index) and add seeds starting with its index byte.

#include <cstdio>
#include <cstdlib>

#include <QByteArray>

// A broken invariant is a finding: report it and abort like a crash.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (false)

// The entry that ran before the one running now (-1: none). Entries share
// the device model; one that needs it as it starts checks who ran last.
int fuzzPreviousEntry();

void fuzzCutFrameRaw(const QByteArray &input);     // 0
void fuzzCutFrameStream(const QByteArray &input);  // 1
void fuzzDecodeDeviceData(const QByteArray &input);  // 2
void fuzzPresetFile(const QByteArray &input);        // 3
void fuzzFirRecord(const QByteArray &input);         // 4
void fuzzCoefficientList(const QByteArray &input);   // 5
void fuzzCheckPresetFile(const QByteArray &input);   // 6
void fuzzArchivePackage(const QByteArray &input);    // 7
void fuzzUploadReplies(const QByteArray &input);     // 8
void fuzzControlCoreReceive(const QByteArray &input);  // 9
void fuzzReceiveBuffers(const QByteArray &input);      // 10
void fuzzUserSettings(const QByteArray &input);        // 11

#endif // FUZZENTRIES_H
