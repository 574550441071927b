/*
 * Builds the event editor: a name area whose height and font can change, with a picture and a
 * finish mark, then a column of sections (level, pinned, time, repeat, reminder, tags, note) and a
 * row of hidden ones. Every edit goes into a TaskController shared with the picker pages it opens.
 * The controller's signals drive refreshNameArea and rebuildSections, which recreate the section
 * widgets from the controller's current values. Hidden sections are kept in the profile's
 * TaskConfig when a StorageController is registered, otherwise in localConfig_. Done and delete
 * write through the controller and keep the page open on a store failure; otherwise they close it
 * and publish the change.
 */
#include "presentation/pages/task_details/task_details_page.h"
#include "presentation/widgets/layout_utils.h"

#include <QDialog>
#include <QPointer>
#include <QKeyEvent>
#include <QPainter>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include "core/get/get.h"
#include "core/host/host_services.h"
#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_style.h"
#include "core/theme/app_theme.h"
#include "core/translations/translation_service.h"
#include "core/utils/app_pictures.h"
#include "core/utils/date_time_utils.h"
#include "data/providers/parse_manager.h"
#include "data/providers/storage_controller.h"
#include "filecache/file_cache.h"
#include "presentation/pages/task_details/repeat_end_page.h"
#include "presentation/pages/task_details/repeat_type_page.h"
#include "presentation/pages/task_details/tags_page.h"
#include "presentation/pages/task_details/task_controller.h"
#include "presentation/pages/task_details/task_picture_upload.h"
#include "presentation/pages/task_details/task_reminder_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/date_time_picker.h"
#include "presentation/widgets/editor_page_frame.h"
#include "presentation/widgets/network_image_view.h"
#include "presentation/widgets/normal_button.h"
#include "presentation/widgets/picture_picker.h"
#include "presentation/widgets/store_failure_toast.h"
#include "presentation/widgets/task/quadrant_levels.h"
#include "presentation/widgets/task/task_change_publisher.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/toggle_switch.h"
#include "presentation/widgets/view_updates.h"

namespace {

// Keeps `mark` at the top right corner of the watched box, `margin` in from
// the top and the right, whenever the box is laid out anew.
class KeepAtTopRight final : public QObject {
public:
    // The mark is held through a QPointer, so once it is deleted the filter does nothing; the
    // filter's QObject parent decides how long it lives.
    KeepAtTopRight(QWidget* mark, int margin, QObject* parent) : QObject(parent), mark_(mark), margin_(margin) {}

protected:
    // Only Resize and Show move the mark, and returning false lets the box handle every event as
    // usual. Example: a 400-wide box, a 64-wide mark and margin 10 put the mark at x 326, y 10.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (mark_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            auto* box = static_cast<QWidget*>(watched);
            mark_->move(box->width() - mark_->width() - margin_, margin_);
        }
        return false;
    }

private:
    QPointer<QWidget> mark_;
    int margin_;
};

}  // namespace

namespace {

using Section = TaskDetailsPage::Section;

// Last day either date picker offers.
const QDate kLastPickerDay(3000, 1, 1);

// A registered PicturePicker with a pick function is used instead of the file dialog; an empty
// path means no file was chosen.
QString pickPictureFile(QWidget* parent) {
    if (auto* picker = Get::find<PicturePicker>(); picker && picker->pick) return picker->pick(parent);
    return QFileDialog::getOpenFileName(parent, TranslationService::tr("picture"),
                                        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                        QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"));
}

QString timeText(const QDateTime& t, bool allDay) {
    return DateTimeUtils::dayText(t, !allDay);
}

// Size in pixels, 15 unless given.
QLabel* textLabel(const QString& text, QWidget* parent, int pixelSize = 15) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    return l;
}

// A row that acts as one button: title, value, chevron.
class ValueRow : public QWidget {
public:
    ValueRow(const QString& title, const QString& value, bool chevron, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        // Tab focus lets the row be reached by keyboard without a mouse click focusing it.
        setFocusPolicy(Qt::TabFocus);
        setMinimumHeight(40);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(textLabel(title, this));
        row->addStretch(1);
        value_ = textLabel(value, this);
        value_->setObjectName(QStringLiteral("value"));
        row->addWidget(value_);
        if (chevron) {
            auto* c = new QLabel(this);
            c->setPixmap(IconUtils::icon(QStringLiteral("chevron_right"), std::nullopt, 18).pixmap(18, 18));
            row->addWidget(c);
        }
        // Screen readers name the row by its title.
        setAccessibleName(title);
    }
    QLabel* value() const { return value_; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Fires on release inside the row, so pressing and then dragging off the row does not tap
        // it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Return, Enter and Space tap a focused row; other keys go on to QWidget.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && onTap_) {
            onTap_();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    std::function<void()> onTap_;
    QLabel* value_ = nullptr;
};

// The name area's handle: every vertical drag movement is handed on.
class DragHandle : public QWidget {
public:
    DragHandle(std::function<void()> onStart, std::function<void(double)> onMove, QWidget* parent)
        : QWidget(parent), onStart_(std::move(onStart)), onMove_(std::move(onMove)) {
        setFixedSize(50, 50);
        setCursor(Qt::SizeVerCursor);
        setObjectName(QStringLiteral("drag_handle"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QIcon icon = IconUtils::icon(QStringLiteral("drag_handle"), AppTheme::current().primary, 20);
        icon.paint(&p, QRect(15, 15, 20, 20));
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The press records the global y that movement is measured from, and onStart lets the page
        // drop focus before the drag.
        lastY_ = e->globalPosition().y();
        if (onStart_) onStart_();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Global coordinates keep the delta right while the handle moves with the resized box.
        // Example: a press at 300 and moves to 310 then 305 hand on +10 then -5.
        const double y = e->globalPosition().y();
        if (onMove_) onMove_(y - lastY_);
        lastY_ = y;
    }

private:
    std::function<void()> onStart_;
    std::function<void(double)> onMove_;
    double lastY_ = 0;
};

}  // namespace

// ---- sections -------------------------------------------------------------------------

const QList<Section>& TaskDetailsPage::sections() {
    // Display order of the sections; rebuildSections and ignoredRow both follow it.
    static const QList<Section> all = {Section::Level,  Section::Pinned, Section::Time, Section::Repeat,
                                       Section::Remind, Section::Tags,   Section::Mark};
    return all;
}

// Translation key of the tooltip each hidden section's icon shows.
QString TaskDetailsPage::hintKey(Section section) {
    switch (section) {
    case Section::Level: return QStringLiteral("four_quadrant_default");
    case Section::Pinned: return QStringLiteral("pinned_default");
    case Section::Time: return QStringLiteral("start_time_default");
    case Section::Repeat: return QStringLiteral("repeat_default");
    case Section::Remind: return QStringLiteral("reminder_default");
    case Section::Tags: return QStringLiteral("tags_default");
    case Section::Mark: return QStringLiteral("remark_default");
    }
    return {};
}

QString TaskDetailsPage::iconName(Section section) {
    switch (section) {
    case Section::Level: return QStringLiteral("now_widgets");
    case Section::Pinned: return QStringLiteral("pin_invoke");
    case Section::Time: return QStringLiteral("access_time");
    case Section::Repeat: return QStringLiteral("event_repeat");
    case Section::Remind: return QStringLiteral("alarm");
    case Section::Tags: return QStringLiteral("category");
    case Section::Mark: return QStringLiteral("subject");
    }
    return {};
}

// Each section has one TaskConfig flag, read here and written by setHidden.
bool TaskDetailsPage::isHidden(const TaskConfig& c, Section section) {
    switch (section) {
    case Section::Level: return c.hideFourQuadrant;
    case Section::Pinned: return c.hidePinned;
    case Section::Time: return c.hideTime;
    case Section::Repeat: return c.hideRepeat;
    case Section::Remind: return c.hideRemind;
    case Section::Tags: return c.hideTags;
    case Section::Mark: return c.hideMark;
    }
    return false;
}

void TaskDetailsPage::setHidden(TaskConfig& c, Section section, bool hidden) {
    switch (section) {
    case Section::Level: c.hideFourQuadrant = hidden; break;
    case Section::Pinned: c.hidePinned = hidden; break;
    case Section::Time: c.hideTime = hidden; break;
    case Section::Repeat: c.hideRepeat = hidden; break;
    case Section::Remind: c.hideRemind = hidden; break;
    case Section::Tags: c.hideTags = hidden; break;
    case Section::Mark: c.hideMark = hidden; break;
    }
}

// Order in which the level grid is filled for the given direction.
QList<TaskLevel> TaskDetailsPage::levelGridOrder(QuadrantDirection direction) { return ::quadrantLevels(direction); }

// ---- construction -----------------------------------------------------------------------

TaskDetailsPage::TaskDetailsPage(std::optional<Task> task, std::optional<TaskLevel> level,
                                 std::optional<QDateTime> startTime, QWidget* parent)
    : RoutePage(parent), controller_(std::make_shared<TaskController>()) {
    setObjectName(QStringLiteral("task_details_page"));
    // No task means a new event built by initTask from level and startTime; otherwise the given
    // task is copied.
    isNew_ = !task.has_value();
    if (isNew_)
        controller_->initTask(level, startTime);
    else
        controller_->takeOnTask(*task);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new EditorPageFrame(isNew_ ? QStringLiteral("create_task") : QStringLiteral("task_details"), this);
    layout->addWidget(frame_);
    connect(frame_, &EditorPageFrame::backRequested, this, [this] { close(); });
    // Only an existing event gets a delete action.
    if (!isNew_) {
        QToolButton* del = frame_->addAction(QStringLiteral("delete"), QStringLiteral("remove"));
        del->setObjectName(QStringLiteral("delete"));
        connect(del, &QToolButton::clicked, this, [this] { remove(); });
    }
    QToolButton* ok = frame_->addAction(QStringLiteral("done_outline"), QStringLiteral("done"));
    ok->setObjectName(QStringLiteral("done"));
    connect(ok, &QToolButton::clicked, this, [this] { done(); });

    // Keyboard: Ctrl+Enter is Done.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { done(); });
    }

    scroll_ = new QScrollArea(frame_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(24, 8, 24, 24);
    column->setSpacing(12);
    // One note field for the page's life, parented to the page and moved into the Mark row on each
    // rebuild; it stays hidden while that section is hidden.
    noteEdit_ = new QPlainTextEdit(this);
    noteEdit_->setObjectName(QStringLiteral("note"));
    noteEdit_->setPlaceholderText(TranslationService::tr("remark"));
    noteEdit_->setFrameShape(QFrame::NoFrame);
    noteEdit_->viewport()->setAutoFillBackground(false);
    noteEdit_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // Three text lines tall plus 12 pixels.
    noteEdit_->setFixedHeight(noteEdit_->fontMetrics().lineSpacing() * 3 + 12);
    noteEdit_->hide();
    column->addWidget(nameArea());
    sections_ = new QWidget(content_);
    // Empty column for now; rebuildSections fills it.
    new QVBoxLayout(sections_);
    column->addWidget(sections_);
    column->addStretch(1);
    scroll_->setWidget(content_);
    frame_->body()->addWidget(scroll_);

    // Filled before the textChanged connections, so loading an existing event does not write back
    // through setName or setNote.
    if (!isNew_) {
        nameEdit_->setPlainText(controller_->name());
        noteEdit_->setPlainText(controller_->note());
    }
    connect(nameEdit_, &QPlainTextEdit::textChanged, this, [this] {
        // Keeps the name within its line limit.
        if (nameEdit_->blockCount() > kMaxNameLines) {
            QTextCursor c(nameEdit_->document()->findBlockByNumber(kMaxNameLines - 1));
            c.movePosition(QTextCursor::EndOfBlock);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            return;
        }
        // typing_ marks changes coming from the text fields, so the taskChanged handler below
        // skips rebuildSections while the user types.
        typing_ = true;
        controller_->setName(nameEdit_->toPlainText());
        typing_ = false;
    });
    connect(noteEdit_, &QPlainTextEdit::textChanged, this, [this] {
        typing_ = true;
        controller_->setNote(noteEdit_->toPlainText());
        typing_ = false;
    });

    // Every change refreshes the name area; the sections are rebuilt for every change except text
    // typed into the name or note.
    connect(controller_.get(), &TaskController::taskChanged, this, [this] {
        refreshNameArea();
        if (!typing_) rebuildSections();
    });
    connect(controller_.get(), &TaskController::tagItemsChanged, this, [this] { rebuildSections(); });
    // Heights from dragNameZone arrive already clamped to 150..500.
    connect(controller_.get(), &TaskController::taskNameZoneHeightChanged, this,
            [this](double h) { nameBox_->setFixedHeight(int(h)); });
    connect(controller_.get(), &TaskController::taskNameFontSizeChanged, this, [this](double size) {
        QFont f = nameEdit_->font();
        f.setPixelSize(int(size));
        nameEdit_->setFont(f);
    });
    // Tells the user a time change removed the repetition.
    connect(controller_.get(), &TaskController::repeatRuleDropped, this,
            [this] { ToastUtils::showToast(TranslationService::tr("no_repeat"), ToastUtils::kDefaultToastMs, this); });
    // Hidden sections are kept in the profile, so a profile change made elsewhere rebuilds them.
    if (StorageController* storage = Get::find<StorageController>())
        connect(storage, &StorageController::profileChanged, this, [this] { rebuildSections(); });
    // On a language change the placeholders are set again and the sections are rebuilt with new
    // texts.
    followLanguage(this, [this] {
        nameEdit_->setPlaceholderText(TranslationService::tr("theme"));
        noteEdit_->setPlaceholderText(TranslationService::tr("remark"));
        rebuildSections();
    });
    followTheme(this, [this] { rebuildSections(); });

    refreshNameArea();
    rebuildSections();
    // Focus goes to the name once the event loop runs; the QPointer skips the call if the field is
    // gone by then.
    if (isNew_)
        QTimer::singleShot(0, nameEdit_, [edit = QPointer<QPlainTextEdit>(nameEdit_)] {
            if (edit) edit->setFocus();
        });
}

TaskDetailsPage::~TaskDetailsPage() = default;

// Walks the stack from the top and checks each page, then its descendants, so an editor held
// inside another widget is found too; null when there is none.
TaskDetailsPage* TaskDetailsPage::topEditorIn(Navigator* navigator) {
    if (!navigator) return nullptr;
    for (int i = navigator->count() - 1; i >= 0; --i) {
        if (auto* page = qobject_cast<TaskDetailsPage*>(navigator->widget(i))) return page;
        if (QWidget* w = navigator->widget(i)) {
            if (auto* inner = w->findChild<TaskDetailsPage*>()) return inner;
        }
    }
    return nullptr;
}


// ---- the name area ----------------------------------------------------------------------------

QWidget* TaskDetailsPage::nameArea() {
    auto* area = new QWidget(content_);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    nameBox_ = new QWidget(area);
    nameBox_->setObjectName(QStringLiteral("name_box"));
    // Starts at the controller's height; later heights arrive through taskNameZoneHeightChanged.
    nameBox_->setFixedHeight(int(controller_->taskNameZoneHeight()));
    auto* row = new QHBoxLayout(nameBox_);
    row->setContentsMargins(0, 0, 0, 0);
    nameEdit_ = new QPlainTextEdit(nameBox_);
    nameEdit_->setObjectName(QStringLiteral("name"));
    nameEdit_->setPlaceholderText(TranslationService::tr("theme"));
    nameEdit_->setFrameShape(QFrame::NoFrame);
    nameEdit_->viewport()->setAutoFillBackground(false);
    nameEdit_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    QFont f = nameEdit_->font();
    f.setPixelSize(int(controller_->taskNameFontSize()));
    f.setWeight(QFont::Normal);
    nameEdit_->setFont(f);
    row->addWidget(nameEdit_, 1);
    pictureView_ = new NetworkImageView(nameBox_);
    pictureView_->setObjectName(QStringLiteral("picture"));
    pictureView_->setFixedWidth(80);
    // Hidden until refreshNameArea finds a fetchable url.
    pictureView_->hide();
    connect(pictureView_, &NetworkImageView::clicked, this, [this] {
        // The picture over the whole dialog, the close button below it.
        auto* dialog = new QDialog(this);
        // Deleted on close, so each click builds a new dialog showing the same url as the small
        // view.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setObjectName(QStringLiteral("picture_dialog"));
        auto* column = new QVBoxLayout(dialog);
        auto* big = new NetworkImageView(dialog);
        big->setContain(true);
        big->setMinimumSize(480, 480);
        big->setUrl(pictureView_->url());
        column->addWidget(big, 1);
        QToolButton* closeButton = EditorPageFrame::iconButton(QStringLiteral("cancel"), 50, dialog, Qt::white);
        connect(closeButton, &QToolButton::clicked, dialog, &QDialog::close);
        column->addWidget(closeButton, 0, Qt::AlignHCenter);
        dialog->setStyleSheet(QStringLiteral("QDialog { background: rgba(0, 0, 0, 200); }"));
        dialog->open();
    });
    row->addWidget(pictureView_);
    finishMark_ = new QLabel(nameBox_);
    finishMark_->setObjectName(QStringLiteral("finish_mark"));
    finishMark_->setFixedSize(64, 64);
    // Clicks pass through the mark to the name editor underneath.
    finishMark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    finishMark_->hide();
    // Parented to nameBox_, so the filter lives as long as the box it watches.
    nameBox_->installEventFilter(new KeepAtTopRight(finishMark_, 10, nameBox_));
    column->addWidget(nameBox_);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(8);
    const struct {
        const char* key;
        double size;
    } sizes[] = {{"small", 14}, {"medium", 18}, {"big", 27}};
    for (const auto& s : sizes) {
        auto* b = new NormalButton(TranslationService::tr(s.key), area);
        b->setObjectName(QString::fromLatin1(s.key));
        b->setButtonSize(50, 30);
        b->setFontSize(9);
        const double size = s.size;
        connect(b, &NormalButton::clicked, this, [this, size] { controller_->setTaskNameFontSize(size); });
        tools->addWidget(b);
    }
    auto* picture = new NormalButton(TranslationService::tr("picture"), area);
    picture->setObjectName(QStringLiteral("pick_picture"));
    picture->setButtonSize(60, 30);
    picture->setFontSize(9);
    connect(picture, &NormalButton::clicked, this, [this] { pickPicture(); });
    tools->addWidget(picture);
    tools->addStretch(1);
    // Pressing the handle takes focus from the text fields; each move hands its vertical delta to
    // the controller.
    tools->addWidget(new DragHandle([this] { takeFocus(); }, [this](double dy) { dragNameHandle(dy); }, area));
    column->addLayout(tools);
    return area;
}

void TaskDetailsPage::refreshNameArea() {
    const auto& task = controller_->task();
    const auto picture = controller_->picture();
    // Only pictures the cache may fetch (http or https) are shown.
    const bool hasPicture = picture && !picture->url.isEmpty() && filecache::FileCache::isFetchable(QUrl(picture->url));
    pictureView_->setVisible(hasPicture);
    if (hasPicture) pictureView_->setUrl(picture->url);
    // The finish pixmap is built once, on the first refresh that finds the task completed; later
    // refreshes only show or hide it.
    const bool completed = task && task->isCompleted();
    if (completed && finishMark_->pixmap().isNull()) {
        const qreal dpr = finishMark_->devicePixelRatioF();
        QPixmap stamp = AppPictures::pixmap(AppPictures::kTaskFinish);
        if (!stamp.isNull()) {
            // Scaled in device pixels and tagged with the ratio so it stays sharp on dense
            // screens; without a picture a 64-pixel check icon is used instead.
            stamp = stamp.scaled(QSize(64, 64) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            stamp.setDevicePixelRatio(dpr);
        } else {
            stamp = IconUtils::icon(QStringLiteral("check_circle"), QColor(AppColors::colorSuccess), 64).pixmap(64, 64);
        }
        finishMark_->setPixmap(stamp);
    }
    finishMark_->setVisible(completed);
    // Placed here as well as by the event filter, since a task can become completed without the
    // box being resized or shown again.
    finishMark_->move(nameBox_->width() - 64 - 10, 10);
    finishMark_->raise();
}

void TaskDetailsPage::dragNameHandle(double dy) { controller_->dragNameZone(dy); }

// ---- sections ----------------------------------------------------------------------------------

TaskConfig TaskDetailsPage::config() const {
    // With a StorageController the profile's config is used and localConfig_ is not read.
    if (StorageController* storage = Get::find<StorageController>()) return storage->profile()->taskConfig;
    return localConfig_;
}

void TaskDetailsPage::storeConfig(const TaskConfig& c) {
    if (StorageController* storage = Get::find<StorageController>()) {
        auto profile = storage->profile();
        profile->taskConfig = c;
        storage->setProfile(profile);
    } else {
        localConfig_ = c;
    }
}

bool TaskDetailsPage::isSectionShown(Section section) const { return !isHidden(config(), section); }

void TaskDetailsPage::setSectionHidden(Section section, bool hidden) {
    TaskConfig c = config();
    setHidden(c, section, hidden);
    // Focus leaves the controls of rows that are about to be replaced.
    takeFocus();
    storeConfig(c);
    rebuildSections();
}

void TaskDetailsPage::rebuildSections() {
    // Returns if the section box does not exist yet.
    if (!sections_) return;
    // A rebuild must not move what the user looks at (a toggled switch stays
    // under the pointer): the rows keep their height while they are
    // replaced, the scroll position is kept, and a focused control hands its
    // focus to the section box first, since hiding a focused control moves
    // the focus on and the scroll area scrolls to wherever it lands.
    QScrollBar* bar = scroll_ ? scroll_->verticalScrollBar() : nullptr;
    const int scrolled = bar ? bar->value() : 0;
    QString focused;
    // The focused control's objectName is kept so its new copy can be found; the note field is
    // skipped because it survives the rebuild and is handled below.
    if (QWidget* f = QApplication::focusWidget(); f && sections_->isAncestorOf(f) && f != noteEdit_) {
        focused = f->objectName();
        sections_->setFocus(Qt::OtherFocusReason);
    }
    // Holding the current height stops the content from shrinking while the rows are gone, which
    // would pull the scroll bar up.
    sections_->setMinimumHeight(sections_->height());
    // The note field outlives the rows it sits in.
    const bool noteFocused = noteEdit_->hasFocus();
    if (noteFocused) sections_->setFocus(Qt::OtherFocusReason);
    // Taken back to the page before clearLayout, so deleting the old Mark row does not delete the
    // note field.
    noteEdit_->hide();
    noteEdit_->setParent(this);
    auto* column = static_cast<QVBoxLayout*>(sections_->layout());
    clearLayout(column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const TaskConfig c = config();
    for (Section s : sections()) {
        if (isHidden(c, s)) continue;
        QWidget* content = nullptr;
        switch (s) {
        case Section::Level: content = levelSection(); break;
        case Section::Pinned: content = pinnedSection(); break;
        case Section::Time: content = timeSection(); break;
        case Section::Repeat: content = repeatSection(); break;
        case Section::Remind: content = remindSection(); break;
        case Section::Tags: content = tagsSection(); break;
        case Section::Mark: content = markSection(); break;
        }
        column->addWidget(sectionRow(s, content));
    }
    column->addWidget(ignoredRow());
    // The height is released once the new rows are in, and activate lays them out now so the saved
    // scroll value fits the new height.
    sections_->setMinimumHeight(0);
    if (content_ && content_->layout()) content_->layout()->activate();
    // Set once after the layout and again at the end, since giving focus back can scroll to the
    // focused widget.
    if (bar) bar->setValue(scrolled);
    if (noteFocused && noteEdit_->isVisible()) {
        noteEdit_->setFocus(Qt::OtherFocusReason);
    } else if (!focused.isEmpty()) {
        // Found again by objectName in the new rows; if that section is now hidden, nothing takes
        // focus.
        if (auto* again = sections_->findChild<QWidget*>(focused); again && again->isVisible())
            again->setFocus(Qt::OtherFocusReason);
    }
    if (bar) bar->setValue(scrolled);
}

QWidget* TaskDetailsPage::sectionRow(Section section, QWidget* content) {
    auto* row = new QWidget(sections_);
    // Named by the section's enum value.
    row->setObjectName(QStringLiteral("section_%1").arg(int(section)));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    QToolButton* icon = EditorPageFrame::iconButton(iconName(section), 22, row);
    icon->setObjectName(QStringLiteral("section_icon"));
    icon->setToolTip(TranslationService::tr("click_icon_open_close"));
    // Clicking the icon hides the section, which then appears in ignoredRow where it can be shown
    // again.
    connect(icon, &QToolButton::clicked, this, [this, section] { setSectionHidden(section, true); });
    h->addWidget(icon, 0, Qt::AlignTop);
    // Section builders make widgets without a parent; the row takes ownership here.
    content->setParent(row);
    h->addWidget(content, 1);
    return row;
}

QWidget* TaskDetailsPage::levelSection() {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(textLabel(TranslationService::tr("task_four_quadrant"), w), 0, Qt::AlignTop);
    h->addStretch(1);
    auto* gridBox = new QWidget(w);
    gridBox->setObjectName(QStringLiteral("level_grid"));
    gridBox->setFixedWidth(250);
    auto* grid = new QGridLayout(gridBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // rightTop is used when no StorageController is registered.
    QuadrantDirection direction = QuadrantDirection::rightTop;
    if (StorageController* storage = Get::find<StorageController>())
        direction = storage->profile()->quadrantConfig.quadrantDirection;
    const QList<TaskLevel> order = levelGridOrder(direction);
    const TaskLevel current = controller_->level();
    for (int i = 0; i < order.size(); ++i) {
        const TaskLevel level = order[i];
        auto* b = new NormalButton(AppStyle::getName(level), gridBox);
        b->setObjectName(QStringLiteral("level_%1").arg(toIndex(level)));
        b->setButtonSize(100, 30);
        b->setFontSize(10);
        // Only the current level is coloured; choosing another sets it on the controller, and
        // taskChanged rebuilds the grid.
        if (level == current) {
            b->setColor(AppStyle::getBackgroundColor(level));
            b->setBorderColor(QColor(Qt::gray));
        }
        connect(b, &NormalButton::clicked, this, [this, level] { controller_->setLevel(level); });
        // Two per row: index 0 at row 0 column 0, 1 at row 0 column 1, 2 at row 1 column 0, 3 at
        // row 1 column 1.
        grid->addWidget(b, i / 2, i % 2);
    }
    h->addWidget(gridBox);
    return w;
}

QWidget* TaskDetailsPage::pinnedSection() {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(textLabel(TranslationService::tr("pinned"), w));
    h->addStretch(1);
    auto* sw = new ToggleSwitch(w);
    sw->setObjectName(QStringLiteral("pinned_switch"));
    sw->setChecked(controller_->pinned());
    connect(sw, &ToggleSwitch::toggled, this, [this](bool on) { controller_->setPinned(on); });
    h->addWidget(sw);
    return w;
}

QWidget* TaskDetailsPage::timeSection() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* allDay = new QHBoxLayout;
    allDay->addWidget(textLabel(TranslationService::tr("all_day"), w));
    allDay->addStretch(1);
    auto* sw = new ToggleSwitch(w);
    sw->setObjectName(QStringLiteral("all_day_switch"));
    sw->setChecked(controller_->isAllDay());
    // All-day decides how the start and end rows are formatted and whether pickStart and pickEnd
    // ask for a time.
    connect(sw, &ToggleSwitch::toggled, this, [this](bool on) { controller_->setIsAllDay(on); });
    allDay->addWidget(sw);
    v->addLayout(allDay);
    const bool isAllDay = controller_->isAllDay();
    auto* start = new ValueRow(
        TranslationService::tr("start_time"), timeText(controller_->startTimeLocal(), isAllDay), false,
        [this] { pickStart(); }, w);
    start->setObjectName(QStringLiteral("start_row"));
    v->addWidget(start);
    auto* end = new ValueRow(
        TranslationService::tr("end_time"), timeText(controller_->endTimeLocal(), isAllDay), false,
        [this] { pickEnd(); }, w);
    end->setObjectName(QStringLiteral("end_row"));
    v->addWidget(end);
    return w;
}

QWidget* TaskDetailsPage::repeatSection() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* type = new ValueRow(
        TranslationService::tr("repeat"), controller_->repeatTypeText(), true, [this] { openRepeatType(); }, w);
    type->setObjectName(QStringLiteral("repeat_row"));
    v->addWidget(type);
    const auto& task = controller_->task();
    // The end row appears only once there is rule text.
    if (task && !task->repeatRule().isEmpty()) {
        auto* end = new ValueRow(
            TranslationService::tr("stop_repeat"), controller_->repeatEndText(), true, [this] { openRepeatEnd(); }, w);
        end->setObjectName(QStringLiteral("repeat_end_row"));
        v->addWidget(end);
    }
    return w;
}

QWidget* TaskDetailsPage::remindSection() {
    auto* row = new ValueRow(
        TranslationService::tr("reminder"), controller_->reminderText(), true, [this] { openReminder(); }, nullptr);
    row->setObjectName(QStringLiteral("reminder_row"));
    return row;
}

QWidget* TaskDetailsPage::tagsSection() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("tags_row"));
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(15);
    // The leading stretch pushes the chips and the manager button to the right.
    h->addStretch(1);
    const QStringList eventTags = controller_->tags();
    const AppTheme& theme = AppTheme::current();
    for (const QString& tag : controller_->tagItems()) {
        auto* chip = new QPushButton(tag, w);
        chip->setObjectName(QStringLiteral("tag_chip"));
        chip->setCheckable(true);
        // One chip per tag choice, checked when the event has that tag; an event tag missing from
        // the choices gets no chip.
        chip->setChecked(eventTags.contains(tag));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFixedHeight(30);
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 15px; padding: 0 12px; }"
                                           "QPushButton:checked { background: %2; color: %3; border-color: %2; }")
                                .arg(theme.divider.name(QColor::HexArgb), theme.primary.name(), theme.onColor.name()));
        // Toggles one tag: removeAll drops every copy, otherwise the tag is appended at the end.
        connect(chip, &QPushButton::clicked, this, [this, tag] {
            QStringList list = controller_->tags();
            if (list.contains(tag))
                list.removeAll(tag);
            else
                list.append(tag);
            controller_->setTags(list);
        });
        h->addWidget(chip);
    }
    QToolButton* manage = EditorPageFrame::iconButton(QStringLiteral("settings"), 20, w);
    manage->setObjectName(QStringLiteral("tags_manager"));
    manage->setToolTip(TranslationService::tr("tags_manager"));
    // The manager can change the choices, which come back through tagItemsChanged.
    connect(manage, &QToolButton::clicked, this, [this] { openTags(); });
    h->addWidget(manage);
    return w;
}

QWidget* TaskDetailsPage::markSection() {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // Moves the shared note field into this row; rebuildSections takes it back out before the next
    // rebuild.
    noteEdit_->setParent(w);
    h->addWidget(noteEdit_);
    noteEdit_->show();
    return w;
}

QWidget* TaskDetailsPage::ignoredRow() {
    auto* w = new QWidget(sections_);
    w->setObjectName(QStringLiteral("ignored_row"));
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 8, 0, 0);
    h->setSpacing(6);
    auto* label = textLabel(TranslationService::tr("ignore_items"), w, 13);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().hint.name()));
    h->addWidget(label);
    const TaskConfig c = config();
    // Each hidden section gets an icon in section order; clicking it shows the section again.
    for (Section s : sections()) {
        if (!isHidden(c, s)) continue;
        QToolButton* b = EditorPageFrame::iconButton(iconName(s), 20, w);
        b->setObjectName(QStringLiteral("ignored_%1").arg(int(s)));
        b->setToolTip(TranslationService::tr(hintKey(s)));
        connect(b, &QToolButton::clicked, this, [this, s] { setSectionHidden(s, false); });
        h->addWidget(b);
    }
    QToolButton* help = EditorPageFrame::iconButton(QStringLiteral("help_outline"), 20, w, QColor(Qt::gray));
    help->setObjectName(QStringLiteral("help"));
    help->setToolTip(TranslationService::tr("click_icon_open_close"));
    // Shows the tooltip just above the button on a click as well as on hover.
    connect(help, &QToolButton::clicked, help,
            [help] { QToolTip::showText(help->mapToGlobal(QPoint(0, -help->height())), help->toolTip(), help); });
    h->addWidget(help);
    h->addStretch(1);
    return w;
}

// ---- actions -------------------------------------------------------------------------------------

void TaskDetailsPage::mousePressEvent(QMouseEvent* e) {
    // A click on the page's background ends text editing before the normal press handling.
    takeFocus();
    RoutePage::mousePressEvent(e);
}

void TaskDetailsPage::takeFocus() {
    // Moves focus from whichever child has it onto the page itself.
    if (QWidget* f = focusWidget()) f->clearFocus();
    setFocus(Qt::OtherFocusReason);
}

// Takes ownership of page: it is pushed onto the navigator, or else deleted below.
void TaskDetailsPage::open(QWidget* page) {
    if (Navigator* nav = AppGetNavigation::navigatorOf(this)) {
        nav->push(page);
        return;
    }
    // Not inside a navigator (a page shown on its own): nothing to open over.
    Log::w(QStringLiteral("TaskDetailsPage: no navigator to open a picker in"));
    delete page;
}

void TaskDetailsPage::close() {
    // Without a navigator the page stays where it is.
    if (AppGetNavigation::navigatorOf(this)) AppGetNavigation::back2(this);
}

void TaskDetailsPage::publishChange() {
    // No publisher registered means nobody is told.
    if (auto* changes = Get::find<TaskChangePublisher>()) changes->updateTaskSubject();
}

bool TaskDetailsPage::done() {
    // A blank or whitespace name blocks Done with a toast, and nothing is written.
    if (controller_->name().trimmed().isEmpty()) {
        ToastUtils::showToast(TranslationService::tr("input_task_name"), ToastUtils::kDefaultToastMs, this);
        return false;
    }
    takeFocus();
    // Written before the editor closes: what the store refused (a full disk)
    // stays on the screen to be saved again.
    if (showStoreFailure(controller_->saveTask(isNew_), this)) return false;
    // close can delete the page, so the signal is sent only if self survived; publishChange uses
    // no member and runs either way.
    QPointer<TaskDetailsPage> self(this);
    close();
    publishChange();
    if (self) emit self->taskChangePublished();
    return true;
}

void TaskDetailsPage::remove() {
    // A new event has nothing stored to delete.
    if (isNew_) return;
    takeFocus();
    if (showStoreFailure(controller_->deleteTask(), this)) return;
    QPointer<TaskDetailsPage> self(this);
    close();
    publishChange();
    if (self) emit self->taskChangePublished();
}

void TaskDetailsPage::pickStart() {
    takeFocus();
    const QDateTime start = controller_->startTimeLocal();
    // The picker opens on the current start and offers days from the earlier of start and now up
    // to kLastPickerDay; cancelling returns with nothing changed.
    const auto day = DateTimePicker::pickDate(this, start.date(), controller_->firstStartPickerDay(), kLastPickerDay);
    if (!day) return;
    if (controller_->isAllDay()) {
        // An all-day event needs no time: chooseStart sets start and end to that day's midnight.
        controller_->chooseStart(*day);
        return;
    }
    const auto time = DateTimePicker::pickTime(this, start.time());
    if (!time) return;
    // A cancelled time picker returns above, so the start changes only when both a day and a time
    // were chosen.
    controller_->chooseStart(*day, *time);
}

void TaskDetailsPage::pickEnd() {
    takeFocus();
    const QDateTime end = controller_->endTimeLocal();
    const auto day = DateTimePicker::pickDate(this, end.date(), controller_->firstEndPickerDay(), kLastPickerDay);
    if (!day) return;
    std::optional<QTime> time;
    if (!controller_->isAllDay()) {
        // The time picker opens on the current end's time.
        time = DateTimePicker::pickTime(this, end.time());
        if (!time) return;
    }
    // chooseEnd refuses an end before the start, and the toast explains why.
    if (!controller_->chooseEnd(*day, time))
        ToastUtils::showToast(TranslationService::tr("all_day_hint"), ToastUtils::kDefaultToastMs, this);
}

// A non-empty given path skips the file choice.
void TaskDetailsPage::pickPicture(const QString& given) {
    const QString path = given.isEmpty() ? pickPictureFile(this) : given;
    if (path.isEmpty()) return;
    QPointer<TaskDetailsPage> page(this);
    // The controller is held by shared_ptr, so the picture reaches the edit even if the page
    // closes during the upload; the page is used only through its QPointer.
    [](QString file, QPointer<TaskDetailsPage> page, std::shared_ptr<TaskController> controller) -> QCoro::Task<> {
        const auto answer = co_await TaskPictureUpload::upload(file, ParseManager::client());
        if (!answer.success()) {
            ToastUtils::showToast(TranslationService::tr(TaskPictureUpload::failureKey(answer.errorCode())),
                                  ToastUtils::kDefaultToastMs, page);
            // The failure key comes from the upload's error code.
            if (page) emit page->pictureAttached(false);
            co_return;
        }
        // Text recognition of the picture, where the platform has it; here
        // there is none and the name stays as it is.
        const auto recognised = HostServices::invoke(
            QString::fromLatin1(hostabi::keys::kTextRecognition), QStringLiteral("recognize"),
            {{QStringLiteral("path"), file}, {QStringLiteral("script"), QStringLiteral("chinese")}});
        // Recognised text is appended to the name below a dashed line; the name's textChanged
        // handler then stores it in the controller.
        if (recognised.ok() && page && !recognised.value.toString().isEmpty()) {
            page->nameEdit_->setPlainText(page->nameEdit_->toPlainText() + QStringLiteral("\n---------------\n") +
                                          recognised.value.toString());
        }
        // setPicture's taskChanged refreshes the name area, which shows the picture when its url
        // is fetchable.
        controller->setPicture(answer.result());
        if (!page) co_return;
        emit page->pictureAttached(true);
        QPointer<QPlainTextEdit> edit(page->nameEdit_);
        // A second later the name scrolls to its end over 300 ms to show the appended text. The
        // animation is parented to the scroll bar and deletes itself when it stops.
        QTimer::singleShot(1000, edit, [edit] {
            if (!edit) return;
            QScrollBar* bar = edit->verticalScrollBar();
            auto* anim = new QPropertyAnimation(bar, "value", bar);
            anim->setDuration(300);
            anim->setEasingCurve(QEasingCurve::OutCubic);
            anim->setEndValue(bar->maximum());
            anim->start(QAbstractAnimation::DeleteWhenStopped);
        });
    }(path, page, controller_);
}

void TaskDetailsPage::openRepeatType() {
    takeFocus();
    // Each picker page gets this page's controller, so its choice lands in the same working copy
    // and taskChanged rebuilds the sections.
    open(new RepeatTypePage(controller_));
}

void TaskDetailsPage::openRepeatEnd() {
    takeFocus();
    open(new RepeatEndPage(controller_));
}

void TaskDetailsPage::openReminder() {
    takeFocus();
    open(new TaskReminderPage(controller_));
}

void TaskDetailsPage::openTags() {
    takeFocus();
    // The tag manager writes new choices to this controller, and tagItemsChanged then rebuilds the
    // tags section.
    open(new TagsPage(controller_));
}
