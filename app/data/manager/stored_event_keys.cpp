#include "data/manager/stored_event_keys.h"

#include <QString>

#include "docdb/json_compare.h"
#include "recurrence/rule_reader.h"

namespace json = boost::json;

std::optional<qint64> StoredEventKeys::number(const json::object& o, std::string_view name) {
    const json::value* f = o.if_contains(name);
    if (!f) return std::nullopt;
    if (f->is_int64()) return f->get_int64();
    if (f->is_uint64()) return static_cast<qint64>(f->get_uint64());
    if (f->is_double()) return static_cast<qint64>(f->get_double());
    return std::nullopt;
}

StoredEventKeys StoredEventKeys::read(const json::value& record) {
    StoredEventKeys k;
    const json::object* o = record.if_object();
    if (!o) return k;
    k.isObject = true;
    if (const json::value* level = o->if_contains("level")) {
        for (int l = 0; l < 4; ++l) {
            if (docdb::JsonCompare::equal(*level, json::value(l))) k.levels |= 1u << l;
        }
    }
    if (const json::value* d = o->if_contains("deleted")) k.deleted = d->is_bool() && d->get_bool();
    k.start = number(*o, "startTime");
    k.end = number(*o, "endTime");
    if (const json::value* r = o->if_contains("repeatRule"); r && r->is_string()) {
        const std::string_view text = r->get_string();
        if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
            k.noRule = false;
            k.ruleText_ = text;
        }
    }
    if (const json::value* v = o->if_contains("objectId")) k.objectId = v->if_string();
    if (const json::value* v = o->if_contains("name")) k.name = v->if_string();
    if (const json::value* v = o->if_contains("tags")) k.tags = v->if_array();
    if (const json::value* v = o->if_contains("completedDates")) k.completedDates = v->if_array();
    return k;
}

const std::optional<recurrence::RecurrenceRule>& StoredEventKeys::rule() const {
    if (!rule_) {
        rule_.emplace();
        if (!noRule) *rule_ = recurrence::readRule(QString::fromUtf8(ruleText_.data(), qsizetype(ruleText_.size()))).rule;
    }
    return *rule_;
}

bool StoredEventKeys::holds(const json::array* list, std::string_view text) {
    if (!list) return false;
    for (const json::value& e : *list) {
        if (e.is_string() && std::string_view(e.get_string()) == text) return true;
    }
    return false;
}
