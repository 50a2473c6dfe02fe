/*
 * Checks the system monitor card's widgets with no server. Both candidate URLs are refused, and
 * each test writes connection, metrics, expansion, loading and mock flags straight into the state
 * through StateTestSeam, then finds the card's children by object name. show() sets connected
 * together with the given metrics and flags; metricsWith() merges a JSON patch into the transform
 * of an empty object, so each case states only the fields it tests. The checks cover visibility,
 * tile, panel and process-row texts and bar shares, reuse of tiles and rows across updates, and
 * literal display of server strings.
 */
#include "AdminDashboard.h"
#include "AdminDashboardState.h"
#include "CpuMonitorCard.h"
#include "MetricTile.h"
#include "ProgramLibrary.h"
#include "StateTestSeam.h"
#include "SystemMonitorCard.h"
#include "TalvoroAdminApp.h"
#include "TestSupport.h"
#include "ThinBar.h"
#include "HistoryChartView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QtTest>

class SystemMonitorCardTest final : public QObject {
    Q_OBJECT

private:
    // Rebuilt for each test by init and destroyed by cleanup.
    std::unique_ptr<AdminDashboard> dashboard_;
    AdminDashboardState& state() { return dashboard_->state(); }
    SystemMonitorCard* card() { return dashboard_->findChild<SystemMonitorCard*>(); }
    // Searches the whole card by object name, recursively, and returns null when no child of that
    // type has the name.
    template <typename T = QWidget>
    T* find(const char* name) { return card()->findChild<T*>(name); }
    // A missing widget counts as not shown, so a check for a hidden part passes whether the widget
    // is hidden or was never built.
    bool shown(const char* name)
    {
        const QWidget* widget = find(name);
        return widget && widget->isVisible();
    }
    MetricTile* tile(const char* name) { return find<MetricTile>(name); }
    QString text(const char* name) { return find<QLabel>(name)->text(); }
    double share(const char* name) { return find<ThinBar>(name)->share(); }

    // Always sets connected; expanded defaults to true and mock to false.
    void show(const Json& metrics, bool expanded = true, bool mock = false)
    {
        StateTestSeam::apply(state(), {.connected = true, .metrics = metrics, .showCharts = expanded, .mock = mock});
    }
    // Fields the patch leaves out keep whatever the transform makes of an empty object.
    // merge_patch replaces each key it is given and deletes a key whose value is null, so
    // "memory": null tests a map that is absent.
    static Json metricsWith(const char* patch)
    {
        Json m = *AdminDashboardState::_transformKelmoMetrics(Json::object());
        m.merge_patch(Json::parse(patch));
        return m;
    }

private slots:
    void initTestCase()
    {
        TalvoroAdminApp::setUp(*qApp);
        setProgramLibraryDirectory(TALVORO_CHARTS_DIR);
    }
    void init();
    void cleanup() { dashboard_.reset(); }

    void headerOnlyWhileCollapsedOrWithoutMetrics();
    void spinnerReplacesTheArrow();
    void tapWorksInEveryState_data();
    void tapWorksInEveryState();
    void bannerOnlyWhileExpanded();
    void ramAndGpuTiles_data();
    void ramAndGpuTiles();
    void diskTiles();
    void cpuPanels_data();
    void cpuPanels();
    void topProcesses();
    void longProcessNameIsCut();
    void oddProcessEntriesDoNotBreakTheCard();
    void mockDataShowsItsValues();
    void serverTextShowsLiterally();
};

void SystemMonitorCardTest::init()
{
    // Both candidates are refused, so nothing ever connects and all state comes from
    // StateTestSeam.
    dashboard_ = std::make_unique<AdminDashboard>(settingsFor({refusedUrl(), refusedUrl()}), quickTimings());
    dashboard_->resize(1000, 900);
    dashboard_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dashboard_.get()));
}

void SystemMonitorCardTest::headerOnlyWhileCollapsedOrWithoutMetrics()
{
    // Before connecting, the card either does not exist or is hidden.
    QVERIFY(!card() || !card()->isVisible());  // not connected
    StateTestSeam::apply(state(), {.connected = true});
    // Connecting alone shows the card, collapsed, with only its header.
    QVERIFY(card()->isVisible());
    QVERIFY(!state().showCharts());
    QVERIFY(!shown("systemMonitorBody"));

    StateTestSeam::apply(state(), {.showCharts = true});  // expanded, but no metrics yet
    QVERIFY(!shown("systemMonitorBody"));

    // Metrics while collapsed still keep the body hidden; it needs both metrics and expansion.
    show(AdminDashboardState::_createMockMetrics(), false);
    QVERIFY(!shown("systemMonitorBody"));
    show(AdminDashboardState::_createMockMetrics(), true);
    QVERIFY(shown("systemMonitorBody"));
}

void SystemMonitorCardTest::spinnerReplacesTheArrow()
{
    show(AdminDashboardState::_createMockMetrics(), false);
    QVERIFY(!shown("systemMonitorSpinner"));
    QVERIFY(shown("systemMonitorArrow"));
    QCOMPARE(text("systemMonitorArrow"), QString(QChar(0xe5cf)));  // down while collapsed
    // A metrics load puts the spinner in the arrow's place.
    StateTestSeam::apply(state(), {.loadingMetrics = true});
    QVERIFY(shown("systemMonitorSpinner"));
    QVERIFY(!shown("systemMonitorArrow"));
    // When loading ends the arrow returns, now pointing the other way.
    StateTestSeam::apply(state(), {.loadingMetrics = false, .showCharts = true});
    QCOMPARE(text("systemMonitorArrow"), QString(QChar(0xe5ce)));  // up while expanded
}

void SystemMonitorCardTest::tapWorksInEveryState_data()
{
    // Each row pairs the loading flag with whether metrics exist; the third row has loading on and
    // no metrics.
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("withMetrics");
    QTest::newRow("idle") << false << true;
    QTest::newRow("during a poll") << true << true;
    QTest::newRow("no metrics yet") << true << false;
}

void SystemMonitorCardTest::tapWorksInEveryState()
{
    QFETCH(bool, loading);
    QFETCH(bool, withMetrics);
    // Metrics are set only for the rows that have them, so the third row tests a card without
    // metrics.
    StatePatch patch{.connected = true, .loadingMetrics = loading};
    if (withMetrics)
        patch.metrics = AdminDashboardState::_createMockMetrics();
    StateTestSeam::apply(state(), patch);
    auto* header = find<QAbstractButton>("systemMonitorHeader");
    // The click expands in every row, loading or not; the body shows only where metrics exist.
    QTest::mouseClick(header, Qt::LeftButton);
    QVERIFY(state().showCharts());
    QCOMPARE(shown("systemMonitorBody"), withMetrics);
    // The keyboard works too.
    header->setFocus();
    // Return on the focused header collapses the card again.
    QTest::keyClick(header, Qt::Key_Return);
    QVERIFY(!state().showCharts());
    QVERIFY(!shown("systemMonitorBody"));
}

void SystemMonitorCardTest::bannerOnlyWhileExpanded()
{
    // Mock metrics while collapsed: the banner stays hidden until the header is clicked.
    show(AdminDashboardState::_createMockMetrics(), false, true);
    QVERIFY(!shown("mockDataBanner"));
    QTest::mouseClick(find<QAbstractButton>("systemMonitorHeader"), Qt::LeftButton);
    QVERIFY(shown("mockDataBanner"));
    QCOMPARE(text("mockDataTitle"), QString("MOCK DATA - Kelmo PC API Outdated"));
    QCOMPARE(text("mockDataText"), QString("Kelmo PC is not returning real metrics. Restart Kelmo API or update server."));
    // The same metrics without the mock flag hide the banner, even while expanded.
    show(AdminDashboardState::_createMockMetrics(), true, false);
    QVERIFY(!shown("mockDataBanner"));
}

void SystemMonitorCardTest::ramAndGpuTiles_data()
{
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("ramText");
    QTest::addColumn<double>("ramShare");
    QTest::addColumn<QString>("gpuText");
    QTest::addColumn<double>("gpuShare");
    // RAM keeps one decimal with half rounded up, so 58.25 shows as 58.3; GPU temperature shows
    // whole degrees, so 64.6 shows as 65. Each bar share is the value over 100.
    QTest::newRow("exact half") << R"({"memory": {"usage_percent": 58.25}, "gpu": {"temperature": 64.6}})"
                                << "58.3%" << 0.5825 << "65°C" << 0.646;
    QTest::newRow("below half") << R"({"memory": {"usage_percent": 58.24}, "gpu": {"temperature": 55.0}})"
                                << "58.2%" << 0.5824 << "55°C" << 0.55;
    // The texts keep out-of-range values (-3.0%, 104°C), while the bar share is held between 0 and
    // 1.
    QTest::newRow("bars clamp") << R"({"memory": {"usage_percent": -3}, "gpu": {"temperature": 104}})"
                                << "-3.0%" << 0.0 << "104°C" << 1.0;
    // The null values delete both maps, so both tiles show zero.
    QTest::newRow("missing maps") << R"({"memory": null, "gpu": null})" << "0.0%" << 0.0 << "0°C" << 0.0;
}

void SystemMonitorCardTest::ramAndGpuTiles()
{
    QFETCH(QString, patch);
    QFETCH(QString, ramText);
    QFETCH(double, ramShare);
    QFETCH(QString, gpuText);
    QFETCH(double, gpuShare);
    // The QString column is turned back into UTF-8 for the JSON parser.
    show(metricsWith(patch.toUtf8().constData()));
    QCOMPARE(tile("ramTile")->title(), QString("RAM Usage"));
    QCOMPARE(tile("ramTile")->value(), ramText);
    QCOMPARE(tile("ramTile")->bar()->share(), ramShare);
    QCOMPARE(tile("gpuTile")->title(), QString("GPU Temp"));
    QCOMPARE(tile("gpuTile")->value(), gpuText);
    QCOMPARE(tile("gpuTile")->bar()->share(), gpuShare);
    // Colours are fixed per kind of tile, whatever the value.
    QCOMPARE(tile("ramTile")->bar()->accent(), QColor(0x4C, 0xAF, 0x50));
    QCOMPARE(tile("gpuTile")->bar()->accent(), QColor(0xFF, 0x98, 0x00));
}

void SystemMonitorCardTest::diskTiles()
{
    // Four disks: a full one, one of all zeros, one over 100 percent with no sizes, and one with
    // only a name.
    show(metricsWith(R"({"disks": [
        {"name": "/dev/sda1", "percent": 67.8, "used_gb": 678.4, "total_gb": 1000.0, "temp": 40},
        {"name": "Unknown", "percent": 0.0, "used_gb": 0.0, "total_gb": 0.0, "temp": 0.0},
        {"name": "c", "percent": 150}, {"name": "d"}]})"));
    QVERIFY(shown("diskSection"));
    const auto& tiles = card()->diskTiles();
    QCOMPARE(tiles.size(), std::size_t(4));
    QCOMPARE(tiles[0]->title(), QString("/dev/sda1"));
    // The disk text is the percent, then used and total in GB, each to one decimal.
    QCOMPARE(tiles[0]->value(), QString("67.8% (678.4/1000.0 GB)"));
    QCOMPARE(tiles[0]->bar()->share(), 0.678);
    QCOMPARE(tiles[1]->title(), QString("Unknown"));
    QCOMPARE(tiles[1]->value(), QString("0.0% (0.0/0.0 GB)"));
    QCOMPARE(tiles[1]->bar()->share(), 0.0);
    // 150 percent is held at a full bar.
    QCOMPARE(tiles[2]->bar()->share(), 1.0);
    // A disk with only a name shows the same zeros as the all-zero disk.
    QCOMPARE(tiles[3]->value(), QString("0.0% (0.0/0.0 GB)"));
    QCOMPARE(tiles[0]->bar()->accent(), QColor(0x9C, 0x27, 0xB0));

    // The same number of disks on the next poll: the same tiles, new texts.
    const std::vector<MetricTile*> before = tiles;
    show(metricsWith(R"({"disks": [{"name": "w"}, {"name": "x"}, {"name": "y"}, {"name": "z"}]})"));
    // An equal count reuses the same tile objects in order; only titles and values change.
    QVERIFY(card()->diskTiles() == before);
    QCOMPARE(card()->diskTiles()[3]->title(), QString("z"));

    // No upper limit; and none hides the section, heading included.
    show(metricsWith(R"({"disks": [{},{},{},{},{},{},{},{},{}]})"));
    // Empty objects still count as disks: nine tiles.
    QCOMPARE(card()->diskTiles().size(), std::size_t(9));
    show(metricsWith(R"({"disks": []})"));
    QVERIFY(!shown("diskSection"));
}

void SystemMonitorCardTest::cpuPanels_data()
{
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("usage");
    QTest::addColumn<double>("usageShare");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<double>("temperatureShare");
    // Usage and temperature both keep one decimal, and each share is the value over 100.
    QTest::newRow("typical") << R"({"cpu": {"usage_percent": 35.5, "temperature": 62}})" << "35.5%" << 0.355
                             << "62.0°C" << 0.62;
    // 100.04 shows as 100.0°C and fills the bar, held at 1.
    QTest::newRow("hot") << R"({"cpu": {"usage_percent": 100, "temperature": 100.04}})" << "100.0%" << 1.0
                         << "100.0°C" << 1.0;
    // The null deletes the cpu map, so both panels show zero.
    QTest::newRow("missing") << R"({"cpu": null})" << "0.0%" << 0.0 << "0.0°C" << 0.0;
}

void SystemMonitorCardTest::cpuPanels()
{
    QFETCH(QString, patch);
    QFETCH(QString, usage);
    QFETCH(double, usageShare);
    QFETCH(QString, temperature);
    QFETCH(double, temperatureShare);
    show(metricsWith(patch.toUtf8().constData()));
    QCOMPARE(text("cpuUsageValue"), usage);
    QCOMPARE(share("cpuUsageBar"), usageShare);
    QCOMPARE(text("cpuTemperatureValue"), temperature);
    QCOMPARE(share("cpuTemperatureBar"), temperatureShare);
}

void SystemMonitorCardTest::topProcesses()
{
    // Seven entries with mixed fields; only the first five become rows.
    show(metricsWith(R"({"top_cpu_processes": [
        {"name": "a", "cpu_percent": 92.34, "memory_mb": 512},
        {"name": "b", "cpu_percent": 12, "memory_mb": 512.0},
        {"name": "c", "cpu_percent": 0.05, "memory_mb": 1536.75},
        {"cpu_percent": null},
        {"name": "e", "memory_mb": "2 GB"},
        {"name": "f"}, {"name": "g"}]})"));
    const auto& rows = card()->cpuCard()->processRows();
    QCOMPARE(rows.size(), std::size_t(5));
    QVERIFY(!shown("noProcessData"));
    // CPU keeps one decimal, so 0.05 rounds up to 0.1. Memory keeps the number's own form: 512
    // stays 512, 512.0 stays 512.0 and 1536.75 keeps both decimals. A string is shown as given
    // with MB added, a missing name becomes Unknown, and a missing value becomes zero.
    const QStringList expected[] = {{"a", "92.3%", "512 MB"}, {"b", "12.0%", "512.0 MB"}, {"c", "0.1%", "1536.75 MB"},
                                    {"Unknown", "0.0%", "0 MB"}, {"e", "0.0%", "2 GB MB"}};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(rows[i]->name(), expected[i][0]);
        QCOMPARE(rows[i]->cpu(), expected[i][1]);
        QCOMPARE(rows[i]->memory(), expected[i][2]);
    }
    // The same five row objects are expected after an update that also has five entries.
    const std::vector<ProcessRow*> before = rows;
    show(metricsWith(R"({"top_cpu_processes": [{"name": "1"},{"name": "2"},{"name": "3"},{"name": "4"},{"name": "5"}]})"));
    QVERIFY(card()->cpuCard()->processRows() == before);  // reused, not rebuilt
    // The kept pointer shows the new name, so the row was updated in place.
    QCOMPARE(before[4]->name(), QString("5"));

    // An empty list removes every row and shows the placeholder.
    show(metricsWith(R"({"top_cpu_processes": []})"));
    QVERIFY(card()->cpuCard()->processRows().empty());
    QVERIFY(shown("noProcessData"));
    QCOMPARE(text("noProcessData"), QString("No process data available"));
}

void SystemMonitorCardTest::longProcessNameIsCut()
{
    // 400 characters, far wider than the row.
    const std::string longName(400, 'x');
    show(metricsWith(("{\"top_cpu_processes\": [{\"name\": \"" + longName +
                      "\", \"cpu_percent\": 5, \"memory_mb\": 1}, {\"name\": \"short\", \"cpu_percent\": 5, "
                      "\"memory_mb\": 1}]}")
                         .c_str()));
    const auto& rows = card()->cpuCard()->processRows();
    // The shown name ends in an ellipsis and is shorter than the full name.
    QVERIFY(rows[0]->shownName().endsWith(QChar(0x2026)));
    QVERIFY(rows[0]->shownName().size() < 400);
    QCOMPARE(rows[1]->shownName(), QString("short"));
    // The other columns keep their place and width in both rows.
    auto* cpu0 = rows[0]->findChild<QLabel*>("processCpu");
    auto* cpu1 = rows[1]->findChild<QLabel*>("processCpu");
    auto* mem0 = rows[0]->findChild<QLabel*>("processMemory");
    // The CPU column keeps the same geometry in both rows, whatever the name length.
    QCOMPARE(cpu0->geometry(), cpu1->geometry());
    QVERIFY(mem0->geometry().right() <= rows[0]->width());
    const int width = rows[0]->width();
    // The CPU column is a fifth of the row width less 12 px, within 2 px; for a 512 px row that is
    // (512 - 12) / 5 = 100.
    QVERIFY(qAbs(cpu0->width() - (width - 12) / 5) <= 2);
}

void SystemMonitorCardTest::oddProcessEntriesDoNotBreakTheCard()
{
    // Entries that are not objects, and fields of the wrong type.
    show(metricsWith(R"({"top_cpu_processes": [5, null, {"name": 7, "cpu_percent": "x", "memory_mb": true}, "text"]})"));
    const auto& rows = card()->cpuCard()->processRows();
    QCOMPARE(rows.size(), std::size_t(4));
    // A bare number or string becomes the name, null becomes Unknown, and a numeric name is shown
    // as its digits; none of them drops a row.
    QCOMPARE(rows[0]->name(), QString("5"));
    QCOMPARE(rows[1]->name(), QString("Unknown"));
    QCOMPARE(rows[2]->name(), QString("7"));
    QCOMPARE(rows[3]->name(), QString("text"));
}

void SystemMonitorCardTest::mockDataShowsItsValues()
{
    // Mock metrics, expanded and flagged as mock.
    show(AdminDashboardState::_createMockMetrics(), true, true);
    QCOMPARE(text("cpuUsageValue"), QString("35.5%"));
    QCOMPARE(text("cpuTemperatureValue"), QString("62.0°C"));
    QCOMPARE(tile("ramTile")->value(), QString("58.2%"));
    QCOMPARE(tile("gpuTile")->value(), QString("55°C"));
    // The mock metrics hold two disks and no processes, so the process placeholder shows.
    QCOMPARE(card()->diskTiles().size(), std::size_t(2));
    QCOMPARE(card()->diskTiles()[0]->value(), QString("67.8% (678.4/1000.0 GB)"));
    QVERIFY(shown("noProcessData"));
}

void SystemMonitorCardTest::serverTextShowsLiterally()
{
    // Markup-like strings in disk and process fields, including an entity that must stay
    // undecoded.
    show(metricsWith(R"({"disks": [{"name": "<b>sda</b>", "percent": 1}],
        "top_cpu_processes": [{"name": "<i>x</i>", "cpu_percent": 1, "memory_mb": "<u>512</u>"},
                              {"name": "a&lt;b", "cpu_percent": "<b>9</b>", "memory_mb": 1}]})"));
    // A label that could take the text for markup must show it as plain text.
    const auto literal = [](const QLabel* label) {
        // Plain text, or auto text that Qt would not take for rich text: both draw the string as
        // given.
        return label->textFormat() == Qt::PlainText ||
               (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
    };
    const MetricTile* disk = card()->diskTiles().at(0);
    QCOMPARE(disk->title(), QString("<b>sda</b>"));
    for (const QLabel* label : disk->findChildren<QLabel*>())
        QVERIFY2(literal(label), qPrintable(label->text()));
    const auto rows = card()->cpuCard()->processRows();
    QCOMPARE(rows.at(0)->memory(), QString("<u>512</u> MB"));
    // The entity stays as typed and is not turned into a less-than sign.
    QCOMPARE(rows.at(1)->name(), QString("a&lt;b"));
    QCOMPARE(rows.at(1)->cpu(), QString("<b>9</b>%"));
    for (const ProcessRow* row : rows)
        for (const QLabel* label : row->findChildren<QLabel*>())
            QVERIFY2(literal(label), qPrintable(label->text()));
    // What is drawn is the text itself: as wide as the plain text, not as the
    // three bold letters markup would make of it.
    const QLabel* title = disk->findChild<QLabel*>("tileTitle");
    QVERIFY(title->sizeHint().width() >= title->fontMetrics().horizontalAdvance("<b>sda</b>"));
}

QTEST_MAIN(SystemMonitorCardTest)
#include "tst_system_monitor_card.moc"
