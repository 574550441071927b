#include "notify/notification_scheduler.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>

#include "jsonutil/json_util.h"
#include "logging/log.h"
#include "notify/wall_clock.h"
#include "safefile/safe_file.h"
#include "timebase/clock.h"

namespace notify {

using logging::Log;
namespace json = boost::json;

namespace {

constexpr int kFileVersion = 1;

qint64 nowMs() { return timebase::Clock::instance().nowMs(); }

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
    checkTimer_->start(kCheckIntervalMs);
    load();
    settleMissedAtStart();
    arm();
}

NotificationScheduler::~NotificationScheduler() = default;

bool NotificationScheduler::schedule(NotificationRequest request) {
    if (request.fireAtMs < nowMs()) {
        // A moment already past is dropped quietly; a pending request with
        // the id stays as it was.
        return false;
    }
    fillWallClock(request);
    auto it = std::find_if(requests_.begin(), requests_.end(), [&](const auto& r) { return r.id == request.id; });
    // The same request again (an event saved without a change to its
    // reminder) leaves the pending list and its file alone.
    if (it != requests_.end() && *it == request) return true;
    if (it != requests_.end())
        *it = std::move(request);
    else
        requests_.append(std::move(request));
    save();
    arm();
    return true;
}

bool NotificationScheduler::cancel(qint64 id) {
    const auto removed = requests_.removeIf([id](const auto& r) { return r.id == id; });
    if (removed == 0) return false;
    save();
    arm();
    return true;
}

void NotificationScheduler::cancelAll() {
    if (requests_.isEmpty()) return;
    requests_.clear();
    save();
    arm();
}

QList<NotificationRequest> NotificationScheduler::pending() const {
    QList<NotificationRequest> list = requests_;
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.fireAtMs < b.fireAtMs; });
    return list;
}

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

NotificationScheduler::Missed NotificationScheduler::settleMissed(NotificationRequest& request, qint64 nowMs) {
    if (request.fireAtMs > nowMs) return Missed::NotDue;
    if (request.repeat != Repeat::None) {
        request = nextOccurrence(request, nowMs);
        return Missed::MovedOn;
    }
    if (nowMs - request.fireAtMs > kLateWindowMs) return Missed::Dropped;
    const QTimeZone zone = request.zone();
    const QDateTime due = QDateTime::fromMSecsSinceEpoch(request.fireAtMs, zone);
    const bool sameDay = due.date() == QDateTime::fromMSecsSinceEpoch(nowMs, zone).date();
    const QString when = due.toString(sameDay ? QStringLiteral("HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm"));
    request.body = request.body.isEmpty() ? when : QStringLiteral("%1 (%2)").arg(request.body, when);
    return Missed::FireLate;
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
        case Missed::FireLate: ++late; break;
        case Missed::Dropped:
            ++dropped;
            Log::i(QStringLiteral("notification %1 was due more than a day ago; not shown").arg(it->id));
            it = requests_.erase(it);
            continue;
        }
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
    QList<NotificationRequest> due;
    for (auto it = requests_.begin(); it != requests_.end();) {
        if (it->fireAtMs > now) {
            ++it;
            continue;
        }
        // Fires once however many occurrences a sleep skipped.
        due.append(*it);
        if (it->repeat == Repeat::None) {
            it = requests_.erase(it);
        } else {
            *it = nextOccurrence(*it, now);
            ++it;
        }
    }
    if (!due.isEmpty()) save();
    arm();
    for (const NotificationRequest& r : due) {
        try {
            if (notifier_) notifier_->deliver(r);
        } catch (const std::exception& e) {
            Log::e(QStringLiteral("notification %1 not shown: %2").arg(r.id).arg(QString::fromUtf8(e.what())));
        } catch (...) {
            Log::e(QStringLiteral("notification %1 not shown: unknown failure").arg(r.id));
        }
        emit delivered(r);
    }
}

void NotificationScheduler::arm() {
    nextTimer_->stop();
    if (requests_.isEmpty()) return;
    qint64 soonest = requests_.front().fireAtMs;
    for (const auto& r : requests_) soonest = std::min(soonest, r.fireAtMs);
    nextTimer_->start(std::max<qint64>(0, soonest - nowMs()));
}

void NotificationScheduler::load() {
    requests_.clear();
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
    const json::value* list = root ? root->if_contains("requests") : nullptr;
    if (!list || !list->is_array()) return moveAside(QStringLiteral("no \"requests\" list"));

    bool damaged = false;
    for (const json::value& item : list->get_array()) {
        QString why;
        auto r = NotificationRequest::fromJson(item, &why);
        if (!r) {
            Log::e(QStringLiteral("pending notification skipped: %1").arg(why));
            damaged = true;
            continue;
        }
        fillWallClock(*r);
        auto same = std::find_if(requests_.begin(), requests_.end(), [&](const auto& x) { return x.id == r->id; });
        if (same != requests_.end())
            *same = std::move(*r);
        else
            requests_.append(std::move(*r));
    }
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
    for (int n = 1; QFile::exists(aside); ++n) aside = base + QStringLiteral("~%1").arg(n);
    if (QFile::rename(filePath_, aside)) {
        safefile::makePrivate(aside);
        Log::e(QStringLiteral("pending notifications in %1 are damaged (%2); moved to %3 and starting empty")
                   .arg(filePath_, reason, aside));
    } else {
        Log::e(
            QStringLiteral("pending notifications in %1 are damaged (%2) and could not be moved aside; starting empty")
                .arg(filePath_, reason));
    }
}

void NotificationScheduler::save() {
    json::array list;
    for (const auto& r : requests_) list.emplace_back(r.toJson());
    json::object root;
    root["version"] = kFileVersion;
    root["requests"] = std::move(list);

    const std::string text = jsonutil::pretty(root);
    QString why;
    // On failure the file keeps the list of the last successful save.
    if (!safefile::writeFile(filePath_, QByteArray::fromStdString(text), &why))
        Log::e(QStringLiteral("pending notifications not saved to %1: %2").arg(filePath_, why));
}

}  // namespace notify
