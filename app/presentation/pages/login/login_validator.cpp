/*
 * Checks the login form's fields with two lazily built static patterns plus length checks. The
 * error functions wrap the predicates and return the message keys declared in the header.
 */
#include "presentation/pages/login/login_validator.h"

#include <QRegularExpression>

namespace {

// Addresses longer than this cannot be delivered (RFC 5321 path limit).
constexpr int kMaxEmailLength = 254;
constexpr int kMaxLocalPartLength = 64;

const QRegularExpression& emailPattern() {
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
                       "@(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z]{2,63}$"));
    return re;
}

const QRegularExpression& passwordPattern() {
    // The lookahead refuses a value made only of zeros, such as "000000", which the character
    // class would otherwise accept.
    static const QRegularExpression re(QStringLiteral("^(?!^0+$)[a-zA-Z0-9]{6,20}$"));
    return re;
}

}  // namespace

bool LoginValidator::isEmail(const QString& text) {
    const QString value = text.trimmed();
    if (value.isEmpty() || value.size() > kMaxEmailLength) return false;
    // The index of '@' is the local part's length, so 65 characters before '@' is refused here. A
    // text with no '@' gives -1 and passes this check, but the pattern then refuses it.
    if (value.indexOf(QLatin1Char('@')) > kMaxLocalPartLength) return false;
    return emailPattern().match(value).hasMatch();
}

bool LoginValidator::isPassword(const QString& text) { return passwordPattern().match(text.trimmed()).hasMatch(); }

QString LoginValidator::emailError(const QString& text) { return isEmail(text) ? QString() : kEmailMessage; }

QString LoginValidator::passwordError(const QString& text) { return isPassword(text) ? QString() : kPasswordMessage; }

QString LoginValidator::confirmPasswordError(const QString& confirm, const QString& password) {
    // Both sides are trimmed before comparing, so "abc123 " confirms "abc123".
    if (!isPassword(confirm) || confirm.trimmed() != password.trimmed()) return kPasswordMessage;
    return {};
}
