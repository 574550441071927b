/*
 * Shows the tag vocabulary as removable chips above an input field, and applies each change at
 * once to the page, the opening editor and the signed-in user before saving the user on the
 * backend in a coroutine. The starting list is the editor's tag choices when an editor is given,
 * otherwise the user's tags or the defaults. submit and removeAt each build a new list and pass it
 * to store. If the save fails, store restores the old list wherever the new one is still shown.
 * rebuild redraws every chip from tags_ and hides the input once kMaxTags tags exist.
 */
#include "presentation/pages/task_details/tags_page.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/constants/app_constants.h"
#include "core/get/get.h"
#include "core/log/log.h"
#include "core/theme/app_theme.h"
#include "core/translations/translation_service.h"
#include "data/providers/parse_manager.h"
#include "domain/user_controller.h"
#include "presentation/pages/task_details/task_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/chip_flow_layout.h"
#include "presentation/widgets/editor_page_frame.h"
#include "presentation/widgets/flush_bar_utils.h"
#include "presentation/widgets/toast_utils.h"

namespace {

// Empty when no UserController is registered, so the page can be built without one; otherwise the
// controller's user, which may itself be empty.
std::optional<User> signedInUser() {
    if (!Get::isRegistered<UserController>()) return std::nullopt;
    return UserController::self().user();
}

}  // namespace

TagsPage::TagsPage(std::shared_ptr<TaskController> editor, QWidget* parent) : RoutePage(parent), editor_(editor) {
    setObjectName(QStringLiteral("tags_page"));
    // With an editor the page starts from its tagItems, which TaskController::onInit filled from
    // the user's tags or the defaults, so page and editor begin with the same list.
    if (editor) {
        tags_ = editor->tagItems();
    } else {
        const auto user = signedInUser();
        tags_ = user ? user->tags() : QStringList();
        // A missing user or a user with no tags sees the default tags; nothing is stored until the
        // first change.
        if (tags_.isEmpty()) tags_ = AppConstants::defaultTags();
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new EditorPageFrame(QStringLiteral("tags_manager"), this);
    layout->addWidget(frame_);
    connect(frame_, &EditorPageFrame::backRequested, this, [this] { AppGetNavigation::back2(this); });

    auto* content = new QWidget(frame_);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    chips_ = new QWidget(content);
    column->addWidget(chips_);
    input_ = new QLineEdit(content);
    input_->setObjectName(QStringLiteral("tag_input"));
    input_->setPlaceholderText(TranslationService::tr("add_tags"));
    QFont f = input_->font();
    f.setPixelSize(14);
    input_->setFont(f);
    // Keeps a tag to at most 40 characters; QLineEdit cuts longer typed or pasted text to this
    // length.
    input_->setMaxLength(40);
    // Enter is how the field submits a tag; submit clears the field itself when the text is not
    // blank.
    connect(input_, &QLineEdit::returnPressed, this, [this] { submit(input_->text()); });
    column->addWidget(input_);
    column->addStretch(1);
    frame_->body()->addWidget(content);
    // Draws the first chips and sets the input's visibility from the starting list.
    rebuild();
}

bool TagsPage::inputShown() const { return !input_->isHidden(); }

void TagsPage::rebuild() {
    // The old layout is deleted first because a widget accepts a new layout only when it has none;
    // the ChipFlowLayout below is then installed on chips_.
    delete chips_->layout();
    for (QWidget* w : chips_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A chip may be removing itself from its own button: it goes later.
        w->hide();
        // Detaching takes the old chip out of the next findChildren at once, while deleteLater
        // keeps its close button alive until the click that called removeAt has returned.
        w->setParent(nullptr);
        w->deleteLater();
    }
    // Chips wrap like words, however long a tag is.
    auto* flow = new ChipFlowLayout(chips_, 12, 12);
    const AppTheme& theme = AppTheme::current();
    for (int i = 0; i < tags_.size(); ++i) {
        auto* chip = new QFrame(chips_);
        chip->setObjectName(QStringLiteral("tag_chip"));
        chip->setStyleSheet(QStringLiteral("#tag_chip { border: 1px solid %1; border-radius: 15px; }")
                                .arg(theme.divider.name(QColor::HexArgb)));
        chip->setFixedHeight(30);
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(12, 0, 4, 0);
        row->setSpacing(4);
        row->addWidget(new QLabel(tags_[i], chip));
        QToolButton* remove = EditorPageFrame::iconButton(QStringLiteral("close"), 14, chip);
        remove->setToolTip(TranslationService::tr("remove"));
        // Each button captures its chip's index; this stays correct because every change of tags_
        // rebuilds all chips. Example: with tags a, b, c the close button of b calls removeAt(1).
        connect(remove, &QToolButton::clicked, this, [this, i] { removeAt(i); });
        row->addWidget(remove);
        flow->addWidget(chip);
    }
    // With kMaxTags at 10, nine tags leave the input shown and ten hide it.
    input_->setVisible(tags_.size() < kMaxTags);
}

// Returns true, after showing a login bar, when nobody is signed in; the caller then drops the
// change.
bool TagsPage::requireSignIn() {
    if (signedInUser()) return false;
    // Its button closes the bar and leaves the tag manager.
    QPointer<TagsPage> guard(this);
    FlushBarUtils::showLoginBar(this, [guard] {
        if (guard) AppGetNavigation::back2(guard);
    });
    return true;
}

void TagsPage::submit(const QString& text) {
    // Trimmed first, so " work " and "work" are the same tag; blank text returns before the field
    // is cleared.
    const QString tag = text.trimmed();
    if (tag.isEmpty()) return;
    input_->clear();
    // The match is exact and case-sensitive; a duplicate clears the field and shows a toast but
    // leaves the list unchanged.
    if (tags_.contains(tag)) {
        ToastUtils::showToast(TranslationService::tr("tags_exist"), ToastUtils::kDefaultToastMs, this);
        return;
    }
    // The limit is checked here as well, since submit is public and can be called while the input
    // is hidden.
    if (tags_.size() >= kMaxTags) return;
    if (requireSignIn()) return;
    QStringList list = tags_;
    list.append(tag);
    store(list);
}

void TagsPage::removeAt(int index) {
    // Indexes outside 0..size-1 do nothing.
    if (index < 0 || index >= tags_.size()) return;
    if (requireSignIn()) return;
    QStringList list = tags_;
    list.removeAt(index);
    store(list);
}

// Optimistic update: the page, the editor and the user all take list before the backend answers.
void TagsPage::store(const QStringList& list) {
    auto user = signedInUser();
    if (!user) return;
    // previous (the user's stored tags) and shownBefore (the page's list) can differ: a user
    // without tags has an empty list while the page shows the defaults. On failure each goes back
    // to its own place.
    const QStringList previous = user->tags();
    const QStringList shownBefore = tags_;
    tags_ = list;
    if (auto editor = editor_.lock()) editor->setTagItems(list);
    user->setTags(list);
    // The changed user is handed back to UserController before the save begins.
    UserController::self().setUser(user);
    rebuild();

    QPointer<TagsPage> guard(this);
    std::weak_ptr<TaskController> editor = editor_;
    // The coroutine takes its data by value, the page through a QPointer and the editor through a
    // weak_ptr, so it can finish after either is gone. Nothing awaits the returned task; it runs
    // until the save answers.
    [](User toSave, QStringList stored, QStringList before, QStringList shown, QPointer<TagsPage> page,
       std::weak_ptr<TaskController> weakEditor) -> QCoro::Task<> {
        const auto answer = co_await User::save(toSave, ParseManager::client());
        if (answer.success()) {
            if (page) emit page->saved(true);
            co_return;
        }
        // Take the change back wherever it is still shown.
        ToastUtils::showToast(TranslationService::tr("save_failure"), ToastUtils::kDefaultToastMs, page);
        // The user is rolled back only if it is the same account and still holds this save's list,
        // so a newer change or another account is left alone. Example: saving [a,b] fails after a
        // later submit already stored [a,b,c]; the user keeps [a,b,c].
        if (auto current = signedInUser();
            current && current->objectId() == toSave.objectId() && current->tags() == stored) {
            current->setTags(before);
            UserController::self().setUser(current);
        }
        // Same rule for the editor: its choices return to shownBefore only if they still equal
        // this save's list.
        if (auto ed = weakEditor.lock(); ed && ed->tagItems() == stored) ed->setTagItems(shown);
        if (page && page->tags_ == stored) {
            page->tags_ = shown;
            page->rebuild();
        }
        // Emitted after the rollback, so a listener already sees the restored list.
        if (page) emit page->saved(false);
    }(*user, list, previous, shownBefore, guard, editor);
}
