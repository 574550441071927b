#pragma once
#include <QString>

// The rules of the login form. Each rule sees the field's text with the
// surrounding blanks removed and answers with the translation key of its
// message, or an empty text when the value is valid. An empty field is
// invalid.
class LoginValidator {
public:
    static inline const QString kEmailMessage = QStringLiteral("input_valid_email");
    static inline const QString kPasswordMessage = QStringLiteral("input_valid_password");

    // A syntactically valid e-mail address: a dot-separated local part of
    // the characters an address may hold unquoted, "@", and a domain of at
    // least two labels ending in a top-level name of letters.
    static bool isEmail(const QString& text);
    // 6 to 20 ASCII letters and digits, not made of zeros only.
    static bool isPassword(const QString& text);

    static QString emailError(const QString& text);
    static QString passwordError(const QString& text);
    // The repeated password: a valid password equal to `password`.
    static QString confirmPasswordError(const QString& confirm, const QString& password);
};
