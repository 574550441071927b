#pragma once
// Local notifications scheduled by ourselves: the pending requests live in a
// JSON file so they survive a restart, and are armed on the wall clock so a
// suspended machine neither loses nor delays them past its wake-up.

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "notify/notification_request.h"
#include "notify/notifier.h"

namespace timebase {
class ClockTimer;
}

namespace notify {

class NotificationScheduler final : public QObject {
    Q_OBJECT
public:
    // How often the wall clock is compared with the due moments, so a
    // monotonic timer stalled by a suspend is caught up soon after wake-up.
    static constexpr qint64 kCheckIntervalMs = 30'000;

    // Loads the pending requests of `filePath` (a missing file is an empty
    // list; a damaged one is moved aside) and arms them. Nothing is shown
    // while the program is closed, so what came due meanwhile is settled by
    // settleMissed: a missed one-shot request of the last 24 hours fires at
    // the first turn of the event loop, the others are not shown.
    NotificationScheduler(QString filePath, std::shared_ptr<Notifier> notifier, QObject* parent = nullptr);
    ~NotificationScheduler() override;

    // Adds `request`, replacing a pending one of the same id. A fire moment
    // before now is not scheduled (false). An empty zone id means the
    // system zone; missing wall-clock fields are taken from the moment.
    bool schedule(NotificationRequest request);
    // Removes the request with `id`; false when none was pending.
    bool cancel(qint64 id);
    void cancelAll();
    // The pending requests, soonest first.
    QList<NotificationRequest> pending() const;

    QString filePath() const { return filePath_; }

    // Fires what is due now and re-arms; the timers call it, tests may too.
    void checkDue();

    // What became of a request whose moment passed while the program was
    // closed.
    enum class Missed {
        NotDue,    // still ahead
        MovedOn,   // repeating: moved on to its next moment, not shown
        FireLate,  // one-shot missed by up to kLateWindowMs: fires once, its
                   // body telling when it was due
        Dropped,   // one-shot missed by more: taken off without being shown
    };
    static constexpr qint64 kLateWindowMs = 24LL * 3600 * 1000;
    // Applies the rule above to `request` at `nowMs` (a dropped request is
    // left as it was; the caller removes it).
    static Missed settleMissed(NotificationRequest& request, qint64 nowMs);

    // Whether the stored list could not be read whole at start (damaged and
    // moved aside, or some requests skipped): the owners of the requests
    // should plan theirs again.
    bool listLost() const { return listLost_; }

    // The next occurrence of a repeating request strictly after `afterMs`,
    // counted in calendar days of its zone at its wall-clock time.
    static NotificationRequest nextOccurrence(const NotificationRequest& request, qint64 afterMs);

signals:
    // A request was handed to the notifier (it fired).
    void delivered(const notify::NotificationRequest& request);

private:
    void load();
    void save();
    void arm();
    void moveAside(const QString& reason);
    void settleMissedAtStart();

    QString filePath_;
    std::shared_ptr<Notifier> notifier_;
    QList<NotificationRequest> requests_;
    bool listLost_ = false;
    timebase::ClockTimer* nextTimer_ = nullptr;
    timebase::ClockTimer* checkTimer_ = nullptr;
};

}  // namespace notify
