#pragma once
// The event editor: name (with font size, resizable area and a picture),
// level, pinned, all-day, start and end, repetition, reminder, tags and
// note of one event. It edits the working copy of a controller of its own
// and hands it to the event manager only on Done or Delete. Each section
// can be switched off; the switches are kept in the profile.

#include <QDateTime>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/task.h"
#include "data/models/task_config.h"
#include "presentation/routes/route_page.h"

class EditorPageFrame;
class Navigator;
class NetworkImageView;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class TaskController;

class TaskDetailsPage : public RoutePage {
    Q_OBJECT
public:
    // The sections that can be switched off, in their order on screen.
    enum class Section { Level, Pinned, Time, Repeat, Remind, Tags, Mark };
    static const QList<Section>& sections();
    static QString hintKey(Section section);
    static QString iconName(Section section);
    static bool isHidden(const TaskConfig& config, Section section);
    static void setHidden(TaskConfig& config, Section section, bool hidden);

    static constexpr int kMaxNameLines = 111;

    // `task`: the event to change; none opens a new event of `level`
    // starting at `startTime` (defaults for what is not given).
    TaskDetailsPage(std::optional<Task> task, std::optional<TaskLevel> level, std::optional<QDateTime> startTime,
                    QWidget* parent = nullptr);
    ~TaskDetailsPage() override;

    const std::shared_ptr<TaskController>& controller() const { return controller_; }
    bool isNew() const { return isNew_; }
    QPlainTextEdit* nameEdit() const { return nameEdit_; }
    QPlainTextEdit* noteEdit() const { return noteEdit_; }
    NetworkImageView* pictureView() const { return pictureView_; }
    QWidget* nameBox() const { return nameBox_; }
    QLabel* finishMark() const { return finishMark_; }

    // Levels of the grid's buttons, row by row, for the board's direction.
    static QList<TaskLevel> levelGridOrder(QuadrantDirection direction);
    // Whether `section` is shown now.
    bool isSectionShown(Section section) const;
    // Switches a section off (true) or on, stores the profile and redraws.
    void setSectionHidden(Section section, bool hidden);

    // ---- the actions of the screen ------------------------------------------------
    // Done: refused with a toast (false) while the name is blank; otherwise
    // saves, then closes the editor and publishes the change. A save the
    // store refused keeps the editor open with the failure toast (false).
    bool done();
    // Delete (existing events): moves the event to the recycle bin, closes
    // the editor and publishes the change; a failed move keeps it open with
    // the failure toast.
    void remove();
    void pickStart();
    void pickEnd();
    // Picks a picture file and uploads it; `path` given skips the dialog.
    void pickPicture(const QString& path = QString());
    void openRepeatType();
    void openRepeatEnd();
    void openReminder();
    void openTags();
    // A vertical drag of the name area's handle.
    void dragNameHandle(double dy);

    // The editor nearest the top of `navigator`; nullptr when none.
    static TaskDetailsPage* topEditorIn(Navigator* navigator);

signals:
    void taskChangePublished();
    // A picked picture was uploaded and attached (true) or not.
    void pictureAttached(bool ok);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    TaskConfig config() const;
    void storeConfig(const TaskConfig& config);
    void rebuildSections();
    void refreshNameArea();
    void takeFocus();
    void open(QWidget* page);
    void close();
    void publishChange();
    QWidget* sectionRow(Section section, QWidget* content);
    QWidget* levelSection();
    QWidget* pinnedSection();
    QWidget* timeSection();
    QWidget* repeatSection();
    QWidget* remindSection();
    QWidget* tagsSection();
    QWidget* markSection();
    QWidget* ignoredRow();
    QWidget* nameArea();

    std::shared_ptr<TaskController> controller_;
    bool isNew_ = true;
    bool typing_ = false;
    TaskConfig localConfig_;
    EditorPageFrame* frame_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* sections_ = nullptr;
    QWidget* nameBox_ = nullptr;
    QPlainTextEdit* nameEdit_ = nullptr;
    QPlainTextEdit* noteEdit_ = nullptr;
    NetworkImageView* pictureView_ = nullptr;
    QLabel* finishMark_ = nullptr;
};
