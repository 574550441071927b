#pragma once
// Local notifications scheduled by ourselves: the pending requests live in a
// JSON file so they survive a restart, and are armed on the wall clock so a
// suspended machine neither loses nor delays them past its wake-up.
//
// A request that comes due is handed to the notifier and counts as
// delivered only when the notifier says it was shown. Until then it stays
// pending (and in the file): one that could not be shown is logged once and
// offered again when the notifier reports its service back, at every
// periodic check, and at the next start, for up to a day after it was due.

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
    // Removes the request with `id`, and any of its occurrences not shown
    // yet; false when none was pending.
    bool cancel(qint64 id);
    void cancelAll();
    // Holds back the file writes of the changes made until the matching
    // endBatch (batches nest), which writes the list once: planning a
    // thousand reminders writes the file once, not a thousand times. The
    // requests are armed as they change, batch or not.
    void beginBatch();
    void endBatch();
    // The pending requests, soonest first; occurrences that came due and
    // were not shown yet are among them, with the moment they were due.
    QList<NotificationRequest> pending() const;
    // How many occurrences came due and were not shown yet.
    int undeliveredCount() const { return int(undelivered_.size()); }

    QString filePath() const { return filePath_; }

    // Fires what is due now, offers again what was not shown, and re-arms;
    // the timers call it, tests may too.
    void checkDue();

    // What became of a request whose moment passed while the program was
    // closed.
    enum class Missed {
        NotDue,    // still ahead
        MovedOn,   // repeating: moved on to its next moment, not shown
        FireLate,  // one-shot missed by up to kLateWindowMs: fires once
        Dropped,   // one-shot missed by more: taken off without being shown
    };
    static constexpr qint64 kLateWindowMs = 24LL * 3600 * 1000;
    // A request shown more than this after its moment tells in its body
    // when it was due.
    static constexpr qint64 kLateNoticeMs = 60'000;
    // Applies the rule above to `request` at `nowMs` (a dropped request is
    // left as it was; the caller removes it).
    static Missed settleMissed(NotificationRequest& request, qint64 nowMs);

    // Whether the stored list could not be read whole at start (damaged and
    // moved aside, some requests skipped, or a newer version's file, which
    // is then kept and never written): the owners of the requests should
    // plan theirs again.
    bool listLost() const { return listLost_; }

    // The next occurrence of a repeating request strictly after `afterMs`,
    // counted in calendar days of its zone at its wall-clock time.
    static NotificationRequest nextOccurrence(const NotificationRequest& request, qint64 afterMs);
    // The request as shown at `nowMs`: a late one's body ends with the time
    // it was due.
    static NotificationRequest asShownAt(NotificationRequest request, qint64 nowMs);

signals:
    // The notifier showed a request (as shown, with a late one's due time).
    void delivered(const notify::NotificationRequest& request);

private:
    // An occurrence that came due and has not been shown yet.
    struct Undelivered {
        NotificationRequest request;
        // Since when it waits to be shown: the moment it came due in this
        // run; its due moment for one kept from the last run.
        qint64 waitingSinceMs = 0;
        quint64 serial = 0;
        bool sending = false;
        bool failureLogged = false;
    };

    void load();
    void save();
    void arm();
    void moveAside(const QString& reason);
    void settleMissedAtStart();
    void addUndelivered(NotificationRequest request, qint64 waitingSinceMs);
    // Hands every occurrence not shown yet (and not on its way) to the notifier.
    void offerUndelivered();
    void answered(quint64 serial, const NotificationRequest& shown, bool ok, const QString& why);

    QString filePath_;
    std::shared_ptr<Notifier> notifier_;
    QList<NotificationRequest> requests_;
    QList<Undelivered> undelivered_;
    quint64 nextSerial_ = 1;
    // Occurrences kept from the last run wait for the first turn of the loop.
    bool offerAtStart_ = false;
    bool listLost_ = false;
    // The file is a newer version's: never written over.
    bool keepFile_ = false;
    // Open batches, and whether one of them held back a write.
    int batchDepth_ = 0;
    bool saveHeld_ = false;
    timebase::ClockTimer* nextTimer_ = nullptr;
    timebase::ClockTimer* checkTimer_ = nullptr;
};

}  // namespace notify
