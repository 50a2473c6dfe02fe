#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A question with two answers, asked before something that cannot be undone.
struct Confirmation {
    enum class Tone { Warning, Danger };
    Tone tone = Tone::Warning;
    QString title;        // "Reboot Kelmo PC?"
    QString text;         // the explanation and the question, as shown
    QString confirmText;  // "Reboot": the filled button that answers yes
};

// Where the dashboard's state opens its dialogs, and what it asks of the
// program around it (its file, its end, the operator's browser). Every dialog opens and
// returns at once (no nested event loop); an answer comes later through the
// callback, on the event loop, and never after context has been destroyed.
class DialogHost {
public:
    virtual ~DialogHost() = default;

    // Answer: true for the confirming button, false for "Cancel", nullopt when
    // the dialog was dismissed (a click outside it, Escape).
    using Answer = std::function<void(std::optional<bool>)>;
    virtual void confirm(const Confirmation& question, QObject* context, Answer answer) = 0;

    // The log of one container: its lines, shown as one selectable text.
    virtual void showContainerLogs(const QString& name, const QStringList& lines) = 0;
    // The log viewer of one service.
    virtual void showServiceLogs(const QString& name) = 0;

    // A newer release is out: "Later" (false) or "Download" (true); closing
    // it any other way answers false.
    virtual void offerUpdate(const QString& currentVersion, const QString& latestVersion, QObject* context,
                             std::function<void(bool)> answer) = 0;

    // The running program's file (links resolved): its folder is the installation.
    virtual QString programPath() const = 0;
    // Ends the whole program with code.
    virtual void exitProgram(int code) = 0;
    // Opens an http or https address in the operator's browser.
    virtual void openInBrowser(const QString& url) = 0;
};
