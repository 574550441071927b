#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QUuid>

#include "data/models/current_user.h"
#include "data/service/data_service.h"
#include "domain/account_deletion.h"
#include "me_fixture.h"
#include "parse/parse_client.h"
#include "presentation/pages/about/about_app_page.h"
#include "presentation/widgets/app_dialog.h"
#include "support/parse_master.h"
#include "support/temp_home.h"
#include "support/test_backend.h"

using namespace mefixture;
namespace json = boost::json;

namespace {

QString where(const json::object& condition) {
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(json::serialize(condition))));
}

// Objects of `className` carrying `marker`, whoever owns them.
int countMarked(const QString& className, const QString& marker) {
    const auto answer = testsupport::masterRequest(
        "GET", "/classes/" + className + "?count=1&limit=0&where=" + where({{"note", jsonutil::toJsonString(marker)}}));
    if (answer.status != 200) return -1;
    return int(answer.body.as_object().at("count").to_number<std::int64_t>());
}

// The HTTP status of a plain GET of `url` (a file), or of "users/me" with a
// session token.
int statusOf(const QUrl& url, const QString& token = {}) {
    static QNetworkAccessManager* net = new QNetworkAccessManager();
    QNetworkRequest req(url);
    req.setRawHeader("X-Parse-Application-Id", "morvik");
    if (!token.isEmpty()) req.setRawHeader("X-Parse-Session-Token", token.toUtf8());
    QNetworkReply* reply = net->get(req);
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

// A record of `className` of the signed-in user, as the managers make them.
bool saveOwned(const QString& className, const QString& marker, std::optional<parse::ParseFile> picture = {}) {
    parse::ParseObject o(className);
    o.set("note", marker);
    if (picture) o.set("picture", *picture);
    o.setAcl(*CurrentUser::acl());
    const auto saved = QCoro::waitFor(ParseManager::client()->save(std::move(o)));
    if (!saved.success()) qWarning() << "save failed" << className << saved.errorMessage();
    return saved.success();
}

}  // namespace

// The deletion of an account against the real test server.
class AccountDeletionTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    testsupport::AppFixture app_;
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(10).toLower();
    int serial_ = 0;

    // A new account, signed in as the login page does it; its start-up
    // synchronisation may still run.
    QString signUp() {
        const QString email = QStringLiteral("del_%1_%2@example.com").arg(run_).arg(++serial_);
        QCoro::waitFor(UserController::self().emailSignup(email, "Secret" + run_));
        return UserController::self().user() ? UserController::self().user()->objectId() : QString();
    }

private Q_SLOTS:
    void init() {
        setUp(app_);
        if (testsupport::parseUrl().isEmpty()) return;
        AppConfig config;
        config.backendUrl = QUrl(testsupport::parseUrl());
        AppConfig::setCurrent(config);
        QCoro::waitFor(ParseManager::init({"morvik", "org.morvik.test", "1.0", "1"}));
    }
    void cleanup() { tearDown(app_); }

    // Every record of the user goes, page after page, with the files of the
    // user's events, then the user and its session; records of others stay.
    void deletesWhatTheDialogPromises() {
        REQUIRE_TEST_BACKEND();
        const QString id = signUp();
        QVERIFY(!id.isEmpty());
        const QString token = ParseManager::client()->sessionToken();
        const QString marker = "gone_" + run_;
        auto client = ParseManager::client();
        const auto file = QCoro::waitFor(client->uploadFile("picture.png", QByteArray(64, 'p'), "image/png"));
        QVERIFY2(file.success(), qPrintable(file.errorMessage()));
        QCOMPARE(statusOf(QUrl(file.result().url)), 200);
        QVERIFY(saveOwned("Task", marker, file.result()));
        for (int i = 0; i < 4; ++i) QVERIFY(saveOwned("Task", marker));
        for (const char* cls : {"Tomato", "Schedule", "DailySummary", "Note"}) {
            QVERIFY(saveOwned(cls, marker));
            QVERIFY(saveOwned(cls, marker));
        }
        // Somebody else's event with the same marker must stay.
        json::object acl{{"someone_else", json::object{{"read", true}, {"write", true}}}};
        const auto other = testsupport::masterRequest("POST", "/classes/Task",
                                                      QByteArray::fromStdString(json::serialize(json::object{
                                                          {"note", jsonutil::toJsonString(marker)}, {"ACL", acl}})));
        QCOMPARE(other.status, 201);
        QCOMPARE(countMarked("Task", marker), 6);

        // Pages of two: every class takes several.
        const auto outcome = QCoro::waitFor(AccountDeletion::deleteAccount(2));
        QCOMPARE(outcome, AccountDeletion::Outcome::Deleted);

        QCOMPARE(countMarked("Task", marker), 1);
        for (const char* cls : {"Tomato", "Schedule", "DailySummary", "Note"}) QCOMPARE(countMarked(cls, marker), 0);
        QCOMPARE(testsupport::masterRequest("GET", "/users/" + id).status, 404);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(QUrl(file.result().url)), 404, 5000);
        QVERIFY(statusOf(QUrl(testsupport::parseUrl() + "/users/me"), token) >= 400);
        // Signed out for good: nothing of the session is kept.
        QVERIFY(!UserController::self().user());
        QCOMPARE(UserController::self().loginType(), LoginType::none);
        QVERIFY(client->sessionToken().isEmpty());
        QVERIFY(!client->currentUser());
        testsupport::masterRequest("DELETE",
                                   "/classes/Task/" + jsonutil::toQString(other.body.at("objectId").as_string()));
    }

    // At a refusal the deletion stops where it is: the user stays signed in
    // with a session that still works, and the page says it failed.
    void refusalInTheMiddleKeepsTheUserSignedIn() {
        REQUIRE_TEST_BACKEND();
        const QString id = signUp();
        QVERIFY(!id.isEmpty());
        const QString token = ParseManager::client()->sessionToken();
        const QString marker = "kept_" + run_;
        QVERIFY(saveOwned("Task", marker));
        QVERIFY(saveOwned("Note", marker));
        // A schedule the user may read but not delete: only the master key
        // can make one.
        json::object acl{{jsonutil::toJsonString(id), json::object{{"read", true}}}};
        const auto locked = testsupport::masterRequest("POST", "/classes/Schedule",
                                                       QByteArray::fromStdString(json::serialize(json::object{
                                                           {"note", jsonutil::toJsonString(marker)}, {"ACL", acl}})));
        QCOMPARE(locked.status, 201);

        Window w(new AboutAppPage);
        auto* page = qobject_cast<AboutAppPage*>(w.navigator->top());
        QSignalSpy finished(page, &AboutAppPage::deletionFinished);
        page->setConfirmText(AboutAppPage::kConfirmText);
        page->showDeletionDialog();
        QTest::mouseClick(w.window.findChild<AppDialog*>()->cancelButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(toast(), AboutAppPage::kFailed);

        QVERIFY(UserController::self().user());
        QCOMPARE(UserController::self().user()->objectId(), id);
        QCOMPARE(ParseManager::client()->sessionToken(), token);
        const auto me = QCoro::waitFor(ParseManager::client()->fetchCurrentUser());
        QVERIFY2(me.success(), qPrintable(me.errorMessage()));
        QCOMPARE(testsupport::masterRequest("GET", "/users/" + id).status, 200);
        // The events went before the refusal; the notes come after it.
        QCOMPARE(countMarked("Task", marker), 0);
        QCOMPARE(countMarked("Schedule", marker), 1);
        QCOMPARE(countMarked("Note", marker), 1);
        testsupport::masterRequest("DELETE",
                                   "/classes/Schedule/" + jsonutil::toQString(locked.body.at("objectId").as_string()));
    }
};

QTEST_MAIN(AccountDeletionTest)
#include "account_deletion_test.moc"
