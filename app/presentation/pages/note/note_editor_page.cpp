#include "presentation/pages/note/note_editor_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "core/get/get.h"
#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/note_manager.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/pages/note/note_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/my_quill/my_quill_editor.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/store_failure_toast.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"
#include "richtext/delta.h"
#include "timebase/clock.h"

namespace {

const QString kDatePattern = QStringLiteral("yyyy-MM-dd HH:mm ddd");

QCoro::Task<> nothingToSave() { co_return; }

// The document of a single line break, as stored.
QString emptyDocument() { return richtext::Delta().normalized().toJsonQString(); }

QLabel* dateBox(QWidget* parent) {
    auto* box = new QLabel(parent);
    QFont f = box->font();
    f.setPixelSize(12);
    box->setFont(f);
    box->setContentsMargins(6, 2, 6, 2);
    return box;
}

}  // namespace

NoteEditorPage::NoteEditorPage(Note note, QWidget* parent) : QWidget(parent), note_(std::move(note)) {
    setObjectName(QStringLiteral("noteEditorPage"));
    Log::d(QStringLiteral("NoteEditorPage initState %1").arg(note_.objectId()));
    // A copy made before the server answered still finds its record.
    note_.setObjectId(NoteManager::currentId(note_.objectId()));

    const PageFrame frame = buildPageFrame(this, QString(), PageFrameLook().withMargins(12, 8, 12, 0).withSpacing(6));
    QWidget* page = frame.body;
    QVBoxLayout* column = frame.column;
    bar_ = frame.bar;
    title_ = new QLineEdit(page);
    title_->setObjectName(QStringLiteral("noteTitleField"));
    title_->setFrame(false);
    title_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    QFont tf = title_->font();
    tf.setPixelSize(18);
    tf.setBold(true);
    title_->setFont(tf);
    bar_->setTitleWidget(title_);
    auto* doneButton = new QToolButton(page);
    doneButton->setObjectName(QStringLiteral("noteDoneButton"));
    doneButton->setAutoRaise(true);
    doneButton->setIconSize(QSize(24, 24));
    done_ = doneButton;
    bar_->setTrailing(doneButton);
    connect(bar_, &PageTitleBar::backClicked, this, [this] { done(); });
    connect(doneButton, &QToolButton::clicked, this, [this] { done(); });

    // Fixed texts, the same in every language.
    auto* dates = new QWidget;
    auto* row = new QHBoxLayout(dates);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    row->addWidget(new QLabel(QStringLiteral("创建于："), dates));
    created_ = dateBox(dates);
    created_->setObjectName(QStringLiteral("noteCreatedTime"));
    row->addWidget(created_);
    row->addSpacing(20);
    row->addWidget(new QLabel(QStringLiteral("更新于："), dates));
    updated_ = dateBox(dates);
    updated_->setObjectName(QStringLiteral("noteUpdatedTime"));
    row->addWidget(updated_);
    row->addStretch(1);
    auto* datesScroll = new QScrollArea(page);
    datesScroll->setFrameShape(QFrame::NoFrame);
    datesScroll->setWidgetResizable(true);
    datesScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    datesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    datesScroll->viewport()->setAutoFillBackground(false);
    dates->setAutoFillBackground(false);
    datesScroll->setWidget(dates);
    datesScroll->setFixedHeight(dates->sizeHint().height() + 4);
    column->addWidget(datesScroll);

    editor_ = new MyQuillEditor(note_.content(), page);
    editor_->setObjectName(QStringLiteral("noteQuillEditor"));
    column->addWidget(editor_, 1);

    // Set once: a later rebuild must not wipe what is being typed.
    title_->setText(noteFinalTitle());
    readOnly_ = editor_->loadFailed();
    // Never written over: the stored text stays as it is.
    title_->setReadOnly(readOnly_);
    savedTitle_ = title_->text();
    // As the editor writes it, so a document stored in another layout is
    // not written again until it changes.
    hadContent_ = !note_.content().value_or(QString()).isEmpty();
    savedContent_ = editor_->getDocContent().value_or(hadContent_ ? emptyDocument() : QString());

    // The texts, weekdays included, follow a switch of language while the
    // note is open.
    auto texts = [this, doneButton] {
        title_->setPlaceholderText(TranslationService::tr("default_title"));
        doneButton->setToolTip(TranslationService::tr("done"));
        doneButton->setAccessibleName(TranslationService::tr("done"));
        created_->setText(DateTimeUtils::format(note_.createdTime(), kDatePattern));
        updated_->setText(DateTimeUtils::format(note_.updatedTime(), kDatePattern));
    };
    texts();
    followLanguage(this, texts);

    auto paint = [this, doneButton] {
        doneButton->setIcon(IconUtils::icon(QStringLiteral("done_outline"), ViewPalette::onSurface(this), 24));
        const QString box = QStringLiteral("QLabel { background: %1; border-radius: 6px; }")
                                .arg(ViewPalette::surface(this).name(QColor::HexArgb));
        created_->setStyleSheet(box);
        updated_->setStyleSheet(box);
    };
    paint();
    followTheme(this, paint);

    if (TarnvelManager::database())
        connect(&NoteManager::instance(), &NoteManager::objectIdChanged, this, &NoteEditorPage::followId);
    if (Get::isRegistered<NoteController>())
        connect(&NoteController::self(), &NoteController::noteDeleted, this, &NoteEditorPage::markDeleted);

    autosave_ = timebase::Clock::instance().createTimer(this);
    connect(autosave_, &timebase::ClockTimer::timeout, this, [this] { saveNote(); });
    autosave_->start(kAutosaveIntervalMs);

    auto* save = new QShortcut(QKeySequence::Save, this);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, [this] { saveNote(); });

    // The open note is on disk before the event loop ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { saveNote(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) saveNote();
    });
    setFocusProxy(editor_->textEdit());
}

NoteEditorPage::~NoteEditorPage() {
    // The children (the editor among them) are still here; a page being
    // destroyed shows no toast.
    destroying_ = true;
    saveNote();
    Log::d(QStringLiteral("NoteEditorPage dispose %1").arg(note_.objectId()));
}

bool NoteEditorPage::autosaveActive() const { return autosave_ && autosave_->isActive(); }

QString NoteEditorPage::noteFinalTitle() const {
    return note_.title().isEmpty() ? NoteController::noteTitle2(note_) : note_.title();
}

QCoro::Task<> NoteEditorPage::saveNote() {
    Log::d(QStringLiteral("NoteEditorPage saveNote %1").arg(note_.objectId()));
    if (readOnly_ || deleted_ || !TarnvelManager::database()) return nothingToSave();
    std::optional<QString> content = editor_->getDocContent();
    // A body never written stays unwritten, whatever the title says.
    if (!content && !hadContent_) return nothingToSave();
    // An emptied body is stored as the empty document, so it stays empty
    // and is told apart from a body never written.
    const QString text = content.value_or(emptyDocument());
    const QString title = title_->text().isEmpty() ? TranslationService::tr("default_title") : title_->text();
    if (text == savedContent_ && title == savedTitle_) return nothingToSave();

    // Everything the write needs is copied now: the page may be gone when
    // the server answers.
    Note copy = note_;
    copy.setTitle(title);
    copy.setContent(text);
    std::optional<Note> before;
    const StoreWrite written = NoteManager::instance().updateLocally(copy, before);
    if (written.failure() == StoreWrite::Failure::Missing) {
        // Deleted meanwhile: nothing brings it back, and nothing is retried.
        savedTitle_ = title;
        savedContent_ = text;
        return nothingToSave();
    }
    if (!written) {
        // Not marked saved: every later save tries again. The user hears of
        // it once, when the writes start failing.
        const bool told = saveFailed();
        refused_ = written;
        if (!told) showSaveFailure();
        return nothingToSave();
    }
    refused_ = StoreWrite::done();
    note_ = copy;
    savedTitle_ = title;
    savedContent_ = text;
    hadContent_ = true;
    // The local write is done: the list shows the new title and time.
    if (Get::isBuilt<NoteController>()) NoteController::self().refreshList();
    return NoteManager::instance().sendUpdated(std::move(copy), std::move(before));
}

void NoteEditorPage::showSaveFailure() {
    if (destroying_) return;
    showStoreFailure(refused_, this);
}

void NoteEditorPage::done() {
    saveNote();
    // Closing now would throw away what the store refused: the editor stays.
    if (saveFailed()) {
        showSaveFailure();
        return;
    }
    if (AppGetNavigation::back2(this).closed) return;
    // The only page of the notes view's detail side: it goes back to empty.
    Navigator* nav = AppGetNavigation::navigatorOf(this);
    if (nav && nav->id() == AppGetNavigation::kNoteDetailId) nav->replaceTop(new QWidget);
}

void NoteEditorPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!autosave_->isActive()) autosave_->start(kAutosaveIntervalMs);
    // Nothing to go back to in the detail side of the split view, which
    // only ever replaces its page.
    const Navigator* nav = AppGetNavigation::navigatorOf(this);
    bar_->backButton()->setVisible(nav && nav->id() != AppGetNavigation::kNoteDetailId && nav->depth() > 1);
    watchWindow();
    // A note with nothing in it is opened to be written: typing goes into it
    // at once, without a click into the editor first.
    if (!focusedOnce_ && !readOnly_ && !hadContent_) {
        focusedOnce_ = true;
        QTimer::singleShot(0, editor_->textEdit(), [edit = editor_->textEdit()] { edit->setFocus(); });
    }
}

void NoteEditorPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Off the screen (replaced, closed, another tab, the window hidden):
    // written now, and no ticks until it shows again.
    if (!event->spontaneous()) autosave_->stop();
    Log::d(QStringLiteral("NoteEditorPage deactivate %1").arg(note_.objectId()));
    saveNote();
}

void NoteEditorPage::watchWindow() {
    QWidget* top = window();
    if (top == watchedWindow_ || top == this) return;
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    top->installEventFilter(this);
}

bool NoteEditorPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_) {
        if (event->type() == QEvent::WindowStateChange && watchedWindow_->windowState().testFlag(Qt::WindowMinimized))
            saveNote();
        else if (event->type() == QEvent::Hide)
            saveNote();
    }
    return QWidget::eventFilter(watched, event);
}

void NoteEditorPage::followId(const QString& localId, const QString& serverId) {
    if (note_.objectId() == localId) note_.setObjectId(serverId);
}

void NoteEditorPage::markDeleted(const QString& objectId) {
    if (NoteManager::currentId(note_.objectId()) != objectId) return;
    deleted_ = true;
    autosave_->stop();
    Log::d(QStringLiteral("NoteEditorPage: note %1 was deleted; it is not saved again").arg(objectId));
}
