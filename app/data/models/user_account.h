#pragma once
// The account as the records and their synchronisation need it: the
// synchronisation refreshes the signed-in user, the backend client's start
// restores the stored one, a user that saved itself is handed to it, and
// every successful sign-in hands the records over to the account. The account controller implements it and start-up's
// wiring makes the registry (Get) find it under this type, so nothing in the
// data layer depends on the layer that signs users in.

#include <QCoroTask>
#include <QObject>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/user.h"

class UserAccount : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The signed-in user; absent when signed out.
    virtual const std::optional<User>& user() const = 0;
    virtual void setUser(std::optional<User> user) = 0;
    // Refreshes the signed-in user from the server; false when the server
    // did not answer with the user (nobody signed in counts as done).
    virtual QCoro::Task<bool> updateUserFromServer() = 0;
    // A user that has just saved itself on the server.
    virtual void takeSavedUser(const User& saved) = 0;

    // The registered account, built now if needed; null when none is.
    static UserAccount* registered();

signals:
    // A sign-in succeeded.
    void signedIn(LoginType type);
    // The signed-in user `objectId` is leaving (a sign-out, or another
    // account signing in), before CurrentUser changes.
    void leaving(const QString& objectId);
};
