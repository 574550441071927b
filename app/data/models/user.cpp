/*
 * Builds app-level users from backend JSON, formats the sign-in platform text, and saves a user
 * through the backend client. A successful save is passed to the registered account. Reading drops
 * one credential key before the base parser sees it.
 */
#include "data/models/user.h"

#include <QLocale>
#include <QSysInfo>

#include "core/log/log.h"
#include "data/models/current_user.h"
#include "data/models/user_account.h"

User User::fromJson(const boost::json::object& json) {
    User u;
    u.readJson(json);
    return u;
}

QString User::platformText(const QString& system, const QString& version, const QString& locale) {
    // Plain concatenation with no escaping: ("linux", "6.1", "en_US") gives "linux-6.1-en_US", and
    // a "-" inside a part stays as it is.
    return system + QLatin1Char('-') + version + QLatin1Char('-') + locale;
}

QString User::devicePlatform() {
    return platformText(QSysInfo::kernelType(), QSysInfo::prettyProductName(), QLocale::system().name());
}

QCoro::Task<parse::ParseResponse<User>> User::save(User user, std::shared_ptr<parse::ParseClient> client) {
    if (!client) {
        Log::e(QStringList{QStringLiteral("User Save Failure!"), QStringLiteral("no backend client")});
        co_return parse::ParseResponse<User>::fail(
            parse::ParseError{parse::ErrorCode::NotInitialized, QStringLiteral("no backend client"), 0});
    }
    auto answer = co_await client->save(std::move(user));
    if (answer.success()) {
        Log::s(QStringLiteral("User Save Success!"));
        // With no registered account, the saved user reaches only the caller, through the returned
        // response.
        if (UserAccount* account = UserAccount::registered()) account->takeSavedUser(answer.result());
    } else {
        Log::e(QStringList{QStringLiteral("User Save Failure!"), answer.errorMessage()});
    }
    co_return answer;
}

bool User::takeSpecialKey(std::string_view key, const boost::json::value& value) {
    // An identity token is a credential: not kept, so never stored or logged here.
    if (key == "aplIdToken") return true;
    return ParseUser::takeSpecialKey(key, value);
}
