#pragma once
class QWidget;

// The builders of the application's main pages in their main-page form
// (without a title bar of their own), shared by both layouts and the route
// table, built in `parent` when given.
class MainPages {
public:
    static QWidget* fourQuadrantPage(QWidget* parent = nullptr);
    static QWidget* tomatoPage(QWidget* parent = nullptr);
    static QWidget* calendarPage(QWidget* parent = nullptr);
    static QWidget* schedulePage(QWidget* parent = nullptr);
    static QWidget* notePage(QWidget* parent = nullptr);
    static QWidget* noteListPage(QWidget* parent = nullptr);
    static QWidget* taskListPage(QWidget* parent = nullptr);
    static QWidget* dataPage(QWidget* parent = nullptr);
    static QWidget* mePage(QWidget* parent = nullptr);
};
