/*
 * Tests LocaleController against the real StorageController, opened in a fresh temporary directory
 * for each test. A fresh profile reads Chinese, a refused write keeps the stored language, and a
 * switch saves once and is in effect before profile listeners run. init and cleanup reset the
 * registry, the translation language and the default QLocale, so every test starts in Chinese
 * under the C locale.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/get/get.h"
#include "core/translations/locale_controller.h"
#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/app/wiring.h"
#include "support/file_faults.h"

class LocaleControllerTest : public QObject {
    Q_OBJECT

private:
    // Storage is registered before Wiring::locale, so the locale controller can read the profile.
    StorageController* openStorage() {
        auto* s = Wiring::storage(StorageController::openIn(dir_->path()));
        Wiring::locale();
        return s;
    }

    // Recreated by each init; replacing it removes the previous test's directory.
    std::unique_ptr<QTemporaryDir> dir_;

private Q_SLOTS:
    void init() {
        Get::reset();
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        TranslationService::setLanguage(QStringLiteral("zh"));
        QLocale::setDefault(QLocale::c());
    }
    void cleanup() {
        Get::reset();
        TranslationService::setLanguage(QStringLiteral("zh"));
        QLocale::setDefault(QLocale::c());
    }

    void freshProfileIsChinese() {
        openStorage();
        auto& lc = LocaleController::self();
        QCOMPARE(lc.languages(), (QList<AppLanguageType>{{QStringLiteral("中文"), QStringLiteral("zh")},
                                                         {QStringLiteral("English (Beta)"), QStringLiteral("en")}}));
        QCOMPARE(lc.locale(), QStringLiteral("zh"));
        TranslationService::setLanguage(QStringLiteral("en"));
        // getLocale applies the stored code again: it overrides the English just set in the
        // service and sets the default QLocale.
        const QLocale locale = LocaleController::getLocale();
        QCOMPARE(locale.language(), QLocale::Chinese);
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(TranslationService::language(), QStringLiteral("zh"));
        QCOMPARE(TranslationService::tr("language"), QStringLiteral("语言"));
    }

    // A switch the disk refuses: the language shown stays the stored one,
    // and the reminders of the kept profile are in it.
    void refusedSwitchKeepsTheStoredLanguage() {
        auto* storage = openStorage();
        auto& lc = LocaleController::self();
        QSignalSpy changed(&lc, &LocaleController::localeChanged);
        bool switched = true;
        withFileSizeLimit(16, [&] { switched = lc.setLocale(QStringLiteral("en")); });
        QVERIFY(!switched);
        // A refused save emits no localeChanged.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(TranslationService::language(), QStringLiteral("zh"));
        QCOMPARE(lc.locale(), QStringLiteral("zh"));
        QCOMPARE(storage->profile()->reminds[0].title, QStringLiteral("早间提醒"));
        Get::reset();
        openStorage();
        QCOMPARE(LocaleController::self().locale(), QStringLiteral("zh"));
    }

    void switchingSavesOnceAndSameCodeSavesNothing() {
        auto* storage = openStorage();
        auto& lc = LocaleController::self();
        QSignalSpy saved(storage, &StorageController::profileChanged);
        QSignalSpy changed(&lc, &LocaleController::localeChanged);
        // What a listener of the saved profile reads, at the moment it is told.
        QString textSeenBySaveListener;
        // Connected before the switch, so it runs while the switch publishes the saved profile.
        connect(storage, &StorageController::profileChanged, this,
                [&] { textSeenBySaveListener = TranslationService::tr("language"); });

        lc.setLocale(QStringLiteral("en"));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("en"));
        // The listener already saw English, so the language is switched before the save is
        // published.
        QCOMPARE(textSeenBySaveListener, QStringLiteral("Language"));
        QCOMPARE(TranslationService::tr("language"), QStringLiteral("Language"));
        QCOMPARE(QLocale().language(), QLocale::English);
        QCOMPARE(lc.locale(), QStringLiteral("en"));
        QCOMPARE(saved.at(0).at(0).value<std::shared_ptr<ProfileModel>>()->locale, QStringLiteral("en"));

        // Asking again for the current code neither saves nor signals.
        lc.setLocale(QStringLiteral("en"));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(changed.count(), 1);

        // The next start reads the stored code before its first frame.
        Get::reset();
        TranslationService::setLanguage(QStringLiteral("zh"));
        openStorage();
        QCOMPARE(LocaleController::self().locale(), QStringLiteral("en"));
        QCOMPARE(LocaleController::getLocale().language(), QLocale::English);
        QCOMPARE(TranslationService::tr("language"), QStringLiteral("Language"));

        LocaleController::self().setLocale(QStringLiteral("zh"));
        QCOMPARE(TranslationService::tr("language"), QStringLiteral("语言"));
    }
};

QTEST_GUILESS_MAIN(LocaleControllerTest)
#include "locale_controller_test.moc"
