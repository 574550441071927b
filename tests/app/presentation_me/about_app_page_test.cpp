#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "me_fixture.h"
#include "parse/parse_client.h"
#include "presentation/pages/about/about_app_page.h"
#include "presentation/widgets/app_dialog.h"
#include "presentation/widgets/common_web_page.h"
#include "presentation/widgets/qr_code_view.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "support/fake_http_server.h"
#include "support/temp_home.h"

using namespace mefixture;

// The about page without a backend: its rows, the download code and the
// deletion dialog with the checks before anything is sent.
class AboutAppPageTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    testsupport::AppFixture app_;

    static AppDialog* dialogIn(QWidget& window) { return window.findChild<AppDialog*>(); }

private Q_SLOTS:
    void init() { setUp(app_); }
    void cleanup() { tearDown(app_); }

    // The dialog's texts as the users of the product read them, in either
    // language.
    void deletionDialogTexts() {
        Window w(new AboutAppPage);
        auto* page = qobject_cast<AboutAppPage*>(w.navigator->top());
        page->onTap(AboutAppPage::kLogoff);
        AppDialog* dialog = dialogIn(w.window);
        QVERIFY(dialog);
        QVERIFY(dialog->barrierDismissible());
        QStringList texts;
        for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
        QVERIFY2(texts.contains(QStringLiteral("注销账号")), qPrintable(texts.join('|')));
        QVERIFY(texts.contains(QStringLiteral(
            "注销账号后，您在《墨岚清单》的所有资料与记录将会从服务器上永久删除，无法恢复！\n如果您仍需注销，请在"
            "输入框内输入“注销账号”。")));
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("注销"));
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("暂不注销"));
        QVERIFY(page->confirmField());
    }

    // Nothing reaches the backend unless the field reads exactly the
    // confirmation and somebody is signed in; "暂不注销" never deletes.
    // clang-format off
    void checksBeforeDeleting_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("deleteButton");
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty") << "" << true << true << "输入有误！";
        QTest::newRow("blank before") << " 注销账号" << true << true << "输入有误！";
        QTest::newRow("blank after") << "注销账号 " << true << true << "输入有误！";
        QTest::newRow("part of it") << "注销" << true << true << "输入有误！";
        QTest::newRow("signed out") << "注销账号" << false << true << "您还没有登录账号！";
        QTest::newRow("kept") << "注销账号" << true << false << "";
    }
    // clang-format on
    void checksBeforeDeleting() {
        QFETCH(QString, typed);
        QFETCH(bool, signedIn);
        QFETCH(bool, deleteButton);
        QFETCH(QString, toast);
        // Any request at all would show here.
        testsupport::FakeHttpServer server(testsupport::HttpAnswer::json(200, "{}"));
        parse::ParseClientSettings settings;
        settings.serverUrl = server.url();
        ParseManager::setClient(parse::ParseClient::create(settings));
        if (signedIn) signIn(user({{"email", "ann@example.com"}, {"sessionToken", "r:s"}}), LoginType::email);
        Window w(new AboutAppPage);
        auto* page = qobject_cast<AboutAppPage*>(w.navigator->top());
        QSignalSpy finished(page, &AboutAppPage::deletionFinished);
        page->showDeletionDialog();
        QLineEdit* field = page->confirmField();
        QVERIFY(field);
        // What typing (or an input method) puts there; key clicks cannot
        // carry these characters.
        field->setFocus();
        field->insert(typed);
        AppDialog* dialog = dialogIn(w.window);
        QTest::mouseClick(deleteButton ? dialog->cancelButton() : dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!dialogIn(w.window));
        if (deleteButton) QTRY_COMPARE(finished.count(), 1);
        QTest::qWait(30);
        QCOMPARE(mefixture::toast(), toast);
        QCOMPARE(server.connections(), 0);
        QCOMPARE(UserController::self().user().has_value(), signedIn);
    }

    // The field keeps its text for the next time the dialog opens.
    void typedTextStaysForTheNextDialog() {
        Window w(new AboutAppPage);
        auto* page = qobject_cast<AboutAppPage*>(w.navigator->top());
        page->onTap(AboutAppPage::kLogoff);
        page->confirmField()->insert(QStringLiteral("注销"));
        QTest::mouseClick(dialogIn(w.window)->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!dialogIn(w.window));
        page->onTap(AboutAppPage::kLogoff);
        QTRY_VERIFY(page->confirmField());
        QCOMPARE(page->confirmField()->text(), QStringLiteral("注销"));
    }

    // The logo, not a whole splash screen.
    void showsTheLogo() {
        Window w(new AboutAppPage);
        auto* logo = w.navigator->top()->findChild<QLabel*>(QStringLiteral("aboutLogo"));
        QVERIFY(logo && !logo->pixmap().isNull());
        QCOMPARE(logo->pixmap().deviceIndependentSize().toSize(),
                 QSize(AboutAppPage::kLogoSide, AboutAppPage::kLogoSide));
    }

    // clang-format off
    void rowsOpenOurDocuments_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("document");
        QTest::newRow("release note") << int(AboutAppPage::kReleaseNote) << "Release Note" << "release_note";
        QTest::newRow("privacy") << int(AboutAppPage::kPrivacyPolicy) << "Privacy Policy" << "privacy_policy";
        QTest::newRow("agreement") << int(AboutAppPage::kUserProtocol) << "User Protocol" << "user_agreement";
    }
    // clang-format on
    void rowsOpenOurDocuments() {
        QFETCH(int, id);
        QFETCH(QString, title);
        QFETCH(QString, document);
        Window w(new AboutAppPage);
        auto* page = qobject_cast<AboutAppPage*>(w.navigator->top());
        // No row for the system settings, which this platform cannot open.
        QCOMPARE(page->items().size(), 4);
        QVERIFY(!page->item(AboutAppPage::kSystemSetting));
        QTest::mouseClick(page->item(id), Qt::LeftButton);
        auto* web = qobject_cast<CommonWebPage*>(w.navigator->top());
        QVERIFY(web);
        QCOMPARE(web->title(), title);
        QCOMPARE(web->document(), document);
        QVERIFY(!web->documentText().isEmpty());
        // With a web site, the maker's page at the path of the row.
        AppConfig config;
        config.webSiteUrl = QUrl(QStringLiteral("https://morvik.example.org"));
        AppConfig::setCurrent(config);
        page->onTap(id);
        auto* site = qobject_cast<CommonWebPage*>(w.navigator->top());
        QVERIFY(site && site != web);
        QVERIFY(site->url().toString().startsWith(QStringLiteral("https://morvik.example.org/")));
        QVERIFY(site->url().path().endsWith(QStringLiteral(".html")));
    }

    // The download code encodes the configured link; without one there is
    // none.
    void downloadCodeFollowsTheLink() {
        {
            AboutAppPage page;
            QVERIFY(!page.downloadCode());
        }
        AppConfig config;
        config.downloadUrl = QUrl(QStringLiteral("https://example.org/download"));
        AppConfig::setCurrent(config);
        AboutAppPage page;
        auto* code = qobject_cast<QrCodeView*>(page.downloadCode());
        QVERIFY(code);
        QCOMPARE(code->text(), QStringLiteral("https://example.org/download"));
        const auto& m = code->modules();
        // A square code of a valid version with its three finder patterns.
        QVERIFY(m.size() >= 21 && (m.size() - 21) % 4 == 0);
        const int n = int(m.size());
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{n - 7, 0}, std::pair{0, n - 7}}) {
            QVERIFY(m[size_t(y)][size_t(x)] && m[size_t(y) + 6][size_t(x) + 6]);
            QVERIFY(!m[size_t(y) + 1][size_t(x) + 1] && m[size_t(y) + 3][size_t(x) + 3]);
        }
    }
};

QTEST_MAIN(AboutAppPageTest)
#include "about_app_page_test.moc"
