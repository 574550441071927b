#include "parse/parse_object.h"

#include <cmath>

#include "jsonutil/json_util.h"
#include "logging/log.h"
#include "parse/parse_date.h"

namespace parse {

using logging::Log;

bool ParseObject::isReservedKey(std::string_view key) {
    return key == "objectId" || key == "createdAt" || key == "updatedAt" || key == "ACL";
}

void ParseObject::set(std::string_view key, const ParseValue& value) {
    const json::value& v = value.json();
    if (key == "objectId") {
        setObjectId(v.is_string() ? jsonutil::toQString(v.get_string()) : QString());
        return;
    }
    if (key == "ACL") {
        if (auto acl = ParseACL::fromJson(v))
            setAcl(*acl);
        else
            clearAcl();
        return;
    }
    if (key == "createdAt" || key == "updatedAt") {
        Log::w(std::string("ParseObject: \"") + std::string(key) + "\" is set by the server only");
        return;
    }
    if (key.empty()) return;
    fields_[key] = v;
    dirty_.emplace(key);
    if (auto it = deleted_.find(key); it != deleted_.end()) deleted_.erase(it);
}

void ParseObject::unset(std::string_view key) {
    if (!fields_.contains(key)) return;
    fields_.erase(key);
    if (auto it = dirty_.find(key); it != dirty_.end()) dirty_.erase(it);
    deleted_.emplace(key);
}

std::optional<QString> ParseObject::getString(std::string_view key) const {
    const auto* v = value(key);
    if (!v || !v->is_string()) return std::nullopt;
    return jsonutil::toQString(v->get_string());
}

std::optional<qint64> ParseObject::getInt(std::string_view key) const {
    const auto* v = value(key);
    if (!v) return std::nullopt;
    if (auto n = jsonutil::exactInteger(*v)) return *n;
    return std::nullopt;
}

std::optional<double> ParseObject::getDouble(std::string_view key) const {
    const auto* v = value(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->to_number<double>();
}

std::optional<bool> ParseObject::getBool(std::string_view key) const {
    const auto* v = value(key);
    if (!v || !v->is_bool()) return std::nullopt;
    return v->get_bool();
}

std::optional<QDateTime> ParseObject::getDate(std::string_view key) const {
    const auto* v = value(key);
    return v ? decodeDate(*v) : std::nullopt;
}

std::optional<ParsePointer> ParseObject::getPointer(std::string_view key) const {
    const auto* v = value(key);
    return v ? ParsePointer::fromJson(*v) : std::nullopt;
}

std::optional<ParseFile> ParseObject::getFile(std::string_view key) const {
    const auto* v = value(key);
    return v ? ParseFile::fromJson(*v) : std::nullopt;
}

std::optional<QStringList> ParseObject::getStringList(std::string_view key) const {
    const auto* a = getArray(key);
    if (!a) return std::nullopt;
    QStringList out;
    for (const auto& e : *a) {
        if (!e.is_string()) return std::nullopt;
        out.append(jsonutil::toQString(e.get_string()));
    }
    return out;
}

const json::array* ParseObject::getArray(std::string_view key) const {
    const auto* v = value(key);
    return v ? v->if_array() : nullptr;
}

const json::object* ParseObject::getJsonObject(std::string_view key) const {
    const auto* v = value(key);
    return v ? v->if_object() : nullptr;
}

std::optional<ParseObject> ParseObject::getIncludedObject(std::string_view key) const {
    const auto* o = getJsonObject(key);
    if (!o) return std::nullopt;
    const auto* type = o->if_contains("__type");
    if (!type || !type->is_string() || type->get_string() != "Object") return std::nullopt;
    return fromJson(*o);
}

void ParseObject::setAcl(const ParseACL& acl) {
    acl_ = acl;
    aclDirty_ = true;
}

void ParseObject::clearAcl() {
    if (acl_) aclDirty_ = true;
    acl_.reset();
}

QStringList ParseObject::dirtyKeys() const {
    QStringList out;
    for (const auto& kv : fields_)
        if (dirty_.contains(std::string_view(kv.key()))) out.append(jsonutil::toQString(std::string_view(kv.key())));
    for (const auto& k : deleted_) out.append(jsonutil::toQString(std::string_view(k)));
    return out;
}

void ParseObject::markAllDirty() {
    for (const auto& kv : fields_) dirty_.emplace(std::string_view(kv.key()));
    aclDirty_ = aclDirty_ || acl_.has_value();
}

void ParseObject::clearDirty() {
    dirty_.clear();
    deleted_.clear();
    aclDirty_ = false;
}

json::object ParseObject::toJson() const {
    json::object out;
    if (!objectId_.isEmpty()) out["objectId"] = jsonutil::toJsonString(objectId_);
    if (createdAt_) out["createdAt"] = jsonutil::toJsonString(isoUtc(*createdAt_));
    if (updatedAt_) out["updatedAt"] = jsonutil::toJsonString(isoUtc(*updatedAt_));
    for (const auto& kv : fields_) out[kv.key()] = kv.value();
    if (acl_) out["ACL"] = acl_->toJson();
    return out;
}

bool ParseObject::takeSpecialKey(std::string_view, const json::value&) { return false; }

void ParseObject::readJson(const json::object& object) {
    objectId_.clear();
    createdAt_.reset();
    updatedAt_.reset();
    fields_.clear();
    acl_.reset();
    const auto* type = object.if_contains("__type");
    const bool isObjectForm = type && type->is_string() && type->get_string() == "Object";
    for (const auto& kv : object) {
        const std::string_view key = kv.key();
        const json::value& v = kv.value();
        if (key == "objectId") {
            if (v.is_string()) objectId_ = jsonutil::toQString(v.get_string());
        } else if (key == "createdAt") {
            createdAt_ = decodeDate(v);
        } else if (key == "updatedAt") {
            updatedAt_ = decodeDate(v);
        } else if (key == "ACL") {
            acl_ = ParseACL::fromJson(v);
        } else if (isObjectForm && key == "__type") {
        } else if (isObjectForm && key == "className") {
            if (v.is_string()) className_ = jsonutil::toQString(v.get_string());
        } else if (!takeSpecialKey(key, v)) {
            fields_[key] = v;
        }
    }
    clearDirty();
}

ParseObject ParseObject::fromJson(const json::object& object, QString className) {
    ParseObject o(std::move(className));
    o.readJson(object);
    return o;
}

json::object ParseObject::createBody() const {
    json::object body;
    for (const auto& kv : fields_) body[kv.key()] = kv.value();
    if (acl_) body["ACL"] = acl_->toJson();
    return body;
}

json::object ParseObject::updateBody() const {
    json::object body;
    for (const auto& kv : fields_)
        if (dirty_.contains(std::string_view(kv.key()))) body[kv.key()] = kv.value();
    for (const auto& k : deleted_) body[k] = json::object{{"__op", "Delete"}};
    // A cleared list is removed on the server (an empty one would lock out
    // everybody, the owner included).
    if (aclDirty_) body["ACL"] = acl_ ? json::value(acl_->toJson()) : json::value(json::object{{"__op", "Delete"}});
    return body;
}

void ParseObject::applySaveAnswer(const json::object& answer) {
    for (const auto& kv : answer) {
        const std::string_view key = kv.key();
        const json::value& v = kv.value();
        if (key == "objectId") {
            if (v.is_string()) objectId_ = jsonutil::toQString(v.get_string());
        } else if (key == "createdAt") {
            createdAt_ = decodeDate(v);
            if (!answer.contains("updatedAt")) updatedAt_ = createdAt_;
        } else if (key == "updatedAt") {
            updatedAt_ = decodeDate(v);
        } else if (key == "ACL") {
            acl_ = ParseACL::fromJson(v);
        } else if (!takeSpecialKey(key, v)) {
            fields_[key] = v;
        }
    }
    clearDirty();
}

}  // namespace parse
