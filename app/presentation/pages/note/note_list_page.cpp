/*
 * Shows the notes held by NoteController as a lazily built list and opens them for editing. Each
 * row is a NoteListTile (painted by NoteTileText, focusable and tappable) wrapped in a
 * SwipeActionRow whose end-side action deletes the note. A tap, the add button or the settings
 * button first saves any editor open beside the list; a save the store refuses keeps that editor
 * and opens nothing. The new page goes into the detail side when the list sits in a NotePage
 * split, else it is pushed on the list's navigator. Rows are rebuilt whenever the controller's
 * list or highlight changes, and on a theme or language switch.
 */
#include "presentation/pages/note/note_list_page.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/theme/app_colors.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/note_manager.h"
#include "presentation/pages/note/note_controller.h"
#include "presentation/pages/note/note_editor_page.h"
#include "presentation/pages/note/note_page.h"
#include "presentation/pages/note/note_setting_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/list_item_divider_container.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/store_failure_toast.h"
#include "presentation/widgets/swipe_action_row.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

// ---- a row ----

namespace {

// The texts of a row; the row itself takes every click.
class NoteTileText : public QWidget {
public:
    // The title is flattened to one line once, here; mouse events pass through this widget, so
    // presses and releases reach the tile beneath.
    NoteTileText(const QString& title, const QString& subtitle, bool selected)
        : title_(NoteListPage::oneLine(title)), subtitle_(subtitle), selected_(selected) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QColor text = selected_ ? ViewPalette::primary(this) : ViewPalette::onSurface(this);
        const QRect area = rect().adjusted(4, 0, -4, 0);
        QFont tf = font();
        tf.setPixelSize(16);
        tf.setWeight(QFont::Medium);
        QFont sf = font();
        sf.setPixelSize(12);
        const QFontMetrics tm(tf);
        const QFontMetrics sm(sf);
        const int gap = 4;
        const int top = area.top() + (area.height() - tm.height() - gap - sm.height()) / 2;
        p.setFont(tf);
        p.setPen(text);
        p.drawText(QRect(area.left(), top, area.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tm.elidedText(title_, Qt::ElideRight, area.width()));
        p.setFont(sf);
        QColor sub = text;
        // A selected row draws both lines in the primary colour; otherwise the subtitle is the
        // text colour at 70% opacity.
        if (!selected_) sub.setAlphaF(0.7f);
        p.setPen(sub);
        p.drawText(QRect(area.left(), top + tm.height() + gap, area.width(), sm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, sm.elidedText(subtitle_, Qt::ElideRight, area.width()));
        // Only focus moved by the keyboard is marked, not a click.
        if (parentWidget() && parentWidget()->hasFocus() && parentWidget()->property("keyboardFocus").toBool()) {
            QColor mark = ViewPalette::primary(this);
            mark.setAlphaF(0.6f);
            p.setPen(QPen(mark, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect().adjusted(0, 3, -1, -4));
        }
    }

private:
    QString title_;
    QString subtitle_;
    bool selected_;
};

}  // namespace

// The unflattened title is kept in the tile, while the accessible name uses the one-line form that
// is also painted.
NoteListTile::NoteListTile(int index, int height, const QString& title, const QString& subtitle, bool selected,
                           QWidget* parent)
    : ListItemDividerContainer(index, height, new NoteTileText(title, subtitle, selected), parent),
      title_(title),
      subtitle_(subtitle),
      selected_(selected) {
    // Strong focus lets Tab reach each row, so keyPressEvent can turn Enter or Space into a tap.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(NoteListPage::oneLine(title));
    setCursor(Qt::PointingHandCursor);
}

void NoteListTile::mousePressEvent(QMouseEvent* event) {
    // Only a left press arms the tap, and the event is accepted, so it goes no further up the
    // widget tree.
    if (event->button() == Qt::LeftButton) pressed_ = true;
    event->accept();
}

void NoteListTile::mouseReleaseEvent(QMouseEvent* event) {
    // A tap needs a left press and a left release inside the tile; releasing after dragging
    // outside cancels it.
    const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (tap) emit tapped();
}

void NoteListTile::focusInEvent(QFocusEvent* event) {
    ListItemDividerContainer::focusInEvent(event);
    const Qt::FocusReason why = event->reason();
    // NoteTileText reads this property when painting: only Tab and Backtab focus draws the dotted
    // mark.
    setProperty("keyboardFocus", why == Qt::TabFocusReason || why == Qt::BacktabFocusReason);
    // The mark is painted by the text child, so the child is repainted on every focus change.
    if (child()) child()->update();
}

void NoteListTile::focusOutEvent(QFocusEvent* event) {
    ListItemDividerContainer::focusOutEvent(event);
    if (child()) child()->update();
}

void NoteListTile::keyPressEvent(QKeyEvent* event) {
    // Return, Enter and Space act like a click; every other key goes to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    ListItemDividerContainer::keyPressEvent(event);
}

// ---- the list ----

NoteListPage::NoteListPage(QWidget* parent) : QWidget(parent), controller_(NoteController::forScreen()) {
    setObjectName(QStringLiteral("noteListPage"));
    const PageFrame frame = buildPageFrame(this, TranslationService::tr("note"),
                                           PageFrameLook().withMargins(8, 8, 8, 0).withSpacing(4));
    frame.background->setFeatureOption(FeatureOption::Notebook);
    frame.background->setObjectName(QStringLiteral("noteListBackground"));
    QWidget* page = frame.body;
    bar_ = frame.bar;
    connect(bar_, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    auto* actions = new QWidget(page);
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto makeButton = [actions](const char* name, const char* tipKey) {
        auto* b = new QToolButton(actions);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setIconSize(QSize(22, 22));
        b->setToolTip(TranslationService::tr(tipKey));
        b->setAccessibleName(TranslationService::tr(tipKey));
        return b;
    };
    auto* settings = makeButton("noteSettingsButton", "note_setting");
    auto* add = makeButton("noteAddButton", "add");
    row->addWidget(settings);
    row->addWidget(add);
    settings_ = settings;
    add_ = add;
    bar_->setTrailing(actions);
    connect(settings, &QToolButton::clicked, this, [this] { openSettings(); });
    connect(add, &QToolButton::clicked, this, [this] { addNote(); });

    // Rows have a fixed height and are built on demand through buildRow.
    list_ = new LazyRowList(kRowHeight, page);
    list_->setObjectName(QStringLiteral("noteList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->viewport()->setAutoFillBackground(false);
    frame.column->addWidget(list_, 1);

    auto paintIcons = [this, settings, add] {
        const QColor c = ViewPalette::onSurface(this);
        settings->setIcon(IconUtils::icon(QStringLiteral("settings"), c, 22));
        add->setIcon(IconUtils::icon(QStringLiteral("post_add"), c, 22));
    };
    paintIcons();
    // A theme switch repaints the two icons and rebuilds every row.
    followTheme(this, [this, paintIcons] {
        paintIcons();
        rebuild();
    });
    // A language switch retitles the bar and rebuilds the rows, whose dates include weekday names.
    followLanguage(this, [this] {
        bar_->setTitle(TranslationService::tr("note"));
        rebuild();
    });
    // A tile's selected look is fixed when it is built, so a highlight change needs a full rebuild
    // too.
    connect(&controller_, &NoteController::noteListChanged, this, &NoteListPage::rebuild);
    connect(&controller_, &NoteController::selectedTileIndexChanged, this, &NoteListPage::rebuild);
    rebuild();
}

// Newlines become spaces, then the ends are trimmed: "  Shop\nmilk " becomes "Shop milk".
QString NoteListPage::oneLine(const QString& title) {
    QString line = title;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.trimmed();
}

void NoteListPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A page of its own (over another) has a way back; the list panel and
    // the phone tab have none.
    const Navigator* nav = AppGetNavigation::navigatorOf(this);
    // Counted as pushed only when the navigator holds more than one page, this page is not its
    // first, and the page is not inside a NotePage split.
    const bool pushed = nav && nav->depth() > 1 && nav->widget(0) != this && !NotePage::of(this);
    bar_->backButton()->setVisible(pushed);
    // The personalised background gets the note-list route only while pushed, and an empty route
    // otherwise.
    if (auto* background = findChild<PersonalizedBackgroundContainer*>(QStringLiteral("noteListBackground")))
        background->setRouteName(pushed ? PersonalizedBackgroundContainer::kNoteListRoute : QString());
}

SwipeActionRow* NoteListPage::row(int position) const {
    // Null when no row is built at that position or the widget there is not a SwipeActionRow.
    return qobject_cast<SwipeActionRow*>(list_->rowWidget(position));
}

NoteListTile* NoteListPage::tile(int position) const {
    SwipeActionRow* r = row(position);
    return r ? qobject_cast<NoteListTile*>(r->content()) : nullptr;
}

void NoteListPage::rebuild() {
    list_->setRows(int(controller_.noteList().size()), [this](int position) { return buildRow(position); });
}

QWidget* NoteListPage::buildRow(int position) {
    // Positions outside the list build no row.
    if (position < 0 || position >= controller_.noteList().size()) return nullptr;
    const Note& note = controller_.noteList().at(position);
    auto* face = new NoteListTile(position, kRowHeight, controller_.noteTitle(position),
                                  DateTimeUtils::format(note.updatedTime(), QStringLiteral("yyyy-MM-dd HH:mm ddd")),
                                  position == controller_.selectedTileIndex());
    face->setObjectName(QStringLiteral("noteTile%1").arg(position));
    auto* r = new SwipeActionRow(face);
    r->setObjectName(QStringLiteral("noteRow%1").arg(position));
    // The actions can outlive the page, so they hold a guarded pointer and do nothing once the
    // page is gone.
    QPointer<NoteListPage> self(this);
    // By id, not position: the list may have changed under an open row.
    const QString id = note.objectId();
    connect(face, &NoteListTile::tapped, this, [self, id] {
        if (!self) return;
        const int at = self->controller_.indexOf(id);
        if (at >= 0) self->openNote(at);
    });
    r->setAction(SwipeActionRow::Side::End, {QStringLiteral("delete"), QString(), TranslationService::tr("delete"),
                                             QColor::fromRgba(AppColors::colorRed), [self, id] {
                                                 if (!self) return;
                                                 const int at = self->controller_.indexOf(id);
                                                 if (at >= 0) showStoreFailure(self->controller_.deleteNote(at), self);
                                             }});
    return r;
}

void NoteListPage::openNote(int position) {
    if (position < 0 || position >= controller_.noteList().size()) return;
    // The highlight moves before the open-note check, so tapping the note already open still
    // highlights its row.
    controller_.setSelectedTileIndex(position);
    const QString id = NoteManager::currentId(controller_.noteList().at(position).objectId());
    // The note is open already: its editor holds the latest text.
    if (NoteEditorPage* open = openEditor(); open && NoteManager::currentId(open->note().objectId()) == id) return;
    // The open editor writes first (refreshing the list), so the note is
    // taken as stored, whatever that editor had typed into it.
    if (!leaveOpenEditor()) return;
    // Looked up again: saving the open editor may have refreshed the list and moved this note.
    const int at = controller_.indexOf(id);
    if (at < 0) return;
    // Copied by value so the page factory owns its note after the list changes.
    const Note note = controller_.noteList().at(at);
    openDetail([note] { return new NoteEditorPage(note); });
}

NoteEditorPage* NoteListPage::openEditor() const {
    NotePage* split = NotePage::of(this);
    return split ? qobject_cast<NoteEditorPage*>(split->detailNavigator()->currentWidget()) : nullptr;
}

bool NoteListPage::leaveOpenEditor() {
    // Outside a split view no editor is found here, so this always answers true.
    NoteEditorPage* open = openEditor();
    if (!open) return true;
    open->saveNote();
    // A text the store refused stays on the screen (the editor told it).
    return !open->saveFailed();
}

void NoteListPage::addNote() {
    // Nothing is created until the open editor is saved; when the store refuses the new note, only
    // the toast is shown.
    if (!leaveOpenEditor()) return;
    StoreWrite stored;
    const auto note = controller_.createNewNote(&stored);
    if (!note) {
        showStoreFailure(stored, this);
        return;
    }
    openDetail([n = *note] { return new NoteEditorPage(n); });
}

void NoteListPage::openSettings() {
    if (!leaveOpenEditor()) return;
    openDetail([] { return new NoteSettingPage; });
}

// The factory is called only once a place for the page is found; with no navigator nothing is
// built and a warning is logged.
void NoteListPage::openDetail(const std::function<QWidget*()>& page) {
    if (NotePage* split = NotePage::of(this)) {
        Navigator* detail = split->detailNavigator();
        // The registered detail side is this one's unless a second notes
        // view was built since; the page goes beside this list either way.
        if (AppGetNavigation::navigator(AppGetNavigation::kNoteDetailId) == detail)
            AppGetNavigation::to3(page);
        else
            detail->replaceTop(page());
        return;
    }
    Navigator* nav = AppGetNavigation::navigatorOf(this);
    if (!nav) {
        Log::w(QStringLiteral("NoteListPage: shown outside every navigator; nothing opens"));
        return;
    }
    nav->push(page());
}
