/*
 * Wires the application's services onto a temporary storage directory, then walks the route table
 * and builds every page. It checks that the route names come out in a fixed order, and that the
 * two repeat pickers build nothing while no editor is open. Each placeholder page must show a
 * translated title. It also checks that an unknown route name finds no builder, and that the main
 * tab route builds the real page.
 */
#include <QTemporaryDir>
#include <QTest>

#include "core/get/get.h"
#include "data/providers/storage_controller.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/main_tab/main_tab_page.h"
#include "presentation/pages/task_list/task_list_controller.h"
#include "presentation/routes/app_pages.h"
#include "presentation/routes/placeholder_page.h"

class AppPagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Wiring runs once for the whole case, before any route is built. Managers come first and
    // storage goes into the temporary directory, so page controllers that read storage can be
    // built here.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        Wiring::managers();
        Wiring::storageIn(dir_.path());
        Wiring::mainTab();
        Wiring::board();
        Wiring::taskLists();
        // Every page is built: what start-up registers besides.
        Wiring::user();
        Wiring::locale();
        Wiring::schedule();
        Wiring::tomato();
        Wiring::data();
        Wiring::me();
        Wiring::notes();
    }
    // Clears every registration made in initTestCase once all tests have run.
    void cleanupTestCase() { Get::reset(); }

    // Every route, in table order, builds its page.
    void everyRoute() {
        // QCOMPARE on string lists is order-sensitive, so this list must follow the table order
        // exactly, not just hold the same names.
        const QStringList expected = {"/bells_page",
                                      "/calendar_page",
                                      "/data_page",
                                      "/discover_page",
                                      "/drag_four_quadrant_page",
                                      "/main_tab_page",
                                      "/me/feedback_page",
                                      "/me/language_page",
                                      "/me/make_friend_page",
                                      "/me/notification_list_page",
                                      "/me/personalized_background_page",
                                      "/me/personalized_feature_page",
                                      "/me/reminder_page",
                                      "/me/pomodoro_setting_page",
                                      "/me/four_quadrant_setting_page",
                                      "/me/task_list_setting_page",
                                      "/me/tags_page",
                                      "/me/theme_settings_page",
                                      "/me_page",
                                      "/task/task_filter_page",
                                      "/task/repeat_end_page",
                                      "/task/repeat_type_page",
                                      "/task/task_details_page",
                                      "/task/task_list_page",
                                      "/task/tomato_page",
                                      "/discover/schedule_page",
                                      "/discover/daily_summary_page",
                                      "/me/about_app_page",
                                      "/note_page",
                                      "/NoteListPage",
                                      "/schedule_list_page"};
        QStringList names;
        for (const AppPages::Route& route : AppPages::pages()) {
            names << route.name;
            // The unique_ptr deletes each built page at the end of its iteration and accepts a
            // null result from the repeat pickers.
            std::unique_ptr<QWidget> built(route.build());
            // The repeat pickers edit an open editor's event; with none open
            // they build nothing (and the navigation fails).
            if (route.name == "/task/repeat_end_page" || route.name == "/task/repeat_type_page") {
                QVERIFY2(!built, qPrintable(route.name));
                continue;
            }
            QVERIFY2(built, qPrintable(route.name));
            // A stand-in shows a title that the translation table has.
            if (auto* placeholder = qobject_cast<PlaceholderPage*>(built.get()))
                QVERIFY2(placeholder->title() != placeholder->titleKey(), qPrintable(route.name));
        }
        QCOMPARE(names, expected);
        // A name that is not in the table yields an empty builder, which converts to false.
        QVERIFY(!AppPages::find(QStringLiteral("/")));
        std::unique_ptr<QWidget> phone(AppPages::find(QStringLiteral("/main_tab_page"))());
        QVERIFY(qobject_cast<MainTabPage*>(phone.get()));
    }

private:
    // The directory must outlive the whole test case because storage keeps using its path after
    // initTestCase.
    QTemporaryDir dir_;
};

QTEST_MAIN(AppPagesTest)
#include "app_pages_test.moc"
