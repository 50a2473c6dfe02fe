// The program's own version, the release checks and the update dialog.
#include "AdminDashboardState.h"
#include "ReleaseFeed.h"
#include "UpdateFolder.h"
#include "UpdateLog.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifndef TALVORO_PRODUCT_VERSION
// An empty default lets the file build without a version; _loadAppVersion then returns early and
// leaves _appVersion as it was.
#define TALVORO_PRODUCT_VERSION ""
#endif

void AdminDashboardState::_loadAppVersion()
{
    const QString version = shownVersion(QStringLiteral(TALVORO_PRODUCT_VERSION));
    if (version.isEmpty())
        return;  // no version recorded: "1.0.0" stays
    _appVersion = version;
    redraw(Updates);
}

// UpdatesCard also calls this to colour the latest version, so the card and the check use the same
// test for what counts as newer.
bool AdminDashboardState::_isNewerVersion(const QString& latest, const QString& current)
{
    return isNewerVersion(latest, current);
}

void AdminDashboardState::_checkForUpdates()
{
    emit updateCheckStarted();
    _isCheckingUpdates = true;
    // The latest version is cleared before the request, so while the check runs, and after a
    // failed one, the card shows no version lines.
    _latestVersion.reset();
    redraw(Updates);
    Http::get(this, settings_.releaseFeedUrl, timings_.releaseFeedTimeout, [this](const HttpResult& result) {
        // The answer can arrive after the dashboard is disposed; then no state is touched and
        // nothing is shown.
        if (disposed_)
            return;
        const QString failed = QStringLiteral("Failed to check for updates: ");
        // Every failure path clears the busy flag and redraws before the snack bar, so the button
        // returns to its idle state whatever went wrong.
        const auto fail = [&](const QString& text) {
            _isCheckingUpdates = false;
            redraw(Updates);
            _showErrorSnackBar(failed + text);
        };
        // The checks run in order: no answer at all, a status other than 200, a body that is not
        // JSON, then JSON that is not a usable release.
        if (!result.answered()) {
            fail(result.error);
            return;
        }
        if (result.status != 200) {
            fail("Exception: Failed to fetch releases: " + QString::number(result.status));
            return;
        }
        const JsonOutcome parsed = parseJsonBody(result);
        if (!parsed.value) {
            fail(parsed.error);
            return;
        }
        const auto release = parseRelease(*parsed.value);
        if (const auto* error = std::get_if<QString>(&release)) {
            fail(*error);
            return;
        }
        const Release& found = std::get<Release>(release);
        // The latest version is kept even when it is not newer, so the card can show it in its
        // muted tone.
        _latestVersion = found.latestVersion;
        _isCheckingUpdates = false;
        redraw(Updates);
        if (_isNewerVersion(found.latestVersion, _appVersion))
            offerRelease(found);
        else
            _showSuccessSnackBar(QStringLiteral("You are running the latest version!"));
    });
}

// The Release built here carries only a version and an address, with no digest, signature or web
// page; with a public key in the settings, checkDownloadedArchive refuses it for want of a
// signature.
void AdminDashboardState::_showUpdateDialog(const QString& latestVersion, const std::optional<QString>& downloadAddress)
{
    Release release;
    release.latestVersion = latestVersion;
    release.downloadAddress = downloadAddress;
    offerRelease(release);
}

// The dialog for a release found by a check; "Download" gets the release
// with what the feed says of its archive (digest, signature, web page).
void AdminDashboardState::offerRelease(const Release& release)
{
    // Without a download address or a dialog host, nothing is offered and nothing is said.
    if (!release.downloadAddress || !dialogs_)
        return;
    // The release is captured by value so it outlives this call until the operator answers;
    // disposed_ is checked because the answer can come after the dashboard is gone.
    dialogs_->offerUpdate(_appVersion, release.latestVersion, this, [this, release](bool download) {
        if (download && !disposed_)
            downloadRelease(release);
    });
}

void AdminDashboardState::_downloadUpdate(const QString& downloadAddress)
{
    Release release;
    release.downloadAddress = downloadAddress;
    downloadRelease(release);
}

void AdminDashboardState::reportLastUpdateFailure()
{
    // Passing false makes nothing: a private folder that does not exist yields an empty path, and
    // there is nothing to report.
    const UpdateFolder folder = updateFolder(false);
    if (folder.path.isEmpty())
        return;
    QFile log(folder.path + "/" + kUpdateLogName);
    // The log is opened for writing as well because the reported mark is appended below; anything
    // other than a regular file is left alone.
    if (!QFileInfo(log.fileName()).isFile() || !log.open(QIODevice::ReadWrite | QIODevice::Append))
        return;
    // The updater keeps its log short; only its end matters here.
    constexpr qint64 tail = 64 * 1024;
    // Only the last 64 KiB are read; for example, a 100 KiB log is read from byte 36864, and the
    // first line read may be partial.
    log.seek(std::max<qint64>(0, log.size() - tail));
    const std::optional<QString> failure = unreportedFailure(log.readAll());
    if (!failure)
        return;
    // The mark is written after the run it follows, so the next call finds it and the same failure
    // is shown once only.
    log.seek(log.size());
    log.write(stampedLogLine(QLatin1String(kReportedMark)));
    _showErrorSnackBar("The last update failed: " + *failure);
}
