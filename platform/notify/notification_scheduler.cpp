/*
 * Keeps pending notification requests in memory and mirrors them, with the occurrences not yet
 * shown, into one JSON file. A single-shot timer armed for the soonest request and a periodic
 * timer both run checkDue. checkDue moves each due request into undelivered_, advances or removes
 * it, saves, and offers the queue to the notifier. Answers arrive through answered: a success
 * removes the entry, and a failure keeps it until the notifier reports itself available again or
 * the next check. The constructor must load, then settle what was missed while closed, then arm.
 * beginBatch and endBatch hold saves in between.
 */
#include "notify/notification_scheduler.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <exception>
#include <optional>

#include "jsonutil/json_util.h"
#include "logging/log.h"
#include "notify/wall_clock.h"
#include "safefile/safe_file.h"
#include "timebase/clock.h"

namespace notify {

using logging::Log;
namespace json = boost::json;

namespace {

// Written into every save. A file with a higher version is read no further and never written in
// that run.
constexpr int kFileVersion = 1;

// Every reading of the current time goes through the same timebase clock that creates both timers.
qint64 nowMs() { return timebase::Clock::instance().nowMs(); }

// An empty zone id is pinned to the current system zone id, so later repetitions keep that zone
// even if the system zone changes. A missing wall clock is derived from fireAtMs, as fromJson
// does.
void fillWallClock(NotificationRequest& r) {
    if (r.timeZoneId.isEmpty()) r.timeZoneId = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (!r.localDate.isValid() || !r.localTime.isValid()) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(r.fireAtMs, r.zone());
        r.localDate = local.date();
        r.localTime = local.time();
    }
}

}  // namespace

NotificationScheduler::NotificationScheduler(QString filePath, std::shared_ptr<Notifier> notifier, QObject* parent)
    : QObject(parent), filePath_(std::move(filePath)), notifier_(std::move(notifier)) {
    auto& clock = timebase::Clock::instance();
    nextTimer_ = clock.createTimer(this);
    nextTimer_->setSingleShot(true);
    connect(nextTimer_, &timebase::ClockTimer::timeout, this, &NotificationScheduler::checkDue);
    checkTimer_ = clock.createTimer(this);
    checkTimer_->setSingleShot(false);
    connect(checkTimer_, &timebase::ClockTimer::timeout, this, &NotificationScheduler::checkDue);
    // The periodic timer reaches checkDue every kCheckIntervalMs, independently of the time
    // nextTimer_ is armed for.
    checkTimer_->start(kCheckIntervalMs);
    if (notifier_) {
        // The callback checks the QPointer, because the shared notifier may call it after this
        // scheduler is gone; the destructor also clears it.
        notifier_->setOnAvailable([self = QPointer<NotificationScheduler>(this)] {
            if (self) self->offerUndelivered();
        });
    }
    // The order matters: settling needs the loaded lists, and arm needs the settled times and
    // offerAtStart_.
    load();
    settleMissedAtStart();
    arm();
}

NotificationScheduler::~NotificationScheduler() {
    if (notifier_) notifier_->setOnAvailable(nullptr);
}

bool NotificationScheduler::schedule(NotificationRequest request) {
    if (request.fireAtMs < nowMs()) {
        // A moment already past is dropped quietly; a pending request with
        // the id stays as it was.
        return false;
    }
    // Filling comes before the comparison below, because stored requests always have a zone and a
    // wall clock filled in, and == compares every field.
    fillWallClock(request);
    auto it = std::find_if(requests_.begin(), requests_.end(), [&](const auto& r) { return r.id == request.id; });
    // The same request again (an event saved without a change to its
    // reminder, every reconciliation) leaves the pending list and its file
    // alone.
    if (it != requests_.end() && *it == request) return true;
    if (it != requests_.end()) {
        *it = std::move(request);
    } else {
        requests_.append(std::move(request));
    }
    save();
    arm();
    return true;
}

bool NotificationScheduler::cancel(qint64 id) {
    // An entry removed while its send is in flight is ignored when the answer arrives, because
    // answered no longer finds its serial.
    const auto removed = requests_.removeIf([id](const auto& r) { return r.id == id; }) +
                         undelivered_.removeIf([id](const auto& u) { return u.request.id == id; });
    if (removed == 0) return false;
    save();
    arm();
    return true;
}

void NotificationScheduler::cancelAll() {
    if (requests_.isEmpty() && undelivered_.isEmpty()) return;
    requests_.clear();
    undelivered_.clear();
    save();
    arm();
}

void NotificationScheduler::beginBatch() { ++batchDepth_; }

void NotificationScheduler::endBatch() {
    // An unmatched endBatch is ignored. Only the outermost endBatch saves, and only if a save was
    // held back; arm is never deferred.
    if (batchDepth_ == 0 || --batchDepth_ > 0 || !saveHeld_) return;
    saveHeld_ = false;
    save();
}

QList<NotificationRequest> NotificationScheduler::pending() const {
    QList<NotificationRequest> list = requests_;
    for (const Undelivered& u : undelivered_) list.append(u.request);
    // The sort is stable, so on equal fireAtMs scheduled requests come before undelivered ones.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.fireAtMs < b.fireAtMs; });
    return list;
}

// The next time is built from localDate and localTime rather than fireAtMs, so a firing shifted by
// a daylight-saving gap returns to the intended time of day. Worked daily example: localDate is
// the 1st and afterMs falls on the 10th. Then date is the 2nd, behind is 8, and the jump adds 7
// days to reach the 9th. The loop then steps until the moment passes afterMs. A weekly request due
// on the 8th with afterMs on the 30th jumps 21 days to the 29th.
NotificationRequest NotificationScheduler::nextOccurrence(const NotificationRequest& request, qint64 afterMs) {
    NotificationRequest next = request;
    if (request.repeat == Repeat::None) return next;
    const int step = request.repeat == Repeat::Daily ? 1 : 7;
    const QTimeZone zone = request.zone();
    QDate date = request.localDate.addDays(step);
    // After a long sleep jump close to `afterMs` at once instead of walking
    // through every missed occurrence; whole steps keep the weekday.
    const QDate afterDate = QDateTime::fromMSecsSinceEpoch(afterMs, zone).date();
    const qint64 behind = date.daysTo(afterDate);
    // The jump reaches at most the day before afterMs's date, so the loop below still finds the
    // first occurrence after it.
    if (behind > step) date = date.addDays(((behind - 1) / step) * step);
    qint64 moment = wall_clock::momentOf(date, request.localTime, zone);
    while (moment <= afterMs) {
        date = date.addDays(step);
        moment = wall_clock::momentOf(date, request.localTime, zone);
    }
    next.localDate = date;
    next.fireAtMs = moment;
    return next;
}

// Only MovedOn changes the request. A repeating request skips its missed occurrence, while a
// one-off request fires late within kLateWindowMs and is dropped beyond it.
NotificationScheduler::Missed NotificationScheduler::settleMissed(NotificationRequest& request, qint64 nowMs) {
    if (request.fireAtMs > nowMs) return Missed::NotDue;
    if (request.repeat != Repeat::None) {
        request = nextOccurrence(request, nowMs);
        return Missed::MovedOn;
    }
    if (nowMs - request.fireAtMs > kLateWindowMs) return Missed::Dropped;
    return Missed::FireLate;
}

// Within kLateNoticeMs of the due time the request is shown unchanged. Past that, the due time is
// appended to the body as HH:mm, or as yyyy-MM-dd HH:mm when the day differs, giving for example
// "Dentist (09:00)". An empty body becomes the time alone.
NotificationRequest NotificationScheduler::asShownAt(NotificationRequest request, qint64 nowMs) {
    if (nowMs - request.fireAtMs <= kLateNoticeMs) return request;
    const QTimeZone zone = request.zone();
    const QDateTime due = QDateTime::fromMSecsSinceEpoch(request.fireAtMs, zone);
    const bool sameDay = due.date() == QDateTime::fromMSecsSinceEpoch(nowMs, zone).date();
    const QString when = due.toString(sameDay ? QStringLiteral("HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm"));
    request.body = request.body.isEmpty() ? when : QStringLiteral("%1 (%2)").arg(request.body, when);
    return request;
}

void NotificationScheduler::settleMissedAtStart() {
    // Not saved here: the file keeps the requests as they were until the
    // late ones have fired (checkDue saves), so nothing is shown twice and
    // a crash before that settles them the same way again.
    const qint64 now = nowMs();
    int movedOn = 0;
    int late = 0;
    int dropped = 0;
    for (auto it = requests_.begin(); it != requests_.end();) {
        switch (settleMissed(*it, now)) {
        case Missed::NotDue: break;
        case Missed::MovedOn: ++movedOn; break;
        // FireLate requests stay in requests_ with a past fireAtMs. arm then starts the timer at
        // 0, so checkDue shows them at once.
        case Missed::FireLate: ++late; break;
        case Missed::Dropped:
            ++dropped;
            Log::i(QStringLiteral("notification %1 was due more than a day ago; not shown").arg(it->id));
            it = requests_.erase(it);
            continue;
        }
        ++it;
    }
    // Occurrences the last run could not show: offered again at the first
    // turn of the loop, unless they are more than a day old.
    for (auto it = undelivered_.begin(); it != undelivered_.end();) {
        if (now - it->request.fireAtMs > kLateWindowMs) {
            ++dropped;
            Log::i(QStringLiteral("notification %1 could not be shown and is more than a day old; dropped")
                       .arg(it->request.id));
            it = undelivered_.erase(it);
            continue;
        }
        ++late;
        // This makes arm start the timer at once, even when requests_ is empty.
        offerAtStart_ = true;
        ++it;
    }
    if (movedOn + late + dropped > 0)
        Log::i(QStringLiteral("notifications missed while closed: %1 repeating moved on, %2 shown late, %3 dropped")
                   .arg(movedOn)
                   .arg(late)
                   .arg(dropped));
}

void NotificationScheduler::checkDue() {
    const qint64 now = nowMs();
    bool fired = false;
    for (auto it = requests_.begin(); it != requests_.end();) {
        if (it->fireAtMs > now) {
            ++it;
            continue;
        }
        // Each due request is queued with the current time as its waiting start. A one-off request
        // leaves requests_, and a repeating one moves past now.
        fired = true;
        // Fires once however many occurrences a sleep skipped.
        addUndelivered(*it, now);
        if (it->repeat == Repeat::None) {
            it = requests_.erase(it);
        } else {
            *it = nextOccurrence(*it, now);
            ++it;
        }
    }
    // Saved before anything is shown: a crash now offers them again at the
    // next start instead of losing them.
    if (fired) save();
    // arm comes before offering, so the timer already reflects the advanced times when a notifier
    // answers synchronously.
    arm();
    offerUndelivered();
}

// An entry that is already sending is kept, so one id can have one entry in flight and one newer
// entry waiting. Each entry gets a fresh increasing serial, and answers are matched by that
// serial.
void NotificationScheduler::addUndelivered(NotificationRequest request, qint64 waitingSinceMs) {
    // A later occurrence stands for an earlier one that was never shown.
    undelivered_.removeIf([&](const Undelivered& u) { return u.request.id == request.id && !u.sending; });
    undelivered_.append({std::move(request), waitingSinceMs, nextSerial_++, false, false});
}

void NotificationScheduler::offerUndelivered() {
    offerAtStart_ = false;
    const qint64 now = nowMs();
    // Entries in flight are never dropped. The others are dropped once they have waited longer
    // than kLateWindowMs.
    const auto stale = undelivered_.removeIf([&](const Undelivered& u) {
        if (u.sending || now - u.waitingSinceMs <= kLateWindowMs) return false;
        Log::i(QStringLiteral("notification %1 could not be shown for a day; dropped").arg(u.request.id));
        return true;
    });
    if (stale > 0) save();
    // A notifier may answer before deliver returns, changing the list.
    QList<quint64> serials;
    for (const Undelivered& u : undelivered_)
        if (!u.sending) serials.append(u.serial);
    for (quint64 serial : serials) {
        auto it = std::find_if(undelivered_.begin(), undelivered_.end(),
                               [serial](const Undelivered& u) { return u.serial == serial; });
        if (it == undelivered_.end()) continue;
        // The entry is marked before the call, so a synchronous answer finds it sending and a
        // nested offer skips it.
        it->sending = true;
        const NotificationRequest shown = asShownAt(it->request, now);
        if (!notifier_) {
            // Without a notifier, every occurrence counts as delivered at once.
            answered(serial, shown, true, QString());
            continue;
        }
        // An exception thrown from deliver is handled as a failed answer, so the entry becomes
        // retryable.
        try {
            notifier_->deliver(shown, [self = QPointer<NotificationScheduler>(this), serial, shown](
                                          bool ok, const QString& why) {
                if (self) self->answered(serial, shown, ok, why);
            });
        } catch (const std::exception& e) {
            answered(serial, shown, false, QString::fromUtf8(e.what()));
        } catch (...) {
            answered(serial, shown, false, QStringLiteral("unknown failure"));
        }
    }
}

void NotificationScheduler::answered(quint64 serial, const NotificationRequest& shown, bool ok, const QString& why) {
    auto it = std::find_if(undelivered_.begin(), undelivered_.end(),
                           [serial](const Undelivered& u) { return u.serial == serial; });
    // Cancelled while on its way: nothing to keep either way.
    if (it == undelivered_.end() || !it->sending) return;
    if (ok) {
        undelivered_.erase(it);
        save();
        // The signal carries the request as shown, including any late-time note in the body.
        emit delivered(shown);
        return;
    }
    // Clearing sending makes the entry eligible at the next offer. It is logged only once, however
    // many retries fail.
    it->sending = false;
    if (!it->failureLogged) {
        it->failureLogged = true;
        Log::e(QStringLiteral("notification %1 not shown: %2; it stays pending and is tried again when the "
                              "notification service is back")
                   .arg(shown.id)
                   .arg(why));
    }
}

void NotificationScheduler::arm() {
    nextTimer_->stop();
    std::optional<qint64> soonest;
    // value_or makes the first request compare with itself, so soonest starts from its fireAtMs.
    for (const auto& r : requests_) soonest = std::min(soonest.value_or(r.fireAtMs), r.fireAtMs);
    // Undelivered entries never arm the timer themselves, except for the start-up offer.
    if (offerAtStart_) soonest = nowMs();
    if (!soonest) return;
    // Times already past give a delay of 0.
    nextTimer_->start(std::max<qint64>(0, *soonest - nowMs()));
}

void NotificationScheduler::load() {
    // Lists are cleared first, so every early return leaves an empty start.
    requests_.clear();
    undelivered_.clear();
    QFile file(filePath_);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Left in place: it may be readable next time.
        Log::e(QStringLiteral("pending notifications not read from %1: %2").arg(filePath_, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    std::string error;
    const auto doc = jsonutil::parse(bytes, &error);
    if (!doc) return moveAside(QStringLiteral("not JSON (%1)").arg(QString::fromStdString(error)));
    const json::object* root = doc->if_object();
    // A missing or non-numeric version is treated as the current one.
    if (const json::value* version = root ? root->if_contains("version") : nullptr;
        version && version->is_number() && version->to_number<double>() > kFileVersion) {
        // A later version's file: its format is not ours to rewrite. It stays
        // as it is; this run's requests live in memory, planned again by
        // their owners.
        keepFile_ = true;
        listLost_ = true;
        Log::w(QStringLiteral("pending notifications in %1 were written by a newer version; the file is kept as it "
                              "is and not written in this run")
                   .arg(filePath_));
        return;
    }
    // A root that is not an object also ends here and is moved aside.
    const json::value* list = root ? root->if_contains("requests") : nullptr;
    if (!list || !list->is_array()) return moveAside(QStringLiteral("no \"requests\" list"));

    bool damaged = false;
    // Each readable request of `items` goes to `take`; the others are logged.
    auto readEach = [&](const json::array& items, const char* what, auto take) {
        for (const json::value& item : items) {
            QString why;
            auto r = NotificationRequest::fromJson(item, &why);
            if (!r) {
                Log::e(QStringLiteral("%1 skipped: %2").arg(QLatin1String(what), why));
                damaged = true;
                continue;
            }
            fillWallClock(*r);
            take(std::move(*r));
        }
    };
    // Undelivered entries are read first. Their waiting time counts from their due time, so
    // entries older than a day are dropped at the first offer.
    if (const json::value* kept = root->if_contains("undelivered"); kept && kept->is_array())
        readEach(kept->get_array(), "notification not shown yet",
                 [&](NotificationRequest r) {
                     const qint64 due = r.fireAtMs;
                     addUndelivered(std::move(r), due);
                 });
    readEach(list->get_array(), "pending notification", [&](NotificationRequest r) {
        // With duplicate ids in the file, the later entry wins.
        auto same = std::find_if(requests_.begin(), requests_.end(), [&](const auto& x) { return x.id == r.id; });
        if (same != requests_.end())
            *same = std::move(r);
        else
            requests_.append(std::move(r));
    });
    if (damaged) {
        listLost_ = true;
        // Keep a copy of the original before the next save replaces it.
        const QString copy = filePath_ + QStringLiteral(".damaged-") +
                             QDateTime::fromMSecsSinceEpoch(nowMs()).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString why;
        if (!safefile::copyFile(filePath_, copy, &why))
            Log::e(QStringLiteral("could not keep a copy of %1 as %2: %3").arg(filePath_, copy, why));
    }
}

void NotificationScheduler::moveAside(const QString& reason) {
    listLost_ = true;
    const QString base = filePath_ + QStringLiteral(".damaged-") +
                         QDateTime::fromMSecsSinceEpoch(nowMs()).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    // A ~1, ~2 and so on suffix avoids replacing an earlier copy made in the same second.
    for (int n = 1; QFile::exists(aside); ++n) aside = base + QStringLiteral("~%1").arg(n);
    if (QFile::rename(filePath_, aside)) {
        safefile::makePrivate(aside);
        Log::e(QStringLiteral("pending notifications in %1 are damaged (%2); moved to %3 and starting empty")
                   .arg(filePath_, reason, aside));
    } else {
        // The damaged file stays at filePath_, where the next save writes over it.
        Log::e(
            QStringLiteral("pending notifications in %1 are damaged (%2) and could not be moved aside; starting empty")
                .arg(filePath_, reason));
    }
}

void NotificationScheduler::save() {
    // A newer version's file is never written, and held saves are dropped too.
    if (keepFile_) return;
    if (batchDepth_ > 0) {
        saveHeld_ = true;
        return;
    }
    json::array list;
    for (const auto& r : requests_) list.emplace_back(r.toJson());
    json::array kept;
    for (const auto& u : undelivered_) kept.emplace_back(u.request.toJson());
    json::object root;
    root["version"] = kFileVersion;
    root["requests"] = std::move(list);
    // The key is omitted when the queue is empty; load treats a missing key as no entries.
    if (!kept.empty()) root["undelivered"] = std::move(kept);

    const std::string text = jsonutil::pretty(root);
    QString why;
    // On failure the file keeps the list of the last successful save.
    if (!safefile::writeFile(filePath_, QByteArray::fromStdString(text), &why))
        Log::e(QStringLiteral("pending notifications not saved to %1: %2").arg(filePath_, why));
}

}  // namespace notify
