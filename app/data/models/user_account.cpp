/*
 * Finds the account implementation through the Get registry, under this type.
 */
#include "data/models/user_account.h"

#include "core/get/get.h"

UserAccount* UserAccount::registered() { return Get::find<UserAccount>(); }
