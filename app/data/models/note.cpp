/*
 * Builds notes from options, copies another note's stored keys, or reads stored JSON; content is
 * set only when it exists.
 */
#include "data/models/note.h"

#include "timebase/clock.h"

Note Note::init(const QString& title, NoteInit opts) {
    const QDateTime now = timebase::Clock::instance().now();
    Note n;
    n.initObjectId(opts.objectId);
    n.setNote(opts.note.value_or(QString()));
    n.setCreatedTime(opts.createdTime.value_or(now));
    n.setUpdatedTime(opts.updatedTime.value_or(now));
    n.setTitle(title);
    // Without content the key stays absent rather than empty, so content() gives nothing.
    if (opts.content) n.setContent(*opts.content);
    n.setCurrentUserAcl(SignedOutAcl::Empty);
    return n;
}

Note Note::reset(const Note& other) {
    Note n;
    // A key that `other` lacks, such as an unwritten "content", stays absent in the copy.
    n.copyKeys(other, {"objectId", "note", "createdTime", "updateTime", "title", "content"});
    n.setCurrentUserAcl(SignedOutAcl::Empty);
    return n;
}

Note Note::fromJson(const boost::json::object& json) {
    Note n;
    n.readJson(json);
    return n;
}

void Note::setContent(const std::optional<QString>& content) {
    if (content)
        set("content", *content);
    else
        unset("content");
}
