/*
 * Turns the latest-release JSON reply into a Release and compares dotted version strings.
 * parseRelease checks each key's type as it reads it and returns the first type error as text;
 * absent or null keys just leave fields empty. The archive is the first asset whose name ends in
 * ".zip", and its digest and matching .minisig asset are taken only for it. When no archive
 * address is found, the release page is used instead. isNewerVersion turns each part into a number
 * through versionPart.
 */
#include "ReleaseFeed.h"

#include <QRegularExpression>
#include <QStringList>

#include <limits>

namespace {

// An optional text under key: absent or null gives nullopt; a text its value;
// anything else an error naming the key.
std::variant<std::optional<QString>, QString> optionalText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::optional<QString>();
    // A number, boolean, array or object under the key is a type error, not an absent value.
    if (!it->is_string())
        return QStringLiteral("the release feed's \"%1\" is not a text").arg(QLatin1String(key));
    return std::optional<QString>(QString::fromStdString(it->get<std::string>()));
}

// One version part as a 64-bit integer; 0 when it is not one.
qint64 versionPart(const QString& part)
{
    const QString text = part.trimmed();
    qsizetype pos = 0;
    bool negative = false;
    // At most one sign is read; "-3" sets negative and moves past the sign.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    int base = 10;
    // "0x" or "0X" switches to hex, so "0x1F" reads as 31.
    if (text.mid(pos, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        pos += 2;
    }
    // An empty part, or a sign or prefix with no digits after it, is 0.
    if (pos >= text.size())
        return 0;
    // Accumulate as a negative number: its range holds the most negative value.
    qint64 value = 0;
    for (; pos < text.size(); ++pos) {
        // A digit's value is its index in this string: 'b' gives 11, which base 10 rejects.
        const int digit = QStringLiteral("0123456789abcdef").indexOf(text[pos].toLower());
        if (digit < 0 || digit >= base)
            return 0;
        // Checked before multiplying, so value * base - digit never falls below the minimum.
        if (value < (std::numeric_limits<qint64>::min() + digit) / base)
            return 0;  // out of range
        value = value * base - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so "9223372036854775808" without a minus sign
        // is out of range and gives 0.
        if (value == std::numeric_limits<qint64>::min())
            return 0;
        value = -value;
    }
    return value;
}

}  // namespace

std::variant<Release, QString> parseRelease(const Json& reply)
{
    if (!reply.is_object())
        return QStringLiteral("the release feed's reply is not an object");
    const auto tag = optionalText(reply, "tag_name");
    if (const auto* error = std::get_if<QString>(&tag))
        return *error;
    const auto page = optionalText(reply, "html_url");
    if (const auto* error = std::get_if<QString>(&page))
        return *error;

    Release release;
    // A missing tag gives an empty version.
    QString version = std::get<0>(tag).value_or(QString());
    // Removes the first lower-case "v" wherever it stands: "v1.2.3" gives "1.2.3".
    if (const qsizetype v = version.indexOf('v'); v >= 0)
        version.remove(v, 1);
    release.latestVersion = version;

    std::optional<QString> archive;
    bool archiveFound = false;
    if (const auto assets = reply.find("assets"); assets != reply.end() && !assets->is_null()) {
        if (!assets->is_array())
            return QStringLiteral("the release feed's \"assets\" is not a list");
        // Every asset is type-checked, not only the chosen one, so one malformed asset fails the
        // whole reply.
        for (const Json& asset : *assets) {
            if (!asset.is_object())
                return QStringLiteral("an asset in the release feed is not an object");
            const auto name = optionalText(asset, "name");
            if (const auto* error = std::get_if<QString>(&name))
                return *error;
            const auto url = optionalText(asset, "browser_download_url");
            if (const auto* error = std::get_if<QString>(&url))
                return *error;
            const auto& assetName = std::get<0>(name);
            // Only the first ".zip" is taken. Its URL may be absent, which leaves archive empty so
            // the web page is used.
            if (!archiveFound && assetName && assetName->endsWith(QLatin1String(".zip"))) {
                archiveFound = true;
                archive = std::get<0>(url);
                release.archiveName = *assetName;
                const auto digest = asset.find("digest");
                // A digest that is missing, not text, or in another form leaves sha256 empty
                // without failing the check.
                if (digest != asset.end() && digest->is_string()) {
                    const QString text = QString::fromStdString(digest->get<std::string>());
                    static const QRegularExpression form(QStringLiteral("^sha256:([0-9a-fA-F]{64})$"));
                    if (const auto match = form.match(text); match.hasMatch())
                        release.sha256 = match.captured(1).toLower();
                }
            }
        }
        // The archive's signature, published beside it.
        if (archiveFound)
            for (const Json& asset : *assets)
                if (textField(asset, "name") == release.archiveName + ".minisig")
                    release.signatureAddress = textField(asset, "browser_download_url");
    }
    // The web page serves as the download address only when no archive address exists; webPage
    // tells the caller so.
    if (archive) {
        release.downloadAddress = archive;
    } else if (const auto& webPage = std::get<0>(page)) {
        release.downloadAddress = webPage;
        release.webPage = true;
    }
    return release;
}

bool isNewerVersion(const QString& latest, const QString& current)
{
    const QStringList a = latest.split('.');
    const QStringList b = current.split('.');
    for (int i = 0; i < 3; ++i) {
        const qint64 x = i < a.size() ? versionPart(a[i]) : 0;
        const qint64 y = i < b.size() ? versionPart(b[i]) : 0;
        // The first differing part decides: "1.10.0" against "1.9.5" gives 10 > 9, so newer.
        if (x != y)
            return x > y;
    }
    return false;
}

// Everything from the first "+" on is dropped: "2.1.0+abc" shows as "2.1.0", and a version without
// "+" is unchanged.
QString shownVersion(const QString& productVersion) { return productVersion.section('+', 0, 0); }
