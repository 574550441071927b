#pragma once
class QWidget;

// The builders of the application's main pages in their main-page form
// (without a title bar of their own), shared by both layouts and the route
// table. A page whose screen is not in the application yet shows its title.
class MainPages {
public:
    static QWidget* fourQuadrantPage();
    static QWidget* tomatoPage();
    static QWidget* calendarPage();
    static QWidget* schedulePage();
    static QWidget* notePage();
    static QWidget* noteListPage();
    static QWidget* taskListPage();
    static QWidget* dataPage();
    static QWidget* mePage();
};
