/*
 * Keeps the list as a JSON object keyed by id, each entry an object of granted rights. Every
 * setter and getter goes through setAccess or access with the right's name, so the stored object
 * is the same form that fromJson reads and toJson returns, and entries appear in the order they
 * were first granted.
 */
#include "parse/parse_acl.h"

#include "jsonutil/json_util.h"

namespace parse {

ParseACL ParseACL::forUser(const QString& userId) {
    ParseACL acl;
    acl.setReadAccess(userId, true);
    acl.setWriteAccess(userId, true);
    return acl;
}

// An entry that is not an object fails the whole list. Rights that are absent, not booleans or
// false are skipped, so {"u":{"read":false}} reads as an empty list.
std::optional<ParseACL> ParseACL::fromJson(const json::value& value) {
    if (!value.is_object()) return std::nullopt;
    ParseACL acl;
    for (const auto& kv : value.get_object()) {
        if (!kv.value().is_object()) return std::nullopt;
        const QString id = jsonutil::toQString(std::string_view(kv.key()));
        const auto& rights = kv.value().get_object();
        if (const auto* r = rights.if_contains("read"); r && r->is_bool() && r->get_bool()) acl.setReadAccess(id, true);
        if (const auto* w = rights.if_contains("write"); w && w->is_bool() && w->get_bool())
            acl.setWriteAccess(id, true);
    }
    return acl;
}

void ParseACL::setAccess(const QString& id, const char* right, bool allowed) {
    const json::string key = jsonutil::toJsonString(id);
    if (allowed) {
        // operator[] inserts a null value for an unknown id, so it is made an object before the
        // right is set.
        auto& entry = entries_[key];
        if (!entry.is_object()) entry = json::object();
        entry.get_object()[right] = true;
        return;
    }
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    if (it->value().is_object()) it->value().get_object().erase(right);
    // An entry that is not an object, or is left with no rights, is removed, so revoking the last
    // right drops the id.
    if (!it->value().is_object() || it->value().get_object().empty()) entries_.erase(it);
}

bool ParseACL::access(const QString& id, const char* right) const {
    const auto* entry = entries_.if_contains(jsonutil::toJsonString(id));
    if (!entry || !entry->is_object()) return false;
    const auto* v = entry->get_object().if_contains(right);
    return v && v->is_bool() && v->get_bool();
}

void ParseACL::setReadAccess(const QString& userId, bool allowed) { setAccess(userId, "read", allowed); }
void ParseACL::setWriteAccess(const QString& userId, bool allowed) { setAccess(userId, "write", allowed); }
bool ParseACL::readAccess(const QString& userId) const { return access(userId, "read"); }
bool ParseACL::writeAccess(const QString& userId) const { return access(userId, "write"); }

}  // namespace parse
