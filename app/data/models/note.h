#pragma once
// A rich-text note (backend class "Note"): "title" and "content", the
// editor's document as JSON text (absent until the note has been written).

#include <boost/json.hpp>
#include <optional>

#include "data/models/backend_record.h"

struct NoteInit {
    std::optional<QString> content = std::nullopt;
    std::optional<QDateTime> createdTime = std::nullopt;
    std::optional<QString> note = std::nullopt;
    std::optional<QString> objectId = std::nullopt;
    std::optional<QDateTime> updatedTime = std::nullopt;
};

class Note : public BackendRecord {
public:
    static constexpr const char* kClassName = "Note";

    Note() : BackendRecord(QString::fromLatin1(kClassName)) {}

    // Defaults: a fresh "local_" id, empty note, now as creation and update
    // time, no content, the signed-in user's access list (an empty one while
    // signed out).
    static Note init(const QString& title = {}, NoteInit opts = {});
    // Copies "objectId", "note", "createdTime", "updateTime", "title" and
    // "content", with a fresh access list.
    static Note reset(const Note& other);
    static Note fromJson(const boost::json::object& json);

    QString title() const { return getString("title").value_or(QString()); }
    void setTitle(const QString& title) { set("title", title); }
    std::optional<QString> content() const { return getString("content"); }
    // Nothing removes the content.
    void setContent(const std::optional<QString>& content);
};
