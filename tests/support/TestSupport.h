#pragma once

#include "DialogHost.h"
#include "HttpClient.h"
#include "KelmoSim.h"
#include "NotificationQueue.h"
#include "Settings.h"
#include "Timings.h"

#include <QList>
#include <QString>

#include <memory>

// Timings shortened for tests. Relations between them are kept where the
// behaviour depends on them (a probe's limit is shorter than its period).
Timings quickTimings();

// A loopback port on which nothing listens: connections are refused at once.
// The port stays reserved until the test program ends.
int closedPort();

QString baseUrl(const kelmosim::KelmoSim& sim);
QString refusedUrl();

// A simulator listening on a free loopback port.
std::unique_ptr<kelmosim::KelmoSim> startSim();

kelmosim::ScriptedReply reply(int status, const std::string& body = "{}",
                              const std::string& contentType = "application/json");
kelmosim::ScriptedReply delayedReply(int delayMs, int status = 200, const std::string& body = "{}");
kelmosim::ScriptedReply noAnswer();
// 64 MiB of valid JSON (an object padded with spaces), sent in chunks and
// uncompressed, so that all of it travels.
kelmosim::ScriptedReply hugeReply();

// Keeps every notification posted, in order.
class RecordingSink final : public NotificationSink {
public:
    void post(const Notification& notification) override { posted.append(notification); }
    QStringList messages() const;
    QStringList errors() const { return ofKind(Notification::Kind::Error); }
    QStringList successes() const { return ofKind(Notification::Kind::Success); }
    QStringList ofKind(Notification::Kind kind) const;
    QList<Notification> posted;
};

// Answers the state's dialogs as a test says, without widgets, and keeps
// what was asked and shown.
class ScriptedDialogs final : public DialogHost {
public:
    // The answer to the next questions (true: yes, false: no, nullopt:
    // dismissed), given on the event loop; "hold" keeps them unanswered.
    std::optional<bool> answer;
    bool hold = false;
    QList<Confirmation> asked;
    QList<QPair<QString, QStringList>> containerLogs;  // name, lines
    QStringList serviceLogs;
    // Answers the question kept by hold.
    void answerHeld(std::optional<bool> value);

    void confirm(const Confirmation& question, QObject* context, Answer answer) override;
    void showContainerLogs(const QString& name, const QStringList& lines) override;
    void showServiceLogs(const QString& name) override;
    // Update offers: the versions shown; each is answered with offerAnswer.
    QList<QPair<QString, QString>> offers;
    bool offerAnswer = false;
    void offerUpdate(const QString& currentVersion, const QString& latestVersion, QObject* context,
                     std::function<void(bool)> answer) override;
    // The program the state believes it runs as, its exits and the pages it opened.
    QString program = QStringLiteral("/nonexistent/talvoro_admin");
    QList<int> exits;
    QStringList browsed;
    QString programPath() const override { return program; }
    void exitProgram(int code) override { exits.append(code); }
    void openInBrowser(const QString& url) override { browsed.append(url); }

private:
    Answer held_;
};

Settings settingsFor(const QStringList& candidates);

// One request, waited for on the event loop (at most limit plus 5 seconds).
HttpResult sendAndWait(bool post, const QString& url, std::chrono::milliseconds limit);
