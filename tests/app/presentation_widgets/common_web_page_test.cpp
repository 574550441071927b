#include <QDesktopServices>
#include <QTest>

#include <QTextBrowser>

#include "core/config/app_config.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/common_web_page.h"

// Takes the place of the browser for every scheme the test could open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class CommonWebPageTest : public QObject {
    Q_OBJECT
    UrlRecorder recorder;

private slots:
    void initTestCase() {
        for (const char* scheme : {"https", "http", "file", "ftp", "javascript", "mailto"})
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    }
    void cleanupTestCase() {
        for (const char* scheme : {"https", "http", "file", "ftp", "javascript", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    void init() { recorder.opened.clear(); }

    // clang-format off
    void onlyHttpsOpens_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.com/agreement.html" << true;
        QTest::newRow("http") << "http://example.com/agreement.html" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("credentials") << "https://user:pw@example.com/" << false;
        QTest::newRow("empty") << "" << false;
    }
    // clang-format on
    void onlyHttpsOpens() {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        QCOMPARE(CommonWebPage::openUrl(QUrl(url)), opens);
        QCOMPARE(recorder.opened, opens ? QList<QUrl>{QUrl(url)} : QList<QUrl>{});
    }

    void pageOpensItsAddressWhenShown() {
        CommonWebPage page("Privacy", QUrl("https://example.com/privacy.html"));
        QVERIFY(recorder.opened.isEmpty());
        page.resize(1024, 750);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl("https://example.com/privacy.html")});
        QVERIFY(page.opened());
        page.hide();
        page.show();
        QCOMPARE(recorder.opened.size(), 1);
        QVERIFY(page.openInBrowser());
        QCOMPARE(recorder.opened.size(), 2);
    }

    // Without a web site our own texts show in-app, in the chosen language,
    // and nothing goes to the browser; they say what this program does.
    // clang-format off
    void bundledDocumentsShowWithoutAWebSite_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("phrases");
        QTest::newRow("agreement en") << "user_agreement" << "en" << QStringList{"End-User Agreement", "encrypted file"};
        QTest::newRow("agreement zh") << "user_agreement" << "zh" << QStringList{"用户协议", "加密文件"};
        QTest::newRow("privacy en") << "privacy_policy" << "en"
                                    << QStringList{"Privacy Policy", "encrypted database file", "no telemetry",
                                                   "configure a backend server and sign in"};
        QTest::newRow("privacy zh") << "privacy_policy" << "zh" << QStringList{"隐私政策", "加密数据库文件", "遥测"};
        QTest::newRow("board help en") << "four_quadrant_help" << "en"
                                       << QStringList{"four-quadrant board", "Important and urgent"};
        QTest::newRow("board help zh") << "four_quadrant_help" << "zh" << QStringList{"四象限", "重要且紧急"};
    }
    // clang-format on
    void bundledDocumentsShowWithoutAWebSite() {
        QFETCH(QString, document);
        QFETCH(QString, language);
        QFETCH(QStringList, phrases);
        AppConfig::setCurrent(AppConfig());
        TranslationService::setLanguage(language);
        const QUrl url = CommonWebPage::siteUrl("/protocol/page.html");
        QVERIFY(url.isEmpty());
        CommonWebPage page("Title", url, document);
        page.resize(1024, 750);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.document(), document);
        QVERIFY(page.findChild<QTextBrowser*>("webPageDocument")->isVisible());
        for (const QString& phrase : phrases)
            QVERIFY2(page.documentText().contains(phrase, Qt::CaseInsensitive), qPrintable(phrase));
        QVERIFY(recorder.opened.isEmpty());
        QVERIFY(!page.openInBrowser());
        QVERIFY(recorder.opened.isEmpty());
        TranslationService::setLanguage("zh");
    }

    // With a web site the address opens in the browser, document or not.
    void webSiteWinsOverTheDocument() {
        AppConfig config;
        config.webSiteUrl = QUrl("https://maker.example/base/");
        AppConfig::setCurrent(config);
        const QUrl url = CommonWebPage::siteUrl("/protocol/page.html");
        QCOMPARE(url, QUrl("https://maker.example/base/protocol/page.html"));
        CommonWebPage page("Title", url, "privacy_policy");
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.document().isEmpty());
        QCOMPARE(recorder.opened, QList<QUrl>{url});
        AppConfig::setCurrent(AppConfig());
    }

    void pageWithAPlainAddressOpensNothing() {
        CommonWebPage page("Help", QUrl("http://example.com/help"));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!page.opened());
        QVERIFY(recorder.opened.isEmpty());
    }
};

QTEST_MAIN(CommonWebPageTest)
#include "common_web_page_test.moc"
