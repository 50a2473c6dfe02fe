// The pure parts of the history and the CPU card's sections: the span and
// query texts, the date-time rules, the event and summary texts, the series
// values and the chart ticks. Run with TZ=Europe/Warsaw (see CMakeLists.txt),
// so local times are fixed, daylight saving time included.
#include "ChartTicks.h"
#include "CpuSectionTexts.h"
#include "DateTimeText.h"
#include "HistoryQuery.h"
#include "HistorySeries.h"

#include <QDateTime>
#include <QtTest>

using namespace std::chrono;

namespace {

// A local wall-clock time in the test's zone, with microseconds.
system_clock::time_point local(int y, int mo, int d, int h, int mi, int s, int micros)
{
    // Qt::LocalTime reads the fields in the zone TZ names, so the same clock fields give UTC
    // instants one hour apart in winter and summer.
    const QDateTime t(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
    // Whole seconds come from Qt, and the microseconds are added on top.
    return system_clock::time_point(seconds(t.toSecsSinceEpoch()) + microseconds(micros));
}

}  // namespace

// Table-driven checks of pure functions, with no server or dashboard state involved.
class HistoryTextsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void spans_data();
    void spans();
    void queries_data();
    void queries();
    void dateTimes_data();
    void dateTimes();
    void eventTexts_data();
    void eventTexts();
    void summaryTexts_data();
    void summaryTexts();
    void sampleValues_data();
    void sampleValues();
    void thinningKeepsEveryPeak();
    void chartTicks();
};

void HistoryTextsTest::initTestCase()
{
    // Stops the run at once if TZ is not the zone the expected texts assume.
    QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Warsaw"));
    // Winter is UTC+1 there, summer UTC+2.
    QCOMPARE(QDateTime(QDate(2025, 1, 15), QTime(12, 0)).offsetFromUtc(), 3600);
    // A QDateTime built without a zone takes the local offset: 3600 s in January and 7200 s in
    // July.
    QCOMPARE(QDateTime(QDate(2025, 7, 15), QTime(12, 0)).offsetFromUtc(), 7200);
}

void HistoryTextsTest::spans_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("seconds");
    QTest::newRow("1h") << "1h" << 3600;
    QTest::newRow("6h") << "6h" << 21600;
    QTest::newRow("24h") << "24h" << 86400;
    QTest::newRow("7d") << "7d" << 604800;
    // Any key outside the four, the empty one included, falls back to an hour.
    QTest::newRow("unknown") << "2w" << 3600;
    QTest::newRow("empty") << "" << 3600;
}

void HistoryTextsTest::spans()
{
    QFETCH(QString, key);
    QFETCH(int, seconds);
    // The count is compared with the seconds column, so the duration is in seconds: 1h is 3600.
    QCOMPARE(spanOf(key).count(), seconds);
}

void HistoryTextsTest::queries_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("nowMicros");
    QTest::addColumn<QString>("query");
    // Turns a time point into whole microseconds since the epoch for the qint64 column.
    const auto at = [](system_clock::time_point t) { return qint64(t.time_since_epoch() / microseconds(1)); };
    // A microsecond part of 789000 is written with three digits as .789, while 789123 below keeps
    // all six.
    QTest::newRow("24h, microseconds zero")
        << "24h" << at(local(2025, 3, 10, 14, 5, 6, 789000))
        << "/metrics/hardware/history?from=2025-03-09T14:05:06.789&to=2025-03-10T14:05:06.789";
    QTest::newRow("24h, with microseconds")
        << "24h" << at(local(2025, 3, 10, 14, 5, 6, 789123))
        << "/metrics/hardware/history?from=2025-03-09T14:05:06.789123&to=2025-03-10T14:05:06.789123";
    // Seven days back from 3 March 00:30 lands on 24 February, since February 2025 has 28 days.
    QTest::newRow("7d over the end of February")
        << "7d" << at(local(2025, 3, 3, 0, 30, 0, 0))
        << "/metrics/hardware/history?from=2025-02-24T00:30:00.000&to=2025-03-03T00:30:00.000";
    // Summer time began on 30 March 2025 at 02:00: 604800 s before 12:00 CEST is 11:00 CET.
    QTest::newRow("7d across the change to summer time")
        << "7d" << at(local(2025, 4, 2, 12, 0, 0, 1000))
        << "/metrics/hardware/history?from=2025-03-26T11:00:00.001&to=2025-04-02T12:00:00.001";
    // An hour back from 00:15 crosses midnight into the previous day and year-end date.
    QTest::newRow("1h, whole seconds")
        << "1h" << at(local(2025, 12, 31, 0, 15, 9, 0))
        << "/metrics/hardware/history?from=2025-12-30T23:15:09.000&to=2025-12-31T00:15:09.000";
    // Five microseconds print as .000005. Six digits appear whenever the part below a millisecond
    // is non-zero, and three otherwise, as in .001 above.
    QTest::newRow("unknown key is an hour") << "x" << at(local(2025, 6, 1, 8, 0, 0, 5))
                                            << "/metrics/hardware/history?from=2025-06-01T07:00:00.000005"
                                               "&to=2025-06-01T08:00:00.000005";
}

void HistoryTextsTest::queries()
{
    QFETCH(QString, key);
    QFETCH(qint64, nowMicros);
    QFETCH(QString, query);
    // The microseconds from the row become the clock instant handed to historyQuery.
    QCOMPARE(historyQuery(key, system_clock::time_point(microseconds(nowMicros))), query);
}

void HistoryTextsTest::dateTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // A text without a zone is shown with its own clock fields, down to the minute.
    QTest::newRow("local with fraction") << "2025-01-05T07:03:09.123456" << "2025-01-05 07:03";
    QTest::newRow("UTC") << "2025-01-05T07:03:09.123456Z" << "2025-01-05 07:03";
    // An offset is removed by converting to UTC, not to local time: 07:03 at -05:00 is 12:03,
    // although Warsaw in January would show 13:03.
    QTest::newRow("negative offset") << "2025-01-05T07:03:09-05:00" << "2025-01-05 12:03";
    QTest::newRow("positive offset") << "2025-03-09T23:15:40+01:00" << "2025-03-09 22:15";
    QTest::newRow("UTC as given") << "2025-03-09T22:15:40Z" << "2025-03-09 22:15";
    // 02:00 at +05:30 is 20:30 UTC the day before, so the date changes as well.
    QTest::newRow("offset across midnight") << "2025-01-01T02:00:00+05:30" << "2024-12-31 20:30";
    // An offset of hours only: 07:03 at +02 is 05:03.
    QTest::newRow("offset hours only") << "2025-01-05T07:03:09+02" << "2025-01-05 05:03";
    // The basic form, without dashes or colons, is accepted.
    QTest::newRow("basic form") << "20250105T070309Z" << "2025-01-05 07:03";
    QTest::newRow("space separator") << "2025-01-05 07:03:09" << "2025-01-05 07:03";
    // A date alone shows midnight.
    QTest::newRow("date only") << "2025-01-05" << "2025-01-05 00:00";
    QTest::newRow("minutes only") << "2025-01-05T07:03" << "2025-01-05 07:03";
    // Seconds and fractions are dropped, never rounded up to the next minute.
    QTest::newRow("seconds dropped, not rounded") << "2025-01-05T07:03:59.999" << "2025-01-05 07:03";
    // Year 987 is shown without its leading zero.
    QTest::newRow("small year") << "0987-01-05T07:03:00" << "987-01-05 07:03";
    // Any text that does not parse is shown exactly as given. This covers the rows with
    // out-of-range fields, trailing text, an offset of 25 hours, a trailing space, an empty text
    // and a word.
    QTest::newRow("month 13") << "2025-13-05T07:03:09" << "2025-13-05T07:03:09";
    QTest::newRow("day 30 of February") << "2025-02-30T07:03:09" << "2025-02-30T07:03:09";
    QTest::newRow("hour 24") << "2025-01-05T24:00:00" << "2025-01-05T24:00:00";
    QTest::newRow("minute 60") << "2025-01-05T07:60:00" << "2025-01-05T07:60:00";
    QTest::newRow("trailing garbage") << "2025-01-05T07:03:09Zoops" << "2025-01-05T07:03:09Zoops";
    QTest::newRow("offset +25:00") << "2025-01-05T07:03:09+25:00" << "2025-01-05T07:03:09+25:00";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("not a date") << "yesterday" << "yesterday";
    QTest::newRow("trailing space") << "2025-01-05T07:03:09 " << "2025-01-05T07:03:09 ";
}

void HistoryTextsTest::dateTimes()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // formatDateTime is checked on its own, and the writtenBack round trip below must give the
    // same text.
    QCOMPARE(formatDateTime(text), shown);
    // Written back and read again, a parsed value shows the same.
    if (const auto parsed = parseIsoDateTime(text))
        QCOMPARE(formatDateTime(writtenBack(*parsed)), shown);
}

void HistoryTextsTest::eventTexts_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("texts");
    // 92.34 shows one decimal, 92.3, and the duration is shown in whole seconds before the @.
    QTest::newRow("typical") << R"({"start_time": "2025-01-05T07:03:09.123456", "duration_secs": 45,
        "peak_cpu": 92.34, "peak_temp": 81.5, "top_process": "node"})"
                             << QStringList{"45s @ 92.3%", "81.5°C", "2025-01-05 07:03", "Process: node"};
    // An exact half, 87.25, shows as 87.3, and a missing top_process shows Unknown.
    QTest::newRow("zero and halves") << R"({"start_time": "2025-01-05T07:03:09Z", "duration_secs": 0,
        "peak_cpu": 100, "peak_temp": 87.25})"
                                     << QStringList{"0s @ 100.0%", "87.3°C", "2025-01-05 07:03", "Process: Unknown"};
    QTest::newRow("offset") << R"({"start_time": "2025-01-05T07:03:09-05:00"})"
                            << QStringList{"0s @ 0.0%", "0.0°C", "2025-01-05 12:03", "Process: Unknown"};
    // Wrong types fall back: a text peak_cpu and a null peak_temp show 0.0, and 12.9 seconds shows
    // as 12. An unparsable start_time is shown as given, and a numeric top_process is printed.
    QTest::newRow("odd values") << R"({"start_time": "soon", "duration_secs": 12.9, "peak_cpu": "high",
        "peak_temp": null, "top_process": 42})"
                                << QStringList{"12s @ 0.0%", "0.0°C", "soon", "Process: 42"};
    QTest::newRow("missing start") << R"({"duration_secs": "ten", "top_process": null})"
                                   << QStringList{"0s @ 0.0%", "0.0°C", "", "Process: Unknown"};
    // Truncation goes toward zero, so -3.7 becomes -3, not -4.
    QTest::newRow("negative fraction cut toward zero") << R"({"duration_secs": -3.7})"
                                                       << QStringList{"-3s @ 0.0%", "0.0°C", "", "Process: Unknown"};
}

void HistoryTextsTest::eventTexts()
{
    QFETCH(QString, event);
    QFETCH(QStringList, texts);
    // The leading :: selects the free function, because the slot of the same name would otherwise
    // hide it.
    const EventTexts t = ::eventTexts(Json::parse(event.toStdString()));
    QCOMPARE((QStringList{t.headline, t.temperature, t.time, t.process}), texts);
}

void HistoryTextsTest::summaryTexts_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("note");
    // Averages and peaks are rounded to one decimal: 23.46 gives 23.5, 51.25 gives 51.3 and 89.75
    // gives 89.8.
    QTest::newRow("typical") << R"({"avg_cpu": 23.46, "peak_cpu": 99.6, "avg_temp": 51.25, "peak_temp": 89.75,
        "high_load_count": 12})" << QStringList{"23.5%", "99.6%", "51.3°C", "89.8°C"}
                             << "12 high-load samples this week";
    QTest::newRow("count 3") << R"({"high_load_count": 3})" << QStringList{"0.0%", "0.0%", "0.0°C", "0.0°C"}
                             << "3 high-load samples this week";
    // A count of 0 gives no note, or an empty one, not "0 high-load samples".
    QTest::newRow("count 0") << R"({"high_load_count": 0})" << QStringList{"0.0%", "0.0%", "0.0°C", "0.0°C"} << "";
    QTest::newRow("count null") << R"({"high_load_count": null})" << QStringList{"0.0%", "0.0%", "0.0°C", "0.0°C"}
                                << "";
    QTest::newRow("missing avg_temp") << R"({"avg_cpu": 10, "peak_cpu": 20, "peak_temp": 30})"
                                      << QStringList{"10.0%", "20.0%", "0.0°C", "30.0°C"} << "";
    // Non-number fields count as absent, even the text "12".
    QTest::newRow("not numbers") << R"({"avg_cpu": "x", "peak_cpu": [], "high_load_count": "12"})"
                                 << QStringList{"0.0%", "0.0%", "0.0°C", "0.0°C"} << "";
}

void HistoryTextsTest::summaryTexts()
{
    QFETCH(QString, summary);
    QFETCH(QStringList, values);
    QFETCH(QString, note);
    const SummaryTexts t = ::summaryTexts(Json::parse(summary.toStdString()));
    QCOMPARE((QStringList{t.avgCpu, t.peakCpu, t.avgTemp, t.peakTemp}), values);
    // With value_or, a missing note compares equal to an empty text.
    QCOMPARE(t.note.value_or(QString()), note);
}

void HistoryTextsTest::sampleValues_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QList<double>>("values");  // RAM, GPU, CPU usage, CPU temperature
    QTest::newRow("full") << R"({"cpu": {"usage": 12.5, "temp": 50}, "ram": {"percent": 41}, "gpu": {"temp": 44}})"
                          << QList<double>{41, 44, 12.5, 50};
    // usage_percent and temperature are read when usage and temp are absent.
    QTest::newRow("fallbacks") << R"({"cpu": {"usage_percent": 40, "temperature": 55}})"
                               << QList<double>{0, 0, 40, 55};
    // A null usage counts as absent, so usage_percent gives 7.
    QTest::newRow("null uses the fallback") << R"({"cpu": {"usage": null, "usage_percent": 7}})"
                                            << QList<double>{0, 0, 7, 0};
    // Without a cpu object, both CPU values are 0.
    QTest::newRow("no cpu map") << R"({"ram": {"percent": 3}})" << QList<double>{3, 0, 0, 0};
    // A text usage is not absent, so the usage_percent of 9 is not used and the value is 0. A
    // boolean percent also gives 0.
    QTest::newRow("not numbers") << R"({"cpu": {"usage": "x", "usage_percent": 9}, "ram": {"percent": true}})"
                                 << QList<double>{0, 0, 0, 0};
}

void HistoryTextsTest::sampleValues()
{
    QFETCH(QString, sample);
    QFETCH(QList<double>, values);
    const Json s = Json::parse(sample.toStdString());
    const HistorySeries kinds[] = {HistorySeries::Ram, HistorySeries::Gpu, HistorySeries::CpuUsage,
                                   HistorySeries::CpuTemp};
    // The four kinds are taken in the order of the values column.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(sampleValue(s, kinds[i]), values[i]);
}

void HistoryTextsTest::thinningKeepsEveryPeak()
{
    // A week of minutes with one-sample spikes up and down.
    QList<QPointF> points;
    // 10080 is 7 × 24 × 60 minutes, and the values cycle through 40 to 46.
    for (int i = 0; i < 10080; ++i)
        points.append(QPointF(i, 40 + (i % 7)));
    // One spike above the cycle and one below it, both of which thinning must keep.
    points[1234].setY(99.5);
    points[8765].setY(-3);
    const QList<QPointF> thinned = thinnedToColumns(points, 800);
    // The bound is two points for each of the 800 columns.
    QVERIFY(thinned.size() <= 1600);
    QVERIFY(thinned.contains(QPointF(1234, 99.5)));
    QVERIFY(thinned.contains(QPointF(8765, -3)));
    for (qsizetype i = 1; i < thinned.size(); ++i)
        QVERIFY(thinned[i].x() > thinned[i - 1].x());  // in order, nothing twice
    // Fewer points than columns: all of them.
    QCOMPARE(thinnedToColumns(points.mid(0, 35), 800), points.mid(0, 35));
}

void HistoryTextsTest::chartTicks()
{
    // Labels are cut toward zero: 59.6 gives 59 and -1.5 gives -1, while -0.5 gives 0 with no
    // minus sign.
    QCOMPARE(truncatedLabel(59.6), QString("59"));
    QCOMPARE(truncatedLabel(37.9), QString("37"));
    QCOMPARE(truncatedLabel(-0.5), QString("0"));
    QCOMPARE(truncatedLabel(-1.5), QString("-1"));
    // Ticks from 0 in steps of 10 that do not pass 34 are four.
    QCOMPARE(sampleTicks(34), (QList<double>{0, 10, 20, 30}));
    // For 10079 samples the step is 2000, so the ticks run from 0 to 10000, six of them.
    QCOMPARE(sampleTickStep(10079), 2000);
    QCOMPARE(sampleTicks(10079).size(), 6);
    // Zero samples still give the single tick 0.
    QCOMPARE(sampleTicks(0), QList<double>{0});
    // Five evenly spaced ticks, (63 − 18) / 4 = 11.25 apart, with both ends included.
    QCOMPARE(evenTicks({18, 63}), (QList<double>{18, 29.25, 40.5, 51.75, 63}));
    // No width: the range is widened around the value.
    const AxisRange flat = dataRange(50, 50);
    QVERIFY(flat.min < 50 && flat.max > 50);
    // A range of zero width at 0 is widened on both sides as well.
    const AxisRange single = dataRange(0, 0);
    QVERIFY(single.min < 0 && single.max > 0);
}

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(HistoryTextsTest)
#include "tst_history_texts.moc"
