// The minisign signature file and public key as the update check reads
// them, for a fixed small archive.
#include "FuzzInput.h"
#include "Minisign.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

QString signedFile()
{
    static const QString path = [] {
        const QString p = QDir::tempPath() + "/talvoro-fuzz-minisign-" + QString::number(QCoreApplication::applicationPid());
        QFile file(p);
        if (file.open(QIODevice::WriteOnly))
            file.write("an archive\n");
        return p;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [signature, key] = splitAtNul(data, size);
    const auto problem = verifyMinisign(signedFile(), signature,
                                        key.isNull() ? QStringLiteral("RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3")
                                                     : QString::fromUtf8(key));
    (void)problem;
    return 0;
}
