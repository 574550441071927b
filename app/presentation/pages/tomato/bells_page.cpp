/*
 * Builds the background-sound page over a BellsController that it registers in the registry for
 * its own lifetime. The controller's changed signal, a language change and a theme change each
 * rebuild every row from scratch, so the row widgets keep no state of their own. A tap goes back
 * through the row index to the controller's current list. A failed download shows up as a toast.
 */
#include "presentation/pages/tomato/bells_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/get/get.h"
#include "core/translations/translation_service.h"
#include "presentation/pages/tomato/bells_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/list_item_divider_container.h"
#include "presentation/widgets/normal_button.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/select_icon_button.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/settings_page_frame.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

BellsPage::BellsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bellsPage"));
    // putInstance hands back the registered controller. The QPointer turns null if that controller
    // is destroyed, which is why each method checks it first.
    controller_ = Get::putInstance(std::make_unique<BellsController>());

    frame_ = new SettingsPageFrame(this, TranslationService::tr("focus_environment"));
    connect(frame_->titleBar(), &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    frame_->content()->setContentsMargins(0, 8, 0, 24);

    BellsController* c = controller_;
    connect(c, &BellsController::changed, this, [this] { rebuild(); });
    connect(c, &BellsController::downloadFinished, this, [this](const QString&, bool ok) {
        if (!ok) ToastUtils::showToast(TranslationService::tr("download_failure"), ToastUtils::kDefaultToastMs, this);
    });
    followLanguage(this, [this] { rebuild(); });
    followTheme(this, [this] { rebuild(); });
    // Runs only after the connections above, so any changed signal it emits already reaches
    // rebuild.
    c->onInit();
}

BellsPage::~BellsPage() {
    // The registry holds the controller as long as its page lives.
    if (controller_ && Get::isBuilt<BellsController>() && Get::find<BellsController>() == controller_.data())
        Get::remove<BellsController>();
}

void BellsPage::rebuild() {
    if (!controller_) return;
    // Every row is dropped and made again, and rows_ is cleared with them, so its indexes always
    // match the list's.
    frame_->clear();
    rows_.clear();
    QWidget* body = frame_->body();
    QVBoxLayout* content = frame_->content();
    // Titles are read once per rebuild. An entry whose name has no title gets an empty label,
    // because QMap::value answers an empty string on a miss.
    const QMap<QString, QString> titles = BellsController::language();
    const QList<BellModel>& list = controller_->list();
    for (int i = 0; i < list.size(); ++i) {
        const BellModel& bell = list[i];
        auto* inner = new QWidget;
        auto* h = new QHBoxLayout(inner);
        h->setContentsMargins(16, 0, 12, 0);
        auto* title = new QLabel(titles.value(bell.name), inner);
        QFont f = title->font();
        f.setPixelSize(16);
        title->setFont(f);
        // Stretch 1 gives the title the spare width and pushes the check box or button to the
        // right edge.
        h->addWidget(title, 1);
        if (BellsController::isDownloaded(bell.sound)) {
            auto* box = new SelectIconButton(bell.sound == controller_->curBellName(), inner);
            box->setObjectName(QStringLiteral("bellCheckBox"));
            // Captures the index, not the entry, so the tap looks the entry up again in whatever
            // list the controller holds by then.
            connect(box, &QAbstractButton::clicked, this, [this, i] { tapCheckBox(i); });
            h->addWidget(box);
        } else {
            auto* button = new NormalButton(TranslationService::tr("download"), inner);
            button->setObjectName(QStringLiteral("bellDownload"));
            button->setFontSize(12);
            button->setColor(ViewPalette::surface(this));
            // A corner radius of 4 at this height.
            button->setButtonSize(72, 20);
            // A fetch that is already under way keeps the button disabled across rebuilds.
            button->setEnabled(!controller_->isDownloading(bell.sound));
            connect(button, &QAbstractButton::clicked, this, [this, i] { tapDownload(i); });
            h->addWidget(button);
        }
        auto* row = new ListItemDividerContainer(i, SettingListItemWidget::kRowHeight, inner, body);
        row->setObjectName(QStringLiteral("bellRow_") + bell.name);
        rows_ << row;
        content->addWidget(row);
    }
    // Keeps the rows packed at the top when they don't fill the page.
    content->addStretch(1);
}

// nullptr for any index outside the rows of the last rebuild.
QWidget* BellsPage::row(int index) const { return index >= 0 && index < rows_.size() ? rows_[index] : nullptr; }

SelectIconButton* BellsPage::checkBox(int index) const {
    QWidget* r = row(index);
    // Null also when the row shows the download button instead.
    return r ? r->findChild<SelectIconButton*>(QStringLiteral("bellCheckBox")) : nullptr;
}

NormalButton* BellsPage::downloadButton(int index) const {
    QWidget* r = row(index);
    // Null also when the row shows the check box instead.
    return r ? r->findChild<NormalButton*>(QStringLiteral("bellDownload")) : nullptr;
}

void BellsPage::tapCheckBox(int index) {
    if (!controller_ || index < 0 || index >= controller_->list().size()) return;
    // A copy: choosing rebuilds the rows.
    const BellModel bell = controller_->list()[index];
    controller_->choose(bell);
}

void BellsPage::tapDownload(int index) {
    if (!controller_ || index < 0 || index >= controller_->list().size()) return;
    const QString sound = controller_->list()[index].sound;
    // Disabled at once so that a second tap can't start another fetch before a rebuild. The
    // returned task isn't awaited; the end comes back through downloadFinished.
    if (NormalButton* b = downloadButton(index)) b->setEnabled(false);
    controller_->download(sound);
}
