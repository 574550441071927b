#include "data/models/local_object_id.h"

#include <uuid/uuid.h>

QString LocalObjectId::generate() {
    uuid_t uuid;
    // Without the uuidd daemon the call answers -1: another process could in
    // theory draw the same time stamp at once. The id is still a valid
    // version-1 UUID, practically unique, so the answer is not looked at.
    (void)uuid_generate_time_safe(uuid);
    char text[37];
    uuid_unparse_lower(uuid, text);
    return QLatin1String(kPrefix) + QString::fromLatin1(text, 36);
}
