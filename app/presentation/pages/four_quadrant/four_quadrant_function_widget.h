#pragma once
#include <QList>
#include <QStringList>
#include <functional>
#include <QWidget>

class CircleButton;
class QMenu;
class FourQuadrantController;

// The board's filter tools: the done toggle, the time-scope, repetition and
// tag drop-downs, search and settings. In the board's function bar they show
// unless the function style is minimal; on the settings page only when it
// is (and without the settings button).
class FourQuadrantFunctionWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMenuWidth = 120;
    static constexpr int kMenuItemHeight = 50;

    explicit FourQuadrantFunctionWidget(bool inSettingPage, QWidget* parent = nullptr);

    bool inSettingPage() const { return inSettingPage_; }
    // Whether the tools show for the stored function style.
    bool showsTools() const;

    // The tools, empty when none show.
    CircleButton* doneButton() const { return done_; }
    CircleButton* timeButton() const { return time_; }
    CircleButton* repeatButton() const { return repeat_; }
    CircleButton* tagButton() const { return tag_; }
    CircleButton* searchButton() const { return search_; }
    CircleButton* settingButton() const { return setting_; }
    // The drop-down menus, made when first opened or asked for; none when
    // the tools do not show.
    QMenu* timeMenu() { return menu(timeMenu_); }
    QMenu* repeatMenu() { return menu(repeatMenu_); }
    QMenu* tagMenu() { return menu(tagMenu_); }

    // How far above its button's bottom a menu of `choices` entries opens.
    static int menuOffset(int choices) { return choices * kMenuItemHeight + 64; }

    // The search page the search button opens, found in the registry (Get);
    // start-up's wiring registers the search screen's. With none registered
    // the button opens a placeholder.
    struct SearchPage {
        std::function<QWidget*()> build;
    };

    // Builds the tools again from the controller and the profile.
    void rebuild();

private:
    // A drop-down and what it is made of: most starts open none, and the
    // board's first frame need not wait for three menus.
    struct Menu {
        QStringList titles;
        CircleButton* button = nullptr;
        std::function<void(int)> chosen;
        QMenu* made = nullptr;
    };
    // Opens `slot`'s menu upward from its button at each click.
    void attachMenu(Menu& slot, QStringList titles, CircleButton* button, std::function<void(int)> chosen);
    QMenu* menu(Menu& slot);
    void clear();

    bool inSettingPage_;
    CircleButton* done_ = nullptr;
    CircleButton* time_ = nullptr;
    CircleButton* repeat_ = nullptr;
    CircleButton* tag_ = nullptr;
    CircleButton* search_ = nullptr;
    CircleButton* setting_ = nullptr;
    Menu timeMenu_;
    Menu repeatMenu_;
    Menu tagMenu_;
};
