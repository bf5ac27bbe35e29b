// Runs the fuzz target over files and folders of inputs, without libFuzzer.

#include <cstdint>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Both entry points come from the fuzz target's own sources. This program only drives them, one
// whole file per call.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char *argv[])
{
    // The target's setup runs first, with the argument count and vector it may rewrite, before any
    // input is fed to it.
    LLVMFuzzerInitialize(&argc, &argv);
    int runs = 0;
    for (int k = 1; k < argc; ++k) {
        QStringList files;
        const QFileInfo info(QString::fromLocal8Bit(argv[k]));
        // A folder adds its plain files, sorted by name, so a replay always runs in the same
        // order. Subfolders are not entered.
        if (info.isDir()) {
            const QDir dir(info.filePath());
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
                files << dir.filePath(name);
        } else {
            files << info.filePath();
        }
        for (const QString &path : files) {
            QFile file(path);
            // One unreadable file stops the whole replay with status 1, before the remaining paths
            // are tried.
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray input = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
            ++runs;
        }
    }
    std::printf("%d inputs replayed\n", runs);
    // Exit status 1 also covers the case where no input was found at all, so a wrong or empty path
    // does not pass.
    return runs > 0 ? 0 : 1;
}
