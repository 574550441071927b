#pragma once
#include <QPointer>

#include "presentation/routes/navigation_future.h"
#include "presentation/routes/route_page.h"

class AppDialog;
class LoginController;
class LoginTextField;
class PersonalizedBackgroundContainer;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// Where a user logs in or signs up with e-mail and password, asks for a
// password-reset e-mail, or signs in with Apple (or WeChat, where its client
// is present). Opened from the personal page's header on its navigator.
//
// Keyboard: Tab walks the fields, the main button, the links and the
// sign-in buttons; Enter in the e-mail field moves on, Enter in the last
// password field submits; Esc goes back. Leaving the page empties the form.
class LoginPage : public RoutePage {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);
    ~LoginPage() override;

    // The navigator the page opens on: the personal page's.
    static constexpr int kNavigatorId = 99907;
    // Opens the page there (what the personal page's header does).
    static NavigationFuture open();

    LoginController* controller() const { return controller_; }
    LoginTextField* emailField() const { return email_; }
    LoginTextField* passwordField() const { return password_; }
    LoginTextField* confirmPasswordField() const { return confirm_; }
    QPushButton* mainButton() const { return main_; }
    QPushButton* switchModeLink() const { return switchMode_; }
    QPushButton* forgotPasswordLink() const { return forgot_; }
    QPushButton* appleButton() const { return apple_; }
    // Null where no WeChat client is installed.
    QPushButton* wechatButton() const { return wechat_; }
    QToolButton* backButton() const { return back_; }
    QLabel* titleLabel() const { return title_; }
    PersonalizedBackgroundContainer* background() const { return background_; }

    // The main button's action: takes the focus from the fields and runs
    // the controller's log-in or sign-up.
    void submit();
    // The forgot-password dialog over the window; null without a window.
    AppDialog* openForgotPasswordDialog();
    // Closes the page in its navigator.
    void goBack();

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildOtherSignIns(QWidget* parent, QVBoxLayout* column);
    void onReturn(LoginTextField* field);
    void showMode();
    void showErrors();
    void showBusy(bool busy);
    void retranslate();
    void restyle();
    void applyTabOrder();
    // The page left its navigator (or is destroyed): the form is emptied.
    void leave();

    QPointer<LoginController> controller_;
    QToolButton* back_;
    QLabel* title_;
    LoginTextField* email_;
    LoginTextField* password_;
    LoginTextField* confirm_;
    QPushButton* main_;
    QPushButton* switchMode_;
    QPushButton* forgot_;
    QLabel* orLoginWith_;
    QPushButton* apple_;
    QPushButton* wechat_ = nullptr;
    PersonalizedBackgroundContainer* background_ = nullptr;
    bool showingLoading_ = false;
    bool left_ = false;
    bool shownOnce_ = false;
};
