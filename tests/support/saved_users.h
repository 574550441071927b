#pragma once
// An account that keeps the users that saved themselves and nothing else;
// registered as the UserAccount the data layer hands them to.

#include <memory>
#include <optional>

#include "core/get/get.h"
#include "data/models/user_account.h"

namespace testsupport {

class SavedUsers : public UserAccount {
public:
    const std::optional<User>& user() const override { return user_; }
    void setUser(std::optional<User> user) override { user_ = std::move(user); }
    QCoro::Task<bool> updateUserFromServer() override { co_return true; }
    void takeSavedUser(const User& saved) override {
        last = saved;
        ++count;
    }

    // The last user handed over, and how many were.
    std::optional<User> last;
    int count = 0;

    // A new one, registered as the account; the registry owns it.
    static SavedUsers& putAsAccount() {
        auto owned = std::make_unique<SavedUsers>();
        SavedUsers& users = *owned;
        Get::putInstance<UserAccount>(std::move(owned));
        return users;
    }

private:
    std::optional<User> user_;
};

}  // namespace testsupport
