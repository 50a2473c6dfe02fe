#include "InstallationRights.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QtGlobal>

#if defined(Q_OS_WIN) && QT_VERSION < QT_VERSION_CHECK(6, 6, 0)
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;
#endif

namespace {

// On Windows, file rights come from the access control list only while
// this lookup is on; it is off by default, being slow.
class AclLookup final {
public:
    AclLookup()
    {
#if defined(Q_OS_WIN) && QT_VERSION < QT_VERSION_CHECK(6, 6, 0)
        ++qt_ntfs_permission_lookup;
#elif defined(Q_OS_WIN)
        qEnableNtfsPermissionChecks();
#endif
    }
    ~AclLookup()
    {
#if defined(Q_OS_WIN) && QT_VERSION < QT_VERSION_CHECK(6, 6, 0)
        --qt_ntfs_permission_lookup;
#elif defined(Q_OS_WIN)
        qDisableNtfsPermissionChecks();
#endif
    }
    AclLookup(const AclLookup&) = delete;
    AclLookup& operator=(const AclLookup&) = delete;
};

}  // namespace

std::optional<QString> firstReadOnlyPath(const QString& installationDir)
{
    const AclLookup lookup;
    if (!QFileInfo(installationDir).isWritable())
        return installationDir;
    QDirIterator it(installationDir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink())
            continue;  // links are the updater's own business
        if (!entry.isWritable())
            return entry.filePath();
    }
    return std::nullopt;
}
