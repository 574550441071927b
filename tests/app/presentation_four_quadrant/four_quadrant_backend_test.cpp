/*
 * Signs up a fresh user on a Parse server, stores three events remotely, drags one on a shown
 * FourQuadrantPage and polls the server until it holds the new levels and indexes. The fixture's
 * setUp and tearDown run around the test through init() and cleanup(), and allOnServer() and
 * describe() read the fixture's local store.
 */
#include <QTest>
#include <QUuid>

#include "board_fixture.h"
#include "parse/parse_client.h"
#include "presentation/pages/four_quadrant/four_quadrant_page.h"
#include "presentation/pages/four_quadrant/four_quadrant_task_item.h"
#include "presentation/routes/navigator.h"
#include "support/test_backend.h"

using boardtest::BoardFixture;

// The board's main road against the real Parse Server that scripts/test.sh
// starts: a drag by a signed-in user reaches the server.
class FourQuadrantBackendTest : public QObject {
    Q_OBJECT
    BoardFixture f_;
    // A per-run suffix from a fresh UUID, so the user name, password and mail differ on each run
    // against the same server.
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(12);

    // True once no stored event still carries a local id, that is, all of them have a server id;
    // also true when there are no events.
    bool allOnServer() const {
        for (int l = 0; l < 4; ++l)
            for (const Task& t : f_.quadrant(*fromIndex<TaskLevel>(l)))
                if (t.hasLocalId()) return false;
        return true;
    }

private slots:
    void init() { f_.setUp(); }
    void cleanup() { f_.tearDown(); }

    void dragReachesTheBackend() {
        REQUIRE_TEST_BACKEND();
        parse::ParseClientSettings s;
        s.serverUrl = testsupport::parseUrl();
        auto client = parse::ParseClient::create(s);
        const QString name = QStringLiteral("board_%1").arg(run_);
        auto r = QCoro::waitFor(client->signUp(parse::ParseUser(name, "pw-" + name, name + "@example.com")));
        QVERIFY2(r.success(), qPrintable(r.errorMessage()));
        // Set before add() so that its server writes go through this user and client.
        CurrentUser::set(r.result().objectId());
        TaskListManager::instance().setParseClient(client);

        auto profile = StorageController::self().profile();
        // In leftTop order rows(0) is IMP_UGT and rows(3) holds X of level 3.
        profile->quadrantConfig.quadrantDirection = QuadrantDirection::leftTop;
        StorageController::self().setProfile(profile);
        f_.add("A:0:0,B:0:1,X:3:0", false);
        QTRY_VERIFY_WITH_TIMEOUT(allOnServer(), 20000);

        auto* page = new FourQuadrantPage(false);
        Navigator nav(FourQuadrantPage::kNavigatorId, page);
        nav.resize(800, 600);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        FourQuadrantTaskItem* x = page->rows(3)[0];
        // Press on X and hold for the 500 ms long press on the fixture's clock.
        QTest::mousePress(x, Qt::LeftButton, {}, QPoint(100, 25));
        f_.clock->advance(500);
        QVERIFY(page->dragLists()->isDragging());
        const QPoint over = page->rows(0)[1]->mapTo(page->dragLists(), QPoint(100, 25));
        QTest::mouseMove(page->dragLists(), over);
        QTest::mouseRelease(page->dragLists(), Qt::LeftButton, {}, over);
        // X dropped onto B's place leaves no room between A 0 and B 1, so the quadrant is
        // renumbered in steps of 1024.
        QCOMPARE(f_.describe(TaskLevel::IMP_UGT), QStringLiteral("A1024 X2048 B3072"));

        // Fetches the server copy by the local record's object id; nullopt if the fetch fails.
        // Each call sends a new request.
        const auto onServer = [&](const QString& taskName) -> std::optional<Task> {
            Task probe;
            probe.setObjectId(f_.byName(taskName)->objectId());
            auto fetched = QCoro::waitFor(client->fetch(probe));
            if (!fetched.success()) return std::nullopt;
            return fetched.result();
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            onServer("X") && onServer("X")->level() == TaskLevel::IMP_UGT && onServer("X")->sortIndex() == 2048, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(onServer("B") && onServer("B")->sortIndex() == 3072, 20000);
        // A is read once, after X and B have arrived.
        QCOMPARE(onServer("A")->sortIndex(), 1024);
    }
};

QTEST_MAIN(FourQuadrantBackendTest)
#include "four_quadrant_backend_test.moc"
