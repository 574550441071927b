#pragma once
// The account state of the running application: the signed-in user, how the
// user signed in, and the ways of signing in (e-mail log-in and sign-up,
// Sign in with Apple, the start of a WeChat authorisation) and out.
//
// Registered lazily by start-up's wiring, found by `self()`.
// Every backend call goes through ParseManager::client(); nothing here
// throws, failures are logged or reported on `errorMessage`.
//
// What the screens and services connect to:
//   userStream        every assignment of the user, also of the same user
//   successMessage    a translation key to show in the success overlay
//   errorMessage      a text (the backend's message) for the error overlay
//   leaveLoginPage    a sign-in succeeded: the login page goes back once
//   signedIn          (UserAccount's) the hook for the data service: after every successful
//                     sign-in it must empty every local record store and,
//                     once that has completed, start the synchronisation, so
//                     the account's records replace those kept before. The
//                     sign-in itself waits for neither.
//   sessionExpired    the server no longer accepts the stored session; the
//                     user has been signed out locally (records kept).

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/user.h"
#include "data/models/user_account.h"

// The UserAccount the data layer finds once start-up's wiring has run.
class UserController : public UserAccount {
    Q_OBJECT
public:
    explicit UserController(QObject* parent = nullptr);
    ~UserController() override;

    static UserController& self();

    // The signed-in user; absent when signed out.
    const std::optional<User>& user() const override { return user_; }
    // Stores the value, hands its session token (when it has one) to the
    // backend client and publishes it on userStream.
    void setUser(std::optional<User> user) override;
    bool isSignedIn() const { return user_.has_value(); }

    // Re-reads the stored "login_type" (absent: none) into the observable.
    LoginType loginType();
    // Stores the index under "login_type" and sets the observable.
    void setLoginType(LoginType type);

    // The e-mail is also the user name.
    QCoro::Task<void> emailLogin(QString email, QString password);
    // As emailLogin with a sign-up, no success overlay, and a verification
    // e-mail requested for the new account.
    QCoro::Task<void> emailSignup(QString email, QString password);
    // Through the host's Sign in with Apple service; where the platform has
    // none (as on Linux) the request is logged and nothing else happens.
    QCoro::Task<void> appleLogin();
    // Sends a WeChat authorisation request when the WeChat client is there;
    // otherwise nothing. Its answer never becomes a backend sign-in here.
    QCoro::Task<void> wechatLogin();
    // Signs the user out on the server (not awaited) and locally; the local
    // records stay. Nothing happens when nobody is signed in.
    QCoro::Task<void> logout();
    // Refreshes the signed-in user from the server. A failed answer changes
    // nothing, except that a session the server rejects signs out locally.
    // False when the server did not answer with the user (nobody signed in
    // counts as done).
    QCoro::Task<bool> updateUserFromServer() override;
    // A user that saved itself: taken unless another user (or nobody) has
    // signed in since.
    void takeSavedUser(const User& saved) override;
    // Asks the backend to mail a password-reset link; true on success.
    QCoro::Task<bool> requestPasswordReset(QString email);

    // Whether the WeChat client is installed and supports the interface;
    // never true where the host registers no WeChat service.
    static bool wechatIsInstalled();

    // The nickname of an Apple sign-in: the existing one, else the given
    // name, else the family name, else `generated()`.
    static QString appleNickname(const QString& existing, const QString& givenName, const QString& familyName,
                                 const std::function<QString()>& generated);
    // A random pair of English words as one text, e.g. "quietriver".
    static QString randomWordPair();

    // The state sent with the WeChat authorisation request.
    static const QString kWeChatState;

signals:
    void userStream(std::optional<User> user);
    void loginTypeChanged(LoginType type);
    void successMessage(QString translationKey);
    void errorMessage(QString text);
    void leaveLoginPage();
    void sessionExpired();

private:
    QCoro::Task<void> signOutBeforeSignIn();
    // Steps shared by every successful sign-in, once the client holds the
    // new session. False when the client has no stored user.
    bool completeSignIn(LoginType type, const std::function<void(User&)>& fill, const std::function<void()>& afterSave);
    void signOutLocally();

    std::optional<User> user_;
    LoginType loginType_ = LoginType::none;
};
