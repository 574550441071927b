#include <QColorDialog>
#include <QSignalSpy>

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/desktop_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "me_fixture.h"
#include "presentation/pages/theme_settings/theme_settings_page.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "support/private_bus.h"
#include "support/temp_home.h"

using namespace mefixture;
using Mode = ThemeController::Mode;

// The theme page: its rows mark the controller's values, and each tap goes
// to the controller, which applies and stores it.
class ThemeSettingsPageTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    testsupport::AppFixture app_;

    static ThemeController& installTheme(DesktopColorScheme* desktop = nullptr) {
        return *Get::putInstance(std::make_unique<ThemeController>(ThemeController::storageAccess(), desktop));
    }
    // The rows whose check button is on.
    static QList<int> checked(const QList<SettingListItemWidget*>& rows) {
        QList<int> on;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i]->item().onOff) on << i;
        return on;
    }

private Q_SLOTS:
    void init() { setUp(app_); }
    void cleanup() {
        tearDown(app_);
        AppTheme::setCurrent(AppTheme::light(QColor::fromRgba(AppColors::colorRed)));
    }

    // clang-format off
    void colourRows_data() {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QList<int>>("on");
        QTest::newRow("red, the default") << false << quint32(AppColors::colorRed) << QList<int>{0};
        QTest::newRow("blue") << false << quint32(AppColors::colorBlue) << QList<int>{5};
        QTest::newRow("purple") << false << quint32(AppColors::colorPurple) << QList<int>{6};
        QTest::newRow("custom equal to a fixed one") << true << quint32(AppColors::colorGreen) << QList<int>{7};
        QTest::newRow("custom of its own") << true << quint32(0xFF123456u) << QList<int>{7};
        QTest::newRow("unknown, not custom") << false << quint32(0xFF123456u) << QList<int>{};
        // The custom row's value never matches a stored colour.
        QTest::newRow("transparent, not custom") << false << quint32(0u) << QList<int>{};
    }
    // clang-format on
    void colourRows() {
        QFETCH(bool, custom);
        QFETCH(quint32, value);
        QFETCH(QList<int>, on);
        auto profile = StorageController::self().profile();
        profile->isCustomColor = custom;
        profile->themeColorValue = value;
        StorageController::self().setProfile(profile);
        installTheme();
        ThemeSettingsPage page;
        QCOMPARE(page.colorRows().size(), 8);
        QCOMPARE(checked(page.colorRows()), on);
        QCOMPARE(checked(page.modeRows()), QList<int>{0});
    }

    void rowTitlesInTheLanguageShown() {
        installTheme();
        ThemeSettingsPage page;
        QStringList modes;
        for (const AppThemeMode& m : ThemeSettingsPage::themeModes()) modes << m.title;
        QCOMPARE(modes, QStringList({"Follow System", "Light", "Dark"}));
        QStringList colours;
        for (const AppThemeColor& c : ThemeSettingsPage::themeColors()) colours << c.title;
        QCOMPARE(colours, QStringList({"Red", "Orange", "Yellow", "Green", "Cyan", "Blue", "Purple", "Personalized"}));
    }

    // A fixed colour after a custom one clears the flag and applies it; the
    // custom row opens the picker, whose every change recolours at once and
    // whose closing keeps what was chosen.
    void choosingColours() {
        ThemeController& theme = installTheme();
        Window w(new ThemeSettingsPage);
        auto* page = qobject_cast<ThemeSettingsPage*>(w.navigator->top());
        QTest::mouseClick(page->colorRows().at(5), Qt::LeftButton);
        QCOMPARE(theme.themeColorValue(), quint32(AppColors::colorBlue));
        QTRY_COMPARE(checked(page->colorRows()), QList<int>{5});

        // Custom, closed without a change: blue stays, the custom row is on.
        page->tapColor(7);
        QColorDialog* dialog = page->colorDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Color"));
        QCOMPARE(dialog->currentColor(), QColor::fromRgba(AppColors::colorBlue));
        dialog->reject();
        QTRY_VERIFY(!page->colorDialog());
        QVERIFY(theme.isCustomColor());
        QCOMPARE(theme.themeColorValue(), quint32(AppColors::colorBlue));
        QTRY_COMPARE(checked(page->colorRows()), QList<int>{7});
        QCOMPARE(StorageController::self().profile()->isCustomColor, std::optional<bool>(true));

        // Each change applies while picking; cancelling undoes nothing.
        page->tapColor(7);
        page->colorDialog()->setCurrentColor(QColor(0x12, 0x34, 0x56));
        QCOMPARE(theme.themeColorValue(), 0xFF123456u);
        QCOMPARE(AppTheme::current().primary, QColor(0x12, 0x34, 0x56));
        page->colorDialog()->reject();
        QCOMPARE(StorageController::self().profile()->themeColorValue, 0xFF123456u);

        // A fixed colour again: the custom mark goes.
        page->tapColor(1);
        QVERIFY(!theme.isCustomColor());
        QCOMPARE(theme.themeColorValue(), quint32(AppColors::colorOrange));
        QTRY_COMPARE(checked(page->colorRows()), QList<int>{1});
    }

    // "Follow System" shows what the desktop's settings portal prefers and
    // follows its changes; an explicit mode does not.
    void followsTheDesktopColourScheme() {
        testsupport::PrivateBus bus;
        START_PRIVATE_BUS(bus);
        QDBusConnection portalBus = bus.connect(QStringLiteral("portal"));
        testsupport::FakeSettingsPortal portal;
        portal.value = 1u;  // prefers dark
        QVERIFY(testsupport::servePortal(portalBus, &portal));
        auto profile = StorageController::self().profile();
        profile->themeMode = QStringLiteral("light");
        StorageController::self().setProfile(profile);
        ThemeController& theme = installTheme(new DesktopColorScheme(bus.connect(QStringLiteral("client"))));
        QTRY_VERIFY(theme.desktop()->hasAnswered());
        QVERIFY(!theme.isDarkShown());

        Window w(new ThemeSettingsPage);
        auto* page = qobject_cast<ThemeSettingsPage*>(w.navigator->top());
        QCOMPARE(checked(page->modeRows()), QList<int>{1});
        QTest::mouseClick(page->modeRows().at(0), Qt::LeftButton);
        QCOMPARE(theme.themeMode(), Mode::system);
        QVERIFY(theme.isDarkShown());
        QVERIFY(AppTheme::current().dark);
        QCOMPARE(StorageController::self().profile()->themeMode, QStringLiteral("system"));
        QTRY_COMPARE(checked(page->modeRows()), QList<int>{0});

        emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                   QDBusVariant(2u));
        QTRY_VERIFY(!AppTheme::current().dark);

        // Dark chosen by hand stays dark whatever the desktop says.
        page->tapMode(2);
        QVERIFY(AppTheme::current().dark);
        emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                   QDBusVariant(2u));
        QTest::qWait(50);
        QVERIFY(AppTheme::current().dark);
    }
};

QTEST_MAIN(ThemeSettingsPageTest)
#include "theme_settings_page_test.moc"
