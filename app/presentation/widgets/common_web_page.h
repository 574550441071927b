#pragma once
#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;
class PersonalizedBackgroundContainer;

// A page for the maker's web pages (agreements, tutorials, release notes,
// feedback). The page itself opens in the user's browser, https only; the
// screen shows the title, the address and a button to open it again.
class CommonWebPage : public QWidget {
    Q_OBJECT
public:
    CommonWebPage(const QString& title, const QUrl& url, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QUrl url() const { return url_; }
    // Whether the last attempt reached the browser.
    bool opened() const { return opened_; }
    // Opens the page in the browser now.
    bool openInBrowser();

    // Whether `url` may be opened: a valid https address with a host.
    static bool isAllowed(const QUrl& url);
    // Opens `url` in the browser; anything but https is refused with a
    // logged error.
    static bool openUrl(const QUrl& url);

signals:
    // The app bar's back button.
    void backRequested();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString title_;
    QUrl url_;
    bool opened_ = false;
    bool triedOnce_ = false;
    QLabel* status_;
};
