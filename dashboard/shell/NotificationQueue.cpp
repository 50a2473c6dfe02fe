/*
 * Shows posted notifications one at a time, in posting order. A single-shot timer, whose length
 * depends on the kind, clears the current one, announces the change and shows the next waiting
 * one.
 */
#include "NotificationQueue.h"

NotificationQueue::NotificationQueue(const Timings& timings, QObject* parent)
    : QObject(parent), errorDuration_(timings.errorNotification), successDuration_(timings.successNotification)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);  // never close a notification early
    connect(&timer_, &QTimer::timeout, this, [this] {
        current_.reset();
        emit currentChanged();
        showNext();
    });
}

void NotificationQueue::post(const Notification& notification)
{
    waiting_.push_back(notification);
    emit posted(notification);
    // Shown at once only when nothing is on screen; otherwise the timer's close shows it later.
    if (!current_)
        showNext();
}

void NotificationQueue::showNext()
{
    if (waiting_.empty())
        return;
    current_ = waiting_.front();
    waiting_.pop_front();
    timer_.start(current_->kind == Notification::Kind::Error ? errorDuration_ : successDuration_);
    emit currentChanged();
}
