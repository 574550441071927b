#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/routes/route_page.h"

namespace {

constexpr int kBoard = 99901;
constexpr int kTimer = 99902;
constexpr int kNotesDetail = AppGetNavigation::kNoteDetailId;

RoutePage* page(const QString& name) {
    auto* p = new RoutePage;
    p->setObjectName(name);
    return p;
}

PageBuilder builder(RoutePage** made, const QString& name, int* calls = nullptr) {
    return [made, name, calls]() -> QWidget* {
        if (calls) ++*calls;
        *made = page(name);
        return *made;
    };
}

// The window body as the application builds it: a root navigator whose
// first page holds two nested navigators side by side.
struct Fixture {
    QWidget window;
    Navigator* root;
    QWidget* layout;
    Navigator* board;
    Navigator* timer;
    Fixture() {
        layout = new QWidget;
        auto* row = new QHBoxLayout(layout);
        board = new Navigator(kBoard, page("boardHome"), layout);
        timer = new Navigator(kTimer, page("timerHome"), layout);
        row->addWidget(board);
        row->addWidget(timer);
        root = new Navigator(std::nullopt, layout, &window);
        AppGetNavigation::setRootNavigator(root);
    }
};

QCoro::Task<QVariant> awaitResult(NavigationFuture future) { co_return co_await future; }

}  // namespace

class NavigationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { AppGetNavigation::reset(); }

    // Opening on nested ids, closing, and the result that the page reported
    // last reaching the opener when the page goes.
    void openAndCloseWithResult() {
        Fixture f;
        RoutePage* details = nullptr;
        NavigationFuture future = AppGetNavigation::to2(builder(&details, "details"), kBoard);
        QVERIFY(!future.failed());
        QCOMPARE(f.board->depth(), 2);
        QCOMPARE(f.board->top(), details);
        QCOMPARE(AppGetNavigation::rememberedId(), std::optional<int>(kBoard));
        QCoro::Task<QVariant> awaited = awaitResult(future);
        QVERIFY(!awaited.isReady());

        details->setResult(1);
        details->setResult(QStringLiteral("saved"));
        QVERIFY(!future.isDone());
        QPointer<RoutePage> guard(details);
        QVERIFY(AppGetNavigation::back2().closed);
        QCOMPARE(f.board->depth(), 1);
        QCOMPARE(f.board->top()->objectName(), QStringLiteral("boardHome"));
        QVERIFY(future.isDone());
        QCOMPARE(future.result(), QVariant(QStringLiteral("saved")));
        QVERIFY(awaited.isReady());
        QCOMPARE(QCoro::waitFor(std::move(awaited)), QVariant(QStringLiteral("saved")));
        // Deleted later: the page may have asked to close from its own slot.
        QVERIFY(guard);
        QTRY_VERIFY(!guard);

        // The board's own page is the only one left: nothing more closes.
        QVERIFY(!AppGetNavigation::back2().closed);
        QCOMPARE(f.board->depth(), 1);

        // No id: the root navigator, over the whole layout.
        RoutePage* over = nullptr;
        NavigationFuture rootFuture = AppGetNavigation::to2(builder(&over, "over"));
        QCOMPARE(f.root->depth(), 2);
        QCOMPARE(AppGetNavigation::rememberedId(), std::nullopt);
        QString delivered;
        rootFuture.then(nullptr, [&](const QVariant& r) { delivered = r.toString(); });
        over->setResult(QStringLiteral("picked"));
        QVERIFY(AppGetNavigation::back2().closed);
        QCOMPARE(delivered, QStringLiteral("picked"));
        QCOMPARE(f.root->top(), f.layout);
    }

    // A missing navigator fails naming its id; nothing is built, opened,
    // closed or remembered.
    void missingNavigator_data() {
        QTest::addColumn<int>("operation");
        QTest::newRow("to2 on the notes detail") << 0;
        QTest::newRow("to3 without the notes view") << 1;
        QTest::newRow("back2 in a navigator that is gone") << 2;
    }
    void missingNavigator() {
        QFETCH(int, operation);
        Fixture f;
        RoutePage* opened = nullptr;
        int built = 0;
        QString error;
        if (operation == 2) {
            // Remember a navigator, then let its view go.
            auto* notes = new Navigator(kNotesDetail, page("empty"), &f.window);
            AppGetNavigation::to2(builder(&opened, "note"), kNotesDetail);
            delete notes;
            error = AppGetNavigation::back2().error;
        } else {
            NavigationFuture future = operation == 0
                                          ? AppGetNavigation::to2(builder(&opened, "note", &built), kNotesDetail)
                                          : AppGetNavigation::to3(builder(&opened, "note", &built));
            QVERIFY(future.failed());
            QVERIFY(future.isDone());
            error = future.error();
            QCOMPARE(built, 0);
            QCOMPARE(AppGetNavigation::rememberedId(), std::nullopt);
        }
        QVERIFY2(error.contains(QString::number(kNotesDetail)), qPrintable(error));
        QCOMPARE(f.root->depth(), 1);
        QCOMPARE(f.board->depth(), 1);
        QCOMPARE(f.timer->depth(), 1);
        QCOMPARE(AppGetNavigation::navigator(kNotesDetail), nullptr);
    }

    // A builder that makes nothing fails like a missing navigator.
    void builderWithoutPage() {
        Fixture f;
        AppGetNavigation::to2([] { return new QWidget; }, kTimer);
        const NavigationFuture future = AppGetNavigation::to2([]() -> QWidget* { return nullptr; }, kBoard);
        QVERIFY(future.failed());
        QCOMPARE(f.board->depth(), 1);
        QCOMPARE(AppGetNavigation::rememberedId(), std::optional<int>(kTimer));
    }

    // Back from a page closes in that page's own navigator, even when
    // another navigator was opened into since.
    void backClosesTheCallersNavigator() {
        Fixture f;
        RoutePage* inBoard = nullptr;
        RoutePage* inTimer = nullptr;
        NavigationFuture boardFuture = AppGetNavigation::to2(builder(&inBoard, "inBoard"), kBoard);
        AppGetNavigation::to2(builder(&inTimer, "inTimer"), kTimer);
        QCOMPARE(AppGetNavigation::rememberedId(), std::optional<int>(kTimer));

        // A button deep inside the board's page.
        auto* button = new QWidget(inBoard);
        QVERIFY(AppGetNavigation::back2(button).closed);
        QCOMPARE(f.board->depth(), 1);
        QCOMPARE(f.timer->depth(), 2);
        QVERIFY(boardFuture.isDone());
        // Going back does not change what is remembered.
        QCOMPARE(AppGetNavigation::rememberedId(), std::optional<int>(kTimer));

        // The first page of a navigator closes nothing, not even elsewhere.
        QVERIFY(!AppGetNavigation::back2(f.board->top()).closed);
        QCOMPARE(f.timer->depth(), 2);

        // A caller outside every navigator: the remembered one.
        QWidget outside;
        QVERIFY(AppGetNavigation::back2(&outside).closed);
        QCOMPARE(f.timer->depth(), 1);
        QVERIFY(!AppGetNavigation::back2(&outside).closed);
    }

    // Replacing in the notes detail keeps one detail page; the replaced
    // page's opener gets its result.
    void replaceInNotesDetail() {
        Fixture f;
        auto* notes = new Navigator(kNotesDetail, page("noNoteChosen"), f.layout);
        RoutePage* first = nullptr;
        RoutePage* second = nullptr;
        NavigationFuture firstFuture = AppGetNavigation::to3(builder(&first, "note1"));
        QCOMPARE(notes->depth(), 1);
        QCOMPARE(notes->top(), first);
        first->setResult(7);
        AppGetNavigation::to3(builder(&second, "note2"));
        QCOMPARE(notes->depth(), 1);
        QCOMPARE(notes->top(), second);
        QVERIFY(firstFuture.isDone());
        QCOMPARE(firstFuture.result(), QVariant(7));
        QCOMPARE(AppGetNavigation::rememberedId(), std::optional<int>(kNotesDetail));
    }

    // A navigator exists only while its view does; pages that go with it
    // still complete their openers' futures.
    void navigatorLivesWithItsView() {
        Fixture f;
        RoutePage* p = nullptr;
        NavigationFuture future = AppGetNavigation::to2(builder(&p, "p"), kTimer);
        p->setResult(3);
        QCoro::Task<QVariant> awaited = awaitResult(future);
        delete f.timer;
        QCOMPARE(AppGetNavigation::navigator(kTimer), nullptr);
        QVERIFY(future.isDone());
        QCOMPARE(QCoro::waitFor(std::move(awaited)), QVariant(3));
        QVERIFY(AppGetNavigation::to2(builder(&p, "again"), kTimer).failed());

        // A page deleted by its own code also completes.
        RoutePage* q = nullptr;
        NavigationFuture other = AppGetNavigation::to2(builder(&q, "q"), kBoard);
        delete q;
        QVERIFY(other.isDone());
        QCOMPARE(f.board->depth(), 1);
    }

    // Alt+Left, Escape and the mouse's back button close the top page of
    // the innermost navigator that has one to close.
    void backKey_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Alt+Left") << "alt";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("mouse back button") << "mouse";
    }
    void backKey() {
        QFETCH(QString, way);
        const auto back = [&way](QWidget* on) {
            if (way == "alt") QTest::keyClick(on, Qt::Key_Left, Qt::AltModifier);
            if (way == "escape") QTest::keyClick(on, Qt::Key_Escape);
            if (way == "mouse") QTest::mouseClick(on, Qt::BackButton, {}, QPoint(2, 2));
        };
        Fixture f;
        f.window.resize(600, 400);
        auto* column = new QVBoxLayout(&f.window);
        column->addWidget(f.root);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        RoutePage* inBoard = nullptr;
        AppGetNavigation::to2(builder(&inBoard, "inBoard"), kBoard);
        auto* field = new QLabel(QStringLiteral("x"), inBoard);
        field->setFocusPolicy(Qt::StrongFocus);
        field->show();
        back(field);
        QCOMPARE(f.board->depth(), 1);
        // Nothing left to close in the board: the key goes on to the root.
        RoutePage* over = nullptr;
        AppGetNavigation::to2(builder(&over, "over"));
        back(f.board->top());
        QCOMPARE(f.board->depth(), 1);
        QCOMPARE(f.root->depth(), 1);
        // With nothing to close anywhere, nothing happens.
        back(f.board->top());
        QCOMPARE(f.root->depth(), 1);
    }

    // With the application's style sheet, a page built inside the navigator
    // is styled once; one built outside and handed over is styled again,
    // every widget of it, as it moves in.
    void firstPageBuiltInPlaceIsStyledOnce() {
        qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        struct StyleChanges : QObject {
            int count = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::StyleChange) ++count;
                return false;
            }
        } changes;
        auto build = [&changes](QWidget* parent) -> QWidget* {
            auto* p = new RoutePage(parent);
            p->setObjectName(QStringLiteral("first"));
            auto* label = new QLabel(QStringLiteral("x"), p);
            label->installEventFilter(&changes);
            return p;
        };
        QWidget window;
        auto* inPlace = new Navigator(std::nullopt, build, &window);
        QCOMPARE(inPlace->depth(), 1);
        QCOMPARE(inPlace->top()->objectName(), QStringLiteral("first"));
        QCOMPARE(inPlace->top()->parentWidget(), inPlace);
        QCOMPARE(changes.count, 0);

        new Navigator(std::nullopt, build(nullptr), &window);
        QVERIFY(changes.count > 0);
        qApp->setStyleSheet(QString());
    }
};

QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
