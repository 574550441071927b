/*
 * Builds the about page from a settings frame: the logo, a download QR code when a download link
 * is configured, and three groups of tappable rows. rebuild() makes the whole content again at
 * construction and on each language or theme change, and it refills items_ and code_ so that the
 * accessors point only at the current build. A tap goes through onTap: the row either opens a web
 * page on the page's navigator, asks the host for the system settings, or shows the deletion
 * dialog. The dialog's field keeps confirmText_ up to date, and deleteAccount() compares it with
 * kConfirmText before calling AccountDeletion.
 */
#include "presentation/pages/about/about_app_page.h"

#include "core/host/host_services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/config/app_config.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "core/utils/app_pictures.h"
#include "domain/account_deletion.h"
#include "domain/user_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/app_widgets.h"
#include "presentation/widgets/common_web_page.h"
#include "presentation/widgets/protocol_utils.h"
#include "presentation/widgets/qr_code_view.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/settings_page_frame.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"
#include "presentation/widgets/page_title_bar.h"

const QString AboutAppPage::kDialogTitle = QStringLiteral("注销账号");
const QString AboutAppPage::kDialogText = QStringLiteral(
    "注销账号后，您在《墨岚清单》的所有资料与记录将会从服务器上永久删除，无法恢复！\n"
    "如果您仍需注销，请在输入框内输入“注销账号”。");
const QString AboutAppPage::kConfirmText = QStringLiteral("注销账号");
const QString AboutAppPage::kDeleteButton = QStringLiteral("注销");
const QString AboutAppPage::kKeepButton = QStringLiteral("暂不注销");
const QString AboutAppPage::kWrongInput = QStringLiteral("输入有误！");
const QString AboutAppPage::kNotSignedIn = QStringLiteral("您还没有登录账号！");
const QString AboutAppPage::kFailed = QStringLiteral("注销时发生异常，请重新登录后再试！");
const QString AboutAppPage::kDeleted = QStringLiteral("您已成功注销账号！\n如需再使用墨岚清单，请在我的页再次登录。");

namespace {

// The navigator id used for web pages when the about page is not inside a navigator of its own.
constexpr int kPersonalNavigator = 99907;
const char* const kReleaseNotePath = "/pages/release-note.html";
const char* const kReleaseNoteDocument = "release_note";

// A row needs only its id and title key here; onTap tells the rows apart by id, and rebuild
// translates the title.
SettingItemModel aboutItem(int id, const char* title) {
    SettingItemModel m;
    m.id = id;
    m.title = QString::fromLatin1(title);
    return m;
}

// The colour comes from the parent's onSurface so that labels follow the theme; a theme change
// rebuilds the page, which makes them again.
QLabel* label(const QString& text, int pixelSize, bool bold, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ViewPalette::onSurface(parent));
    l->setPalette(p);
    return l;
}

}  // namespace

QList<SettingModel> AboutAppPage::groups() {
    // The application's system settings only where the platform has them.
    QList<SettingItemModel> first{aboutItem(kReleaseNote, "release_note")};
    // On a host without this handler the first group keeps only the release note, and
    // item(kSystemSetting) then returns null.
    if (HostServices::hasHandler(QString::fromLatin1(hostabi::keys::kSystemSettings)))
        first << aboutItem(kSystemSetting, "system_setting");
    return {
        {QString(), QString(), first, SettingLayoutType::LIST},
        {QString(),
         QString(),
         {aboutItem(kPrivacyPolicy, "privacy_policy"), aboutItem(kUserProtocol, "user_protocol")},
         SettingLayoutType::LIST},
        {QString(), QString(), {aboutItem(kLogoff, "logoff")}, SettingLayoutType::LIST},
    };
}

AboutAppPage::AboutAppPage(QWidget* parent) : RoutePage(parent) {
    setObjectName(QStringLiteral("aboutAppPage"));
    frame_ = new SettingsPageFrame(this);
    PageTitleBar* bar = frame_->titleBar();
    bar->backButton()->setObjectName(QStringLiteral("aboutBack"));
    // backRequested is emitted before navigating back, so listeners still see the page while it is
    // on the stack.
    connect(bar, &PageTitleBar::backClicked, this, [this] {
        emit backRequested();
        AppGetNavigation::back2(this);
    });

    // Both hooks call rebuild rather than patching text, because titles, labels and colours are
    // all fixed when the widgets are created.
    followLanguage(this, [this] { rebuild(); });
    followTheme(this, [this] { rebuild(); });
    rebuild();
}

void AboutAppPage::rebuild() {
    // The old rows and code go with the cleared frame, so the pointers to them are dropped before
    // anything new is built.
    frame_->clear();
    items_.clear();
    code_ = nullptr;
    frame_->titleBar()->setTitle(TranslationService::tr("about_me"));
    QWidget* body = frame_->body();
    QVBoxLayout* content = frame_->content();

    // The logo itself: our splash pictures are whole screens, with the logo
    // small in their middle.
    auto* logo = new QLabel(body);
    logo->setObjectName(QStringLiteral("aboutLogo"));
    const QPixmap picture = AppPictures::pixmap(AppPictures::kLogo);
    if (!picture.isNull()) {
        const qreal dpr = devicePixelRatioF();
        // The pixmap is scaled in device pixels and then tagged with the ratio, so at a ratio of 2
        // it is 192 pixels wide but laid out at kLogoSide, 96.
        QPixmap scaled = picture.scaledToWidth(int(kLogoSide * dpr), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        logo->setPixmap(scaled);
    }
    logo->setAlignment(Qt::AlignCenter);
    content->addSpacing(16);
    content->addWidget(logo, 0, Qt::AlignHCenter);

    const QUrl link = AppConfig::current().downloadUrl;
    // The code and its hint appear only for a valid, non-empty link; otherwise code_ stays null,
    // which downloadCode() reports.
    if (link.isValid() && !link.isEmpty()) {
        content->addSpacing(16);
        auto* code = new QrCodeView(link.toString(), 150, body);
        code->setObjectName(QStringLiteral("aboutDownloadCode"));
        code_ = code;
        content->addWidget(code, 0, Qt::AlignHCenter);
        content->addSpacing(8);
        auto* hint = label(TranslationService::tr("scan_qrcode_hint"), 16, false, body);
        hint->setObjectName(QStringLiteral("aboutScanHint"));
        content->addWidget(hint, 0, Qt::AlignHCenter);
    }

    for (const SettingModel& group : groups()) {
        // The groups' titles are empty; the bold line keeps their spacing.
        frame_->addHeading(TranslationService::tr(group.header), SettingsPageFrame::HeadingColour::OnSurface);
        // Each row's tap passes only its id to onTap, and items_ collects the rows of all groups
        // in the order they appear on screen.
        items_ << frame_->addRows(group.items, [this](const SettingItemModel& tapped) { onTap(tapped.id); });
    }
    content->addStretch(1);
}

// A linear search over the rows of the current build; an id with no row returns null.
SettingListItemWidget* AboutAppPage::item(int id) const {
    for (SettingListItemWidget* w : items_)
        if (w->item().id == id) return w;
    return nullptr;
}

void AboutAppPage::openWebPage(const char* titleKey, const char* path, const char* document) {
    const QUrl url = CommonWebPage::siteUrl(QString::fromLatin1(path));
    const QString title = TranslationService::tr(titleKey);
    const QString doc = QString::fromLatin1(document);
    const Navigator* nav = AppGetNavigation::navigatorOf(this);
    // The factory lambda captures copies of title, url and doc, because the navigator can run it
    // after this call has returned. The new web page goes back on its own back signal.
    AppGetNavigation::to2(
        [title, url, doc]() -> QWidget* {
            auto* web = new CommonWebPage(title, url, doc);
            QObject::connect(web, &CommonWebPage::backRequested, web, [web] { AppGetNavigation::back2(web); });
            return web;
        },
        nav ? nav->id() : std::optional<int>(kPersonalNavigator));
}

void AboutAppPage::onTap(int id) {
    // An id that no case lists is ignored.
    switch (id) {
    case kReleaseNote: openWebPage("release_note", kReleaseNotePath, kReleaseNoteDocument); break;
    case kSystemSetting:
        HostServices::invoke(QString::fromLatin1(hostabi::keys::kSystemSettings), QStringLiteral("openAppSettings"));
        break;
    case kPrivacyPolicy:
        openWebPage("privacy_policy", ProtocolUtils::kPrivacyPolicyPath, ProtocolUtils::kPrivacyPolicyDocument);
        break;
    case kUserProtocol:
        openWebPage("user_protocol", ProtocolUtils::kUserProtocolPath, ProtocolUtils::kUserProtocolDocument);
        break;
    case kLogoff: showDeletionDialog(); break;
    default: break;
    }
}

AppDialog* AboutAppPage::showDeletionDialog() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("deletionContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* text = label(kDialogText, 14, false, content);
    text->setObjectName(QStringLiteral("deletionText"));
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(15);
    // The field is filled from confirmText_, and each edit writes back through a QPointer, so an
    // edit that arrives after the page is gone changes nothing.
    auto* field = new QLineEdit(confirmText_, content);
    field->setObjectName(QStringLiteral("deletionConfirmField"));
    QPointer<AboutAppPage> self(this);
    connect(field, &QLineEdit::textChanged, this, [self](const QString& typed) {
        if (self) self->confirmText_ = typed;
    });
    column->addWidget(field);
    // field_ is a QPointer, so it turns null once the dialog's content widget is destroyed.
    field_ = field;

    AppDialog::Options options;
    options.content = content;
    // The deletion is started from onCancel. The QPointer lets a click after the page has been
    // destroyed do nothing.
    options.onCancel = [self] {
        if (self) self->deleteAccount();
    };
    AppDialog* dialog = AppWidgets::showAppDialog(kDeleteButton, kKeepButton, kDialogTitle, std::move(options), this);
    // showAppDialog can return null; the field gets focus only when a dialog is actually shown.
    if (dialog) field->setFocus();
    return dialog;
}

QCoro::Task<void> AboutAppPage::deleteAccount() {
    QPointer<AboutAppPage> self(this);
    // While a deletion is running, a second call returns at once and emits no deletionFinished of
    // its own.
    if (deleting_) co_return;
    // Only an exact match of the typed text counts; any other text, including an empty one, gets
    // the wrong-input toast.
    if (confirmText_ != kConfirmText) {
        ToastUtils::showToast(kWrongInput, ToastUtils::kDefaultToastMs, this);
        emit deletionFinished();
        co_return;
    }
    if (!UserController::self().user()) {
        ToastUtils::showToast(kNotSignedIn, ToastUtils::kDefaultToastMs, this);
        emit deletionFinished();
        co_return;
    }
    deleting_ = true;
    ToastUtils::showLoading(this);
    // The page can be destroyed while the coroutine waits here. The loading toast is dismissed
    // either way, but nothing on the page is touched unless self still holds it.
    const AccountDeletion::Outcome outcome = co_await AccountDeletion::deleteAccount();
    ToastUtils::dismiss();
    if (!self) co_return;
    // deleting_ is cleared before the result toast, so a new attempt is possible as soon as the
    // outcome is shown.
    deleting_ = false;
    if (outcome == AccountDeletion::Outcome::Deleted)
        ToastUtils::showToast(kDeleted, kDeletedToastMs, this);
    else
        ToastUtils::showToast(kFailed, ToastUtils::kDefaultToastMs, this);
    emit deletionFinished();
}
