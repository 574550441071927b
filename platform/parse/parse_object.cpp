/*
 * Implements the backend object with copy-on-write content: copies share one Data block, and each
 * change goes through mut(), which first copies the block while another object shares it.
 * readJson() is the exception: it swaps in a fresh block. Changes are tracked in two sorted key
 * vectors, `dirty_` and `deleted_`, along with a flag meaning every field is changed and a flag
 * for the access list. set() and unset() update these marks, and readJson() and applySaveAnswer()
 * clear them once the object matches the server. The keys objectId, createdAt, updatedAt and ACL
 * are kept outside `fields_`. createBody() and updateBody() turn this state into request bodies,
 * and takeSpecialKey() lets a subclass claim further keys while reading.
 */
#include "parse/parse_object.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "jsonutil/json_util.h"
#include "logging/log.h"
#include "parse/parse_date.h"

namespace parse {

using logging::Log;

namespace {

// Sorted key lists, kept as plain vectors: a set node per key cost more
// than the keys themselves.
void addKey(std::vector<std::string>& keys, std::string_view key) {
    // lower_bound keeps the vector sorted with no repeats. For example, adding "b" to {"a","c"}
    // lands before "c" and gives {"a","b","c"}; adding "c" again finds it equal and inserts
    // nothing.
    auto at = std::lower_bound(keys.begin(), keys.end(), key);
    if (at == keys.end() || *at != key) keys.emplace(at, key);
}

void removeKey(std::vector<std::string>& keys, std::string_view key) {
    // Removing a key that is absent leaves the vector unchanged.
    auto at = std::lower_bound(keys.begin(), keys.end(), key);
    if (at != keys.end() && *at == key) keys.erase(at);
}

}  // namespace

// Shares the static empty block. The static itself holds a reference, so use_count is at least 2,
// and the first change goes through mut() and copies the block; the shared empty block is never
// written.
ParseObject::ParseObject() : d_(emptyData()) {}

ParseObject::ParseObject(QString className) : d_(std::make_shared<Data>()) { d_->className_ = std::move(className); }

ParseObject::ParseObject(QString className, QString objectId) : d_(std::make_shared<Data>()) {
    d_->className_ = std::move(className);
    d_->objectId_ = std::move(objectId);
}

// The source is left on the shared empty block rather than null, so its getters still dereference
// valid content.
ParseObject::ParseObject(ParseObject&& other) noexcept : d_(std::exchange(other.d_, emptyData())) {}

ParseObject& ParseObject::operator=(ParseObject&& other) noexcept {
    if (this != &other) d_ = std::exchange(other.d_, emptyData());
    return *this;
}

const std::shared_ptr<ParseObject::Data>& ParseObject::emptyData() {
    static const std::shared_ptr<Data> empty = std::make_shared<Data>();
    return empty;
}

ParseObject::Data& ParseObject::mut() {
    // Copy-on-write: after `B = A` both hold one block (use_count 2), so a change to B copies the
    // block first and A keeps the old values.
    if (d_.use_count() != 1) d_ = std::make_shared<Data>(*d_);
    return *d_;
}

bool ParseObject::isReservedKey(std::string_view key) {
    return key == "objectId" || key == "createdAt" || key == "updatedAt" || key == "ACL";
}

// Reserved keys are routed before the empty-key check and never reach `fields_` or the dirty
// lists.
void ParseObject::set(std::string_view key, const ParseValue& value) {
    Data& d = mut();
    const json::value& v = value.json();
    if (key == "objectId") {
        // A non-string id, null included, clears the id, which makes the object new again.
        setObjectId(v.is_string() ? jsonutil::toQString(v.get_string()) : QString());
        return;
    }
    if (key == "ACL") {
        // An access list that cannot be read clears the current one; this marks the list changed
        // only if one was there.
        if (auto acl = ParseACL::fromJson(v))
            setAcl(*acl);
        else
            clearAcl();
        return;
    }
    if (key == "createdAt" || key == "updatedAt") {
        Log::w(QStringLiteral("ParseObject: \"%1\" is set by the server only")
                   .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
        return;
    }
    if (key.empty()) return;
    d.fields_[key] = v;
    // While every field counts as changed, no key list is kept; isFieldDirty() answers true for
    // every key.
    if (!d.allFieldsDirty_) addKey(d.dirty_, key);
    // Setting a key that was unset before cancels its pending server-side delete.
    removeKey(d.deleted_, key);
}

void ParseObject::unset(std::string_view key) {
    Data& d = mut();
    // Only a present field is recorded as deleted, so unsetting a key this object never held sends
    // no delete.
    if (!d.fields_.contains(key)) return;
    d.fields_.erase(key);
    // A removed field must leave the changed list, or updateBody() would have no value to send for
    // it.
    removeKey(d.dirty_, key);
    addKey(d.deleted_, key);
}

std::optional<QString> ParseObject::getString(std::string_view key) const {
    const auto* v = value(key);
    if (!v || !v->is_string()) return std::nullopt;
    return jsonutil::toQString(v->get_string());
}

// exactInteger decides which numbers count; the header says a whole double such as 3.0 also reads
// as 3.
std::optional<qint64> ParseObject::getInt(std::string_view key) const {
    const auto* v = value(key);
    if (!v) return std::nullopt;
    if (auto n = jsonutil::exactInteger(*v)) return *n;
    return std::nullopt;
}

std::optional<double> ParseObject::getDouble(std::string_view key) const {
    const auto* v = value(key);
    // Integers are converted too, so 3 reads as 3.0.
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

// One non-string element makes the whole read fail rather than be skipped. An empty array gives an
// empty list.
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

// Only an object marked {"__type":"Object"} counts. A pointer form gives nothing, and fromJson()
// then takes the class name from its "className".
std::optional<ParseObject> ParseObject::getIncludedObject(std::string_view key) const {
    const auto* o = getJsonObject(key);
    if (!o) return std::nullopt;
    const auto* type = o->if_contains("__type");
    if (!type || !type->is_string() || type->get_string() != "Object") return std::nullopt;
    return fromJson(*o);
}

void ParseObject::setAcl(const ParseACL& acl) {
    Data& d = mut();
    d.acl_ = acl;
    d.aclDirty_ = true;
}

void ParseObject::clearAcl() {
    Data& d = mut();
    // Clearing when there is no list changes nothing, so an update stays empty.
    if (d.acl_) d.aclDirty_ = true;
    d.acl_.reset();
}

bool ParseObject::isFieldDirty(std::string_view key) const {
    // binary_search relies on `dirty_` being kept sorted by addKey().
    return d_->allFieldsDirty_ || std::binary_search(d_->dirty_.begin(), d_->dirty_.end(), key);
}

// Changed fields come in `fields_` order, then deleted keys. A changed access list is not listed
// here.
QStringList ParseObject::dirtyKeys() const {
    QStringList out;
    for (const auto& kv : d_->fields_)
        if (isFieldDirty(kv.key()))
            out.append(jsonutil::toQString(std::string_view(kv.key())));
    for (const auto& k : d_->deleted_) out.append(jsonutil::toQString(std::string_view(k)));
    return out;
}

void ParseObject::markAllDirty() {
    Data& d = mut();
    d.allFieldsDirty_ = true;
    // The flag covers every field, so the key list is dropped; `deleted_` is kept so pending
    // deletes still go out.
    d.dirty_.clear();
    // An access list counts as changed only if there is one to send.
    d.aclDirty_ = d.aclDirty_ || d.acl_.has_value();
}

void ParseObject::clearDirty() {
    Data& d = mut();
    d.allFieldsDirty_ = false;
    d.dirty_.clear();
    d.deleted_.clear();
    d.aclDirty_ = false;
}

json::object ParseObject::toJson() const {
    json::object out;
    // An empty id is left out rather than written as an empty text.
    if (!d_->objectId_.isEmpty()) out["objectId"] = jsonutil::toJsonString(d_->objectId_);
    if (d_->createdAt_) out["createdAt"] = jsonutil::toJsonString(isoUtc(*d_->createdAt_));
    if (d_->updatedAt_) out["updatedAt"] = jsonutil::toJsonString(isoUtc(*d_->updatedAt_));
    for (const auto& kv : d_->fields_) out[kv.key()] = kv.value();
    if (d_->acl_) out["ACL"] = d_->acl_->toJson();
    return out;
}

// The base class claims no key, so every unreserved key lands in `fields_`.
bool ParseObject::takeSpecialKey(std::string_view, const json::value&) { return false; }

void ParseObject::readJson(const json::object& object) {
    // Everything but the class name is replaced: no need to copy a shared
    // content. The old one lives to the end, `object` may be part of it.
    const std::shared_ptr<Data> old = std::exchange(d_, std::make_shared<Data>());
    Data& d = *d_;
    d.className_ = old->className_;
    const auto* type = object.if_contains("__type");
    // "__type" and "className" are reserved only in the included-object form; in plain server JSON
    // they stay ordinary fields.
    const bool isObjectForm = type && type->is_string() && type->get_string() == "Object";
    for (const auto& kv : object) {
        const std::string_view key = kv.key();
        const json::value& v = kv.value();
        if (key == "objectId") {
            if (v.is_string()) d.objectId_ = jsonutil::toQString(v.get_string());
        } else if (key == "createdAt") {
            // A time that cannot be decoded leaves the value unset rather than keeping an old one.
            d.createdAt_ = decodeDate(v);
        } else if (key == "updatedAt") {
            d.updatedAt_ = decodeDate(v);
        } else if (key == "ACL") {
            // An unreadable or absent ACL leaves the object with no access list.
            d.acl_ = ParseACL::fromJson(v);
        } else if (isObjectForm && key == "__type") {
        } else if (isObjectForm && key == "className") {
            if (v.is_string()) d.className_ = jsonutil::toQString(v.get_string());
        } else if (!takeSpecialKey(key, v)) {
            d.fields_[key] = v;
        }
    }
    // A new Data starts with allFieldsDirty_ true, so this call is what makes a read object clean.
    clearDirty();
}

ParseObject ParseObject::fromJson(const json::object& object, QString className) {
    ParseObject o(std::move(className));
    o.readJson(object);
    return o;
}

// There is no objectId or times here: the server assigns them on create.
json::object ParseObject::createBody() const {
    json::object body;
    for (const auto& kv : d_->fields_) body[kv.key()] = kv.value();
    if (d_->acl_) body["ACL"] = d_->acl_->toJson();
    return body;
}

// Example: fields {a:1,b:2}, dirty_ {"b"}, deleted_ {"c"}, not all dirty gives
// {"b":2,"c":{"__op":"Delete"}}.
json::object ParseObject::updateBody() const {
    json::object body;
    for (const auto& kv : d_->fields_)
        if (isFieldDirty(kv.key())) body[kv.key()] = kv.value();
    for (const auto& k : d_->deleted_) body[k] = json::object{{"__op", "Delete"}};
    // A cleared list is removed on the server (an empty one would lock out
    // everybody, the owner included).
    if (d_->aclDirty_)
        body["ACL"] = d_->acl_ ? json::value(d_->acl_->toJson()) : json::value(json::object{{"__op", "Delete"}});
    return body;
}

// Unlike readJson(), this merges into the current content, so fields the answer leaves out are
// kept.
void ParseObject::applySaveAnswer(const json::object& answer) {
    Data& d = mut();
    for (const auto& kv : answer) {
        const std::string_view key = kv.key();
        const json::value& v = kv.value();
        if (key == "objectId") {
            if (v.is_string()) d.objectId_ = jsonutil::toQString(v.get_string());
        } else if (key == "createdAt") {
            d.createdAt_ = decodeDate(v);
            // A create answer usually carries only createdAt. The update time then equals it,
            // unless the answer also has updatedAt, which sets it in its own turn.
            if (!answer.contains("updatedAt")) d.updatedAt_ = d.createdAt_;
        } else if (key == "updatedAt") {
            d.updatedAt_ = decodeDate(v);
        } else if (key == "ACL") {
            d.acl_ = ParseACL::fromJson(v);
        } else if (!takeSpecialKey(key, v)) {
            d.fields_[key] = v;
        }
    }
    // After a successful save, the local state counts as the server's.
    clearDirty();
}

}  // namespace parse
