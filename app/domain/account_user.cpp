/*
 * Copies a ParseUser's JSON fields, then its session token, into an AccountUser.
 */
#include "domain/account_user.h"

AccountUser AccountUser::from(const parse::ParseUser& user) {
    AccountUser out;
    out.readJson(user.toJson());
    out.setSessionToken(user.sessionToken());
    return out;
}
