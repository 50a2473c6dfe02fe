#pragma once

#include "Timings.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <optional>

struct Notification {
    enum class Kind { Error, Success };
    Kind kind = Kind::Success;
    QString message;

    bool operator==(const Notification&) const = default;
};

// Where the dashboard sends its notifications.
class NotificationSink {
public:
    virtual ~NotificationSink() = default;
    virtual void post(const Notification& notification) = 0;
};

// Shows notifications one after another, each for its full time: errors
// 5 seconds, successes 4 seconds. One posted while another is on screen
// waits for it to close.
class NotificationQueue final : public QObject, public NotificationSink {
    Q_OBJECT
public:
    explicit NotificationQueue(const Timings& timings, QObject* parent = nullptr);

    void post(const Notification& notification) override;

    // The notification on screen, if any.
    const std::optional<Notification>& current() const { return current_; }
    std::size_t waiting() const { return waiting_.size(); }

signals:
    void posted(const Notification& notification);
    // A notification appeared or closed.
    void currentChanged();

private:
    void showNext();

    std::chrono::milliseconds errorDuration_;
    std::chrono::milliseconds successDuration_;
    std::deque<Notification> waiting_;
    std::optional<Notification> current_;
    QTimer timer_;
};
