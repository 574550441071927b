#pragma once
#include <QList>
#include <QWidget>

class MainTabController;
class QButtonGroup;
class QStackedWidget;
class QToolButton;

// The phone layout: five pages over a bottom navigation bar (the board, the
// two chosen features, data, me). Opened as the route "/main_tab_page".
class MainTabPage : public QWidget {
    Q_OBJECT
public:
    explicit MainTabPage(QWidget* parent = nullptr);
    ~MainTabPage() override;

    QStackedWidget* pageSwitcher() const { return switcher_; }
    const QList<QToolButton*>& barItems() const { return items_; }

private:
    // Builds the bar and the pages again (the chosen features changed).
    void rebuild();
    void restyle();
    void onPageChanged(int index);

    MainTabController* controller_;
    QStackedWidget* switcher_;
    QWidget* bar_;
    QButtonGroup* group_;
    QList<QToolButton*> items_;
};
