/*
 * Builds the login page: a back button and title, then a scrolling form with e-mail, password and
 * repeated-password fields, the main button, a mode switch, a forgot-password link, and the other
 * sign-in buttons. The page binds to the registered LoginController both ways. Typing goes to the
 * controller's setters, and the controller's signals drive the field texts, the mode (showMode),
 * the messages (showErrors) and the loading toast (showBusy). Being taken off the navigator, or
 * destroyed, calls leave() once, which empties the controller's form. Colours are rebuilt as style
 * sheets on every theme or palette change.
 */
#include "presentation/pages/login/login_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/host/host_services.h"
#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/theme/app_colors.h"
#include "core/translations/translation_service.h"
#include "domain/user_controller.h"
#include "presentation/pages/login/login_controller.h"
#include "presentation/pages/login/login_text_field.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/app_widgets.h"
#include "presentation/widgets/network_image_view.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

namespace {

// With the 1:100:1 stretches around it, the form fills a narrow window and stops at 460 pixels on
// a wide one, where the side stretches share the rest.
constexpr int kFormMaxWidth = 460;
constexpr int kMainButtonHeight = 50;
constexpr int kMainButtonRadius = 10;
// The Apple box and the WeChat button are both this square size. Inside its box, the Apple button
// is kAppleHeight high, and its corner radius of half that height makes it a pill.
constexpr int kOtherBox = 60;
constexpr int kAppleHeight = 44;
// Written into a style sheet as six hex digits by restyle.
constexpr int kLinkGrey = 0x666666;
// The same grey is too dark to read on the dark theme's surfaces.
constexpr int kLinkGreyDark = 0x9E9E9E;
// The icon table names no Apple or WeChat mark; they come from the same icon
// font.
constexpr char16_t kAppleGlyph = 0xEC17;
constexpr char16_t kWeChatGlyph = 0xF5F3;
// Resolved through PersonalizedBackgroundContainer::resolvePicture; when that yields no pixmap,
// the button falls back to the glyph.
const QString kWeChatLogo = QStringLiteral("lib/assets/images/wechat_logo.png");

QPushButton* linkButton(const QString& name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    // An auto-default QPushButton clicks on Return or Enter while it has the focus, so the links
    // work from the keyboard.
    b->setAutoDefault(true);
    return b;
}

// The forgot-password dialog's content: always 120 high, so the dialog
// makes room for all of it.
class FixedHeightContent : public QWidget {
public:
    static constexpr int kHeight = 120;
    FixedHeightContent() { setFixedHeight(kHeight); }
    // The same height for every width keeps a height-for-width layout from squeezing the content
    // when the dialog is narrow.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return kHeight; }
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), kHeight}; }
};

// A thin line that takes the room it is given.
QWidget* line(QWidget* parent) {
    QWidget* d = AppWidgets::divider(parent);
    // A floor of 24 pixels keeps each line visible beside a long "or" label.
    d->setMinimumWidth(24);
    return d;
}

}  // namespace

// The controller is the registered one, shared with any other login page, and it outlives this
// page. Its texts persist until leave() resets them.
LoginPage::LoginPage(QWidget* parent) : RoutePage(parent), controller_(&LoginController::ensureRegistered()) {
    setObjectName(QStringLiteral("loginPage"));
    // A click outside a field takes the focus to the page itself.
    setFocusPolicy(Qt::ClickFocus);

    // No frame title bar: the page builds its own bar below.
    const PageFrame frame = buildPageFrame(this, QString(), PageFrameLook().withTitleBar(false));
    background_ = frame.background;
    QWidget* content = frame.body;
    QVBoxLayout* column = frame.column;

    // The app bar.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    back_ = new QToolButton(content);
    back_->setObjectName(QStringLiteral("loginBack"));
    back_->setText(QStringLiteral("‹"));
    back_->setAutoRaise(true);
    back_->setCursor(Qt::PointingHandCursor);
    QFont bf = back_->font();
    bf.setPixelSize(26);
    back_->setFont(bf);
    connect(back_, &QToolButton::clicked, this, &LoginPage::goBack);
    title_ = new QLabel(content);
    title_->setObjectName(QStringLiteral("loginTitle"));
    title_->setAlignment(Qt::AlignCenter);
    QFont tf = title_->font();
    tf.setPixelSize(18);
    tf.setBold(true);
    title_->setFont(tf);
    bar->addWidget(back_);
    bar->addWidget(title_, 1);
    // A spacing as wide as the back button balances it on the right, so the title is centred in
    // the whole bar.
    bar->addSpacing(back_->sizeHint().width());
    column->addLayout(bar);

    // The body scrolls as a whole.
    auto* scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("loginScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area and its content are made transparent so the page background shows through
    // the form.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* body = new QWidget;
    auto* centre = new QHBoxLayout(body);
    centre->setContentsMargins(24, 16, 24, 32);
    auto* form = new QWidget(body);
    form->setMaximumWidth(kFormMaxWidth);
    centre->addStretch(1);
    centre->addWidget(form, 100);
    centre->addStretch(1);
    auto* fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(16);

    email_ = new LoginTextField(QStringLiteral("email"), QStringLiteral("email_hint"), QStringLiteral("person"), false,
                                form);
    // These hints keep an on-screen keyboard from capitalising or restricting the input in a way
    // that does not suit an e-mail address.
    email_->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    password_ = new LoginTextField(QStringLiteral("password"), QStringLiteral("password_hint"), QStringLiteral("lock"),
                                   true, form);
    confirm_ = new LoginTextField(QStringLiteral("confirm_password"), QStringLiteral("confirm_password_hint"),
                                  QStringLiteral("lock"), true, form);
    for (LoginTextField* f : {password_, confirm_})
        f->lineEdit()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    fields->addWidget(email_);
    fields->addWidget(password_);
    fields->addWidget(confirm_);

    main_ = new QPushButton(form);
    main_->setObjectName(QStringLiteral("loginMainButton"));
    main_->setFixedHeight(kMainButtonHeight);
    main_->setCursor(Qt::PointingHandCursor);
    main_->setAutoDefault(true);
    fields->addSpacing(8);
    fields->addWidget(main_);

    auto* links = new QHBoxLayout;
    links->setContentsMargins(0, 0, 0, 0);
    switchMode_ = linkButton(QStringLiteral("loginSwitchMode"), form);
    forgot_ = linkButton(QStringLiteral("loginForgotPassword"), form);
    links->addWidget(switchMode_);
    links->addStretch(1);
    links->addWidget(forgot_);
    fields->addLayout(links);

    buildOtherSignIns(form, fields);
    fields->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // The form follows the controller and writes back what is typed.
    LoginController* c = controller_;
    // The e-mail is prefilled before the fields copy the controller's texts, so the field starts
    // with it.
    c->prefillEmail();
    email_->setText(c->email());
    password_->setText(c->password());
    confirm_->setText(c->confirmPassword());
    // The controller's setters ignore an unchanged value, so the echo from setText back into the
    // controller ends there. The reverse connections also empty the fields when resetForm runs.
    connect(email_, &LoginTextField::textEdited, c, &LoginController::setEmail);
    connect(password_, &LoginTextField::textEdited, c, &LoginController::setPassword);
    connect(confirm_, &LoginTextField::textEdited, c, &LoginController::setConfirmPassword);
    connect(c, &LoginController::emailChanged, email_, &LoginTextField::setText);
    connect(c, &LoginController::passwordChanged, password_, &LoginTextField::setText);
    connect(c, &LoginController::confirmPasswordChanged, confirm_, &LoginTextField::setText);
    for (LoginTextField* f : {password_, confirm_}) {
        f->setRevealed(c->showPassword());
        // Both eye buttons toggle the one showPassword flag, and both fields follow it, so
        // revealing one reveals both.
        connect(f, &LoginTextField::eyeClicked, c, [c] { c->setShowPassword(!c->showPassword()); });
        connect(c, &LoginController::showPasswordChanged, f, &LoginTextField::setRevealed);
    }
    connect(c, &LoginController::isSignupChanged, this, [this] { showMode(); });
    connect(c, &LoginController::errorsChanged, this, [this] { showErrors(); });
    connect(c, &LoginController::busyChanged, this, [this](bool busy) { showBusy(busy); });
    for (LoginTextField* f : {email_, password_, confirm_})
        connect(f, &LoginTextField::submitted, this, [this, f] { onReturn(f); });
    connect(main_, &QPushButton::clicked, this, &LoginPage::submit);
    // Only the mode flips; what was typed stays, and showMode updates the page.
    connect(switchMode_, &QPushButton::clicked, c, [c] { c->setSignup(!c->isSignup()); });
    connect(forgot_, &QPushButton::clicked, this, [this] { openForgotPasswordDialog(); });
    // A successful sign-in closes the page.
    connect(&UserController::self(), &UserController::leaveLoginPage, this, &LoginPage::goBack);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut fires only while the focus is inside this page, so Escape in another page does
    // not close it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &LoginPage::goBack);

    followLanguage(this, [this] { retranslate(); });
    followTheme(this, [this] { restyle(); });
    showMode();
    // The initial state is shown from the controller, which may already hold a mode and messages
    // from an earlier page.
    showErrors();
    retranslate();
    restyle();
}

LoginPage::~LoginPage() {
    // Only a loading toast that this page showed is dismissed.
    if (showingLoading_) ToastUtils::dismiss();
    // Connections to the page itself are cut first, so the signals that resetForm emits in leave()
    // no longer reach this half-destroyed page's slots.
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
    leave();
}

NavigationFuture LoginPage::open() {
    // Each call pushes a new page onto the navigator kNavigatorId.
    return AppGetNavigation::to2([]() -> QWidget* { return new LoginPage; }, kNavigatorId);
}

void LoginPage::buildOtherSignIns(QWidget* parent, QVBoxLayout* column) {
    auto* divider = new QHBoxLayout;
    divider->setSpacing(12);
    orLoginWith_ = new QLabel(parent);
    orLoginWith_->setObjectName(QStringLiteral("loginOrLoginWith"));
    divider->addWidget(line(parent), 1);
    divider->addWidget(orLoginWith_);
    divider->addWidget(line(parent), 1);
    column->addSpacing(24);
    column->addLayout(divider);

    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    row->addStretch(1);

    auto* appleBox = new QWidget(parent);
    appleBox->setFixedSize(kOtherBox, kOtherBox);
    auto* appleLayout = new QVBoxLayout(appleBox);
    appleLayout->setContentsMargins(0, 0, 0, 0);
    apple_ = new QPushButton(appleBox);
    apple_->setObjectName(QStringLiteral("loginApple"));
    apple_->setFixedSize(kOtherBox, kAppleHeight);
    apple_->setCursor(Qt::PointingHandCursor);
    apple_->setAutoDefault(true);
    apple_->setFont(IconUtils::font(26));
    apple_->setText(QString(QChar(kAppleGlyph)));
    apple_->setAccessibleName(QStringLiteral("Sign in with Apple"));
    appleLayout->addWidget(apple_, 0, Qt::AlignCenter);
    row->addWidget(appleBox);
    LoginController* c = controller_;
    // A lambda is used because appleLogin returns a coroutine task, which the click discards.
    connect(apple_, &QPushButton::clicked, c, [c] { c->appleLogin(); });
    // A button that can do nothing here is not offered.
    const bool appleAvailable = HostServices::hasHandler(QString::fromLatin1(hostabi::keys::kSignInWithApple));
    appleBox->setVisible(appleAvailable);

    // Shown only where a WeChat client can answer.
    if (UserController::wechatIsInstalled()) {
        wechat_ = new QPushButton(parent);
        wechat_->setObjectName(QStringLiteral("loginWeChat"));
        wechat_->setFixedSize(kOtherBox, kOtherBox);
        wechat_->setCursor(Qt::PointingHandCursor);
        wechat_->setAutoDefault(true);
        wechat_->setAccessibleName(QStringLiteral("WeChat"));
        const auto& user = UserController::self().user();
        // With nobody signed in, the picture is empty and the logo or glyph path is taken.
        const QString picture = user ? user->displayPicture() : QString();
        const QPixmap logo(PersonalizedBackgroundContainer::resolvePicture(kWeChatLogo));
        if (!picture.isEmpty()) {
            // The user's own picture, round; the logo while it loads, an
            // error mark when it cannot be had.
            QWidget* placeholder = AppWidgets::logoRound(wechat_);
            placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto* avatar = new NetworkImageView(wechat_);
            avatar->setObjectName(QStringLiteral("loginWeChatPicture"));
            avatar->setFixedSize(kOtherBox, kOtherBox);
            avatar->setMask(QRegion(avatar->rect(), QRegion::Ellipse));
            avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
            avatar->hide();
            // A finished load hides the placeholder either way. A successful one shows the round
            // picture, and a failed one leaves the picture hidden and puts an error icon half the
            // box size on the button.
            connect(avatar, &NetworkImageView::loaded, wechat_, [this, avatar, placeholder](bool ok) {
                placeholder->hide();
                avatar->setVisible(ok);
                if (!ok) {
                    wechat_->setIcon(IconUtils::icon(QStringLiteral("error"), QColor::fromRgba(AppColors::colorFailure),
                                                     kOtherBox / 2));
                    wechat_->setIconSize(QSize(kOtherBox / 2, kOtherBox / 2));
                }
            });
            avatar->setUrl(picture);
        } else if (!logo.isNull()) {
            wechat_->setIcon(QIcon(logo));
            wechat_->setIconSize(QSize(kOtherBox, kOtherBox));
        } else {
            wechat_->setFont(IconUtils::font(34));
            wechat_->setText(QString(QChar(kWeChatGlyph)));
        }
        row->addWidget(wechat_);
        connect(wechat_, &QPushButton::clicked, c, [c] { c->wechatLogin(); });
    }
    row->addStretch(1);
    column->addSpacing(12);
    column->addLayout(row);
    // With no other service to offer, the "or" line leads nowhere.
    if (!appleAvailable && !wechat_) {
        // Hides both lines and the label; the sign-in row itself is already empty.
        for (int i = 0; i < divider->count(); ++i)
            if (QWidget* w = divider->itemAt(i)->widget()) w->hide();
    }
}

void LoginPage::submit() {
    // The focus leaves the fields, as a tap on the button would take it.
    setFocus(Qt::OtherFocusReason);
    // The returned task is not awaited; progress shows through busyChanged and errorsChanged.
    if (controller_) controller_->loginOrSignup();
}

// Return in the e-mail field moves to the password field. In sign-up mode, Return in the password
// field moves to the repeat field. Anything else submits, for example Return in the password field
// in log-in mode.
void LoginPage::onReturn(LoginTextField* field) {
    if (field == email_) {
        password_->setFocus(Qt::TabFocusReason);
        return;
    }
    if (field == password_ && controller_ && controller_->isSignup()) {
        confirm_->setFocus(Qt::TabFocusReason);
        return;
    }
    submit();
}

// Returns the dialog, or null when the controller is gone or no dialog was shown. The dialog's
// field edits the controller's e-mail, so the form's e-mail field changes along with it.
AppDialog* LoginPage::openForgotPasswordDialog() {
    if (!controller_) return nullptr;
    QPointer<LoginController> c = controller_;
    auto* content = new FixedHeightContent;
    content->setObjectName(QStringLiteral("forgotPasswordContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* text = new QLabel(TranslationService::tr(QStringLiteral("forgot_password_text")), content);
    text->setWordWrap(true);
    QPalette tp = text->palette();
    tp.setColor(QPalette::WindowText, ViewPalette::onSurface(this));
    text->setPalette(tp);
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("forgotPasswordEmail"));
    field->setPlaceholderText(TranslationService::tr(QStringLiteral("email_hint_2")));
    field->setAccessibleName(TranslationService::tr(QStringLiteral("email")));
    field->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    QFont ff = field->font();
    ff.setPixelSize(LoginTextField::kTextPixelSize);
    field->setFont(ff);
    field->setText(c->email());
    connect(field, &QLineEdit::textEdited, c.data(), &LoginController::setEmail);
    connect(c.data(), &LoginController::emailChanged, field, [field](const QString& t) {
        // Set only when the text differs, so the field's own edit, echoed back by the controller,
        // does not reset its cursor.
        if (field->text() != t) field->setText(t);
    });
    column->addWidget(text);
    column->addWidget(field);
    column->addStretch(1);

    AppDialog::Options options;
    options.barrierDismissible = false;
    options.content = content;
    // The QPointer makes a confirm after the controller is gone do nothing.
    options.onConfirm = [c] {
        if (c) c->forgotPassword();
    };
    AppDialog* dialog = AppWidgets::showAppDialog(
        TranslationService::tr(QStringLiteral("cancel")), TranslationService::tr(QStringLiteral("send")),
        TranslationService::tr(QStringLiteral("forgot_password")), std::move(options), this);
    // The field takes the focus only when a dialog was actually shown.
    if (dialog) field->setFocus(Qt::OtherFocusReason);
    return dialog;
}

void LoginPage::goBack() {
    const AppGetNavigation::BackOutcome outcome = AppGetNavigation::back2(this);
    // A failed back navigation is logged and the page stays open.
    if (outcome.failed()) Log::e(QStringLiteral("login page: cannot go back: %1").arg(outcome.error));
}

void LoginPage::leave() {
    // left_ makes this run once, whether it is reached first from the navigator or from the
    // destructor.
    if (left_) return;
    left_ = true;
    // What was typed goes with the page; a password is never shown again.
    if (controller_) controller_->resetForm();
}

void LoginPage::showEvent(QShowEvent* e) {
    RoutePage::showEvent(e);
    // The page shows the background picture, unless it is drawn around it
    // already (the desktop layout draws it under all its pages; a second
    // copy, scaled to the page alone, would not line up with it).
    bool drawnAround = false;
    // The climb goes up the ancestors until one of them draws the background.
    for (QWidget* w = parentWidget(); w && !drawnAround; w = w->parentWidget())
        if (auto* around = qobject_cast<PersonalizedBackgroundContainer*>(w)) drawnAround = around->showBackground();
    background_->setShowBackground(!drawnAround);
    // What follows runs only on the first show.
    if (shownOnce_) return;
    shownOnce_ = true;
    // Taken off its navigator, the page has been left; covered by another
    // page or tab it has not.
    if (Navigator* nav = AppGetNavigation::navigatorOf(this))
        connect(nav, &Navigator::depthChanged, this, [this, nav] {
            // Any change of navigator depth checks whether the page is still in the stack; indexOf
            // below 0 means it was popped.
            if (nav->indexOf(this) < 0) leave();
        });
    // The e-mail field takes the keyboard once the opening has settled (the
    // navigator gives its new top page the focus first).
    QLineEdit* edit = email_->lineEdit();
    // A zero-delay timer runs after the current event handling, when the navigator has already
    // placed its focus. The visibility and active-window check skips a page that is no longer
    // shown.
    QTimer::singleShot(0, edit, [edit] {
        if (edit->isVisible() && edit->isActiveWindow()) edit->setFocus(Qt::OtherFocusReason);
    });
}

void LoginPage::showMode() {
    // Without a controller, the page shows log-in mode.
    const bool signup = controller_ && controller_->isSignup();
    confirm_->setVisible(signup);
    forgot_->setVisible(!signup);
    applyTabOrder();
    retranslate();
    // Text and colours depend on the mode: the main button reads "signup" or "login" and takes the
    // success or primary colour.
    restyle();
}

void LoginPage::showErrors() {
    if (!controller_) return;
    const LoginController::FormErrors& errors = controller_->errors();
    email_->setMessageKey(errors.email);
    // The keys are passed as they are; an empty key means no message.
    password_->setMessageKey(errors.password);
    confirm_->setMessageKey(errors.confirmPassword);
}

void LoginPage::showBusy(bool busy) {
    // showingLoading_ records that this page put the loading toast up, so it dismisses only its
    // own toast, and the destructor can tell.
    if (busy == showingLoading_) return;
    showingLoading_ = busy;
    if (busy)
        ToastUtils::showLoading(this);
    else
        ToastUtils::dismiss();
}

void LoginPage::applyTabOrder() {
    QList<QWidget*> chain{email_->lineEdit(), password_->lineEdit(), password_->eyeButton()};
    // isVisibleTo(this) reads the intended visibility even before the page is shown. In sign-up
    // mode the chain runs e-mail, password, eye, repeat, eye, main button, switch, Apple, WeChat
    // if built, and back.
    if (confirm_->isVisibleTo(this)) chain << confirm_->lineEdit() << confirm_->eyeButton();
    chain << main_ << switchMode_;
    if (forgot_->isVisibleTo(this)) chain << forgot_;
    chain << apple_;
    if (wechat_) chain << wechat_;
    chain << back_;
    // Each neighbouring pair is linked in turn, which fixes the whole chain in order.
    for (int i = 0; i + 1 < chain.size(); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void LoginPage::retranslate() {
    const bool signup = controller_ && controller_->isSignup();
    title_->setText(TranslationService::tr(QStringLiteral("login_signup")));
    back_->setAccessibleName(TranslationService::tr(QStringLiteral("cancel")));
    main_->setText(TranslationService::tr(signup ? QStringLiteral("signup") : QStringLiteral("login")));
    switchMode_->setText(TranslationService::tr(signup ? QStringLiteral("to_login") : QStringLiteral("to_signup")));
    forgot_->setText(TranslationService::tr(QStringLiteral("forgot_password")));
    orLoginWith_->setText(TranslationService::tr(QStringLiteral("or_login_with")));
    // The fields translate their own labels, hints and messages.
    for (LoginTextField* f : {email_, password_, confirm_}) f->retranslate();
}

void LoginPage::restyle() {
    const bool signup = controller_ && controller_->isSignup();
    const QColor fg = ViewPalette::onSurface(this);
    // The sign-up button takes the success colour, and the log-in button the primary colour; hover
    // uses the same fill made 10% lighter.
    const QColor fill = signup ? QColor::fromRgba(AppColors::colorSuccess) : ViewPalette::primary(this);
    main_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-size: 18px;"
                                        " border: none; border-radius: %2px; }"
                                        "QPushButton:hover { background: %3; }"
                                        "QPushButton:focus { border: 2px solid %4; }")
                             .arg(fill.name())
                             .arg(kMainButtonRadius)
                             .arg(fill.lighter(110).name(), fg.name()));
    apple_->setStyleSheet(QStringLiteral("QPushButton { background: white; color: black; border: 1px solid #DDDDDD;"
                                         " border-radius: %1px; }"
                                         "QPushButton:focus { border: 2px solid %2; }")
                              .arg(kAppleHeight / 2)
                              .arg(ViewPalette::primary(this).name()));
    // The grey is formatted as six zero-padded hex digits.
    const int grey = ViewPalette::isDark(this) ? kLinkGreyDark : kLinkGrey;
    for (QPushButton* link : {switchMode_, forgot_})
        link->setStyleSheet(QStringLiteral("QPushButton { color: #%1; font-size: 14px; border: none;"
                                           " background: transparent; padding: 4px 2px; }"
                                           "QPushButton:focus { text-decoration: underline; }")
                                .arg(grey, 6, 16, QLatin1Char('0')));
    if (wechat_)
        wechat_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: #%1; border: none;"
                                              " border-radius: %2px; }"
                                              "QPushButton:focus { border: 2px solid %3; }")
                                   .arg(AppColors::colorGreen & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                   .arg(kOtherBox / 2)
                                   .arg(ViewPalette::primary(this).name()));
    for (QWidget* w :
         {static_cast<QWidget*>(title_), static_cast<QWidget*>(back_), static_cast<QWidget*>(orLoginWith_)}) {
        // The palette colour is set for both plain text and button text, which covers the labels
        // and the back button.
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, fg);
        pal.setColor(QPalette::ButtonText, fg);
        w->setPalette(pal);
    }
    for (LoginTextField* f : {email_, password_, confirm_}) f->restyle();
}

void LoginPage::changeEvent(QEvent* e) {
    // Palette changes restyle too, because the style sheets hold fixed colour values.
    if (e->type() == QEvent::PaletteChange) restyle();
    RoutePage::changeEvent(e);
}
