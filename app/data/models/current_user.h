#pragma once
// Who is signed in, as far as the records need to know: the access list of a
// new record. The account controller keeps it up to date: it calls set() at
// every change of its user.

#include <QString>
#include <QtGlobal>
#include <optional>

#include "parse/parse_acl.h"

class CurrentUser {
public:
    // The signed-in user's object id; nothing while nobody is signed in.
    static std::optional<QString> objectId();
    // An empty id counts as signed out.
    static void set(std::optional<QString> objectId);
    static void clear() { set(std::nullopt); }
    static bool isSignedIn() { return objectId().has_value(); }
    // Goes up at every change of user (a sign-in, a sign-out, another
    // account): work started under an older generation must not apply its
    // results.
    static quint64 generation();

    // The access list a new record gets: read and write for the signed-in
    // user alone (no public entry); nothing while signed out.
    static std::optional<parse::ParseACL> acl();
};
