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

QWidget* MainPages::fourQuadrantPage() { return new FourQuadrantPage(false); }
QWidget* MainPages::tomatoPage() { return new TomatoPage(false); }
QWidget* MainPages::calendarPage() { return new CalendarPage(false); }
QWidget* MainPages::schedulePage() { return new SchedulePage(false); }
QWidget* MainPages::notePage() { return new NotePage; }
QWidget* MainPages::noteListPage() { return new NoteListPage; }
QWidget* MainPages::taskListPage() { return new TaskListPage(false); }
QWidget* MainPages::dataPage() { return new DataPage; }
QWidget* MainPages::mePage() { return new MePage; }
