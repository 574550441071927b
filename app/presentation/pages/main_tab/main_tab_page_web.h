#pragma once
#include <QList>
#include <QWidget>

class MainTabController;
class MainTabPageSlot;
class MainTabRail;
class QStackedWidget;

// The desktop home view: the rail of the eight main pages on the left and
// the page shown on the right, each page in a navigator of its own, built
// the first time it is shown. Ctrl+1 ... Ctrl+8 go to a page.
class MainTabPageWeb : public QWidget {
    Q_OBJECT
public:
    explicit MainTabPageWeb(QWidget* parent = nullptr);
    ~MainTabPageWeb() override;

    MainTabRail* rail() const { return rail_; }
    QStackedWidget* pageSwitcher() const { return switcher_; }
    MainTabPageSlot* slotAt(int index) const { return slots_.value(index); }

    // A rail entry was chosen: −1 and the page shown are ignored.
    void selectEntry(int index);

private:
    void onPageChanged(int index);

    MainTabController* controller_;
    MainTabRail* rail_;
    QStackedWidget* switcher_;
    QList<MainTabPageSlot*> slots_;
};
