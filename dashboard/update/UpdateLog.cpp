/*
 * Reads and writes the updater's log. unreportedFailure splits the log into lines and finds the
 * last run-start line. It then scans forward from there for an exit-code line, the first error
 * line before that exit line, and a reported mark. stampedLogLine writes lines with the same
 * stamp, so lineText strips them like the updater's own lines.
 */
#include "UpdateLog.h"

#include <QDateTime>
#include <QList>
#include <QRegularExpression>

namespace {

// A line without its time stamp.
QString lineText(const QByteArray& line)
{
    // The pattern matches exactly the first 20 characters of a stamp ("dddd-dd-dd dd:dd:dd "); it
    // is static so it is compiled only once.
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    QString text = QString::fromUtf8(line);
    // The trailing CR is dropped so lines ending in CRLF still compare equal to the marks.
    if (text.endsWith('\r'))
        text.chop(1);
    const QRegularExpressionMatch match = stamp.match(text);
    return match.hasMatch() ? text.mid(match.capturedLength()) : text;
}

}  // namespace

std::optional<QString> unreportedFailure(const QByteArray& log)
{
    const QList<QByteArray> lines = log.split('\n');
    qsizetype start = -1;
    // The scan runs backwards, so only the log's last run is considered.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lineText(lines[i]) == QLatin1String(kRunStartMark)) {
            start = i;
            break;
        }
    if (start < 0)
        return std::nullopt;

    std::optional<QString> error;
    std::optional<int> exitCode;
    for (qsizetype i = start + 1; i < lines.size(); ++i) {
        const QString text = lineText(lines[i]);
        if (text == QLatin1String(kReportedMark))
            return std::nullopt;
        if (text.startsWith(QLatin1String(kRunEndMark))) {
            bool ok = false;
            const int code = text.mid(qsizetype(qstrlen(kRunEndMark))).toInt(&ok);
            // An exit code that does not parse counts as 1, so the run still counts as failed; a
            // later exit line overrides an earlier one.
            exitCode = ok ? code : 1;
        } else if (!error && !exitCode &&
                   (text.startsWith(QLatin1String("Error ")) || text.startsWith(QLatin1String("Usage: ")))) {
            error = text;
        }
    }
    if (!exitCode || *exitCode == 0)
        return std::nullopt;
    // For example, a run ending "--- exit code 2" with no error line gives "the updater ended with
    // exit code 2".
    return error.value_or("the updater ended with exit code " + QString::number(*exitCode));
}

QByteArray stampedLogLine(const QString& text)
{
    // The trailing space in the format keeps the stamp the 20 characters lineText strips.
    return (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + text + '\n').toUtf8();
}
