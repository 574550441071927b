/*
 * Shared record helpers built on the base object's keyed values: the local-id test, the
 * access-list choice, id setup and key copying that each model's init and reset build on.
 */
#include "data/models/backend_record.h"

#include "data/models/current_user.h"
#include "data/models/local_object_id.h"

bool BackendRecord::hasLocalId() const { return LocalObjectId::isLocal(objectId()); }

void BackendRecord::setCurrentUserAcl(SignedOutAcl signedOut) {
    // A signed-in user's list always wins; `signedOut` only picks between an empty list and none.
    if (auto acl = CurrentUser::acl())
        setAcl(*acl);
    else if (signedOut == SignedOutAcl::Empty)
        setAcl(parse::ParseACL());
    else
        clearAcl();
}

void BackendRecord::initObjectId(const std::optional<QString>& objectId) {
    setObjectId(objectId ? *objectId : LocalObjectId::generate());
}

void BackendRecord::copyKeys(const parse::ParseObject& from, std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) {
        // The id is always copied; other keys that `from` lacks are skipped, not cleared on this
        // record.
        if (key == "objectId") {
            setObjectId(from.objectId());
        } else if (const auto* v = from.value(key)) {
            set(key, *v);
        }
    }
}
