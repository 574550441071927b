#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>

// The state of the login form: the three texts (the e-mail is shared with
// the forgot-password dialog), the mode (log-in or sign-up), whether the
// passwords show in clear, the messages of the last validation and whether
// a request runs. The account logic itself is UserController's.
//
// Registered by the login page when it is first built (`ensureRegistered`);
// a registration that exists stays in use. The page empties the form when
// it is left (`resetForm`), so a typed password is never shown again.
class LoginController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY confirmPasswordChanged)
    Q_PROPERTY(bool isSignup READ isSignup WRITE setSignup NOTIFY isSignupChanged)
    Q_PROPERTY(bool showPassword READ showPassword WRITE setShowPassword NOTIFY showPasswordChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    // The messages (translation keys) under the fields; empty: none.
    struct FormErrors {
        QString email;
        QString password;
        QString confirmPassword;
        bool ok() const { return email.isEmpty() && password.isEmpty() && confirmPassword.isEmpty(); }
        bool operator==(const FormErrors&) const = default;
    };

    explicit LoginController(QObject* parent = nullptr);

    // The registered controller; registers one first when there is none.
    static LoginController& ensureRegistered();

    QString email() const { return email_; }
    void setEmail(const QString& text);
    QString password() const { return password_; }
    void setPassword(const QString& text);
    QString confirmPassword() const { return confirmPassword_; }
    void setConfirmPassword(const QString& text);

    bool isSignup() const { return isSignup_; }
    // Switches the mode; the texts stay as typed.
    void setSignup(bool signup);
    bool showPassword() const { return showPassword_; }
    void setShowPassword(bool show);

    // Whether a sign-in, sign-up or reset request runs.
    bool busy() const { return busy_; }

    // The messages of the fields of the current mode, for the texts now.
    FormErrors validate() const;
    // The messages shown since the last press of the main button.
    const FormErrors& errors() const { return errors_; }

    // Validates the form and shows its messages; when every field is valid,
    // signs up (sign-up mode) or logs in with the trimmed e-mail and
    // password. Ignored while a request runs.
    QCoro::Task<void> loginOrSignup();
    // Asks the backend to mail a password-reset link to the trimmed e-mail,
    // then shows "reset_password_success" or "reset_password_failure".
    QCoro::Task<void> forgotPassword();
    // Sign in with Apple, unless the user signed in already has an Apple id.
    QCoro::Task<void> appleLogin();
    // The WeChat authorisation request, when nobody is signed in.
    QCoro::Task<void> wechatLogin();

    // An empty e-mail field takes the e-mail of the user signed in, if any
    // (done when the controller starts and when a page is built).
    void prefillEmail();
    // The form emptied: no texts, log-in mode, passwords hidden, no
    // messages.
    void resetForm();

Q_SIGNALS:
    void emailChanged(const QString& text);
    void passwordChanged(const QString& text);
    void confirmPasswordChanged(const QString& text);
    void isSignupChanged(bool signup);
    void showPasswordChanged(bool show);
    void busyChanged(bool busy);
    void errorsChanged();

private:
    void setErrors(const FormErrors& errors);
    void setBusy(bool busy);
    QString signedInEmail() const;

    QString email_;
    QString password_;
    QString confirmPassword_;
    bool isSignup_ = false;
    bool showPassword_ = false;
    bool busy_ = false;
    FormErrors errors_;
};
