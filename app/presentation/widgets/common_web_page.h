#pragma once
#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;
class PersonalizedBackgroundContainer;

// A page for the maker's web pages (agreements, tutorials, release notes,
// feedback). The page itself opens in the user's browser, https only; the
// screen shows the title, the address and a button to open it again. With
// no address (no web site configured) and a bundled document named, the
// screen shows that document instead, in the current language.
class CommonWebPage : public QWidget {
    Q_OBJECT
public:
    CommonWebPage(const QString& title, const QUrl& url, const QString& document = {}, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QUrl url() const { return url_; }
    // The bundled document shown (empty when the page is a web address).
    QString document() const { return shownDocument_; }
    // The text of the document shown, as the reader sees it.
    QString documentText() const;
    // Whether the last attempt reached the browser.
    bool opened() const { return opened_; }
    // Opens the page in the browser now.
    bool openInBrowser();

    // Whether `url` may be opened: a valid https address with a host.
    static bool isAllowed(const QUrl& url);
    // Opens `url` in the browser; anything but https is refused with a
    // logged error.
    static bool openUrl(const QUrl& url);

    // The page at `path` of the maker's web site (a setting); empty when no
    // web site is configured.
    static QUrl siteUrl(const QString& path);
    // The bundled document `name` ("user_agreement", "privacy_policy",
    // "four_quadrant_help") in `language` ("en" or "zh"; Chinese for any
    // other), as HTML; empty when there is no such document.
    static QString documentHtml(const QString& name, const QString& language);

signals:
    // The app bar's back button.
    void backRequested();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString title_;
    QUrl url_;
    QString shownDocument_;
    bool opened_ = false;
    bool triedOnce_ = false;
    QLabel* status_ = nullptr;
    QTextBrowser* text_ = nullptr;
};
