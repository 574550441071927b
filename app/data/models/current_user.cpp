/*
 * Keeps the signed-in id and a change counter in function-local statics; set() normalises the id
 * and bumps the counter, and acl() is built from the id.
 */
#include "data/models/current_user.h"

#include "data/models/user.h"

namespace {

std::optional<QString>& storedId() {
    static std::optional<QString> id;
    return id;
}

quint64& storedGeneration() {
    static quint64 generation = 0;
    return generation;
}

}  // namespace

std::optional<QString> CurrentUser::objectId() { return storedId(); }

void CurrentUser::set(std::optional<QString> objectId) {
    if (objectId && objectId->isEmpty()) objectId.reset();
    // Compared before storing, so setting the same id again, or an empty id while signed out,
    // leaves the generation unchanged.
    if (objectId != storedId()) ++storedGeneration();
    storedId() = std::move(objectId);
}

quint64 CurrentUser::generation() { return storedGeneration(); }

std::optional<parse::ParseACL> CurrentUser::acl() {
    const auto id = objectId();
    if (!id) return std::nullopt;
    return parse::ParseACL::forUser(*id);
}
