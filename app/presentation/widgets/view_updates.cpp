#include "presentation/widgets/view_updates.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "core/get/get.h"
#include "core/theme/theme_controller.h"
#include "core/translations/locale_controller.h"

namespace {

// Holds a theme update back while its widget is out of view (a page behind
// another, a closed tab) and runs it when the widget is shown again, before
// its first paint: a page that is not seen need not redo its look at every
// switch, and the restyle then has none of its new widgets to polish.
class ThemeFollower : public QObject {
public:
    ThemeFollower(QWidget* widget, std::function<void()> update)
        : QObject(widget), widget_(widget), update_(std::move(update)) {
        widget->installEventFilter(this);
    }

    void themeApplied() {
        if (widget_->isVisible()) {
            pending_ = false;
            update_();
        } else {
            pending_ = true;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (pending_ && watched == widget_ && event->type() == QEvent::Show) {
            pending_ = false;
            update_();
        }
        return false;
    }

private:
    QWidget* widget_;
    std::function<void()> update_;
    bool pending_ = false;
};

}  // namespace

void followLanguage(QObject* context, std::function<void()> update) {
    if (!Get::isRegistered<LocaleController>()) return;
    QObject::connect(Get::find<LocaleController>(), &LocaleController::localeChanged, context,
                     [update = std::move(update)] { update(); });
}

void followTheme(QObject* context, std::function<void()> update) {
    ThemeController* theme = Get::find<ThemeController>();
    if (!theme) return;
    if (auto* widget = qobject_cast<QWidget*>(context)) {
        auto* follower = new ThemeFollower(widget, std::move(update));
        QObject::connect(theme, &ThemeController::themeApplied, follower, [follower] { follower->themeApplied(); });
        return;
    }
    QObject::connect(theme, &ThemeController::themeApplied, context, [update = std::move(update)] { update(); });
}
