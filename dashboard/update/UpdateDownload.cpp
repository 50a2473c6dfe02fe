// Downloading a release, checking it, unpacking it and handing over to the
// updater, which replaces the installation and starts the program again.
#include "AdminDashboardState.h"
#include "ArchiveTools.h"
#include "InstallationRights.h"
#include "ReleaseFeed.h"
#include "UpdateFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

const QString kUpdateFailed = QStringLiteral("Update failed: ");

QString archivePath(const QString& folder) { return folder + "/talvoro_admin_update.zip"; }
QString unpackPath(const QString& archive) { return QFileInfo(archive).absolutePath() + "/talvoro_admin_extracted"; }

QString updaterName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("updater.exe");
#else
    return QStringLiteral("updater");
#endif
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString sizeText(qint64 bytes)
{
    if (bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0)
        return QString::number(bytes >> 30) + " GiB";
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0)
        return QString::number(bytes >> 20) + " MiB";
    return QString::number(bytes) + " bytes";
}

}  // namespace

void AdminDashboardState::failUpdate(const QString& text)
{
    downloading_ = false;
    if (!disposed_)
        _showErrorSnackBar(kUpdateFailed + text);
}

void AdminDashboardState::downloadRelease(const Release& release)
{
    const QString address = release.downloadAddress.value_or(QString());
    const QUrl url(address);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");

    // Only a release's web page is known: the operator's browser shows it.
    if (release.webPage) {
        if (web && dialogs_)
            dialogs_->openInBrowser(address);
        else
            _showErrorSnackBar(kUpdateFailed + "Exception: the release page is not a web address: " + address);
        return;
    }
    // The archive and the unpack folder have fixed names: one download at a time.
    if (downloading_) {
        _showErrorSnackBar(kUpdateFailed + "Exception: an update is already being downloaded");
        return;
    }
    if (!url.isValid() || !web || url.host().isEmpty()) {
        _showErrorSnackBar(kUpdateFailed + "Exception: the download address is not valid: " + address);
        return;
    }
    // Downloaded code is run only when it is proven: over https, unless the
    // build carries a key whose signature proves the archive whatever the
    // transport, or the address is this machine's own.
    if (url.scheme() != QLatin1String("https") && settings_.updatePublicKey.isEmpty() && !isLoopbackHost(url.host())) {
        _showErrorSnackBar(kUpdateFailed + "Exception: the download address is not https: " + address);
        return;
    }
    // The archive and the unpack folder go where no other user can reach them.
    const UpdateFolder folder = updateFolder(true);
    if (folder.path.isEmpty()) {
        _showErrorSnackBar(kUpdateFailed + "Exception: " + folder.error);
        return;
    }
    downloading_ = true;

    auto* manager = new QNetworkAccessManager(this);
    manager->setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = manager->get(request);
    // Streamed: at most 1 MiB is held and handled at a time.
    reply->setReadBufferSize(1 << 20);
    auto file = std::make_shared<QFile>(archivePath(folder.path));
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    auto status = std::make_shared<int>(0);
    // Why the download was cut short by us, if it was.
    auto failure = std::make_shared<QString>();
    const qint64 cap = settings_.maxArchiveBytes;
    const QString tooLarge = "Exception: the download is larger than " + sizeText(cap);
    auto stop = [reply, failure](const QString& why) {
        if (failure->isEmpty())
            *failure = why;
        reply->abort();
    };

    // The download has no time limit, but it ends when nothing arrives for a while.
    auto* stallTimer = new QTimer(reply);
    stallTimer->setSingleShot(true);
    connect(stallTimer, &QTimer::timeout, reply, [stop, limit = timings_.downloadStallTimeout] {
        stop("Exception: the download stalled: nothing arrived for " + QString::number(limit.count() / 1000.0) +
             " seconds");
    });
    stallTimer->start(timings_.downloadStallTimeout);
    connect(reply, &QNetworkReply::downloadProgress, stallTimer, [stallTimer] { stallTimer->start(); });

    // The status decides before any byte is written.
    connect(reply, &QNetworkReply::metaDataChanged, manager, [reply, status, file, stop, cap, tooLarge, stallTimer] {
        stallTimer->start();
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid() || reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
            return;
        *status = code.toInt();
        if (*status != 200) {
            reply->abort();
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap)
            return stop(tooLarge);
        if (!file->isOpen() && !file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            stop("cannot write " + file->fileName() + ": " + file->errorString());
    });
    // Writes what has arrived; false when the download must end.
    auto save = [file, hash, stop, cap, tooLarge](const QByteArray& chunk) {
        if (file->size() + chunk.size() > cap) {
            stop(tooLarge);
            return false;
        }
        hash->addData(chunk);
        if (file->write(chunk) != chunk.size()) {
            stop("cannot write " + file->fileName() + ": " + file->errorString());
            return false;
        }
        return true;
    };
    connect(reply, &QNetworkReply::readyRead, manager, [this, reply, file, status, failure, save] {
        // A download of announced length is abandoned once the dashboard is gone.
        if (disposed_ && reply->header(QNetworkRequest::ContentLengthHeader).isValid()) {
            reply->abort();
            return;
        }
        if (*status != 200 || !file->isOpen() || !failure->isEmpty())
            return;
        save(reply->readAll());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, manager, file, hash, status, failure, save, release] {
        manager->deleteLater();
        if (file->isOpen()) {
            if (failure->isEmpty() && reply->error() == QNetworkReply::NoError)
                save(reply->readAll());
            file->close();
        }
        if (disposed_) {
            downloading_ = false;
            return;
        }
        if (!failure->isEmpty()) {
            file->remove();
            return failUpdate(*failure);
        }
        if (*status != 0 && *status != 200)
            return failUpdate("Exception: Download failed: " + QString::number(*status));
        if (reply->error() != QNetworkReply::NoError)
            return failUpdate(reply->errorString());
        checkDownloadedArchive(release, file->fileName(), QString::fromLatin1(hash->result().toHex()));
    });
}

void AdminDashboardState::checkDownloadedArchive(const Release& release, const QString& archive, const QString& sha256)
{
    if (release.sha256 && *release.sha256 != sha256)
        return failUpdate("Exception: the archive's SHA-256 does not match the release's digest");
    if (settings_.updatePublicKey.isEmpty())
        return unpackAndHandOver(archive);
    // The build carries a key: the release must carry the archive's signature.
    if (!release.signatureAddress)
        return failUpdate("Exception: the release carries no signature (" + release.archiveName + ".minisig)");
    Http::get(this, *release.signatureAddress, timings_.releaseFeedTimeout, [this, archive](const HttpResult& result) {
        if (disposed_) {
            downloading_ = false;
            return;
        }
        if (!result.ok())
            return failUpdate("Exception: cannot fetch the archive's signature: " + result.statusOrError());
        if (const auto problem = verifyMinisignWithTools(archive, result.body, settings_.updatePublicKey))
            return failUpdate("Exception: " + *problem);
        unpackAndHandOver(archive);
    });
}

void AdminDashboardState::unpackAndHandOver(const QString& archive)
{
    // Unpacking a large archive takes a while: off the event loop.
    auto outcome = std::make_shared<std::optional<QString>>();
    const QString dir = unpackPath(archive);
    QThread* worker = QThread::create([archive, dir, outcome] { *outcome = unpackArchiveWithTools(archive, dir); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, outcome, dir] {
        if (disposed_) {
            downloading_ = false;
            return;
        }
        if (*outcome)
            return failUpdate(**outcome);
        handOver(dir);
    });
    worker->start();
}

void AdminDashboardState::handOver(const QString& unpackDir)
{
    if (!dialogs_)
        return failUpdate(QStringLiteral("Exception: no program to hand over from"));
    const QString program = dialogs_->programPath();
    const QString installation = QFileInfo(program).absolutePath();
    const QString installed = installation + "/" + updaterName();
    if (!QFileInfo(installed).isFile())
        return failUpdate(QStringLiteral("Exception: Updater.exe not found in app directory"));
    // An installation the operator may not change (one a package manager
    // owns) would fail in the updater, where nobody sees it: say so here,
    // and stay.
    if (firstReadOnlyPath(installation))
        return failUpdate(QStringLiteral("Exception: the installation folder is read-only; install the update with "
                                         "your package manager"));
    // The installed updater, never one from the archive, does the work.
    const QString copy = unpackDir + "/" + updaterName();
    QFile::remove(copy);
    QFile source(installed);
    if (!source.copy(copy))
        return failUpdate("cannot copy the updater: " + source.errorString());
    QFile::setPermissions(copy, source.permissions());
    if (disposed_) {
        downloading_ = false;
        return;
    }
    QProcess updater;
    updater.setProgram(copy);
    updater.setArguments({unpackDir, installation, program});
    updater.setStandardInputFile(QProcess::nullDevice());
    updater.setStandardOutputFile(QProcess::nullDevice());
    updater.setStandardErrorFile(QProcess::nullDevice());
    if (!updater.startDetached())
        return failUpdate("cannot start the updater: " + updater.errorString());
    if (disposed_)
        return;
    _showSuccessSnackBar(QStringLiteral("Update starting... App will restart."));
    QTimer::singleShot(timings_.exitDelay, Qt::PreciseTimer, this, [this] {
        if (dialogs_)
            dialogs_->exitProgram(0);
    });
}
