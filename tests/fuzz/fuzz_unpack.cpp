// libzip reading a mutated archive, unpacked into a throwaway folder:
// nothing may be written outside it.
#include "FuzzInput.h"
#include "Unpack.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString root =
        QDir::tempPath() + "/talvoro-fuzz-unpack-" + QString::number(QCoreApplication::applicationPid());
    QDir(root).removeRecursively();
    QDir().mkpath(root + "/in");
    const QString archive = root + "/in/archive.zip";
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    (void)unpackArchive(archive, root + "/out/unpacked");
    // The root holds the archive's folder and the unpack folder, and nothing else.
    const QStringList top = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& entry : top)
        FUZZ_ASSERT(entry == QLatin1String("in") || entry == QLatin1String("out"));
    FUZZ_ASSERT(QDir(root + "/in").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) ==
                QStringList{QStringLiteral("archive.zip")});
    const QStringList out = QDir(root + "/out").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    FUZZ_ASSERT(out.isEmpty() || out == QStringList{QStringLiteral("unpacked")});
    // No links were made inside.
    QDirIterator it(root + "/out", QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        FUZZ_ASSERT(!it.fileInfo().isSymLink());
    }
    return 0;
}
