// A release update's work on this machine, for scripts/bench-update:
//   bench_update <archive.zip> <unpack folder>
// 1. unpacks the archive into the folder, timed (the script compares with bsdtar);
// 2. runs the dashboard's whole download of it from the simulator on loopback
//    (stream to disk, hash, unpack on a worker) up to the hand-off, and reports
//    the longest stall of the event loop meanwhile.
#include "AdminDashboardState.h"
#include "ProgramLibrary.h"
#include "TestSupport.h"
#include "Unpack.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setProgramLibraryDirectory(TALVORO_CHARTS_DIR);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_update <archive.zip> <unpack folder>\n");
        return 2;
    }
    const QString archive = QString::fromLocal8Bit(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);

    QElapsedTimer clock;
    clock.start();
    if (const auto error = unpackArchive(archive, dir)) {
        std::fprintf(stderr, "unpacking failed: %s\n", qPrintable(*error));
        return 1;
    }
    std::printf("unpack: %lld ms\n", clock.elapsed());

    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    auto sim = startSim();
    kelmosim::ScriptedReply served;
    served.body = file.readAll().toStdString();
    served.contentType = "application/zip";
    sim->script("GET", "/files/release.zip", served);

    RecordingSink sink;
    ScriptedDialogs host;  // no updater beside this program: the run ends before the hand-off
    AdminDashboardState state(settingsFor({refusedUrl(), refusedUrl()}), Timings{}, sink, &host);

    // The event loop's longest stall: the longest gap between ticks of a 5 ms timer.
    qint64 longest = 0, last = 0;
    QElapsedTimer loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, loop.elapsed() - last);
        last = loop.elapsed();
    });
    loop.start();
    ticker.start(5);
    clock.restart();
    state._downloadUpdate(baseUrl(*sim) + "/files/release.zip");
    while (sink.posted.isEmpty() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("download, hash and unpack: %lld ms (%s)\n", clock.elapsed(),
                qPrintable(sink.posted.value(0).message));
    std::printf("longest event-loop stall: %lld ms\n", longest);
    return 0;
}
