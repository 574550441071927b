#pragma once
// The board's shared state: the four quadrant lists as the page shows them,
// the board's filters and their texts, the tests that pick a row's icons,
// the reorder rule of a drop and the board's geometry. Registered once and
// kept for the whole run; the event manager asks it to reload after every
// change of an event.

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/manager/board_reloader.h"
#include "data/manager/event_list.h"
#include "data/manager/task_queries.h"
#include "data/models/quadrant_config.h"
#include "data/models/task.h"
#include "data/providers/store_write.h"
#include "presentation/pages/four_quadrant/move_controller.h"

class ProfileModel;
class User;
namespace timebase {
class ClockTimer;
}

class FourQuadrantController : public QObject, public BoardReloader {
    Q_OBJECT
public:
    // Keys of the published map, in level order.
    static constexpr const char* kListIU = "list4IU";
    static constexpr const char* kListINU = "list4INU";
    static constexpr const char* kListNIU = "list4NIU";
    static constexpr const char* kListNINU = "list4NINU";
    // How long after a sign-in the board reloads, for the events the
    // synchronisation brings.
    static constexpr int kSignInReloadMs = 4000;

    // Each list decodes an event when a row reads it: the board shows a few
    // rows of quadrants that may hold tens of thousands.
    using QuadrantMap = QMap<QString, EventList>;

    // Runs onInit: reads the board's filters from the profile, sets up the
    // tag choices, loads the lists and follows the profile and user streams.
    explicit FourQuadrantController(QObject* parent = nullptr);
    ~FourQuadrantController() override;

    // The controller start-up registers (Wiring), built now if needed; a
    // look-up before it is registered is fatal.
    static FourQuadrantController& self();

    // After the board's first frame: measures the board.
    void onReady();

    MoveController* moveController() const { return moveController_; }

    ShowDoneTasks showDoneTasks() const { return showDoneTasks_; }
    QString tagDDValue() const { return tagDDValue_; }
    void setTagDDValue(const QString& value);
    QStringList tagItems() const { return tagItems_; }
    ShowRepeat repeatDDValue() const { return repeatDDValue_; }
    void setRepeatDDValue(ShowRepeat value);
    ShowTimeScope timeDDValue() const { return timeDDValue_; }
    void setTimeDDValue(ShowTimeScope value);

    const EventList& list4IU() const { return lists_[0]; }
    const EventList& list4INU() const { return lists_[1]; }
    const EventList& list4NIU() const { return lists_[2]; }
    const EventList& list4NINU() const { return lists_[3]; }
    // The published lists under the four keys.
    const QuadrantMap& fourQuadrantMap() const { return map_; }
    // The list of one level from the published map.
    EventList listOf(TaskLevel level) const;
    static QString mapKey(TaskLevel level);

    // Reads the four quadrants and publishes them as a new map. Without an
    // open database the lists are empty (logged).
    void loadFourQuadrantList() override;

    // Profile writers: each copies its filter into the profile's board
    // settings and saves the profile (which publishes it).
    void updateQuadrantRepeat();
    void updateShowTimeScope();
    // Toggles hiding the done events and saves it.
    void updateShowDoneTasks();

    static QString repeatTitle(ShowRepeat repeat);
    static QString timeScopeTitle(ShowTimeScope scope);
    QString titleForShowDoneTasks() const;

    static bool isShowIcons(const Task& task);
    static bool isNote(const Task& task);
    static bool isTag(const Task& task);
    static bool isReminder(const Task& task);
    static bool isRepeat(const Task& task);

    // Through the event manager; `refresh` false leaves the board as it is.
    // Closed when no database is open.
    StoreWrite updateTask(const Task& task, bool refresh = true);
    // Soft delete into the recycle bin.
    StoreWrite deleteTask(const Task& task);

    // A drop on the board: the moved event is `shown[oldListIndex]
    // [oldItemIndex]`, dropped before `newItemIndex` of `shown[newListIndex]`
    // (already corrected for its own removal within one list). `shown` and
    // `levels` are the lists and levels per board position as displayed.
    // The moved event takes the target's level and an order index between
    // its new neighbours among the whole quadrant's open events (filtered-out
    // events keep their place); when they leave no room the target's open
    // events are renumbered in their new order (see BoardOrder). Only events
    // whose index or level changed are written, in one transaction, and the
    // board reloads once, showing what is stored. Answers what the write
    // came to (done when nothing needed writing).
    StoreWrite onItemReorder(int oldItemIndex, int oldListIndex, int newItemIndex, int newListIndex,
                       const QList<EventList>& shown, const QList<TaskLevel>& levels);

    // The filters that select a quadrant regardless of the board's own.
    static QuadrantConfig unfilteredConfig();

signals:
    void fourQuadrantMapChanged();
    // The filters, tag choices or done toggle changed.
    void filtersChanged();

private:
    void onInit();
    void setupTags();
    void onProfile(std::shared_ptr<ProfileModel> profile);
    void onUser(const std::optional<User>& user);
    EventList readQuadrant(TaskLevel level, const QuadrantConfig& config) const;
    TaskQueries::TagChoice tagChoice() const;
    void saveProfile(const std::shared_ptr<ProfileModel>& profile);

    MoveController* moveController_ = nullptr;
    ShowDoneTasks showDoneTasks_ = ShowDoneTasks::NORMAL;
    QString tagDDValue_;
    QStringList tagItems_;
    ShowRepeat repeatDDValue_ = ShowRepeat::ALL;
    ShowTimeScope timeDDValue_ = ShowTimeScope::ALL;
    EventList lists_[4];
    QuadrantMap map_;
    timebase::ClockTimer* signInReload_ = nullptr;
};
