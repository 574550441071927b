#pragma once
// An object of a backend class: class name, object id, the server's creation
// and update times, an access list and keyed fields in a boost::json::object
// (key order kept). Fields hold the backend's JSON forms (dates, pointers and
// files as their "__type" objects); the typed getters decode them.
//
// Saving (ParseClient::save):
// - an object without an object id is created (POST) with every field and
//   its access list;
// - an object with an object id is updated (PUT) with only the fields changed
//   since it was read from or saved to the server (set() and unset() mark a
//   key changed; reading server JSON clears the marks). An update with no
//   change sends nothing and succeeds. markAllDirty() sends every field.
// An id the server never gave (a placeholder of the caller's own) must be
// cleared before saving, or the update finds no object (ObjectNotFound).
// Records of the application derive from this class and keep their data in
// its fields.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parse/parse_acl.h"
#include "parse/parse_file.h"
#include "parse/parse_pointer.h"
#include "parse/parse_value.h"

namespace parse {

namespace json = boost::json;

class ParseObject {
public:
    ParseObject();
    explicit ParseObject(QString className);
    ParseObject(QString className, QString objectId);
    virtual ~ParseObject() = default;
    // Copies share their content until one of them changes (lists of
    // thousands of records are copied often, changed rarely).
    ParseObject(const ParseObject&) = default;
    ParseObject& operator=(const ParseObject&) = default;
    // A moved-from object is empty, as with the members it used to have.
    ParseObject(ParseObject&& other) noexcept;
    ParseObject& operator=(ParseObject&& other) noexcept;

    const QString& className() const { return d_->className_; }
    void setClassName(QString className) { mut().className_ = std::move(className); }
    const QString& objectId() const { return d_->objectId_; }
    void setObjectId(QString objectId) { mut().objectId_ = std::move(objectId); }
    // True while the server has not given the object an id.
    bool isNew() const { return d_->objectId_.isEmpty(); }
    // Set by the server only.
    const std::optional<QDateTime>& createdAt() const { return d_->createdAt_; }
    const std::optional<QDateTime>& updatedAt() const { return d_->updatedAt_; }
    // A pointer to this object.
    ParsePointer pointer() const { return {d_->className_, d_->objectId_}; }

    // Fields. "objectId" and "ACL" given to set() go to the object id and the
    // access list; "createdAt" and "updatedAt" are the server's and ignored.
    void set(std::string_view key, const ParseValue& value);
    // Removes the field; an update then deletes it on the server too.
    void unset(std::string_view key);
    bool has(std::string_view key) const { return d_->fields_.contains(key); }
    // The field's stored JSON, or nullptr when absent.
    const json::value* value(std::string_view key) const { return d_->fields_.if_contains(key); }
    const json::object& fields() const { return d_->fields_; }

    // Typed reads: nothing when the field is absent, null or of another type.
    std::optional<QString> getString(std::string_view key) const;
    std::optional<qint64> getInt(std::string_view key) const;     // also a whole double
    std::optional<double> getDouble(std::string_view key) const;  // any number
    std::optional<bool> getBool(std::string_view key) const;
    std::optional<QDateTime> getDate(std::string_view key) const;  // local time
    std::optional<ParsePointer> getPointer(std::string_view key) const;
    std::optional<ParseFile> getFile(std::string_view key) const;
    std::optional<QStringList> getStringList(std::string_view key) const;  // texts only
    const json::array* getArray(std::string_view key) const;
    const json::object* getJsonObject(std::string_view key) const;
    // An object that a query included in place of its pointer.
    std::optional<ParseObject> getIncludedObject(std::string_view key) const;

    // The access list; absent when none was set or read.
    const std::optional<ParseACL>& acl() const { return d_->acl_; }
    void setAcl(const ParseACL& acl);
    void clearAcl();

    // Whether another object shares this one's content (a copy not changed
    // since), so that a holder of the original can tell it is still in use.
    bool sharesContent() const { return d_.use_count() > 1; }

    // Change tracking for updates.
    bool isDirty() const {
        return d_->aclDirty_ || (d_->allFieldsDirty_ && !d_->fields_.empty()) || !d_->dirty_.empty() ||
               !d_->deleted_.empty();
    }
    QStringList dirtyKeys() const;
    void markAllDirty();
    void clearDirty();

    // The object in the server's JSON form: "objectId", "createdAt",
    // "updatedAt" (ISO texts, when known), then the fields in order, then "ACL".
    virtual json::object toJson() const;
    // Replaces the whole content by `object` (server JSON or toJson()); the
    // class name is kept unless `object` names one ({"__type":"Object"}).
    // Clears the change marks.
    virtual void readJson(const json::object& object);
    static ParseObject fromJson(const json::object& object, QString className = {});

    // The body of a create (every field and the access list).
    virtual json::object createBody() const;
    // The body of an update (changed fields, {"__op":"Delete"} for removed
    // ones, the access list when changed).
    virtual json::object updateBody() const;
    // Takes the server's answer to a save: id, times and any field the server
    // changed; clears the change marks.
    virtual void applySaveAnswer(const json::object& answer);

protected:
    // Room for `count` fields, for a subclass that sets many at once.
    void reserveFields(std::size_t count) { mut().fields_.reserve(count); }
    // Keys a subclass keeps outside the fields (e.g. a user's session token):
    // return true when `key` was taken.
    virtual bool takeSpecialKey(std::string_view key, const json::value& value);
    static bool isReservedKey(std::string_view key);

private:
    struct Data {
        QString className_;
        QString objectId_;
        std::optional<QDateTime> createdAt_;
        std::optional<QDateTime> updatedAt_;
        json::object fields_;
        std::optional<ParseACL> acl_;
        // Every field is changed: an object made here rather than read from
        // the server, or after markAllDirty(). Most objects are so (every
        // event read from the local store), and they then keep no key
        // lists; otherwise `dirty_` names the changed fields.
        bool allFieldsDirty_ = true;
        // Sorted, without repeats: a handful of keys at most.
        std::vector<std::string> dirty_;
        std::vector<std::string> deleted_;
        bool aclDirty_ = false;
    };
    bool isFieldDirty(std::string_view key) const;
    static const std::shared_ptr<Data>& emptyData();
    // The content for a change: copied first while another object shares it.
    Data& mut();

    std::shared_ptr<Data> d_;
};

}  // namespace parse
