#pragma once
#include <QWidget>

#include "core/constants/app_enums.h"

class AppDialog;
class QLabel;
class User;

// The personal page's header, 200 high: signed out, the logo with
// "login_signup" and a chevron over the slogan (a click anywhere opens the
// login page); signed in, the avatar with the login badge and the user's
// name over the slogan (a click on the avatar asks whether to sign out).
// Rebuilt at every change of the user, the language and the theme.
class MeHeaderWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 200;

    explicit MeHeaderWidget(QWidget* parent = nullptr);

    // The name shown, upper-cased: an e-mail sign-in's e-mail; otherwise the
    // first present of nickname, user name, e-mail and object id.
    static QString displayName(const User& user, LoginType type);

    // The parts as built now (tests).
    QLabel* nameLabel() const { return name_; }
    QLabel* sloganLabel() const { return slogan_; }
    // The badge over the avatar; null without one.
    QWidget* badge() const { return badge_; }
    QWidget* avatar() const { return avatar_; }

    // What a click on the avatar does.
    void avatarClicked();
    // The sign-out question; its first button signs out.
    AppDialog* showSignOutDialog();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void rebuild();
    bool signedIn() const;

    QWidget* content_ = nullptr;
    QWidget* avatar_ = nullptr;
    QWidget* badge_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* slogan_ = nullptr;
};
