#include <QDesktopServices>
#include <QTest>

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
