#pragma once
#include <QString>
#include <QUrl>
#include <functional>

class AppDialog;
class QWidget;

// The privacy consent dialog: the user protocol and the privacy policy, with
// a link to each, "disagree" and "agree". Not dismissed by a tap beside it.
class ProtocolUtils {
public:
    static constexpr const char* kUserProtocolPath = "/protocol/morvik_list_ios_eula.html";
    static constexpr const char* kPrivacyPolicyPath = "/protocol/morvik_list_ios_privacy.html";
    // The bundled texts shown when no web site is configured.
    static constexpr const char* kUserProtocolDocument = "user_agreement";
    static constexpr const char* kPrivacyPolicyDocument = "privacy_policy";

    // Shows the dialog over the window of `context` (the main window when
    // none). "agree" stores the consent and then runs `onAgree`; "disagree"
    // stores nothing and does nothing more.
    static AppDialog* showPrivacyDialog(std::function<void()> onAgree, QWidget* context = nullptr);

    // The page at `path` of the maker's web site (a setting).
    static QUrl pageUrl(const char* path);
    // Opens the web page view `titleKey` for `path` on the root navigator
    // (the bundled `document` when no web site is configured); the dialog
    // `over` steps aside until the page is closed.
    static void openPage(const char* titleKey, const char* path, const char* document, AppDialog* over);
};
