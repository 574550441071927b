#pragma once
// The event-list tab layout: groups of tabs, each tab selecting its events
// by a list mark. Stored as one JSON text, an array of groups.

#include <QList>
#include <QString>
#include <boost/json.hpp>
#include <optional>

// One tab.
class TaskFilterItemModel {
public:
    QString id;     // e.g. "202"; tag tabs "500" + index
    QString title;  // translation key of the label, or a tag's own name
    QString mark;   // the list mark that selects the tab's events
    bool hidden = false;

    boost::json::object toJson() const;
    // Every key is required.
    static std::optional<TaskFilterItemModel> fromJson(const boost::json::value& json);

    bool operator==(const TaskFilterItemModel&) const = default;
};

// One group of tabs.
class TaskFilterModel {
public:
    QString id;      // "0" to "5" in the built-in layout
    QString header;  // translation key of the group's heading
    QList<TaskFilterItemModel> items;

    boost::json::object toJson() const;
    // Every key is required, in the group and in each of its tabs.
    static std::optional<TaskFilterModel> fromJson(const boost::json::value& json);

    // The stored text of a whole layout, and back; nothing when the text is
    // not such a layout.
    static QString listToJsonText(const QList<TaskFilterModel>& groups);
    static std::optional<QList<TaskFilterModel>> listFromJsonText(const QString& text);

    bool operator==(const TaskFilterModel&) const = default;
};
