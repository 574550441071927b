/*
 * Exercises the borderless main window shell: where the edge resizer finds edges, how it works out
 * new geometry, how presses on the window become window-manager or manual resizes, how corners are
 * rounded, how the caption bar maximises, and how its button texts follow the language. HostWindow
 * builds a plain widget holding a zero-margin content view, installs the shell on it and gives it
 * an opaque body. Its send method feeds synthetic mouse events to the window's native handle. Each
 * slot builds its own HostWindow between the fixture's setUp and tearDown, and waits for the
 * window to be exposed before sending events or rendering.
 */
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "core/get/get.h"
#include "core/translations/locale_controller.h"
#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/app/wiring.h"
#include "presentation/shell/main_window_shell.h"
#include "presentation/shell/window_edge_resizer.h"
#include "presentation/widgets/window_caption_bar.h"
#include "support/app_fixture.h"

namespace {

// A page that covers every pixel of the body, as the background picture does.
class OpaquePage : public QWidget {
protected:
    // Filling the whole rect means any transparent pixel in the rendered shell comes from the
    // shell's corner cutting, never from an unpainted body.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x33, 0x66, 0x99)); }
};

// The host's window as the library finds it: a plain widget with a content
// view and no window manager service, so the options are applied directly.
struct HostWindow {
    // Held by value, so the window and everything installed on it is destroyed when the HostWindow
    // goes out of scope at the end of each slot.
    QWidget window;
    // Set from install's return value and used to reach the resizer, caption bar and corner
    // radius.
    MainWindowShell* shell = nullptr;
    HostWindow() {
        auto* content = new QWidget(&window);
        content->setObjectName("hostContentView");
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        // The shell is installed on a window that already holds its content view and layout, and
        // the body is set on the returned shell afterwards.
        shell = MainWindowShell::install(&window);
        shell->setBody(new OpaquePage);
    }
    // Builds a mouse event at a window-local point with its matching global point and delivers it
    // to the window's QWindow, so it enters where a real pointer event would rather than at a
    // child widget. windowHandle() is only there once the widget has a native window, which is why
    // callers wait for exposure first.
    void send(QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF global = window.mapToGlobal(QPointF(local));
        QMouseEvent e(type, QPointF(local), QPointF(local), global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &e);
    }
};

// Alpha of the window's pixels at the four corners and in the middle.
QList<int> cornerAlphas(QWidget* shell) {
    // Rendering into an image first cleared to transparent leaves alpha 0 wherever nothing is
    // drawn, and passing DrawChildren without DrawWindowBackground keeps the shell's own
    // background out of the picture.
    QImage img(shell->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    shell->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    // w and h are the last valid pixel indices, so the first four samples are the exact corner
    // pixels and the fifth falls in the middle of the body.
    const int w = img.width() - 1, h = img.height() - 1;
    return {qAlpha(img.pixel(0, 0)), qAlpha(img.pixel(w, 0)), qAlpha(img.pixel(0, h)), qAlpha(img.pixel(w, h)),
            qAlpha(img.pixel(w / 2, h / 2))};
}

}  // namespace

// Each slot runs with the fixture set up before it and torn down after it, so no window state
// carries over between slots.
class MainWindowShellTest : public QObject {
    Q_OBJECT

    testsupport::AppFixture app_;

private slots:
    void init() { app_.setUp(); }
    void cleanup() { app_.tearDown(); }

    // For a 400 x 300 window the left band is x 0 to 5 and the right x 394 to 399, likewise 0 to 5
    // and 294 to 299 vertically; a corner zone runs 12 pixels along each edge. So (6, 150) is one
    // past the band and gives 0, (3, 10) lies within 12 of the top and gives left and top, and
    // (13, 2) is past the corner zone and gives only top.
    void edgesAt_data() {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("edges");
        const int L = Qt::LeftEdge, R = Qt::RightEdge, T = Qt::TopEdge, B = Qt::BottomEdge;
        // A 400 x 300 window, border 6, corners 12 along each edge.
        QTest::newRow("inside") << QPoint(200, 150) << 0;
        QTest::newRow("just inside the band") << QPoint(6, 150) << 0;
        QTest::newRow("left") << QPoint(0, 150) << L;
        QTest::newRow("right") << QPoint(399, 150) << R;
        QTest::newRow("top") << QPoint(200, 5) << T;
        QTest::newRow("bottom") << QPoint(200, 294) << B;
        QTest::newRow("top left") << QPoint(2, 2) << (L | T);
        QTest::newRow("top right") << QPoint(397, 1) << (R | T);
        QTest::newRow("bottom left") << QPoint(0, 299) << (L | B);
        QTest::newRow("bottom right") << QPoint(399, 299) << (R | B);
        QTest::newRow("along the left, near the top corner") << QPoint(3, 10) << (L | T);
        QTest::newRow("along the bottom, near the right corner") << QPoint(390, 297) << (R | B);
        QTest::newRow("along the top, past the corner") << QPoint(13, 2) << T;
        // One pixel left of the window and y = 300, one past the last row, both lie off the window
        // and report no edge.
        QTest::newRow("outside") << QPoint(-1, 150) << 0;
        QTest::newRow("outside below") << QPoint(200, 300) << 0;
    }
    void edgesAt() {
        QFETCH(QPoint, pos);
        QFETCH(int, edges);
        QCOMPARE(int(WindowEdgeResizer::edgesAt(pos, QSize(400, 300))), edges);
    }

    // Only the axes of the given edges move: in "right wider" the 9-pixel dy leaves the height at
    // 700, and a left or top drag keeps the opposite edge fixed, as 100 - 30 = 70 with width 1000
    // + 30 = 1030 shows.
    void resized_data() {
        QTest::addColumn<int>("edges");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("expected");
        const int L = Qt::LeftEdge, R = Qt::RightEdge, T = Qt::TopEdge, B = Qt::BottomEdge;
        // From 100,100 1000 x 700, minimum 800 x 560.
        QTest::newRow("right wider") << R << QPoint(50, 9) << QRect(100, 100, 1050, 700);
        QTest::newRow("left wider, right edge stays") << L << QPoint(-30, 0) << QRect(70, 100, 1030, 700);
        QTest::newRow("top lower") << T << QPoint(0, 40) << QRect(100, 140, 1000, 660);
        QTest::newRow("bottom right corner") << (B | R) << QPoint(20, 30) << QRect(100, 100, 1020, 730);
        QTest::newRow("top left corner") << (T | L) << QPoint(-10, -20) << QRect(90, 80, 1010, 720);
        // Shrinking from the right only touches the width, so 1000 - 500 = 500 stops at the 800
        // minimum with x unchanged.
        QTest::newRow("right below the minimum") << R << QPoint(-500, 0) << QRect(100, 100, 800, 700);
        // 1000 - 500 = 500 is raised to 800, and x becomes the fixed right edge 1100 minus 800,
        // that is 300.
        QTest::newRow("left below the minimum") << L << QPoint(500, 0) << QRect(300, 100, 800, 700);
        // 700 - 500 = 200 is raised to 560, and y becomes the fixed bottom edge 800 minus 560,
        // that is 240.
        QTest::newRow("top below the minimum") << T << QPoint(0, 500) << QRect(100, 240, 1000, 560);
    }
    void resized() {
        QFETCH(int, edges);
        QFETCH(QPoint, delta);
        QFETCH(QRect, expected);
        // resized depends only on start geometry, edges, delta and minimum, so no window is needed
        // to test it.
        QCOMPARE(WindowEdgeResizer::resized(QRect(100, 100, 1000, 700), Qt::Edges(edges), delta, QSize(800, 560)),
                 expected);
    }

    // A press on an edge hands the resize to the window manager; where it
    // takes none, the window follows the pointer down to its minimum size.
    // A maximised window is not resized.
    void resizesFromTheEdges() {
        HostWindow host;
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        // The shell gives the window its default size constants and the 800 x 560 minimum that the
        // manual resize later stops at.
        QCOMPARE(host.window.size(), QSize(MainWindowShell::kWidth, MainWindowShell::kHeight));
        QCOMPARE(host.window.minimumSize(), QSize(800, 560));
        WindowEdgeResizer* resizer = host.shell->resizer();
        QVERIFY(resizer);

        QList<Qt::Edges> asked;
        bool windowManagerTakes = true;
        // The injected hook records every request and reports success only while
        // windowManagerTakes is true and a window is given; a false return leaves the resizer to
        // move the window itself.
        resizer->setSystemResize([&](QWindow* w, Qt::Edges edges) {
            asked << edges;
            return w && windowManagerTakes;
        });
        const QRect start = host.window.geometry();
        // A press on the bottom-right pixel requests a bottom-and-right resize, and since the hook
        // accepts it, the geometry stays as it was.
        host.send(QEvent::MouseButtonPress, QPoint(start.width() - 1, start.height() - 1), Qt::LeftButton,
                  Qt::LeftButton);
        host.send(QEvent::MouseButtonRelease, QPoint(start.width() - 1, start.height() - 1), Qt::LeftButton,
                  Qt::NoButton);
        QCOMPARE(asked, QList<Qt::Edges>{Qt::BottomEdge | Qt::RightEdge});
        QCOMPARE(host.window.geometry(), start);

        // No window manager: our own resize from the left edge.
        windowManagerTakes = false;
        // x = 1 lies in the left band; moving to x = -39 is a delta of -40, so the window grows 40
        // to the left, and the 10-pixel vertical move is ignored for a left-only resize.
        host.send(QEvent::MouseButtonPress, QPoint(1, 300), Qt::LeftButton, Qt::LeftButton);
        host.send(QEvent::MouseMove, QPoint(-39, 310), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(host.window.geometry(), QRect(start.x() - 40, start.y(), start.width() + 40, start.height()));
        // Far past the minimum: the right edge stays, the width stops at 800.
        host.send(QEvent::MouseMove, QPoint(host.window.width() - 10, 300), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(host.window.width(), 800);
        QCOMPARE(host.window.geometry().right(), start.right());
        host.send(QEvent::MouseButtonRelease, QPoint(10, 300), Qt::LeftButton, Qt::NoButton);
        const QRect after = host.window.geometry();
        // After release, a move with no button held leaves the geometry alone, so the drag has
        // ended.
        host.send(QEvent::MouseMove, QPoint(100, 300), Qt::NoButton, Qt::NoButton);
        QCOMPARE(host.window.geometry(), after);

        // A press inside the window is not a resize.
        asked.clear();
        host.send(QEvent::MouseButtonPress, QPoint(400, 300), Qt::LeftButton, Qt::LeftButton);
        host.send(QEvent::MouseButtonRelease, QPoint(400, 300), Qt::LeftButton, Qt::NoButton);
        QVERIFY(asked.isEmpty());

        // Once maximised, even a press exactly on the left edge produces no resize request.
        host.window.showMaximized();
        QTRY_VERIFY(host.window.isMaximized());
        host.send(QEvent::MouseButtonPress, QPoint(0, 300), Qt::LeftButton, Qt::LeftButton);
        host.send(QEvent::MouseButtonRelease, QPoint(0, 300), Qt::LeftButton, Qt::NoButton);
        QVERIFY(asked.isEmpty());
    }

    // All four corners are cut round alike over whatever the body paints;
    // maximised they are square.
    void cornersRoundAlikeSquareWhenMaximised() {
        HostWindow host;
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        // In normal state the radius is the shell's constant and the four corner pixels have alpha
        // 0, while the middle is opaque from the body.
        QCOMPARE(host.shell->cornerRadius(), MainWindowShell::kCornerRadius);
        QCOMPARE(cornerAlphas(host.shell), (QList<int>{0, 0, 0, 0, 255}));

        host.window.showMaximized();
        QTRY_VERIFY(host.window.isMaximized());
        // Maximised, the radius is 0 and all five samples are opaque.
        QCOMPARE(host.shell->cornerRadius(), 0);
        QCOMPARE(cornerAlphas(host.shell), (QList<int>{255, 255, 255, 255, 255}));

        // Restoring the window brings the rounding back.
        host.window.showNormal();
        QTRY_VERIFY(!host.window.isMaximized());
        QCOMPARE(cornerAlphas(host.shell), (QList<int>{0, 0, 0, 0, 255}));
    }

    // Double-click on the caption maximises and restores.
    void doubleClickOnTheCaptionMaximises() {
        HostWindow host;
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        WindowCaptionBar* caption = host.shell->captionBar();
        // (200, 16) is a point on the caption; QTRY_VERIFY polls because the maximised state
        // arrives through the window system rather than at once.
        QTest::mouseDClick(caption, Qt::LeftButton, Qt::NoModifier, QPoint(200, 16));
        QTRY_VERIFY(host.window.isMaximized());
        QTest::mouseDClick(caption, Qt::LeftButton, Qt::NoModifier, QPoint(200, 16));
        QTRY_VERIFY(!host.window.isMaximized());
    }

    // The caption buttons' tooltips and accessible names follow the chosen
    // language, also when it is switched later.
    void captionTooltipsFollowTheLanguage() {
        // Storage is opened in a temporary directory so the locale starts from fresh settings, and
        // the locale is wired before the window so the caption can follow it.
        QTemporaryDir settings;
        Wiring::storage(StorageController::openIn(settings.path()));
        Wiring::locale();
        HostWindow host;
        WindowCaptionBar* caption = host.shell->captionBar();
        // After followLanguage the caption rewrites tooltips and accessible names on each locale
        // change without being rebuilt: default texts first, English after setLocale("en"), then
        // back.
        caption->followLanguage();
        QCOMPARE(caption->minimizeButton()->toolTip(), QStringLiteral("最小化"));
        QCOMPARE(caption->closeButton()->toolTip(), QStringLiteral("关闭"));
        LocaleController::self().setLocale("en");
        QCOMPARE(caption->minimizeButton()->toolTip(), QStringLiteral("Minimise"));
        QCOMPARE(caption->minimizeButton()->accessibleName(), QStringLiteral("Minimise"));
        QCOMPARE(caption->closeButton()->toolTip(), QStringLiteral("Close"));
        QCOMPARE(caption->closeButton()->accessibleName(), QStringLiteral("Close"));
        LocaleController::self().setLocale("zh");
        QCOMPARE(caption->closeButton()->toolTip(), QStringLiteral("关闭"));
    }
};

// QTEST_MAIN supplies main and the application object the widget tests need.
QTEST_MAIN(MainWindowShellTest)
#include "main_window_shell_test.moc"
