#pragma once
// Runs the real program's pages offscreen, as the host starts the library
// (the window, the start-up, the root), and times what a click sets off:
// from the call a click would make to the window being settled, every event
// it caused handled and the frame painted. Animations move only when told,
// so a finite one ends at once and an endless one (a busy indicator) never
// keeps the loop from settling.
//
// The application's state is process-wide, so each measured home runs in a
// child process of the benchmark: the parent makes the home, starts
// itself with "--child" in it (runChild) and reads back the lines
// "figure NAME VALUE" the child printed (figure()).

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AppStartup;
class QApplication;
class QWidget;

namespace benchsupport {

class OffscreenRun {
public:
    // Installs the stepped animations and the event watch in `app`, shows a
    // 1024 by 750 window and starts the application in it; start() then
    // waits until it runs.
    explicit OffscreenRun(QApplication& app);
    ~OffscreenRun();
    OffscreenRun(const OffscreenRun&) = delete;
    OffscreenRun& operator=(const OffscreenRun&) = delete;

    // False when the start-up failed or took more than ten minutes. Lets
    // the start-up's own deferred work finish before it answers.
    bool start();
    QWidget& window();
    AppStartup* startup() const { return startup_; }

    // Runs `action`, then every event it caused and what the end of its
    // animations caused; the milliseconds from the start of the action to
    // the end of its last event. Timers due later (a clock's tick, an
    // autosave) are not waited for.
    double timed(const std::function<void()>& action);

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
    std::unique_ptr<QWidget> window_;
    AppStartup* startup_ = nullptr;
};

// Handles events for `ms` milliseconds.
void idle(int ms);
// Prints the line "figure NAME VALUE" that runChild() reads back.
void figure(const std::string& name, double value);

// Starts this program with "--child" in `home` (offscreen, no session bus,
// no backend) and collects its figures; false when it failed or gave none.
bool runChild(const QString& home, std::map<std::string, double>& figures);

double median(std::vector<double> values);

}  // namespace benchsupport
