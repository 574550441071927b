/*
 * Tests ThemeController, which reads the mode, accent colour and custom flag through a
 * ProfileAccess pair of load and save callbacks, builds light and dark AppTheme values from them,
 * and applies the shown one to the application palette and style sheet. Most tests drive it
 * through the in-memory ProfileFixture. The storage tests drive it through the real
 * StorageController, opened in a temporary directory and registered by Wiring. cleanup runs after
 * every test: it resets the Get registry and reapplies a light theme, so each test starts from the
 * same application-wide palette and sheet. The file also checks the AppTheme colour table, the
 * mode names, the date/time dialog theme and the application font.
 */
#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QWidget>

#include "core/get/get.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_style_sheet.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_applier.h"
#include "core/theme/theme_controller.h"
#include "data/providers/storage_controller.h"
#include "presentation/app/wiring.h"
#include "support/file_faults.h"

namespace {

using Mode = ThemeController::Mode;
using Field = ThemeController::Field;

// Stands in for the stored profile: what was loaded and every save.
struct ProfileFixture {
    // Every load returns these values. Save writes only the named field back into them, so a
    // second controller built on the same fixture reads what the first one saved.
    ThemeController::Values stored;
    // Each field passed to save, in call order and including repeats, so tests can count writes.
    QList<Field> saves;

    // The lambdas capture this, so the fixture must outlive any controller built from the returned
    // access.
    ThemeController::ProfileAccess access() {
        ThemeController::ProfileAccess a;
        a.load = [this] { return stored; };
        // Always reports success, so refused writes are covered only by the tests that use real
        // storage.
        a.save = [this](Field field, const ThemeController::Values& values) {
            saves << field;
            // Only the named field is copied; the other stored fields keep their loaded values.
            switch (field) {
            case Field::themeMode: stored.mode = values.mode; break;
            case Field::themeColorValue: stored.colorValue = values.colorValue; break;
            case Field::isCustomColor: stored.isCustomColor = values.isCustomColor; break;
            }
            return true;
        };
        return a;
    }
};

// The colour a themed widget actually paints at its centre, rendered once
// onto a transparent image.
QColor paintedCenter(QWidget& w) {
    // At 80 by 80 pixels, point (40, 40) is the centre. Polishing first makes the style sheet take
    // effect before rendering.
    w.resize(80, 80);
    w.ensurePolished();
    QImage image(w.size(), QImage::Format_ARGB32);
    // A transparent start lets a translucent background keep its own alpha instead of being
    // blended onto an opaque fill.
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image.pixelColor(40, 40);
}

}  // namespace

// QtTest runs each private slot as a test, and runs cleanup after each one; the *_data slots
// supply rows for the test of the same name.
class ThemeControllerTest : public QObject {
    Q_OBJECT
private slots:
    // Clearing the registry drops storage and controllers left by a test. Reapplying the light
    // theme restores the palette and sheet that later comparisons start from.
    void cleanup() {
        Get::reset();
        ThemeApplier::apply(AppTheme::light(QColor::fromRgba(AppColors::colorRed)));
    }

    void freshProfileShowsSystemModeInRedAndLight() {
        ProfileFixture profile;
        profile.stored = ThemeController::Values{};
        // Default Values leave the mode as system, the colour as 0xFFF44336 and the custom flag
        // absent.
        ThemeController controller(profile.access(), nullptr);
        QCOMPARE(controller.themeMode(), Mode::system);
        QCOMPARE(controller.themeColorValue(), 0xFFF44336u);
        QVERIFY(!controller.isCustomColor());  // absent reads false
        QVERIFY(!controller.isDarkShown());    // no desktop preference
        // Construction already applies the theme: the highlight carries the accent before any
        // setter runs.
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor::fromRgba(0xFFF44336u));
        QVERIFY(profile.saves.isEmpty());  // building writes nothing

        // Light chosen while system already shows light: stored, but the
        // application is not re-themed for nothing.
        QSignalSpy applied(&controller, &ThemeController::themeApplied);
        QSignalSpy modeChanged(&controller, &ThemeController::themeModeChanged);
        controller.setThemeMode(Mode::light);
        QCOMPARE(modeChanged.count(), 1);
        QCOMPARE(applied.count(), 0);
        // The change still reaches the profile through save, even though nothing was re-themed.
        QCOMPARE(profile.stored.mode, Mode::light);
    }

    // Builds one row per theme field for both brightnesses from a green accent, tagged like "dark
    // surface". Each row carries the built colour and the expected ARGB value.
    void themesFollowTheTable_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QColor>("actual");
        QTest::addColumn<QColor>("expected");
        const QColor accent = QColor::fromRgba(AppColors::colorGreen);
        for (bool dark : {false, true}) {
            const AppTheme t = AppTheme::build(accent, dark);
            const char* tag = dark ? "dark " : "light ";
            // Captures tag and dark by reference, so it is called only within the loop iteration
            // that set them.
            auto row = [&](const char* element, const QColor& actual, QRgb expected) {
                QTest::newRow((QByteArray(tag) + element).constData())
                    << dark << QString::fromLatin1(element) << actual << QColor::fromRgba(expected);
            };
            row("primary", t.primary, AppColors::colorGreen);
            row("secondary", t.secondary, AppColors::colorBlue);
            row("error", t.error, AppColors::colorFailure);
            row("on colour", t.onColor, dark ? 0xFFFFFFFFu : 0xFF333333u);
            row("surface", t.surface, dark ? 0xC8222222u : 0xC8FFFFFFu);
            row("surface container", t.surfaceContainer, dark ? 0xC8111111u : 0xC8EEEEEEu);
            row("surface container high", t.surfaceContainerHigh, dark ? 0xC8222222u : 0xC8FFFFFFu);
            row("surface container low", t.surfaceContainerLow, dark ? 0xFF000000u : 0xFFDDDDDDu);
            // The scaffold and the app bar background are fully transparent in both themes.
            row("scaffold", t.scaffold, 0x00000000u);
            row("unselected", t.unselected, dark ? 0xFFEEEEEEu : 0xFF9E9E9Eu);
            row("divider", t.divider, dark ? 0x1FFFFFFFu : 0x1F000000u);
            row("tab label", t.tabLabel, AppColors::colorGreen);
            row("card", t.card, dark ? 0xC8222222u : 0xC8FFFFFFu);
            row("dialog", t.dialog, dark ? 0xFF222222u : 0xFFFFFFFFu);
            row("bottom bar", t.bottomNavBackground, dark ? 0xC8222222u : 0xC8DDDDDDu);
            row("bottom bar selected", t.bottomNavSelected, AppColors::colorGreen);
            row("bottom bar unselected", t.bottomNavUnselected, dark ? 0xFFFFFFFFu : 0xFF333333u);
            row("icon", t.icon, dark ? 0xFFF5F5F5u : 0xFF616161u);
            row("text button", t.textButton, dark ? 0xFFFFFFFFu : 0xFF333333u);
            row("slider", t.slider, AppColors::colorGreen);
            row("hint", t.hint, 0xFF666666u);
            row("app bar background", t.appBar.background, 0x00000000u);
            row("app bar foreground", t.appBar.foreground, dark ? 0xFFFFFFFFu : 0xFF333333u);
        }
    }
    // Comparing rgba() makes alpha count. The sizes and flags checked after the row do not depend
    // on the accent, so they are rechecked here with a theme built from Qt::green.
    void themesFollowTheTable() {
        QFETCH(bool, dark);
        QFETCH(QColor, actual);
        QFETCH(QColor, expected);
        QCOMPARE(actual.rgba(), expected.rgba());
        const AppTheme t = AppTheme::build(Qt::green, dark);
        QCOMPARE(t.dark, dark);
        QCOMPARE(t.iconSize, 20);
        QCOMPARE(t.tabIndicatorWidth, 3);
        QCOMPARE(t.appBar.titlePointSize, 18);
        // Status icons are dark exactly when the theme is light.
        QCOMPARE(t.appBar.statusIconsDark, !dark);
    }

    // Switching the mode recolours the palette, the style sheet and what
    // themed widgets paint, and is written to the profile.
    void modeSwitchReappliesEverything() {
        ProfileFixture profile;
        profile.stored.mode = Mode::light;
        // With light stored, construction applies the light theme at once.
        ThemeController controller(profile.access(), nullptr);
        QWidget card;
        AppStyleSheet::setRole(&card, AppStyleSheet::kRoleCard);
        // The card role paints white at alpha 200, the same as the light card row of the table.
        QCOMPARE(paintedCenter(card).rgba(), QColor(255, 255, 255, 200).rgba());
        const QString lightSheet = qApp->styleSheet();
        QVERIFY(!lightSheet.isEmpty());
        QVERIFY(!AppColors::isDark());
        // colorLevelIU follows the applied brightness; its dark value is checked after the switch.
        QCOMPARE(AppColors::colorLevelIU().rgba(), 0xFFFFDEDEu);

        QSignalSpy modeChanged(&controller, &ThemeController::themeModeChanged);
        QSignalSpy applied(&controller, &ThemeController::themeApplied);
        controller.setThemeMode(Mode::dark);
        QCOMPARE(modeChanged.count(), 1);
        QCOMPARE(applied.count(), 1);
        // The signal's bool argument tells whether the applied theme is dark.
        QCOMPARE(applied.first().first().toBool(), true);
        QVERIFY(controller.isDarkShown());
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(QApplication::palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(qApp->styleSheet() != lightSheet);
        QCOMPARE(paintedCenter(card).rgba(), QColor(0x22, 0x22, 0x22, 200).rgba());
        QCOMPARE(AppColors::colorLevelIU().rgba(), 0xFFC15357u);
        // Only the mode was written; the colour and custom flag were not saved again.
        QCOMPARE(profile.saves, QList<Field>({Field::themeMode}));
        QCOMPARE(profile.stored.mode, Mode::dark);

        // A restart reads the stored mode back.
        ThemeController again(profile.access(), nullptr);
        QCOMPARE(again.themeMode(), Mode::dark);
        QVERIFY(again.isDarkShown());

        controller.setThemeMode(Mode::light);
        // Switching back restores the very same sheet string, so the sheet depends only on the
        // applied theme. The window colour then matches the light surface container low row.
        QCOMPARE(qApp->styleSheet(), lightSheet);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor::fromRgb(0xFFDDDDDDu));
    }

    void colourChangeRecoloursTheAccent() {
        ProfileFixture profile;
        ThemeController controller(profile.access(), nullptr);
        QSignalSpy changed(&controller, &ThemeController::themeColorValueChanged);
        controller.setThemeColorValue(AppColors::colorPurple);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor::fromRgba(AppColors::colorPurple));
        // The css() fragment of an accent identifies it in the sheet. The red fragment being gone
        // shows the sheet was replaced, not extended.
        QVERIFY(qApp->styleSheet().contains(AppStyleSheet::css(QColor::fromRgba(AppColors::colorPurple))));
        QVERIFY(!qApp->styleSheet().contains(AppStyleSheet::css(QColor::fromRgba(AppColors::colorRed))));
        // Both prepared themes take the new primary, whichever one is shown.
        QCOMPARE(controller.lightTheme().primary.rgba(), AppColors::colorPurple);
        QCOMPARE(controller.darkTheme().primary.rgba(), AppColors::colorPurple);
        QCOMPARE(profile.stored.colorValue, AppColors::colorPurple);

        // A widget created after the change picks up the new application palette.
        QWidget tabsHost;
        QCOMPARE(tabsHost.palette().color(QPalette::Highlight), QColor::fromRgba(AppColors::colorPurple));
    }

    void customFlagIsStoredWithoutRecolouring() {
        ProfileFixture profile;
        profile.stored.isCustomColor = std::nullopt;
        ThemeController controller(profile.access(), nullptr);
        QVERIFY(!controller.isCustomColor());
        QSignalSpy applied(&controller, &ThemeController::themeApplied);
        QSignalSpy changed(&controller, &ThemeController::isCustomColorChanged);
        controller.setIsCustomColor(true);
        QVERIFY(controller.isCustomColor());
        QCOMPARE(changed.count(), 1);
        // The flag alone never triggers a re-theme.
        QCOMPARE(applied.count(), 0);
        QCOMPARE(profile.stored.isCustomColor, std::optional<bool>(true));
        // Setting the same value again still stores it, but signals nothing.
        controller.setIsCustomColor(true);
        QCOMPARE(changed.count(), 1);
        // Both calls reached save, even though only the first changed the value.
        QCOMPARE(profile.saves.size(), 2);
    }

    // Through the real settings store: a fresh profile, each setter writing
    // its field and publishing the profile, and a restart reading it back.
    void storedProfileSurvivesARestart() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // storageAccess goes through the registered StorageController, so storage has to be wired
        // before the controller is built.
        Wiring::storage(StorageController::openIn(dir.path()));
        {
            ThemeController controller(ThemeController::storageAccess(), nullptr);
            QCOMPARE(controller.themeMode(), Mode::system);
            QCOMPARE(controller.themeColorValue(), 0xFFF44336u);
            QVERIFY(!controller.isCustomColor());

            QSignalSpy published(&StorageController::self(), &StorageController::profileChanged);
            controller.setThemeMode(Mode::dark);
            // Each successful setter publishes the whole profile once, with the mode stored as its
            // name string.
            QCOMPARE(published.count(), 1);
            auto profile = published.last().first().value<std::shared_ptr<ProfileModel>>();
            QVERIFY(profile);
            QCOMPARE(profile->themeMode, QStringLiteral("dark"));
            controller.setThemeColorValue(AppColors::colorCyan);
            controller.setIsCustomColor(true);
            // Three setters give three publications.
            QCOMPARE(published.count(), 3);
            QVERIFY(controller.isDarkShown());
        }
        // Dropping the registry and reopening the same directory reads the profile back from disk,
        // as a restart would.
        Get::reset();
        Wiring::storage(StorageController::openIn(dir.path()));
        ThemeController restarted(ThemeController::storageAccess(), nullptr);
        QCOMPARE(restarted.themeMode(), Mode::dark);
        QCOMPARE(restarted.themeColorValue(), quint32(AppColors::colorCyan));
        QVERIFY(restarted.isCustomColor());
        QVERIFY(restarted.isDarkShown());
        // Construction applies the stored accent to the palette.
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor::fromRgba(AppColors::colorCyan));
        QCOMPARE(StorageController::self().profile()->themeMode, QStringLiteral("dark"));
    }

    // A change the disk refuses: the theme shown goes back to the stored one.
    void refusedChangeShowsTheStoredTheme() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Wiring::storage(StorageController::openIn(dir.path()));
        ThemeController controller(ThemeController::storageAccess(), nullptr);
        QVERIFY(controller.setThemeColorValue(AppColors::colorCyan));
        QSignalSpy modes(&controller, &ThemeController::themeModeChanged);
        QSignalSpy colours(&controller, &ThemeController::themeColorValueChanged);
        bool stored = true;
        // Inside this call the profile cannot be written, and each setter reports false. The ||
        // keeps stored true if either setter had succeeded.
        withFileSizeLimit(16, [&] {
            stored = controller.setThemeMode(Mode::dark);
            stored = controller.setThemeColorValue(AppColors::colorPurple) || stored;
        });
        QVERIFY(!stored);
        // The mode falls back to the stored system value, and the colour to the cyan stored before
        // the limit.
        QCOMPARE(controller.themeMode(), Mode::system);
        QVERIFY(!controller.isDarkShown());
        QCOMPARE(controller.themeColorValue(), quint32(AppColors::colorCyan));
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor::fromRgba(AppColors::colorCyan));
        // Each shown, then taken back.
        QCOMPARE(modes.count(), 2);
        QCOMPARE(colours.count(), 2);
        // The storage's own profile still holds the stored mode name.
        QCOMPARE(StorageController::self().profile()->themeMode, QStringLiteral("system"));
    }

    // One row stores a profile without the custom flag; the other stores a mode name that
    // modeFromName does not know.
    void storedProfileWithoutCustomFlagOrWithBadModeReads_data() {
        QTest::addColumn<QString>("storedMode");
        QTest::addColumn<Mode>("mode");
        QTest::newRow("no custom flag") << "light" << Mode::light;
        QTest::newRow("unknown mode name") << "sepia" << Mode::system;
    }
    void storedProfileWithoutCustomFlagOrWithBadModeReads() {
        QFETCH(QString, storedMode);
        QFETCH(Mode, mode);
        QTemporaryDir dir;
        Wiring::storage(StorageController::openIn(dir.path()));
        auto profile = StorageController::self().profile();
        // Clears the optional flag and writes the name directly into the profile, then reopens the
        // storage so the controller reads it from disk.
        profile->isCustomColor.reset();
        profile->themeMode = storedMode;
        StorageController::self().setProfile(profile);
        Get::reset();
        Wiring::storage(StorageController::openIn(dir.path()));
        ThemeController controller(ThemeController::storageAccess(), nullptr);
        QVERIFY(!controller.isCustomColor());
        // An unknown name reads as system, and a missing flag reads as false.
        QCOMPARE(controller.themeMode(), mode);
    }

    void selfIsTheRegisteredInstance() {
        // Nothing is registered at the start, because cleanup reset the registry.
        QVERIFY(!Get::find<ThemeController>());
        QTemporaryDir dir;
        Wiring::storageIn(dir.path());
        Wiring::theme();
        // Wiring::theme only registers the controller; self() builds it on its first call and
        // returns the same instance afterwards.
        QVERIFY(!Get::isBuilt<ThemeController>());
        ThemeController* found = &ThemeController::self();
        QVERIFY(found);
        // Built through Wiring, the controller has a desktop, unlike the nullptr-built ones above.
        QVERIFY(found->desktop());
        QCOMPARE(&ThemeController::self(), found);
        QCOMPARE(found->themeMode(), Mode::system);
    }

    void modeNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Mode>("mode");
        QTest::newRow("system") << "system" << Mode::system;
        QTest::newRow("light") << "light" << Mode::light;
        QTest::newRow("dark") << "dark" << Mode::dark;
    }
    void modeNames() {
        QFETCH(QString, name);
        QFETCH(Mode, mode);
        // Names round-trip both ways, and the lookup is case-sensitive: the upper-case name gives
        // nullopt.
        QCOMPARE(ThemeController::modeName(mode), name);
        QCOMPARE(ThemeController::modeFromName(name), std::optional<Mode>(mode));
        QVERIFY(!ThemeController::modeFromName(name.toUpper()));
    }

    // The pickers keep a light look with the shown accent, even in the dark
    // theme.
    void dateTimeDialogIsLightWithTheAccent() {
        // A dark application theme is applied first, so the dialog's light look must come from
        // theme4DateTimeDialog itself.
        ThemeApplier::apply(AppTheme::darkTheme(QColor::fromRgba(AppColors::colorCyan)));
        QDialog dialog;
        theme4DateTimeDialog(&dialog);
        // No accent is passed to theme4DateTimeDialog, yet the dialog gets the cyan applied
        // application-wide.
        QCOMPARE(dialog.palette().color(QPalette::Highlight), QColor::fromRgba(AppColors::colorCyan));
        QCOMPARE(dialog.palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(dialog.palette().color(QPalette::WindowText), QColor(Qt::black));
        const AppTheme picker = AppTheme::dateTimeDialog(QColor::fromRgba(AppColors::colorCyan));
        QCOMPARE(picker.secondary.rgba(), 0xFF03DAC6u);
        QCOMPARE(picker.error.rgba(), 0xFFB00020u);
        QVERIFY(!picker.dark);
        QCOMPARE(paintedCenter(dialog).rgba(), QColor(Qt::white).rgba());
    }

    // Latin and Chinese text share the Simplified Chinese face, whatever the
    // locale: in this test's C locale Qt's fallback for Han is the Japanese
    // face, whose forms of many characters differ. Sizes and weights the
    // platform font gave are kept.
    void applicationFontSetsChineseInTheSimplifiedFace() {
        // Kept so it can be restored at the end, since the application font outlives this test.
        const QFont before = QApplication::font();
        ThemeApplier::applyFont();
        const QFont font = QApplication::font();
        QCOMPARE(font.pointSizeF(), before.pointSizeF());
        QCOMPARE(font.weight(), before.weight());
        // Each glyph run of each string must come from the named face, so no fallback font was
        // used for any character.
        for (const QString& text : {QStringLiteral("Morvik 2026"), QStringLiteral("墨岚清单"), QStringLiteral("骨")}) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            // One line is laid out so glyphRuns has runs to return.
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            QVERIFY(!runs.isEmpty());
            for (const QGlyphRun& run : runs) QCOMPARE(run.rawFont().familyName(), QStringLiteral("Noto Sans CJK SC"));
        }
        // Applying it again changes nothing.
        ThemeApplier::applyFont();
        QCOMPARE(QApplication::font(), font);
        // Restores the platform font for later tests.
        QApplication::setFont(before);
    }
};

// QTEST_MAIN creates a QApplication, which the palettes, style sheets and widget rendering need.
QTEST_MAIN(ThemeControllerTest)
#include "theme_controller_test.moc"
