#pragma once
// One work or rest period of a focus cycle (backend class "Tomato"). Stored
// keys after the common ones: "startDate", "endDate", "isInterrupt",
// "status", "type", "mode" (indexes), "workDuration" (ms), "task", "count",
// "which".
//
// "task" holds the event the period belongs to. In memory the whole event is
// kept (in the backend's included-object form), so the focus list can show
// it; what goes to the server is a pointer to the "Task" object.

#include <QDateTime>
#include <boost/json.hpp>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/backend_record.h"
#include "data/models/task.h"

// The named arguments of Tomato::init. The period's planned times, status,
// type and mode are required; the ones held in std::optional may be none.
struct TomatoInit {
    std::optional<int> count = std::nullopt;
    QDateTime endDate = {};
    std::optional<bool> isInterrupt = std::nullopt;
    TomatoMode mode = TomatoMode::NORMAL;
    QDateTime startDate = {};
    TomatoState status = TomatoState::INIT;
    std::optional<Task> task = std::nullopt;
    TomatoType type = TomatoType::INIT;
    std::optional<int> which = std::nullopt;
    std::optional<qint64> workDuration = std::nullopt;

    std::optional<QDateTime> createdTime = std::nullopt;
    std::optional<QString> note = std::nullopt;
    std::optional<QString> objectId = std::nullopt;
    std::optional<QDateTime> updatedTime = std::nullopt;
};

class Tomato : public BackendRecord {
public:
    static constexpr const char* kClassName = "Tomato";

    Tomato() : BackendRecord(QString::fromLatin1(kClassName)) {}

    // A fresh "local_" id, empty note and now as creation and update time
    // unless given; the signed-in user's access list (an empty one while
    // signed out).
    static Tomato init(TomatoInit args);
    // Copies every stored key, with a fresh access list of the current user.
    static Tomato reset(const Tomato& other);
    static Tomato fromJson(const boost::json::object& json);
    // The backend client's hook: a new record filled from `json`.
    static Tomato clone(const boost::json::object& json) { return fromJson(json); }

    std::optional<QDateTime> startDate() const { return getDate("startDate"); }
    void setStartDate(const QDateTime& t) { set("startDate", t); }
    std::optional<QDateTime> endDate() const { return getDate("endDate"); }
    void setEndDate(const QDateTime& t) { set("endDate", t); }
    std::optional<bool> isInterrupt() const { return getBool("isInterrupt"); }
    void setIsInterrupt(bool interrupted) { set("isInterrupt", interrupted); }
    // INIT / INIT / NORMAL when absent or not a valid index.
    TomatoState status() const;
    void setStatus(TomatoState status) { set("status", toIndex(status)); }
    TomatoType type() const;
    void setType(TomatoType type) { set("type", toIndex(type)); }
    TomatoMode mode() const;
    void setMode(TomatoMode mode) { set("mode", toIndex(mode)); }
    std::optional<qint64> workDuration() const { return getInt("workDuration"); }
    void setWorkDuration(qint64 ms) { set("workDuration", static_cast<long long>(ms)); }
    std::optional<qint64> count() const { return getInt("count"); }
    void setCount(int count) { set("count", count); }
    std::optional<qint64> which() const { return getInt("which"); }
    void setWhich(int which) { set("which", which); }

    // The event: the whole one when it was set or included by a query, one
    // with only its object id when the server sent a bare pointer.
    std::optional<Task> task() const;
    // The id of the linked event, whichever form is held.
    std::optional<QString> taskObjectId() const;
    // Nothing removes the link.
    void setTask(const std::optional<Task>& task);

    // The server gets a pointer in place of the held event.
    boost::json::object createBody() const override;
    boost::json::object updateBody() const override;
};
