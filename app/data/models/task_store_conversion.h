#pragma once
// The event's record in the local database store "task": a JSON object with
// the keys "objectId", "createdAt", "updatedAt", "name", "picture", "note",
// "createdTime", "updateTime", "actionDate", "reminder", "completedDates",
// "sortIndex", "level", "startTime", "endTime", "isAllDay", "repeatRule",
// "tags", "tomatoes", "test", "deleted", "pinned" in this order. Times are
// integers of milliseconds since the epoch, enumerations their index, the
// picture its URL ("" for none).

#include <boost/json.hpp>

#include "data/models/task.h"
#include "parse/parse_object.h"

class TaskStoreConversion {
public:
    // The record of an event. Missing times fall back to the server's
    // (start: creation time; end: creation time + 1 h) and then to now; an
    // object of any other class gives an empty object.
    static boost::json::object convertParseObjectToTarnvel(const parse::ParseObject& object);
    // The event of a record, built by Task::init: absent keys take their
    // defaults (start now, end now + 1 h, tags the translated default tags,
    // level IMP_NO_UGT, reminder NONE); server times are not read; the access
    // list is that of the user signed in now. A value of the wrong type is
    // logged and read as absent.
    static Task convertTarnvelToParseObject(const boost::json::object& record);
};
