#include "data/models/user_account.h"

namespace {

UserAccount::Lookup& lookup() {
    static UserAccount::Lookup l;
    return l;
}

}  // namespace

UserAccount* UserAccount::registered() { return lookup() ? lookup()() : nullptr; }

void UserAccount::setLookup(Lookup l) { lookup() = std::move(l); }
