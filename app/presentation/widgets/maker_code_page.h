#pragma once
#include <QString>
#include <QUrl>

#include "presentation/routes/route_page.h"

class PageTitleBar;
class QLabel;
class QPushButton;
class QrCodeView;
class QVBoxLayout;

// A page with a code that leads to an account of the maker: a hint above
// the code on a white panel, and a bar that keeps a copy of the code. The
// code is drawn from a configured address; without one the page shows the
// hint only.
class MakerCodePage : public RoutePage {
    Q_OBJECT
public:
    struct Look {
        const char* titleKey;
        const char* hintKey;
        // The hint in the theme colour, bold, size 14 (else plain, size 14).
        bool accentHint;
        int barHeight;
        // The name of the copy kept in the Pictures folder.
        const char* fileName;
    };

    MakerCodePage(const Look& look, const QUrl& address, QWidget* parent = nullptr);

    QUrl address() const { return address_; }
    // The code; null without an address.
    QrCodeView* code() const { return code_; }
    QPushButton* saveBar() const { return save_; }
    QString title() const;
    QString hint() const;

    // Keeps a copy of the code in the Pictures folder and shows the result;
    // the path written, empty when nothing was.
    QString save();
    // Where copies go; empty: the user's Pictures folder (tests set one).
    static void setSaveFolder(const QString& folder);

private:
    void retranslate();

    Look look_;
    QUrl address_;
    PageTitleBar* bar_ = nullptr;
    QLabel* hint_ = nullptr;
    QrCodeView* code_ = nullptr;
    QPushButton* save_ = nullptr;
};
