// The program's own share of start-up: building the window with its page and
// painting it the first time. (Loading Qt, the platform and the fonts is the
// same for any Qt program; ../shared/perf/first-paint-ratio compares the whole
// start-up with an empty window.)
#include "TalvoroAdminApp.h"
#include "TestSupport.h"

#include <QApplication>
#include <QtTest>

class StartupBenchmark final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TalvoroAdminApp::setUp(*qApp); }
    void buildAndPaintTheWindow();
};

void StartupBenchmark::buildAndPaintTheWindow()
{
    const Settings settings = settingsFor({refusedUrl(), refusedUrl()});
    QBENCHMARK {
        TalvoroAdminApp window(settings, Timings{});
        window.resize(1100, 820);
        window.show();
        window.repaint();
    }
}

QTEST_MAIN(StartupBenchmark)
#include "bench_startup.moc"
