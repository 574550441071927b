/*
 * Drives the login page end to end against a running test server. Each test gets a fresh settings
 * folder and registry through the fixture and, when a server address is configured, an initialised
 * backend client. It then signs up, signs in and asks for a password reset through the real
 * widgets. Results are read from the user controller's state and signals, the navigator's depth
 * and top page, the toast text and the server's mail log. Addresses are made unique per run and
 * per call, so accounts left on the server by earlier runs never collide.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QUuid>

#include "jsonutil/json_util.h"
#include "login_fixture.h"
#include "presentation/widgets/app_dialog.h"
#include "support/temp_home.h"
#include "support/test_backend.h"

using namespace loginfixture;

namespace {

// Whether the test server's mail log holds a password-reset mail to `to`.
bool resetMailed(const QString& to) {
    // A missing or unreadable log counts as no mail yet, so the caller's QTRY loop keeps polling
    // until the server has written it.
    QFile mail(testsupport::mailLogPath());
    if (!mail.open(QIODevice::ReadOnly)) return false;
    // The log holds one JSON object per line. Lines that do not parse or are not objects are
    // skipped, including the empty piece after a final newline.
    for (const QByteArray& line : mail.readAll().split('\n')) {
        auto v = jsonutil::parse(line);
        if (!v || !v->is_object()) continue;
        const auto& o = v->get_object();
        const auto* kind = o.if_contains("kind");
        const auto* address = o.if_contains("to");
        // Both fields must be strings and the address must match exactly, so the caller passes the
        // trimmed address the server should have received.
        if (kind && kind->is_string() && kind->get_string() == "passwordReset" && address && address->is_string() &&
            jsonutil::toQString(address->get_string()) == to)
            return true;
    }
    return false;
}

}  // namespace

// The login page against the real test server.
class LoginFlowTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    std::unique_ptr<QTemporaryDir> settings_;
    // Ten lowercase hex characters from a fresh UUID, shared by every address and password made in
    // this run.
    const QString run_ = QUuid::createUuid().toString(QUuid::Id128).left(10).toLower();
    int serial_ = 0;

    QString newEmail(const char* what) { return QStringLiteral("%1_%2_%3@example.com").arg(what, run_).arg(++serial_); }

private Q_SLOTS:
    void init() {
        // Replacing the pointer deletes the previous test's folder, so stored settings never leak
        // from one test to the next.
        settings_ = std::make_unique<QTemporaryDir>();
        setUp(settings_->path(), testsupport::parseUrl());
        // An empty address leaves the client unconfigured. Otherwise init is awaited here, so the
        // client is ready before any button is pressed.
        if (!testsupport::parseUrl().isEmpty())
            QCoro::waitFor(ParseManager::init({"morvik", "org.morvik.test", "1.0", "1"}));
    }
    void cleanup() { tearDown(); }

    // Sign up through the form, sign out, a wrong password (the server's
    // message, the page stays as typed), then the right one.
    void signUpWrongPasswordSignIn() {
        REQUIRE_TEST_BACKEND();
        const QString email = newEmail("page");
        const QString password = QStringLiteral("Pw") + run_.left(8);
        UserController& users = UserController::self();
        Window w;

        LoginPage* page = w.openLogin();
        QTest::mouseClick(page->switchModeLink(), Qt::LeftButton);
        // The blanks around the address are stripped by the form: the signed-up user's e-mail
        // later compares equal to the bare address.
        type(page->emailField(), "  " + email + " ");
        type(page->passwordField(), password);
        type(page->confirmPasswordField(), password);
        QTest::mouseClick(page->mainButton(), Qt::LeftButton);
        // Checked right after the click, so the overlay must appear synchronously when the request
        // starts, not after it answers.
        QVERIFY(ToastUtils::loadingOverlay());
        // Depth 1 means the login page was popped and only the window's own first page is left.
        // The 15-second limit covers the network round trip.
        QTRY_COMPARE_WITH_TIMEOUT(w.navigator->depth(), 1, 15000);
        QVERIFY(users.isSignedIn());
        QCOMPARE(users.user()->email(), email);
        QCOMPARE(users.loginType(), LoginType::email);
        QTRY_VERIFY(!ToastUtils::loadingOverlay());
        // The page is gone and took the typed password with it.
        QCOMPARE(LoginController::ensureRegistered().password(), QString());

        // Awaited so that the next page opens with nobody signed in, which is why its fields start
        // empty.
        QCoro::waitFor(users.logout());
        page = w.openLogin();
        for (LoginTextField* f : {page->emailField(), page->passwordField(), page->confirmPasswordField()})
            QCOMPARE(f->text(), QString());
        type(page->emailField(), email);
        type(page->passwordField(), QStringLiteral("Wrong") + run_.left(8));
        // The spy is attached before Return is pressed, so the one error signal from the refused
        // sign-in is caught.
        QSignalSpy errors(&users, &UserController::errorMessage);
        QTest::keyClick(page->passwordField()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 15000);
        // The toast carries exactly the text the controller emitted, here the server's own
        // message.
        QCOMPARE(toast(), errors.first().first().toString());
        QVERIFY(toast().contains(QStringLiteral("Invalid username/password"), Qt::CaseInsensitive));
        QVERIFY(!users.isSignedIn());
        QCOMPARE(w.navigator->top(), page);
        QCOMPARE(page->emailField()->text(), email);
        QTRY_VERIFY(!ToastUtils::loadingOverlay());

        // The leading blank is trimmed before sending, so this sign-in uses the real password and
        // succeeds.
        type(page->passwordField(), " " + password);
        QTest::mouseClick(page->mainButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w.navigator->depth(), 1, 15000);
        QVERIFY(users.isSignedIn());
        QCOMPARE(users.user()->email(), email);
        QCOMPARE(toast(), QStringLiteral("Login Successful"));
    }

    // The reset request goes to the address typed in the dialog, blanks
    // removed, and the server mails it.
    void passwordResetIsMailed() {
        REQUIRE_TEST_BACKEND();
        const QString email = newEmail("reset");
        UserController& users = UserController::self();
        // The account is created directly through the controller; this test exercises only the
        // dialog.
        QCoro::waitFor(users.emailSignup(email, QStringLiteral("Pw") + run_.left(8)));
        QVERIFY(users.isSignedIn());
        QCoro::waitFor(users.logout());

        Window w;
        LoginPage* page = w.openLogin();
        QTest::mouseClick(page->forgotPasswordLink(), Qt::LeftButton);
        auto* dialog = w.window.findChild<AppDialog*>();
        QVERIFY(dialog);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("forgotPasswordEmail"));
        // resetMailed compares addresses exactly, so a match proves the blanks were removed before
        // the request was sent.
        QTest::keyClicks(field, " " + email + "  ");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(
            toast(), QStringLiteral("Reset email sent, please check your email to reset your password"), 15000);
        // The server writes the mail after it answers the request, so the log is polled
        // separately.
        QTRY_VERIFY_WITH_TIMEOUT(resetMailed(email), 10000);
        QCOMPARE(w.navigator->top(), page);
    }
};

// Builds the QApplication the widgets need and runs each private slot, with init and cleanup
// around each one.
QTEST_MAIN(LoginFlowTest)
#include "login_flow_test.moc"
