/*
 * Builds the personal page's header and keeps it current by discarding and recreating its content
 * whenever the user, the login type, the language or the theme changes. Every built child is made
 * transparent to the mouse, so clicks land on the header itself, and mouseReleaseEvent decides by
 * position whether the avatar was hit. Keyboard activation goes through avatarClicked, which only
 * checks whether a user is signed in. The part accessors return the widgets of the latest rebuild,
 * so a pointer taken before a rebuild may refer to content already scheduled for deletion.
 */
#include "presentation/pages/me/me_header_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/translations/translation_service.h"
#include "domain/user_controller.h"
#include "presentation/pages/login/login_controller.h"
#include "presentation/pages/login/login_page.h"
#include "presentation/pages/me/me_controller.h"
#include "presentation/widgets/app_widgets.h"
#include "presentation/widgets/network_image_view.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

namespace {

// Side of the square avatar picture and diameter of the login badge, in pixels; the avatar
// container is kAvatar + kBadge / 2 = 70 square so the badge can overhang the picture's corner.
constexpr int kAvatar = 60;
constexpr int kBadge = 20;

// The login badge: a circle of the badge colour with the mark in white.
class Badge : public QWidget {
public:
    // `size` only sets the glyph's font size; the circle is always kBadge square. Mouse
    // transparency lets a click over the badge count as a click on the header.
    Badge(char32_t glyph, int size, QColor color, QWidget* parent)
        : QWidget(parent), glyph_(glyph), size_(size), color_(color) {
        setFixedSize(kBadge, kBadge);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // Fills the whole 20 x 20 rect with the badge colour, then draws the single code point centred
    // in white on top; fromUcs4 with length 1 turns the one char32_t into a QString, two UTF-16
    // units for a glyph above the basic plane.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(rect());
        p.setFont(IconUtils::font(size_));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QString::fromUcs4(&glyph_, 1));
    }

private:
    char32_t glyph_;
    int size_;
    QColor color_;
};

// Builds a label of the given pixel size and weight, coloured with the surface's foreground taken
// from `parent`; the object name lets tests and style sheets find it.
QLabel* text(const QString& value, int pixelSize, bool bold, QWidget* parent, const char* name) {
    auto* label = new QLabel(value, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ViewPalette::onSurface(parent));
    label->setPalette(p);
    return label;
}

}  // namespace

// Strong focus lets the header take keyboard focus for keyPressEvent. The outer layout holds only
// the content widget that rebuild replaces; the final rebuild gives the header its first content.
MeHeaderWidget::MeHeaderWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("meHeader"));
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    UserController& users = UserController::self();
    connect(&users, &UserController::userStream, this, [this] { rebuild(); });
    connect(&users, &UserController::loginTypeChanged, this, [this] { rebuild(); });
    followLanguage(this, [this] { rebuild(); });
    followTheme(this, [this] { rebuild(); });
    rebuild();
}

// Example: an e-mail sign-in with a non-empty e-mail shows that e-mail upper-cased even when a
// nickname is set; any other type with an empty nickname and user name "abc" shows "ABC". All four
// empty gives an empty string.
QString MeHeaderWidget::displayName(const User& user, LoginType type) {
    if (type == LoginType::email && !user.email().isEmpty()) return user.email().toUpper();
    for (const QString& candidate : {user.nickname(), user.username(), user.email(), user.objectId()})
        if (!candidate.isEmpty()) return candidate.toUpper();
    return QString();
}

// Read from the user controller on every call, so it reflects a sign-out that happens before the
// next rebuild.
bool MeHeaderWidget::signedIn() const { return UserController::self().user().has_value(); }

void MeHeaderWidget::rebuild() {
    // The old content is deleted on a later event-loop pass rather than at once; badge_ is cleared
    // here because a rebuild may create no badge, while the other part pointers are always
    // reassigned below.
    if (content_) content_->deleteLater();
    badge_ = nullptr;
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(16);
    row->addStretch(1);

    UserController& users = UserController::self();
    const std::optional<User>& user = users.user();
    // Signed out, the type is forced to none, which selects the logo and no badge whatever login
    // type the controller holds.
    const LoginType type = user ? users.loginType() : LoginType::none;

    // The avatar: the WeChat picture when there is one, else the logo; the
    // badge over its bottom-right corner.
    auto* avatar = new QWidget(content_);
    avatar->setFixedSize(kAvatar + kBadge / 2, kAvatar + kBadge / 2);
    QWidget* picture = nullptr;
    // The network picture is used only for that login type with a non-empty picture URL; every
    // other case falls back to the round logo.
    if (user && type == LoginType::wechat && !user->displayPicture().isEmpty()) {
        auto* net = new NetworkImageView(avatar);
        net->setUrl(user->displayPicture());
        picture = net;
    } else {
        picture = AppWidgets::logoRound(avatar);
        // Re-parenting makes the logo a child of the avatar container whatever parent logoRound
        // gave it, so it moves and is destroyed with the container.
        picture->setParent(avatar);
    }
    picture->setFixedSize(kAvatar, kAvatar);
    picture->move(0, 0);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A badge needs both a glyph and a type other than none.
    if (const auto glyph = MeController::loginTypeIcon(type); glyph && type != LoginType::none) {
        badge_ = new Badge(*glyph, MeController::loginTypeIconsSize(type),
                           MeController::loginTypeIconsBackgroundColor(type), avatar);
        badge_->setObjectName(QStringLiteral("meLoginBadge"));
        // Placed at (50, 50) in the 70 x 70 container, the 20 x 20 badge is centred on the
        // picture's bottom-right corner at (60, 60).
        badge_->move(kAvatar - kBadge / 2, kAvatar - kBadge / 2);
    }
    avatar_ = avatar;
    avatar_->setObjectName(QStringLiteral("meAvatar"));
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(avatar, 0, Qt::AlignVCenter);

    auto* texts = new QWidget(content_);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(4);
    // Signed in, the name line shows displayName; signed out, it shows the translated
    // "login_signup" prompt followed by a chevron.
    name_ = text(user ? displayName(*user, type) : TranslationService::tr(QStringLiteral("login_signup")), 22, true,
                 content_, "meName");
    name_->setTextInteractionFlags(Qt::NoTextInteraction);
    nameRow->addWidget(name_);
    if (!user) {
        auto* chevron = new QLabel(content_);
        chevron->setObjectName(QStringLiteral("meChevron"));
        chevron->setPixmap(
            IconUtils::icon(QStringLiteral("chevron_right"), ViewPalette::onSurface(this), 22).pixmap(22, 22));
        nameRow->addWidget(chevron);
    }
    nameRow->addStretch(1);
    column->addLayout(nameRow);
    slogan_ = text(TranslationService::tr(QStringLiteral("slogan")), 14, false, content_, "meSlogan");
    column->addWidget(slogan_);
    row->addWidget(texts, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // Made transparent only after all parts exist, so no child swallows a press; mouseReleaseEvent
    // then does the hit testing.
    for (QWidget* w : content_->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(name_->text());
    // The tooltip is set only when signed out and cleared when signed in.
    setToolTip(user ? QString() : TranslationService::tr(QStringLiteral("login_signup")));
}

// The keyboard path has no position, so when signed in it always asks to sign out, unlike a mouse
// click that misses the avatar.
void MeHeaderWidget::avatarClicked() {
    if (signedIn())
        showSignOutDialog();
    else
        LoginPage::open();
}

AppDialog* MeHeaderWidget::showSignOutDialog() {
    AppDialog::Options options;
    // The logout is attached to the dialog's cancel callback, not to a confirm action.
    options.onCancel = [] { UserController::self().logout(); };
    // Both buttons close the dialog; only the first signs out.
    return AppWidgets::showAppDialog(TranslationService::tr(QStringLiteral("logout")),
                                     TranslationService::tr(QStringLiteral("no")),
                                     TranslationService::tr(QStringLiteral("confirm_quit")), std::move(options), this);
}

// Only a left release inside the header is handled; others go to QWidget. The avatar's geometry is
// relative to content_, so it is shifted by content_'s position into header coordinates: content_
// at (24, 0) with the avatar at (300, 65) gives a 70 x 70 hit area starting at (324, 65). Signed
// out, any point opens login; signed in, only the avatar opens the sign-out dialog, and the
// release is accepted either way.
void MeHeaderWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return QWidget::mouseReleaseEvent(e);
    const bool onAvatar = avatar_ && avatar_->geometry().translated(content_->pos()).contains(e->position().toPoint());
    if (!signedIn())
        LoginPage::open();
    else if (onAvatar)
        showSignOutDialog();
    e->accept();
}

void MeHeaderWidget::keyPressEvent(QKeyEvent* e) {
    // Return, Enter and Space all activate; other keys go to QWidget so focus navigation keeps
    // working.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        avatarClicked();
        return;
    }
    QWidget::keyPressEvent(e);
}
