#include <QStackedWidget>
#include <QTest>

#include "core/get/get.h"
#include "core/theme/theme_controller.h"
#include "presentation/widgets/view_updates.h"
#include "support/memory_theme.h"

namespace {

// A page that counts its theme updates and notes whether its last paint
// came after the last of them.
class Page : public QWidget {
public:
    Page() {
        followTheme(this, [this] {
            ++updates;
            paintedSinceUpdate = false;
        });
    }
    int updates = 0;
    bool paintedSinceUpdate = false;

protected:
    void paintEvent(QPaintEvent*) override { paintedSinceUpdate = true; }
};

}  // namespace

class ViewUpdatesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Get::reset(); }

    // A page in view follows a theme switch at once; one behind another
    // follows it when it is shown again, before it paints, and only once
    // however many switches it missed.
    void hiddenPagesFollowWhenShown() {
        const auto restore = testsupport::useMemoryTheme();
        ThemeController& theme = ThemeController::self();
        QStackedWidget stack;
        auto* shown = new Page;
        auto* behind = new Page;
        stack.addWidget(shown);
        stack.addWidget(behind);
        stack.resize(200, 200);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));

        theme.setThemeMode(ThemeController::Mode::dark);
        theme.setThemeMode(ThemeController::Mode::light);
        theme.setThemeMode(ThemeController::Mode::dark);
        QCOMPARE(shown->updates, 3);
        QCOMPARE(behind->updates, 0);

        stack.setCurrentWidget(behind);
        QCOMPARE(behind->updates, 1);
        QTRY_VERIFY(behind->paintedSinceUpdate);
        // Shown again with nothing missed: no update.
        stack.setCurrentWidget(shown);
        stack.setCurrentWidget(behind);
        QCOMPARE(behind->updates, 1);
        QCOMPARE(shown->updates, 3);
    }
};

QTEST_MAIN(ViewUpdatesTest)
#include "view_updates_test.moc"
