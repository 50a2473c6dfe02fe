#include "TestSupport.h"

#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

Timings quickTimings()
{
    using std::chrono::milliseconds;
    Timings t;
    t.connectProbeTimeout = milliseconds(400);
    t.healthProbeTimeout = milliseconds(400);
    // The health period stays longer than its 400 ms probe limit, so a probe ends before the next
    // one is due.
    t.healthCheckPeriod = milliseconds(600);
    t.reconnectDelay = milliseconds(300);
    t.metricsPeriod = milliseconds(400);
    t.metricsTimeout = milliseconds(400);
    t.listTimeout = milliseconds(400);
    t.sectionTimeout = milliseconds(400);
    t.historyTimeout = milliseconds(600);
    t.actionTimeout = milliseconds(600);
    t.refreshDelay = milliseconds(50);
    // Release checks only where a test asks for them (it sets its own delays).
    t.startupUpdateDelay = milliseconds(3600000);
    t.updateCheckPeriod = milliseconds(3600000);
    t.releaseFeedTimeout = milliseconds(600);
    t.exitDelay = milliseconds(100);
    t.downloadStallTimeout = milliseconds(600);
    t.errorNotification = milliseconds(250);
    t.successNotification = milliseconds(200);
    return t;
}

int closedPort()
{
    // A socket bound to the port but not listening: connections to it are
    // refused, and no other socket (a simulator started by a test running
    // beside this one, say) can take the port while it is held. It is held
    // until the test program ends (the application object takes it along).
    auto* holder = new QTcpSocket(QCoreApplication::instance());
    // Port 0 lets the system pick a free port; DontShareAddress keeps other sockets from binding
    // it while it is held.
    if (!holder->bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress))
        qFatal("cannot reserve a loopback port: %s", qPrintable(holder->errorString()));
    return holder->localPort();
}

QString baseUrl(const kelmosim::KelmoSim& sim) { return QString::fromStdString(sim.baseUrl()); }

// Each call reserves a further port, and it stays reserved for the rest of the run.
QString refusedUrl() { return QStringLiteral("http://127.0.0.1:%1").arg(closedPort()); }

std::unique_ptr<kelmosim::KelmoSim> startSim()
{
    auto sim = std::make_unique<kelmosim::KelmoSim>(kelmosim::SimOptions{}, 42);
    // Port 0 again picks a free port; on failure the caller gets null and its QVERIFY fails.
    if (!sim->start("127.0.0.1", 0))
        return nullptr;
    return sim;
}

kelmosim::ScriptedReply reply(int status, const std::string& body, const std::string& contentType)
{
    kelmosim::ScriptedReply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

kelmosim::ScriptedReply delayedReply(int delayMs, int status, const std::string& body)
{
    kelmosim::ScriptedReply r = reply(status, body);
    r.delay = std::chrono::milliseconds(delayMs);
    return r;
}

kelmosim::ScriptedReply noAnswer()
{
    kelmosim::ScriptedReply r;
    r.noAnswer = true;
    return r;
}

kelmosim::ScriptedReply hugeReply()
{
    // 64 << 20 = 67108864 bytes; with '{' first and '}' last, the spaces between make an empty
    // JSON object.
    std::string body(std::size_t(64) << 20, ' ');
    body.front() = '{';
    body.back() = '}';
    kelmosim::ScriptedReply r = reply(200, std::move(body), "application/octet-stream");
    r.chunked = true;
    return r;
}

QStringList RecordingSink::messages() const
{
    QStringList list;
    for (const Notification& n : posted)
        list << n.message;
    return list;
}

QStringList RecordingSink::ofKind(Notification::Kind kind) const
{
    QStringList list;
    for (const Notification& n : posted)
        if (n.kind == kind)
            list << n.message;
    return list;
}

HttpResult sendAndWait(bool post, const QString& url, std::chrono::milliseconds limit)
{
    QObject context;
    std::optional<HttpResult> result;
    auto done = [&](const HttpResult& r) { result = r; };
    // The context object lives only on this stack frame; the wait is the request's limit plus 5
    // seconds.
    post ? Http::post(&context, url, limit, done) : Http::get(&context, url, limit, done);
    (void)QTest::qWaitFor([&] { return result.has_value(); }, static_cast<int>(limit.count()) + 5000);
    // If no reply came within the wait, a default-constructed HttpResult is returned.
    return result.value_or(HttpResult{});
}

void ScriptedDialogs::confirm(const Confirmation& question, QObject* context, Answer reply)
{
    asked.append(question);
    if (hold) {
        // Only one held answer is kept; a second held question replaces the first one's callback.
        held_ = std::move(reply);
        return;
    }
    // The answer is captured when asked, so changing answer afterwards does not affect questions
    // already pending; Qt drops the call if context is destroyed first.
    QTimer::singleShot(0, context, [reply, value = answer] { reply(value); });
}

void ScriptedDialogs::answerHeld(std::optional<bool> value)
{
    if (held_)
        std::exchange(held_, {})(value);
}

void ScriptedDialogs::showContainerLogs(const QString& name, const QStringList& lines)
{
    containerLogs.append({name, lines});
}

void ScriptedDialogs::showServiceLogs(const QString& name) { serviceLogs.append(name); }

void ScriptedDialogs::offerUpdate(const QString& currentVersion, const QString& latestVersion, QObject* context,
                                  std::function<void(bool)> answer)
{
    offers.append({currentVersion, latestVersion});
    // As with confirm, offerAnswer is read at the time of the offer and delivered on the event
    // loop.
    QTimer::singleShot(0, context, [answer, value = offerAnswer] { answer(value); });
}

Settings settingsFor(const QStringList& candidates)
{
    Settings s = Settings::compiledIn();
    s.candidateBaseUrls = candidates;
    // No test asks a real release feed: a port where nothing listens, unless it sets one.
    s.releaseFeedUrl = refusedUrl() + "/repos/talvoro/talvoro-admin/releases/latest";
    return s;
}
