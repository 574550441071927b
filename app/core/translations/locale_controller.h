#pragma once
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

// One selectable language: its name in its own language and the code kept in
// the profile.
struct AppLanguageType {
    QString title;
    QString code;
    bool operator==(const AppLanguageType&) const = default;
};

// Keeps the user's language in the profile and switches the running
// application to it. The language itself lives only in the profile.
//
// Registration: start-up's wiring registers it after
// the settings store's (SettingsStore, which StorageController implements);
// the controller is built at its first look-up.
class LocaleController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)

public:
    explicit LocaleController(QObject* parent = nullptr);

    // The registered instance, built now if needed.
    static LocaleController& self();

    // The selectable languages, in the order the language page lists them.
    const QList<AppLanguageType>& languages() const;

    // The stored language code (the profile's locale).
    QString locale() const;
    // Nothing when `code` is the stored one; otherwise switches every text at
    // once, then stores the code in the profile.
    // False (the language shown unchanged) when the profile was not stored.
    bool setLocale(const QString& code);

    // Reads the profile's language, makes it the lookup and default locale
    // and returns it (a locale of that language). The root calls it on every
    // build, so the next start shows the stored language from the first frame.
    static QLocale getLocale();

Q_SIGNALS:
    // After the switch; every visible text rebuilds on it.
    void localeChanged(const QString& code);

private:
    static void apply(const QString& code);
};
