/*
 * Each builder makes a new page inside the given parent. Pages that take an app-bar flag get
 * false, so they are built in their main-page form without a title bar. The notes, notes list,
 * data and me pages take only a parent. Without a parent, the caller owns the returned widget.
 */
#include "presentation/routes/main_pages.h"

#include "presentation/pages/calendar/calendar_page.h"
#include "presentation/pages/data/data_page.h"
#include "presentation/pages/four_quadrant/four_quadrant_page.h"
#include "presentation/pages/me/me_page.h"
#include "presentation/pages/note/note_list_page.h"
#include "presentation/pages/note/note_page.h"
#include "presentation/pages/schedule/schedule_page.h"
#include "presentation/pages/task_list/task_list_page.h"
#include "presentation/pages/tomato/tomato_page.h"
#include "presentation/routes/placeholder_page.h"

QWidget* MainPages::fourQuadrantPage(QWidget* parent) { return new FourQuadrantPage(false, parent); }
QWidget* MainPages::tomatoPage(QWidget* parent) { return new TomatoPage(false, parent); }
QWidget* MainPages::calendarPage(QWidget* parent) { return new CalendarPage(false, parent); }
QWidget* MainPages::schedulePage(QWidget* parent) { return new SchedulePage(false, parent); }
QWidget* MainPages::notePage(QWidget* parent) { return new NotePage(parent); }
QWidget* MainPages::noteListPage(QWidget* parent) { return new NoteListPage(parent); }
QWidget* MainPages::taskListPage(QWidget* parent) { return new TaskListPage(false, parent); }
QWidget* MainPages::dataPage(QWidget* parent) { return new DataPage(parent); }
QWidget* MainPages::mePage(QWidget* parent) { return new MePage(parent); }
