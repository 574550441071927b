/*
 * Holds the login form's state for the login page and the forgot-password dialog, and starts the
 * account requests through UserController. Each setter stores its value and emits the matching
 * signal only when the value differs, so the page can bind fields both ways without an echo loop.
 * The request coroutines share one busy_ flag: each returns at once while it is set. Those that
 * set it clear it through a QPointer guard after the await, because the controller may be gone by
 * then. Messages from the account logic reach the user as toasts.
 */
#include "presentation/pages/login/login_controller.h"

#include <QPointer>

#include "core/get/get.h"
#include "core/translations/translation_service.h"
#include "domain/user_controller.h"
#include "presentation/pages/login/login_validator.h"
#include "presentation/widgets/toast_utils.h"

LoginController::LoginController(QObject* parent) : QObject(parent) {
    UserController& users = UserController::self();
    // The account logic reports its outcome; the form shows it. Connected
    // here rather than in the page, so a message that arrives after the page
    // closed still shows.
    connect(&users, &UserController::successMessage, this,
            [](const QString& key) { ToastUtils::showToast(TranslationService::tr(key)); });
    connect(&users, &UserController::errorMessage, this, [](const QString& text) { ToastUtils::showToast(text); });
    // Set directly, without a signal, since nothing is connected yet.
    email_ = signedInEmail();
}

LoginController& LoginController::ensureRegistered() {
    if (!Get::isRegistered<LoginController>())
        Get::put<LoginController>([] { return std::make_unique<LoginController>(); });
    // Only the first call registers a factory; every later call returns the same instance.
    return *Get::find<LoginController>();
}

QString LoginController::signedInEmail() const {
    const auto& user = UserController::self().user();
    return user ? user->email() : QString();
}

void LoginController::setEmail(const QString& text) {
    if (email_ == text) return;
    email_ = text;
    Q_EMIT emailChanged(text);
}

void LoginController::setPassword(const QString& text) {
    if (password_ == text) return;
    password_ = text;
    Q_EMIT passwordChanged(text);
}

void LoginController::setConfirmPassword(const QString& text) {
    if (confirmPassword_ == text) return;
    confirmPassword_ = text;
    Q_EMIT confirmPasswordChanged(text);
}

void LoginController::setSignup(bool signup) {
    if (isSignup_ == signup) return;
    isSignup_ = signup;
    // The repeated-password field goes with sign-up mode, and its message
    // with it.
    if (!signup && !errors_.confirmPassword.isEmpty()) {
        FormErrors errors = errors_;
        errors.confirmPassword.clear();
        setErrors(errors);
    }
    Q_EMIT isSignupChanged(signup);
}

void LoginController::setShowPassword(bool show) {
    if (showPassword_ == show) return;
    showPassword_ = show;
    Q_EMIT showPasswordChanged(show);
}

void LoginController::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    Q_EMIT busyChanged(busy);
}

void LoginController::setErrors(const FormErrors& errors) {
    if (errors_ == errors) return;
    errors_ = errors;
    Q_EMIT errorsChanged();
}

LoginController::FormErrors LoginController::validate() const {
    FormErrors errors;
    errors.email = LoginValidator::emailError(email_);
    errors.password = LoginValidator::passwordError(password_);
    // In log-in mode confirmPassword stays empty, so whatever the repeat field holds never blocks
    // a log-in.
    if (isSignup_) errors.confirmPassword = LoginValidator::confirmPasswordError(confirmPassword_, password_);
    return errors;
}

QCoro::Task<void> LoginController::loginOrSignup() {
    if (busy_) co_return;
    const FormErrors errors = validate();
    // Set before the check, so an invalid form shows its messages and a valid one clears the old
    // ones.
    setErrors(errors);
    if (!errors.ok()) co_return;
    QPointer<LoginController> guard(this);
    // Everything the request needs is copied before the await, because the user may keep typing,
    // or the controller may be destroyed, while it runs.
    const QString email = email_.trimmed();
    const QString password = password_.trimmed();
    const bool signup = isSignup_;
    setBusy(true);
    UserController& users = UserController::self();
    if (signup)
        co_await users.emailSignup(email, password);
    else
        co_await users.emailLogin(email, password);
    // Without the guard, a controller destroyed during the request would be written to.
    if (guard) guard->setBusy(false);
}

QCoro::Task<void> LoginController::forgotPassword() {
    if (busy_) co_return;
    QPointer<LoginController> guard(this);
    // The e-mail is not validated here; only the request's result chooses the toast.
    const QString email = email_.trimmed();
    setBusy(true);
    const bool sent = co_await UserController::self().requestPasswordReset(email);
    if (guard) guard->setBusy(false);
    // The toast uses no member, so it is shown even when the controller is already gone.
    ToastUtils::showToast(TranslationService::tr(sent ? QStringLiteral("reset_password_success")
                                                      : QStringLiteral("reset_password_failure")));
}

QCoro::Task<void> LoginController::appleLogin() {
    if (busy_) co_return;
    UserController& users = UserController::self();
    // Already signed in with Apple: nothing to do.
    if (users.user() && !users.user()->aplUserId().isEmpty()) co_return;
    QPointer<LoginController> guard(this);
    setBusy(true);
    co_await users.appleLogin();
    if (guard) guard->setBusy(false);
}

QCoro::Task<void> LoginController::wechatLogin() {
    if (busy_) co_return;
    UserController& users = UserController::self();
    // This request does not touch busy_, so the page shows no loading toast for it.
    if (users.isSignedIn()) co_return;
    co_await users.wechatLogin();
}

void LoginController::prefillEmail() {
    // A typed e-mail is never overwritten; an empty field gets the signed-in user's e-mail, or
    // stays empty when nobody is signed in.
    if (email_.isEmpty()) setEmail(signedInEmail());
}

void LoginController::resetForm() {
    setPassword(QString());
    setConfirmPassword(QString());
    setEmail(QString());
    setShowPassword(false);
    // setSignup(false) may already drop the repeat message, and setErrors clears the rest. Each
    // step emits only on change, so the page's fields and messages follow.
    setSignup(false);
    setErrors(FormErrors());
}
