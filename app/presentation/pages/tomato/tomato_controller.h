#pragma once
// The focus timer. A cycle is a run of one to four work/rest pairs; every
// phase is stored in advance as a focus-period record, and the phase-change
// notifications are planned when the cycle starts. The controller finds the
// phase running now from the records' planned times, shows the elapsed time
// from the wall clock once a second, plays the chosen background sound,
// watches the motion sensor in strict mode, and closes the records when the
// cycle ends or is stopped.
//
// Phases are half-open intervals [start, end) laid from one base time, so
// the end of one phase is exactly the start of the next. While a cycle runs,
// its lengths are the ones its records were made with; a change of the
// settings applies to the next cycle.
//
// Registered by start-up's wiring, built at once and kept for the whole run.

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/task.h"
#include "data/models/tomato.h"
#include "domain/focus_cycle.h"

class MotionSensors;
namespace timebase {
class ClockTimer;
}

// The seconds counted in the running cycle since the start of its first work
// phase; the timer screen follows it.
class ProgressController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    double elapsedSeconds() const { return elapsedSeconds_; }
    void setElapsedSeconds(double seconds);

signals:
    void changed();

private:
    double elapsedSeconds_ = 0;
};

class TomatoController : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;
    static constexpr int kStartDelayMs = 250;
    static constexpr int kStrictPauseMs = 10000;
    static constexpr int kMaxGroupCount = 4;
    // A reading above this on any axis (m/s², gravity removed) is a shake.
    static constexpr double kShakeThreshold = 5.0;

    // Why counting ends. A stop by the user or by the second shake cancels
    // every pending phase notification; the natural end and a look-up that
    // finds nothing running keep one whose phase end has already come (it
    // fires a second after that moment).
    enum class StopReason { User, Shake, NaturalEnd, NothingRunning };

    explicit TomatoController(QObject* parent = nullptr);
    ~TomatoController() override;

    // The registered controller (start-up builds it at once, so a cycle
    // that was running when the program last ended counts on from the
    // start).
    static TomatoController& self();
    static ProgressController& progressController();

    // The finished periods as the last loadTomatoes read them, each pointing
    // at its event by id.
    const QList<Tomato>& finishedTomatoes() const { return finishedTomatoes_; }
    const std::optional<Task>& task() const { return task_; }
    void setTask(const std::optional<Task>& task);
    bool isCounting() const { return isCounting_; }
    void setIsCounting(bool counting);
    TomatoMode mode() const { return mode_; }
    void setMode(TomatoMode mode);
    int groupCountOfTask() const { return groupCountOfTask_; }
    void setGroupCountOfTask(int count);
    const std::optional<Tomato>& curTomato() const { return curTomato_; }
    // 0 off, 1 armed (the next shake warns), 2 armed after a warning (the
    // next shake stops).
    int shakeState() const { return shakeState_; }
    bool isStrictPauseRunning() const;
    // The cycle being counted, as its records give it.
    const std::optional<FocusCycle>& cycle() const { return cycle_; }

    // The running cycle's lengths while counting, else the settings' (the
    // next cycle), in seconds.
    double workDuration() const;
    double restDuration() const;
    double totalCycleDuration() const;
    bool isHasBell() const;

    // Whether a start would be refused: a cycle counts, a start is on its way,
    // or a stored cycle is still running (after a restart, before its look-up).
    bool isBusy() const;

    // Starts a cycle of `groupCountOfTask` pairs for `task` (or none): the 2n
    // records and their notifications now, the look-up 250 ms later. Refused
    // with the "tomato_clock_starting" toast while busy; false then, and when
    // a record could not be stored (the cycle's records are cancelled).
    bool startTomato(const std::optional<Task>& task = std::nullopt);
    // Closes the phases that ended, takes the running one and counts from
    // it; stops when nothing runs.
    void exeTomato();
    // Sets every ended pending record FINISH and answers the running one.
    std::optional<Tomato> getGoingTomato();
    // Begins or resumes counting from the record found running.
    void start();
    void stop(StopReason reason = StopReason::User);
    // While counting, plays the chosen background sound in a loop (again),
    // unless it waits for the window.
    void resumeBackgroundSound();
    // 1 → 2 → 3 → 4 → 1.
    void toggleGroupCountOfTask();
    void loadTomatoes();
    // The push, the pull, then the look-up.
    QCoro::Task<void> syncTomatoDataAndExe();

    // The window was shown again / minimised or hidden.
    void onAppResumed();
    void onAppPaused();

    // "mm:ss" of a count of seconds: whole minutes (any number of digits,
    // at least two) and whole seconds; never negative.
    static QString timeText(double seconds);
    // The value the timer shows: the remaining time with the count-down on,
    // else the elapsed time.
    QString shownTimeText() const;

    // A motion-sensor reading (the host's stream, or a test's).
    void onUserAcceleration(double x, double y, double z);

signals:
    // Any of task, isCounting, mode, groupCountOfTask changed.
    void changed();
    void finishedTomatoesChanged();
    // A toast the controller showed (its translation key).
    void toastShown(const QString& key);

private:
    void tick();
    void naturalEnd();
    void startWatch();
    void endWatch();
    void showToast(const char* key);
    void cancelPhaseNotifications(bool keepDue);
    double elapsedNow() const;
    FocusCycle cycleOf(const Tomato& running) const;
    void onUser();

    QList<Tomato> finishedTomatoes_;
    std::optional<Task> task_;
    bool isCounting_ = false;
    std::optional<Tomato> curTomato_;
    TomatoMode mode_ = TomatoMode::NORMAL;
    int groupCountOfTask_ = 1;
    int shakeState_ = 0;
    bool starting_ = false;
    bool paused_ = false;
    // A stop came before the notification service started; its
    // cancellations are made when it starts.
    bool cancelOwed_ = false;
    std::optional<FocusCycle> cycle_;
    QString syncedUser_;
    timebase::ClockTimer* tick_ = nullptr;
    timebase::ClockTimer* startDelay_ = nullptr;
    timebase::ClockTimer* strictPause_ = nullptr;
    // The stream watched while a strict cycle runs.
    QPointer<MotionSensors> sensors_;
};
