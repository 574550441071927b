#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "presentation/widgets/flush_bar_utils.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/login_message_bar.h"
#include "timebase/clock.h"

namespace {

// A window with a button and a text field, as a page under the overlays.
struct Page {
    QWidget window;
    QPushButton* button;
    QLineEdit* field;
    int clicks = 0;
    int shortcuts = 0;

    Page() {
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton("press", &window);
        field = new QLineEdit(&window);
        layout->addWidget(button);
        layout->addWidget(field);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        auto* shortcut = new QShortcut(QKeySequence("Ctrl+K"), &window);
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
    }
    // A click at the button's place, routed by the window as a real one is.
    void clickButtonPlace() {
        const QPoint at = button->mapTo(&window, button->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
};

}  // namespace

class OverlaysTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        ToastUtils::dismiss();
        timebase::Clock::setInstance(nullptr);
        QApplication::processEvents();
    }

    void loadingBlocksInputUntilDismissed() {
        Page page;
        page.clickButtonPlace();
        QCOMPARE(page.clicks, 1);

        page.field->setFocus();
        ToastUtils::showLoading(&page.window);
        LoadingOverlay* overlay = ToastUtils::loadingOverlay();
        QVERIFY(overlay);
        QCOMPARE(overlay->geometry(), page.window.rect());

        page.clickButtonPlace();
        QCOMPARE(page.clicks, 1);
        // Keys and window shortcuts do not get through either.
        QVERIFY(!page.field->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), "abc");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(page.field->text(), QString());
        QCOMPARE(page.shortcuts, 0);
        // Moving the focus back under the overlay is refused.
        page.field->setFocus();
        QVERIFY(!page.field->hasFocus());
        // It follows the window's size.
        page.window.resize(700, 500);
        QApplication::processEvents();
        QCOMPARE(overlay->geometry(), page.window.rect());

        ToastUtils::dismiss();
        QApplication::processEvents();
        QVERIFY(!ToastUtils::loadingOverlay());
        QVERIFY(page.field->hasFocus());
        page.clickButtonPlace();
        QCOMPARE(page.clicks, 2);
    }

    void overlaysLeaveTheCaptionUsable() {
        // A window shaped like the main window: a caption above the body.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* caption = new QPushButton("minimise", &window);
        auto* body = new QWidget(&window);
        body->setObjectName("mainWindowBody");
        auto* inBody = new QPushButton("in body", body);
        (new QVBoxLayout(body))->addWidget(inBody);
        layout->addWidget(caption);
        layout->addWidget(body, 1);
        int captionClicks = 0, bodyClicks = 0;
        connect(caption, &QPushButton::clicked, [&] { ++captionClicks; });
        connect(inBody, &QPushButton::clicked, [&] { ++bodyClicks; });
        window.resize(500, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ToastUtils::showLoading(inBody);
        QCOMPARE(ToastUtils::loadingOverlay()->parentWidget(), body);
        QCOMPARE(ToastUtils::loadingOverlay()->geometry(), body->rect());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, inBody->mapTo(&window, inBody->rect().center()));
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, caption->mapTo(&window, caption->rect().center()));
        QCOMPARE(bodyClicks, 0);
        QCOMPARE(captionClicks, 1);
    }

    void loadingStyleFollowsTheTheme() {
        QWidget light;
        QPalette lp = light.palette();
        lp.setColor(QPalette::Window, QColor(0xFAFAFA));
        light.setPalette(lp);
        QWidget dark;
        QPalette dp = dark.palette();
        dp.setColor(QPalette::Window, QColor(0x202020));
        dark.setPalette(dp);
        QVERIFY(LoadingOverlay::boxColor(&light).lightness() < 60);
        QVERIFY(LoadingOverlay::contentColor(&light).lightness() > 200);
        QVERIFY(LoadingOverlay::boxColor(&dark).lightness() > 200);
        QVERIFY(LoadingOverlay::contentColor(&dark).lightness() < 60);
    }

    void toastLeavesAfterItsDuration_data() {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("expected");
        QTest::newRow("default two seconds") << -1 << 2000;
        QTest::newRow("given duration") << 5000 << 5000;
    }
    void toastLeavesAfterItsDuration() {
        QFETCH(int, duration);
        QFETCH(int, expected);
        auto clock = std::make_shared<timebase::ManualClock>(0);
        timebase::Clock::setInstance(clock);
        Page page;
        if (duration < 0)
            ToastUtils::showToast("saved", ToastUtils::kDefaultToastMs, &page.window);
        else
            ToastUtils::showToast("saved", duration, &page.window);
        LoadingOverlay* toast = ToastUtils::toastOverlay();
        QVERIFY(toast);
        QCOMPARE(toast->message(), QString("saved"));
        // A toast does not hold the window.
        page.clickButtonPlace();
        QCOMPARE(page.clicks, 1);
        clock->advance(expected - 1);
        QVERIFY(ToastUtils::toastOverlay());
        clock->advance(1);
        QVERIFY(!ToastUtils::toastOverlay());
    }

    // A short text stays on one line; a long one wraps inside the limit.
    void toastsFitTheirText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("short Chinese") << QString::fromUtf8("您还没有登录账号！") << true;
        QTest::newRow("short English") << "Copied" << true;
        QTest::newRow("long") << QString("Unknown error, please try again later. ").repeated(4) << false;
    }
    void toastsFitTheirText() {
        QFETCH(QString, text);
        QFETCH(bool, oneLine);
        Page page;
        ToastUtils::showToast(text, 2000, &page.window);
        LoadingOverlay* toast = ToastUtils::toastOverlay();
        QVERIFY(toast);
        auto* label = toast->findChild<QLabel*>(QStringLiteral("loadingMessage"));
        auto* box = toast->findChild<QWidget*>(QStringLiteral("loadingBox"));
        QVERIFY(label && box);
        QTRY_VERIFY(box->isVisible() && label->height() > 0);
        const int line = QFontMetrics(label->font()).lineSpacing();
        QCOMPARE(label->height() < 2 * line, oneLine);
        QVERIFY(box->geometry().right() < toast->width() && box->x() > 0);
    }

    void newToastReplacesTheShownOne() {
        auto clock = std::make_shared<timebase::ManualClock>(0);
        timebase::Clock::setInstance(clock);
        Page page;
        ToastUtils::showToast("one", 2000, &page.window);
        clock->advance(1500);
        ToastUtils::showToast("two", 2000, &page.window);
        QCOMPARE(ToastUtils::toastOverlay()->message(), QString("two"));
        clock->advance(1000);
        QCOMPARE(ToastUtils::toastOverlay()->message(), QString("two"));
        clock->advance(1000);
        QVERIFY(!ToastUtils::toastOverlay());
    }

    void loginBarTapRunsTheAction() {
        Page page;
        int actions = 0;
        LoginMessageBar* bar = FlushBarUtils::showLoginBar(page.button, [&] { ++actions; });
        QVERIFY(bar);
        QPointer<LoginMessageBar> guard(bar);
        QCOMPARE(bar->parentWidget(), &page.window);
        // It slides in and rests at the bottom with a margin of 8.
        QTRY_COMPARE(bar->geometry().bottom(), page.window.height() - 1 - LoginMessageBar::kMargin);
        QCOMPARE(bar->geometry().left(), LoginMessageBar::kMargin);
        QTest::mouseClick(page.window.windowHandle(), Qt::LeftButton, {}, bar->geometry().center());
        QCOMPARE(actions, 1);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(actions, 1);
    }

    void loginBarSwipedAwayRunsNothing() {
        Page page;
        int actions = 0;
        LoginMessageBar* bar = FlushBarUtils::showLoginBar(&page.window, [&] { ++actions; });
        QPointer<LoginMessageBar> guard(bar);
        QTRY_COMPARE(bar->geometry().bottom(), page.window.height() - 1 - LoginMessageBar::kMargin);
        QWindow* w = page.window.windowHandle();
        const QPoint start = bar->geometry().center();
        QTest::mousePress(w, Qt::LeftButton, {}, start);
        for (int dx = 10; dx <= 150; dx += 10) QTest::mouseMove(w, start + QPoint(dx, 0));
        QTest::mouseRelease(w, Qt::LeftButton, {}, start + QPoint(150, 0));
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(actions, 0);
    }

    void loginBarKeyboardAndReplacement() {
        Page page;
        int first = 0, second = 0;
        QPointer<LoginMessageBar> a = FlushBarUtils::showLoginBar(&page.window, [&] { ++first; });
        QPointer<LoginMessageBar> b = FlushBarUtils::showLoginBar(&page.window, [&] { ++second; });
        QTRY_VERIFY(a.isNull());
        QVERIFY(b);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Escape);
        QTRY_VERIFY(b.isNull());
        QCOMPARE(first + second, 0);
        QPointer<LoginMessageBar> c = FlushBarUtils::showLoginBar(&page.window, [&] { ++second; });
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Return);
        QCOMPARE(second, 1);
        QTRY_VERIFY(c.isNull());
    }
};

QTEST_MAIN(OverlaysTest)
#include "overlays_test.moc"
