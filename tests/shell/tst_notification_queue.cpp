/*
 * Tests NotificationQueue's pacing: a burst of posts is shown one at a time, each for its kind's
 * full duration, and each replaces the previous one at once. A post made after the queue has
 * emptied is shown at once, without waiting. The burst test records every change of the current
 * notification with elapsed times and uses a zero-delay timer to tell whether the next one
 * appeared in the same event-loop pass.
 */
#include "NotificationQueue.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QtTest>

class NotificationQueueTest final : public QObject {
    Q_OBJECT

private slots:
    void burstIsShownOneAfterAnotherForFullTime();
    void laterPostAfterQueueEmptiedShowsAtOnce();
};

void NotificationQueueTest::burstIsShownOneAfterAnotherForFullTime()
{
    Timings timings = quickTimings();
    // Different durations per kind make the expected sequence 300, 200, 300 ms for Error, Success,
    // Error.
    timings.errorNotification = std::chrono::milliseconds(300);
    timings.successNotification = std::chrono::milliseconds(200);
    NotificationQueue queue(timings);

    struct Shown {
        QString message;
        qint64 from = -1, to = -1;
        bool followedAtOnce = false;  // the next one appeared before any other event ran
    };
    QList<Shown> shown;
    QElapsedTimer clock;
    clock.start();
    // Set when a notification closes and cleared by the next event-loop pass:
    // still set when the next notification appears means it appeared at once.
    bool justClosed = false;
    // One currentChanged may both close the last entry and open the next one, so both branches can
    // run in the same call.
    connect(&queue, &NotificationQueue::currentChanged, this, [&] {
        // An entry whose end is still -1 is the one being shown; any change now means it has
        // closed.
        if (!shown.isEmpty() && shown.last().to < 0) {
            shown.last().to = clock.elapsed();
            justClosed = true;
            // The zero-delay timer clears the flag only after this event-loop pass, so a
            // notification that appears before then finds it still set.
            QTimer::singleShot(0, this, [&] { justClosed = false; });
        }
        if (queue.current()) {
            if (!shown.isEmpty())
                shown.last().followedAtOnce = justClosed;
            shown.append({queue.current()->message, clock.elapsed(), -1});
        }
    });

    queue.post({Notification::Kind::Error, "one"});
    queue.post({Notification::Kind::Success, "two"});
    queue.post({Notification::Kind::Error, "three"});
    // The first post is shown immediately; the other two wait.
    QCOMPARE(queue.current()->message, QString("one"));
    QCOMPARE(queue.waiting(), std::size_t(2));

    // Waits until the third entry has an end time, that is, until the whole burst has been shown
    // and closed.
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() == 3 && shown.last().to >= 0, 5000);
    QCOMPARE(shown[0].message, QString("one"));
    QCOMPARE(shown[1].message, QString("two"));
    QCOMPARE(shown[2].message, QString("three"));
    const qint64 expected[] = {300, 200, 300};
    for (int i = 0; i < 3; ++i) {
        const qint64 duration = shown[i].to - shown[i].from;
        // 5 ms of slack below the set duration allows for timer coarseness; nothing bounds it from
        // above.
        QVERIFY2(duration >= expected[i] - 5, qPrintable(QString::number(i) + " shown " + QString::number(duration)));
        if (i > 0) {  // each follows the previous one at once, without overlap
            QVERIFY(shown[i].from >= shown[i - 1].to);
            QVERIFY(shown[i - 1].followedAtOnce);
        }
    }
    QVERIFY(!queue.current());
}

void NotificationQueueTest::laterPostAfterQueueEmptiedShowsAtOnce()
{
    NotificationQueue queue(quickTimings());
    queue.post({Notification::Kind::Success, "first"});
    // With quickTimings a Success lasts 200 ms, so 2 seconds is ample for the queue to empty.
    QTRY_VERIFY_WITH_TIMEOUT(!queue.current(), 2000);
    queue.post({Notification::Kind::Error, "second"});
    // Checked without waiting: on an empty queue, post makes the notification current
    // synchronously.
    QVERIFY(queue.current());
    QCOMPARE(queue.current()->kind, Notification::Kind::Error);
    QCOMPARE(queue.current()->message, QString("second"));
}

QTEST_GUILESS_MAIN(NotificationQueueTest)
#include "tst_notification_queue.moc"
