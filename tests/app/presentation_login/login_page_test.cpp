/*
 * Tests the login page and its shared controller with no backend configured. A table-driven test
 * runs the validation rules on the controller alone. The rest drive real widgets in a Window: when
 * messages show, mode switching and the password eye, keyboard order, what is cleared on leaving,
 * the unconfigured client's refusal, and the forgot-password dialog. A fake service registry,
 * installed through HostServices, decides which native sign-in services the page sees and records
 * what the page asks of them. The test uninstalls it before it goes out of scope, and tearDown
 * installs nullptr again.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "login_fixture.h"
#include "presentation/pages/login/login_validator.h"
#include "presentation/widgets/app_dialog.h"
#include "support/capture_stderr.h"
#include "support/temp_home.h"

using namespace loginfixture;

namespace {

// A host with a WeChat client that takes authorisation requests and a
// Sign in with Apple service that answers (with a cancelled sign-in), each
// only when asked for; without them the Apple service has a place in the
// table but no handler, as on this platform.
class SignInRegistry : public hostabi::ServiceRegistry {
public:
    // Accepts every method with success(true) and records its name. For sendAuth it also keeps the
    // scope argument, so tests can check the request without a real client.
    class WeChat : public hostabi::NativeService {
    public:
        QString key() const override { return QString::fromLatin1(hostabi::keys::kWeChat); }
        hostabi::ServiceResult call(const QString& method, const QVariantMap& args) override {
            calls.append(method);
            if (method == QLatin1String("sendAuth")) scope = args.value(QStringLiteral("scope")).toString();
            return hostabi::ServiceResult::success(true);
        }
        QStringList calls;
        QString scope;
    };
    // While handled is false, every call gets noHandler and nothing is recorded. Once handled,
    // calls are recorded, isAvailable reports true and every other method fails with a
    // cancellation message, which exercises the page's failure path.
    class Apple : public hostabi::NativeService {
    public:
        bool handled = false;
        QStringList calls;
        QString key() const override { return QString::fromLatin1(hostabi::keys::kSignInWithApple); }
        hostabi::ServiceResult call(const QString& method, const QVariantMap&) override {
            if (!handled) return hostabi::ServiceResult::noHandler(key());
            calls.append(method);
            if (method == QLatin1String("isAvailable")) return hostabi::ServiceResult::success(true);
            return hostabi::ServiceResult::failure(QStringLiteral("the user cancelled"));
        }
    };
    // The defaults give a WeChat client and an Apple entry with no handler, which
    // wechatButtonWhenSignedIn relies on.
    explicit SignInRegistry(bool withWeChat = true, bool withApple = false) : withWeChat_(withWeChat) {
        apple.handled = withApple;
    }
    // WeChat is found only when enabled. Apple is always found, even unhandled, so a missing
    // handler shows up only when it is called. The const_cast is needed because find is const but
    // hands out a mutable member.
    hostabi::NativeService* find(const QString& key) const override {
        if (withWeChat_ && key == wechat.key()) return const_cast<WeChat*>(&wechat);
        if (key == apple.key()) return const_cast<Apple*>(&apple);
        return nullptr;
    }
    // Lists both keys whatever the flags, matching the table entry Apple keeps without a handler.
    QStringList keys() const override { return {wechat.key(), apple.key()}; }
    WeChat wechat;
    Apple apple;

private:
    bool withWeChat_;
};

}  // namespace

// The login form without a backend: validation, modes, keyboard, the other
// sign-in services and what is left when the page goes.
class LoginPageTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    std::unique_ptr<QTemporaryDir> settings_;

private Q_SLOTS:
    void init() {
        settings_ = std::make_unique<QTemporaryDir>();
        // An empty backend address keeps the client unconfigured, so any request these tests send
        // is refused locally.
        setUp(settings_->path(), QString());
    }
    void cleanup() { tearDown(); }

    // The rules see trimmed texts; the repeated password counts only when
    // signing up.
    void validation_data() {
        // Expected values are translation keys, not displayed text, in the order e-mail, password,
        // confirm; an empty entry means that field passes.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("signup");
        QTest::addColumn<QStringList>("messages");  // e-mail, password, confirm

        // A failed repeated password reports the password key too, as the sign-up rows below show.
        const QString email = QStringLiteral("input_valid_email");
        const QString pass = QStringLiteral("input_valid_password");
        const QString ok = QStringLiteral("ann@example.com");
        auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
        row("all empty") << ""
                         << ""
                         << "" << false << QStringList{email, pass, ""};
        // Blanks alone count as empty because the rules trim first.
        row("blanks only") << "   "
                           << "  "
                           << "" << false << QStringList{email, pass, ""};
        row("valid, blanks around") << "  ann@example.com "
                                    << " abc123  "
                                    << "" << false << QStringList{"", "", ""};
        row("sub-domains and plus") << "ann.lee+tag@mail.example.co.uk"
                                    << "Abc123"
                                    << "" << false << QStringList{"", "", ""};
        row("no at sign") << "annexample.com"
                          << "abc123"
                          << "" << false << QStringList{email, "", ""};
        row("no domain") << "ann@"
                         << "abc123"
                         << "" << false << QStringList{email, "", ""};
        row("no local part") << "@example.com"
                             << "abc123"
                             << "" << false << QStringList{email, "", ""};
        row("no top-level name") << "ann@example"
                                 << "abc123"
                                 << "" << false << QStringList{email, "", ""};
        row("two at signs") << "ann@@example.com"
                            << "abc123"
                            << "" << false << QStringList{email, "", ""};
        row("blank inside") << "ann lee@example.com"
                            << "abc123"
                            << "" << false << QStringList{email, "", ""};
        row("double dot") << "ann..lee@example.com"
                          << "abc123"
                          << "" << false << QStringList{email, "", ""};
        row("label starts with hyphen") << "ann@-example.com"
                                        << "abc123"
                                        << "" << false << QStringList{email, "", ""};
        // Six zeros fail, while "000000a" and "123456" pass, so an all-zero password is refused on
        // its own rather than digits-only passwords.
        row("six zeros") << ok << "000000"
                         << "" << false << QStringList{"", pass, ""};
        row("zeros and a letter") << ok << "000000a"
                                  << "" << false << QStringList{"", "", ""};
        row("six digits") << ok << "123456"
                          << "" << false << QStringList{"", "", ""};
        // Exactly 20 characters pass; with the "five" and "twenty-one" rows this fixes the
        // accepted length at 6 to 20.
        row("twenty") << ok << "abcdefghij0123456789"
                      << "" << false << QStringList{"", "", ""};
        row("five") << ok << "abc12"
                    << "" << false << QStringList{"", pass, ""};
        row("twenty-one") << ok << "abcdefghij0123456789x"
                          << "" << false << QStringList{"", pass, ""};
        // Only ASCII letters and digits are allowed: punctuation, an inner blank and a non-ASCII
        // letter each fail.
        row("punctuation") << ok << "abc12!"
                           << "" << false << QStringList{"", pass, ""};
        row("blank inside password") << ok << "abc 123"
                                     << "" << false << QStringList{"", pass, ""};
        row("non-ASCII letters") << ok << "pässwort1"
                                 << "" << false << QStringList{"", pass, ""};
        // In log-in mode a different repeated password gives no message.
        row("log-in ignores confirm") << ok << "abc123"
                                      << "other1" << false << QStringList{"", "", ""};
        // The repeated password is trimmed before it is compared.
        row("sign-up, confirm matches") << ok << "abc123"
                                        << " abc123 " << true << QStringList{"", "", ""};
        row("sign-up, confirm differs") << ok << "abc123"
                                        << "abc124" << true << QStringList{"", "", pass};
        row("sign-up, confirm empty") << ok << "abc123"
                                      << "" << true << QStringList{"", "", pass};
        // The repeat is flagged even though it equals the password, so a matching repeat still
        // fails while the password itself fails.
        row("sign-up, both zeros") << ok << "000000"
                                   << "000000" << true << QStringList{"", pass, pass};
    }
    void validation() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(bool, signup);
        QFETCH(QStringList, messages);
        // Works on the shared controller alone, with no page; validate returns the errors without
        // showing anything.
        LoginController& c = LoginController::ensureRegistered();
        c.setEmail(email);
        c.setPassword(password);
        c.setConfirmPassword(confirm);
        c.setSignup(signup);
        const LoginController::FormErrors errors = c.validate();
        QCOMPARE(QStringList({errors.email, errors.password, errors.confirmPassword}), messages);
        QCOMPARE(LoginValidator::isEmail(email), messages[0].isEmpty());
    }

    // Messages appear under their fields only when the main button is
    // pressed, in the current language; nothing is sent while one shows.
    void messagesOnPress() {
        Window w;
        LoginPage* page = w.openLogin();
        QVERIFY(page);
        // A count of zero later proves that the invalid form started no request.
        QSignalSpy busy(page->controller(), &LoginController::busyChanged);
        type(page->emailField(), "ann@");
        type(page->passwordField(), "abc12");
        // Typing alone never validates, so the message stays hidden until the first press.
        QVERIFY(!page->emailField()->messageLabel()->isVisible());
        QTest::mouseClick(page->mainButton(), Qt::LeftButton);
        QVERIFY(page->emailField()->messageLabel()->isVisible());
        QCOMPARE(page->emailField()->messageLabel()->text(), QStringLiteral("Please enter a valid email address"));
        QCOMPARE(page->passwordField()->messageLabel()->text(),
                 QStringLiteral("Please enter 6～20 letters and numbers"));
        QCOMPARE(busy.count(), 0);
        // The press took the focus from the fields.
        QCOMPARE(QApplication::focusWidget(), page);
        // Typing does not validate again; the next press does.
        type(page->emailField(), "ann@example.com");
        // After the e-mail is corrected the old message stays visible until the next press
        // validates again.
        QVERIFY(page->emailField()->messageLabel()->isVisible());
        // The language is switched before the second press: the valid e-mail's message is hidden,
        // and the password's is rebuilt in the new language.
        TranslationService::setLanguage(QStringLiteral("zh"));
        QTest::mouseClick(page->mainButton(), Qt::LeftButton);
        QVERIFY(!page->emailField()->messageLabel()->isVisible());
        QCOMPARE(page->passwordField()->messageLabel()->text(), QStringLiteral("请输入6～20位的字母和数字组合"));
    }

    // Sign-up mode shows the repeated password and hides "forgot password";
    // texts stay when switching; one eye reveals both fields.
    void modesAndEye() {
        Window w;
        LoginPage* page = w.openLogin();
        // A new page starts in log-in mode.
        QVERIFY(!page->confirmPasswordField()->isVisible());
        QVERIFY(page->forgotPasswordLink()->isVisible());
        QCOMPARE(page->mainButton()->text(), QStringLiteral("Login"));
        QCOMPARE(page->switchModeLink()->text(), QStringLiteral("Go to Sign Up"));
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Login/Sign Up"));
        type(page->emailField(), "ann@example.com");
        type(page->passwordField(), "abc123");

        QTest::mouseClick(page->switchModeLink(), Qt::LeftButton);
        QVERIFY(page->confirmPasswordField()->isVisible());
        QVERIFY(!page->forgotPasswordLink()->isVisible());
        QCOMPARE(page->mainButton()->text(), QStringLiteral("Sign Up"));
        QCOMPARE(page->switchModeLink()->text(), QStringLiteral("Go to Login"));
        // Switching modes keeps what was typed.
        QCOMPARE(page->emailField()->text(), QStringLiteral("ann@example.com"));
        QCOMPARE(page->passwordField()->text(), QStringLiteral("abc123"));

        type(page->confirmPasswordField(), "abc124");
        QTest::mouseClick(page->mainButton(), Qt::LeftButton);
        // messageKey holds the translation key; the password field has none because "abc123"
        // passes.
        QCOMPARE(page->confirmPasswordField()->messageKey(), QStringLiteral("input_valid_password"));
        QCOMPARE(page->passwordField()->messageKey(), QString());

        for (LoginTextField* f : {page->passwordField(), page->confirmPasswordField()})
            QCOMPARE(f->lineEdit()->echoMode(), QLineEdit::Password);
        // Either eye toggles both fields: the confirm eye reveals both, then the password eye
        // hides both.
        QTest::mouseClick(page->confirmPasswordField()->eyeButton(), Qt::LeftButton);
        for (LoginTextField* f : {page->passwordField(), page->confirmPasswordField()})
            QCOMPARE(f->lineEdit()->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(page->passwordField()->eyeButton(), Qt::LeftButton);
        for (LoginTextField* f : {page->passwordField(), page->confirmPasswordField()})
            QCOMPARE(f->lineEdit()->echoMode(), QLineEdit::Password);

        // Back to log-in: the confirm field and its message go.
        QTest::mouseClick(page->switchModeLink(), Qt::LeftButton);
        QVERIFY(!page->confirmPasswordField()->isVisible());
        // Leaving sign-up also drops the repeat's error, not just the field.
        QCOMPARE(page->controller()->errors().confirmPassword, QString());
    }

    // Tab walks the form in reading order, Enter moves on from the e-mail
    // and submits from the last password field, Esc goes back.
    void keyboard() {
        Window w;
        LoginPage* page = w.openLogin();
        // Sign-up mode puts the repeated password in the tab chain and hides the forgot-password
        // link, so the link is absent from the expected order.
        QTest::mouseClick(page->switchModeLink(), Qt::LeftButton);
        page->emailField()->lineEdit()->setFocus();
        const QList<QWidget*> expected{page->passwordField()->lineEdit(),
                                       page->passwordField()->eyeButton(),
                                       page->confirmPasswordField()->lineEdit(),
                                       page->confirmPasswordField()->eyeButton(),
                                       page->mainButton(),
                                       page->switchModeLink()};
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }

        page->emailField()->lineEdit()->setFocus();
        QTest::keyClicks(page->emailField()->lineEdit(), "ann");
        // Return moves on even though "ann" is invalid; nothing is validated until the last field.
        QTest::keyClick(page->emailField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), page->passwordField()->lineEdit());
        QTest::keyClick(page->passwordField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), page->confirmPasswordField()->lineEdit());
        QCOMPARE(page->controller()->errors().email, QString());
        // Return in the last password field submits, and only then is the e-mail flagged.
        QTest::keyClick(page->confirmPasswordField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(page->controller()->errors().email, QStringLiteral("input_valid_email"));
        // Space or Enter on a focused button presses it.
        page->switchModeLink()->setFocus();
        // Return on the focused switch link presses it, toggling back to log-in mode.
        QTest::keyClick(page->switchModeLink(), Qt::Key_Return);
        QVERIFY(!page->controller()->isSignup());

        // The QPointer turns null when the page is deleted; deletion is deferred, hence the QTRY.
        QPointer<LoginPage> guard(page);
        page->emailField()->lineEdit()->setFocus();
        // Esc pops the page even from a field, leaving only the first page.
        QTest::keyClick(page->emailField()->lineEdit(), Qt::Key_Escape);
        QCOMPARE(w.navigator->depth(), 1);
        QTRY_VERIFY(guard.isNull());
    }

    // Leaving the page empties the form: the next page shows no password,
    // in log-in mode with hidden text. A page covered by another keeps it.
    void leavingClearsTheForm() {
        Window w;
        LoginPage* page = w.openLogin();
        QTest::mouseClick(page->switchModeLink(), Qt::LeftButton);
        type(page->emailField(), "ann@example.com");
        type(page->passwordField(), "secret1");
        type(page->confirmPasswordField(), "secret2");
        // The eye is opened here so the reopened page can be shown to start with hidden text
        // again.
        QTest::mouseClick(page->passwordField()->eyeButton(), Qt::LeftButton);
        QTest::mouseClick(page->mainButton(), Qt::LeftButton);
        QCOMPARE(page->controller()->errors().confirmPassword, QStringLiteral("input_valid_password"));

        // Another page pushed on the same navigator covers the login page without leaving it, so
        // popping it returns the same page with its texts intact.
        AppGetNavigation::to2([] { return new QLabel("above"); }, LoginPage::kNavigatorId);
        AppGetNavigation::back2();
        QCOMPARE(w.navigator->top(), page);
        QCOMPARE(page->passwordField()->text(), QStringLiteral("secret1"));

        // The back button leaves the page, and the shared controller is emptied at once.
        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        QCOMPARE(w.navigator->depth(), 1);
        LoginController& c = LoginController::ensureRegistered();
        QCOMPARE(c.password(), QString());
        QCOMPARE(c.confirmPassword(), QString());
        QCOMPARE(c.email(), QString());
        LoginPage* again = w.openLogin();
        // Each opening builds a new page widget but reuses the one controller instance.
        QVERIFY(again && again != page);
        QCOMPARE(again->controller(), &c);
        for (LoginTextField* f : {again->emailField(), again->passwordField(), again->confirmPasswordField()})
            QCOMPARE(f->text(), QString());
        QVERIFY(!again->confirmPasswordField()->isVisible());
        QCOMPARE(again->passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
        // The errors are reset too: they compare equal to a default-constructed FormErrors.
        QCOMPARE(c.errors(), LoginController::FormErrors());

        // With a user signed in, a new page starts with that user's e-mail.
        UserController::self().setUser(User("bob@example.com", QString(), "bob@example.com"));
        // The user was set while the previous page was open; the prefill happens when the next
        // page opens.
        QTest::mouseClick(again->backButton(), Qt::LeftButton);
        LoginPage* third = w.openLogin();
        QCOMPARE(third->emailField()->text(), QStringLiteral("bob@example.com"));
        QCOMPARE(third->passwordField()->text(), QString());
    }

    // Without a backend a valid form is sent, the loading overlay shows
    // while it runs, and the client's refusal shows as a toast.
    void sendingWithoutBackendShowsTheError() {
        Window w;
        LoginPage* page = w.openLogin();
        QSignalSpy busy(page->controller(), &LoginController::busyChanged);
        QSignalSpy errors(&UserController::self(), &UserController::errorMessage);
        type(page->emailField(), "ann@example.com");
        type(page->passwordField(), "abc123");
        QTest::keyClick(page->passwordField()->lineEdit(), Qt::Key_Return);
        // busyChanged fires twice, true when sending starts and false when the refusal arrives;
        // QTRY waits for the second.
        QTRY_COMPARE(busy.count(), 2);
        QCOMPARE(busy[0].first().toBool(), true);
        QCOMPARE(errors.count(), 1);
        QVERIFY(!toast().isEmpty());
        QCOMPARE(toast(), errors.first().first().toString());
        // Once busy is false the overlay is gone. The page stays and the password is kept after a
        // failed send, unlike when the page is left.
        QVERIFY(!ToastUtils::loadingOverlay());
        QCOMPARE(w.navigator->top(), page);
        QCOMPARE(page->passwordField()->text(), QStringLiteral("abc123"));
    }

    // The forgot-password dialog edits the form's e-mail, cannot be closed
    // by a tap outside, and reports a failed request.
    void forgotPasswordDialog() {
        Window w;
        LoginPage* page = w.openLogin();
        type(page->emailField(), "ann@example.com");
        QTest::mouseClick(page->forgotPasswordLink(), Qt::LeftButton);
        // The dialog is a child of the window, found by type.
        auto* dialog = w.window.findChild<AppDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Send"));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("forgotPasswordEmail"));
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("ann@example.com"));
        // The dialog's field starts with the form's e-mail and has focus. It is bound to the form,
        // so the typed "x" shows on the page at once.
        QVERIFY(field->hasFocus());
        QTest::keyClicks(field, "x");
        QCOMPARE(page->emailField()->text(), QStringLiteral("ann@example.comx"));
        // A tap outside the dialog cannot close it; only its buttons do.
        QVERIFY(!dialog->barrierDismissible());

        QPointer<AppDialog> guard(dialog);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        // Cancel deletes the dialog later and sends nothing, so no toast appears.
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(toast(), QString());

        QTest::mouseClick(page->forgotPasswordLink(), Qt::LeftButton);
        dialog = w.window.findChild<AppDialog*>();
        QVERIFY(dialog);
        field = dialog->findChild<QLineEdit*>(QStringLiteral("forgotPasswordEmail"));
        // Return in the dialog's field sends the request; with no backend it fails and the failure
        // shows as a toast.
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(toast(), QStringLiteral("Reset email failed to send, please try again later"));
    }

    // The Apple button is there only where the host handles Sign in with
    // Apple, the WeChat one only where its client is installed; with
    // neither, the "or" line goes too. A tap on the Apple button whose
    // sign-in fails changes nothing.
    void otherSignIns_data() {
        QTest::addColumn<bool>("wechatInstalled");
        QTest::addColumn<bool>("appleHandled");
        // The rows cover all four combinations of the two services.
        QTest::newRow("this platform: no services") << false << false;
        QTest::newRow("WeChat client installed") << true << false;
        QTest::newRow("Sign in with Apple handled") << false << true;
        QTest::newRow("both") << true << true;
    }
    void otherSignIns() {
        QFETCH(bool, wechatInstalled);
        QFETCH(bool, appleHandled);
        // The registry lives on the stack, so it is uninstalled at the end of this test before it
        // is destroyed.
        SignInRegistry registry(wechatInstalled, appleHandled);
        HostServices::install(nullptr, &registry);
        Window w;
        LoginPage* page = w.openLogin();
        // The Apple button always exists and is only hidden, while the WeChat button is not
        // created at all without a client.
        QCOMPARE(page->appleButton()->isVisible(), appleHandled);
        QCOMPARE(page->wechatButton() != nullptr, wechatInstalled);
        auto* orLine = page->findChild<QLabel*>(QStringLiteral("loginOrLoginWith"));
        QVERIFY(orLine);
        // The "or" line shows exactly when at least one other sign-in is offered.
        QCOMPARE(orLine->isVisible(), appleHandled || wechatInstalled);

        if (appleHandled) {
            QCOMPARE(page->appleButton()->size(), QSize(60, 44));
            QSignalSpy stream(&UserController::self(), &UserController::userStream);
            // captureStderr collects what is written to standard error during the click, where the
            // failed sign-in is expected to be logged.
            const QByteArray log = captureStderr([&] {
                QTest::mouseClick(page->appleButton(), Qt::LeftButton);
                QApplication::processEvents();
            });
            QVERIFY2(log.contains("Sign in with Apple"), log.constData());
            // The page did ask for the credential; the fake's failure must leave no signed-in
            // user, no userStream signal, no busy state, no overlay and the same page.
            QVERIFY(registry.apple.calls.contains("getAppleIDCredential"));
            QVERIFY(!UserController::self().isSignedIn());
            QCOMPARE(stream.count(), 0);
            QVERIFY(!page->controller()->busy());
            QVERIFY(!ToastUtils::loadingOverlay());
            QCOMPARE(w.navigator->top(), page);
        }

        if (wechatInstalled) {
            QTest::mouseClick(page->wechatButton(), Qt::LeftButton);
            // The authorisation request is sent with the scope the page chooses.
            QVERIFY(registry.wechat.calls.contains("sendAuth"));
            QCOMPARE(registry.wechat.scope, QStringLiteral("snsapi_userinfo"));
        }
        // Uninstalled before the registry goes out of scope.
        HostServices::install(nullptr, nullptr);
    }

    // With a WeChat client and somebody signed in, the button shows the
    // user's picture (here one that cannot be loaded: the error mark) and a
    // tap sends nothing.
    void wechatButtonWhenSignedIn() {
        // The default registry has a WeChat client and an unhandled Apple entry.
        SignInRegistry registry;
        HostServices::install(nullptr, &registry);
        User user("bob@example.com", QString(), "bob@example.com");
        // The picture points at a local file that is not an image, so loading it fails.
        user.set("displayPicture", QStringLiteral("file:///etc/passwd"));
        UserController::self().setUser(user);
        Window w;
        LoginPage* page = w.openLogin();
        QVERIFY(page->wechatButton());
        auto* avatar = page->wechatButton()->findChild<QWidget*>(QStringLiteral("loginWeChatPicture"));
        QVERIFY(avatar);
        // When the picture fails, its widget stays hidden and the button shows an icon instead.
        QVERIFY(!avatar->isVisible());
        QVERIFY(!page->wechatButton()->icon().isNull());
        QTest::mouseClick(page->wechatButton(), Qt::LeftButton);
        // When signed in, a tap sends no authorisation request.
        QVERIFY(!registry.wechat.calls.contains("sendAuth"));
    }
};

// Builds the QApplication the widgets need and runs each private slot, data-driven ones once per
// row.
QTEST_MAIN(LoginPageTest)
#include "login_page_test.moc"
