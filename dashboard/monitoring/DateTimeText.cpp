/*
 * A hand-written ISO 8601 parser and two writers. parseIsoDateTime moves a position cursor through
 * the text using digits and take, checks each field's range, and rejects any trailing text. An
 * offset is folded into the date and time, so the result reads as UTC. writtenBack prints the full
 * parsed value; formatDateTime parses again and prints to the minute, returning unparseable input
 * untouched.
 */
#include "DateTimeText.h"

#include <QDateTime>

namespace {

// Reads exactly n digits at pos; -1 when they are not there.
int digits(const QString& text, qsizetype& pos, int n)
{
    // On failure pos is left unchanged.
    if (pos + n > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[pos + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    pos += n;
    return value;
}

// Consumes c only when it is next. Optional separators rely on a false result leaving pos where it
// was.
bool take(const QString& text, qsizetype& pos, QChar c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// For example, 7 becomes "07"; values of 100 or more stay longer.
QString twoDigits(int n) { return QString::number(n).rightJustified(2, '0'); }

}  // namespace

std::optional<ParsedDateTime> parseIsoDateTime(const QString& text)
{
    qsizetype pos = 0;
    // Year: four digits, or a sign and six.
    int year = 0;
    // For example, "+012025" reads year 12025 and "-000044" reads -44.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const bool negative = text[pos] == '-';
        ++pos;
        year = digits(text, pos, 6);
        if (year < 0)
            return std::nullopt;
        if (negative)
            year = -year;
    } else {
        year = digits(text, pos, 4);
        if (year < 0)
            return std::nullopt;
    }
    // Hyphens are optional, so "20250310" and "2025-03-10" both parse.
    take(text, pos, '-');
    const int month = digits(text, pos, 2);
    take(text, pos, '-');
    const int day = digits(text, pos, 2);
    // A day past the month's end, such as 2025-02-30, is caught by QDate::isValid below.
    if (month < 1 || month > 12 || day < 1)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, millis = 0, micros = 0;
    bool utc = false;
    int offsetSeconds = 0;
    // With nothing after the date, the time stays midnight and utc stays false.
    if (pos < text.size()) {
        if (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ')
            return std::nullopt;
        ++pos;
        hour = digits(text, pos, 2);
        if (hour < 0 || hour > 23)
            return std::nullopt;
        const qsizetype beforeMinutes = pos;
        take(text, pos, ':');
        minute = digits(text, pos, 2);
        // Minutes are optional. Without them, pos returns to before any colon it took, so "T14Z"
        // parses as 14:00.
        if (minute < 0) {
            pos = beforeMinutes;
            minute = 0;
        } else {
            if (minute > 59)
                return std::nullopt;
            const qsizetype beforeSeconds = pos;
            take(text, pos, ':');
            second = digits(text, pos, 2);
            if (second < 0) {
                pos = beforeSeconds;
                second = 0;
            } else {
                if (second > 59)
                    return std::nullopt;
                if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
                    ++pos;
                    QString fraction;
                    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
                        fraction += text[pos++];
                    if (fraction.isEmpty())
                        return std::nullopt;
                    // Six digits, padded or cut. ".5" becomes "500000", giving 500 ms and 0 µs;
                    // ".1234567" keeps "123456", giving 123 ms and 456 µs.
                    fraction = fraction.left(6).leftJustified(6, '0');
                    millis = fraction.left(3).toInt();
                    micros = fraction.mid(3).toInt();
                }
            }
        }
        // The zone: "Z", or a signed offset of hours with optional minutes.
        if (pos + 1 < text.size() && text[pos] == ' ' && QStringLiteral("Zz+-").contains(text[pos + 1]))
            ++pos;  // a space may stand before the zone
        if (take(text, pos, 'Z') || take(text, pos, 'z')) {
            utc = true;
        } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            const int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            const int offsetHours = digits(text, pos, 2);
            if (offsetHours < 0 || offsetHours > 23)
                return std::nullopt;
            int offsetMinutes = 0;
            // Anything after the offset hours must be minutes, with or without a colon. "+05"
            // alone is five hours, "+0530" and "+05:30" add 30 minutes, and "+05x" fails.
            if (pos < text.size()) {
                take(text, pos, ':');
                offsetMinutes = digits(text, pos, 2);
                if (offsetMinutes < 0 || offsetMinutes > 59)
                    return std::nullopt;
            }
            // Any offset, including +00:00, marks the value as UTC.
            utc = true;
            offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        }
        if (pos != text.size())
            return std::nullopt;
    }

    ParsedDateTime parsed;
    parsed.date = date;
    parsed.time = QTime(hour, minute, second, millis);
    parsed.micros = micros;
    parsed.utc = utc;
    // For example, 10:00+02:00 gives offsetSeconds 7200 and becomes 08:00, moving the date back
    // across midnight when needed; micros are not touched.
    if (offsetSeconds != 0) {
        const QDateTime inUtc = QDateTime(date, parsed.time, Qt::UTC).addSecs(-offsetSeconds);
        parsed.date = inUtc.date();
        parsed.time = inUtc.time();
    }
    return parsed;
}

QString writtenBack(const ParsedDateTime& value)
{
    // The year is padded to at least four digits; "zzz" gives the three millisecond digits.
    QString text = QString::number(value.date.year()).rightJustified(4, '0') + '-' + twoDigits(value.date.month()) +
                   '-' + twoDigits(value.date.day()) + ' ' + value.time.toString(QStringLiteral("HH:mm:ss.zzz"));
    if (value.micros != 0)
        text += QString::number(value.micros).rightJustified(3, '0');
    if (value.utc)
        text += 'Z';
    return text;
}

QString formatDateTime(const QString& text)
{
    const auto parsed = parseIsoDateTime(text);
    if (!parsed)
        return text;
    // Unlike writtenBack, the year is not padded here.
    return QString::number(parsed->date.year()) + '-' + twoDigits(parsed->date.month()) + '-' +
           twoDigits(parsed->date.day()) + ' ' + twoDigits(parsed->time.hour()) + ':' + twoDigits(parsed->time.minute());
}
