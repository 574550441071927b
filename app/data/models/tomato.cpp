/*
 * Builds focus periods and handles the two forms their event link takes. setTask stores the whole
 * event in the backend's included-object form. task() and taskObjectId() read back either that
 * form or a bare pointer from the server. createBody and updateBody replace the held event with a
 * pointer in the body copy being sent, so the stored value is unchanged.
 */
#include "data/models/tomato.h"

#include "core/log/log.h"
#include "parse/parse_pointer.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

// A held event as a pointer; a link that names no object is left out.
void sendTaskAsPointer(json::object& body) {
    auto it = body.find("task");
    // Only an object value is rewritten; any other value is sent as it is.
    if (it == body.end() || !it->value().is_object()) return;
    const auto pointer = parse::ParsePointer::fromJson(it->value());
    if (pointer && !pointer->objectId.isEmpty()) {
        it->value() = pointer->toJson();
    } else if (!it->value().get_object().contains("__op")) {
        Log::w(QStringLiteral("Tomato: the linked event has no object id and is not sent"));
        body.erase(it);
    }
}

}  // namespace

Tomato Tomato::init(TomatoInit args) {
    const QDateTime now = timebase::Clock::instance().now();
    Tomato t;
    t.initObjectId(args.objectId);
    t.setNote(args.note.value_or(QString()));
    t.setCreatedTime(args.createdTime.value_or(now));
    t.setUpdatedTime(args.updatedTime.value_or(now));
    t.setStartDate(args.startDate);
    t.setEndDate(args.endDate);
    // Optional arguments are written only when given, so an absent one leaves its key unset
    // instead of storing a default.
    if (args.isInterrupt) t.setIsInterrupt(*args.isInterrupt);
    t.setStatus(args.status);
    t.setType(args.type);
    t.setMode(args.mode);
    if (args.workDuration) t.setWorkDuration(*args.workDuration);
    if (args.task) t.setTask(*args.task);
    if (args.count) t.setCount(*args.count);
    if (args.which) t.setWhich(*args.which);
    t.setCurrentUserAcl(SignedOutAcl::Empty);
    return t;
}

Tomato Tomato::reset(const Tomato& other) {
    Tomato t;
    t.copyKeys(other, {"objectId", "note", "createdTime", "updateTime", "startDate", "endDate", "isInterrupt", "status",
                       "type", "mode", "workDuration", "task", "count", "which"});
    t.setCurrentUserAcl(SignedOutAcl::Empty);
    return t;
}

Tomato Tomato::fromJson(const json::object& json) {
    Tomato t;
    t.readJson(json);
    return t;
}

TomatoState Tomato::status() const {
    const auto index = getInt("status");
    // A missing key and an index that fromIndex rejects both give INIT.
    return index ? fromIndex<TomatoState>(*index).value_or(TomatoState::INIT) : TomatoState::INIT;
}

TomatoType Tomato::type() const {
    const auto index = getInt("type");
    return index ? fromIndex<TomatoType>(*index).value_or(TomatoType::INIT) : TomatoType::INIT;
}

TomatoMode Tomato::mode() const {
    const auto index = getInt("mode");
    return index ? fromIndex<TomatoMode>(*index).value_or(TomatoMode::NORMAL) : TomatoMode::NORMAL;
}

std::optional<Task> Tomato::task() const {
    const auto* o = getJsonObject("task");
    if (!o) return std::nullopt;
    const auto* type = o->if_contains("__type");
    // Only the included form, marked "__type" "Object", yields the whole event; anything else goes
    // through getPointer.
    if (type && type->is_string() && type->get_string() == "Object") return Task::fromJson(*o);
    if (const auto pointer = getPointer("task")) {
        Task t;
        t.setObjectId(pointer->objectId);
        // The stub holds only the id, and clearDirty keeps that id from counting as an unsaved
        // change.
        t.clearDirty();
        return t;
    }
    return std::nullopt;
}

std::optional<QString> Tomato::taskObjectId() const {
    const auto pointer = getPointer("task");
    if (!pointer || pointer->objectId.isEmpty()) return std::nullopt;
    return pointer->objectId;
}

void Tomato::setTask(const std::optional<Task>& task) {
    if (!task) {
        unset("task");
        return;
    }
    json::object form;
    form["__type"] = "Object";
    form["className"] = Task::kClassName;
    // The marker keys are written first, so any key of the same name in the event's own JSON
    // replaces them.
    for (const auto& kv : task->toJson()) form[kv.key()] = kv.value();
    set("task", form);
}

json::object Tomato::createBody() const {
    json::object body = BackendRecord::createBody();
    sendTaskAsPointer(body);
    return body;
}

json::object Tomato::updateBody() const {
    json::object body = BackendRecord::updateBody();
    sendTaskAsPointer(body);
    return body;
}
