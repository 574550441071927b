/*
 * Lays out and paints one week, Monday first. relayout splits each day's timed occurrences into
 * pieces placed side by side in columns, and stacks all-day and longer-than-a-day occurrences as
 * bands in the rows of a strip. The header draws the day names and that strip. The timeline,
 * inside a scroll area, draws the hours, the pieces and the "+n" folds of pieces too narrow to
 * show. Both painted parts are CalendarSurfaces that hand taps and long presses back to the view,
 * which emits them as entry indexes, days or slots. setWeek and setEntries rebuild the layout.
 * Folds depend on the width, so they are worked out again on each paint and hit test.
 */
#include "presentation/pages/calendar/calendar_week_view.h"

#include <QHelpEvent>
#include <QLocale>
#include <QMenu>
#include <QToolTip>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "core/get/get.h"
#include "core/icons/icon_utils.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "presentation/widgets/view_palette.h"
#include "timebase/clock.h"

namespace {

constexpr int kMinutesOfDay = 24 * 60;

// Scales the colour's own alpha rather than replacing it: an alpha of 0.5 faded by 0.6 gives 0.3.
QColor faded(QColor c, qreal alpha) {
    c.setAlphaF(c.alphaF() * alpha);
    return c;
}

// Minutes since local midnight of `day` of `t`, clamped to that day.
int minuteOfDay(const QDateTime& t, const QDate& day) {
    // An instant before `day` counts as its start (0) and one after as its end (1440). An
    // occurrence from 22:00 to 02:00 gives 1320–1440 on its first day and 0–120 on the next.
    const QDateTime local = t.toLocalTime();
    if (local.date() < day) return 0;
    if (local.date() > day) return kMinutesOfDay;
    return local.time().hour() * 60 + local.time().minute();
}

// Fills a rounded box with the entry's colour. A done occurrence gets a check box in the corner.
// When asked, a timed occurrence whose box holds two and a half lines gets its time on a smaller
// bottom line. The subject word-wraps when a line and a half fits; otherwise it is elided on one
// line.
void paintEntry(QPainter& p, const QRectF& r, const TaskAppointment& entry, const CalendarOccurrence& o,
                const QColor& ink, bool withTime) {
    QPainterPath path;
    path.addRoundedRect(r, 3, 3);
    p.fillPath(path, entry.color);
    const QRectF inner = r.adjusted(3, 2, -3, -2);
    // Boxes too small for text keep only their colour.
    if (inner.width() < 4 || inner.height() < 4) return;
    p.save();
    // The clip keeps wrapped text and the icon inside the box.
    p.setClipRect(r);
    if (o.done)
        IconUtils::icon(QStringLiteral("check_box"), ink, 12)
            .paint(&p, QRect(int(r.left() + 2), int(r.top() + 2), 12, 12));
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(ink);
    // Six blanks clear the check-box icon on the first line.
    const QString subject = o.done ? QStringLiteral("      ") + entry.subject : entry.subject;
    const QFontMetricsF fm(f);
    QRectF textRect = inner;
    if (withTime && !o.isAllDay && inner.height() >= fm.height() * 2.5) {
        const QString time = CalendarOccurrences::agendaTimeText(o.start, o.end, false);
        QFont small = f;
        small.setPixelSize(9);
        p.setFont(small);
        p.setPen(faded(ink, 0.75));
        const QRectF timeRect(inner.left(), inner.bottom() - QFontMetricsF(small).height(), inner.width(),
                              QFontMetricsF(small).height());
        p.drawText(timeRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(small).elidedText(time, Qt::ElideRight, timeRect.width()));
        // The subject gets only the space above the time line.
        textRect.setBottom(timeRect.top());
        p.setFont(f);
        p.setPen(ink);
    }
    if (textRect.height() < fm.height() * 1.5) {
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   fm.elidedText(subject, Qt::ElideRight, textRect.width()));
    } else {
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subject);
    }
    p.restore();
}

}  // namespace

// ---- the view ---------------------------------------------------------------------------

CalendarWeekView::CalendarWeekView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("calendarWeekView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new CalendarWeekHeader(this);
    column->addWidget(header_);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("calendarWeekScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The timeline is stretched to the viewport's width, which dayWidth divides. The horizontal
    // bar stays off, so the seven days always fit across.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    timeline_ = new CalendarWeekTimeline(this);
    scroll_->setWidget(timeline_);
    column->addWidget(scroll_, 1);
    // Starts on the week of the clock's local date.
    setWeek(timebase::Clock::instance().now().toLocalTime().date());
}

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back two days and a Sunday
// six.
QDate CalendarWeekView::weekStart(const QDate& anyDay) { return anyDay.addDays(1 - anyDay.dayOfWeek()); }

void CalendarWeekView::setWeek(const QDate& anyDay) {
    if (!anyDay.isValid()) return;
    const QDate first = weekStart(anyDay);
    // Another day of the week already shown leaves the layout untouched.
    if (first == first_) return;
    first_ = first;
    relayout();
}

void CalendarWeekView::setSelectedDate(const QDate& date) {
    if (date == selected_) return;
    selected_ = date;
    header_->update();
}

void CalendarWeekView::setToday(const QDate& today) {
    if (today == today_) return;
    today_ = today;
    header_->update();
    timeline_->update();
}

void CalendarWeekView::setNow(const QDateTime& now) {
    now_ = now;
    timeline_->update();
}

void CalendarWeekView::setEntries(const QList<TaskAppointment>& entries, const QList<CalendarOccurrence>& occurrences) {
    entries_ = entries;
    occurrences_ = occurrences;
    relayout();
}

// The hour is clamped to 0–23, and the value is kept at 0 or above. Hour 8 scrolls to 8 ×
// kHourHeight − kLabelRoom, and hour 0 to the top.
void CalendarWeekView::scrollToHour(int hour) {
    // The hour's label is centred on its line: room above it, so the
    // header does not cut it.
    scroll_->verticalScrollBar()->setValue(std::max(0, std::clamp(hour, 0, 23) * kHourHeight - kLabelRoom));
}

// All-day occurrences and any longer than a whole day become bands in the strip. One of exactly a
// day is not longer, so it stays on the timeline.
bool CalendarWeekView::inStrip(const CalendarOccurrence& o) const {
    return o.isAllDay || o.minutes() > CalendarOccurrences::kMinutesOfDay;
}

// Gives each (start, end) span a column and its overlap group's column count, in the input's
// order. Spans go by start, longer first on ties. Each takes the lowest column whose last span
// ended by its start. A group closes when a span starts at or after the group's furthest end.
// Example: (0,60), (30,90), (60,120) stay one group, with columns 0, 1 and 0, and all three get a
// count of 2.
QList<std::pair<int, int>> CalendarWeekView::columnsFor(const QList<std::pair<int, int>>& spans) {
    QList<std::pair<int, int>> out(spans.size(), {0, 1});
    QList<int> order(spans.size());
    for (int i = 0; i < spans.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (spans[a].first != spans[b].first) return spans[a].first < spans[b].first;
        return spans[a].second > spans[b].second;
    });
    // Groups of spans that overlap one another, directly or through others.
    QList<int> group;
    QList<int> columnEnds;  // per column, where its last span ends
    int groupEnd = -1;
    auto closeGroup = [&] {
        for (int i : group) out[i].second = int(columnEnds.size());
        group.clear();
        columnEnds.clear();
    };
    for (int i : order) {
        const auto [start, end] = spans[i];
        // A span that starts exactly where the group ends begins a new group.
        if (!group.isEmpty() && start >= groupEnd) closeGroup();
        int column = 0;
        while (column < columnEnds.size() && columnEnds[column] > start) ++column;
        // When no column is free, a new one opens and widens the group.
        if (column == columnEnds.size())
            columnEnds.append(end);
        else
            columnEnds[column] = end;
        out[i].first = column;
        group.append(i);
        // The first span of a group sets groupEnd outright, since the old value belonged to the
        // closed group.
        groupEnd = group.size() == 1 ? end : std::max(groupEnd, end);
    }
    // Closes the last group. With no spans it writes nothing.
    closeGroup();
    return out;
}

// Rebuilds pieces_ and bands_ from occurrences_ for the week from first_, then sets the header's
// height. Painting and hit tests read only these lists, so this must run after any change of the
// week or the occurrences.
void CalendarWeekView::relayout() {
    pieces_.clear();
    bands_.clear();
    // Timed pieces, day by day.
    for (int day = 0; day < 7; ++day) {
        const QDate date = first_.addDays(day);
        QList<TimedPiece> dayPieces;
        QList<std::pair<int, int>> spans;
        for (int i = 0; i < occurrences_.size(); ++i) {
            const CalendarOccurrence& o = occurrences_.at(i);
            // Each day a timed occurrence covers gets its own piece, so one crossing midnight
            // shows in two day columns.
            if (inStrip(o) || !o.covers(date)) continue;
            TimedPiece piece;
            piece.occurrence = i;
            piece.day = day;
            piece.startMinute = minuteOfDay(o.start, date);
            // An end before the start is raised to it, so no piece has negative length.
            piece.endMinute = std::max(piece.startMinute, minuteOfDay(o.end, date));
            dayPieces.append(piece);
            // Overlap is judged on the drawn length. A short piece counts as kMinEntryMinutes
            // long, capped at midnight, so boxes that would touch on screen sit side by side.
            spans.append({piece.startMinute,
                          std::min(kMinutesOfDay, std::max(piece.endMinute, piece.startMinute + kMinEntryMinutes))});
        }
        const auto columns = columnsFor(spans);
        for (int k = 0; k < dayPieces.size(); ++k) {
            dayPieces[k].column = columns[k].first;
            dayPieces[k].columns = columns[k].second;
        }
        pieces_ << dayPieces;
    }
    // All-day bands, longest first within a start day, each in the first
    // row free over all its days.
    QList<int> strip;
    for (int i = 0; i < occurrences_.size(); ++i) {
        const CalendarOccurrence& o = occurrences_.at(i);
        // Only bands that reach into this week are kept.
        if (inStrip(o) && o.lastDay >= first_ && o.firstDay <= lastDay()) strip.append(i);
    }
    // Bands go by first day, longest first among equals, so long bands take the upper rows.
    std::stable_sort(strip.begin(), strip.end(), [&](int a, int b) {
        const CalendarOccurrence& x = occurrences_.at(a);
        const CalendarOccurrence& y = occurrences_.at(b);
        if (x.firstDay != y.firstDay) return x.firstDay < y.firstDay;
        return x.firstDay.daysTo(x.lastDay) > y.firstDay.daysTo(y.lastDay);
    });
    QList<QList<bool>> taken;  // per row, per day
    bandRows_ = 0;
    for (int i : strip) {
        const CalendarOccurrence& o = occurrences_.at(i);
        Band band;
        band.occurrence = i;
        // A band that starts before Monday or ends after Sunday is cut to the week's days 0–6.
        band.firstDay = int(std::max<qint64>(0, first_.daysTo(o.firstDay)));
        band.lastDay = int(std::min<qint64>(6, first_.daysTo(o.lastDay)));
        int row = 0;
        // First fit: the lowest row with all of the band's days free. A new empty row is added
        // when the rows run out, so the loop always ends.
        for (;; ++row) {
            if (row == taken.size()) taken.append(QList<bool>(7, false));
            bool free = true;
            for (int d = band.firstDay; d <= band.lastDay; ++d) free = free && !taken[row][d];
            if (free) break;
        }
        for (int d = band.firstDay; d <= band.lastDay; ++d) taken[row][d] = true;
        band.row = row;
        // Counts every row, also those past kMaxAllDayRows that are not drawn.
        bandRows_ = std::max(bandRows_, row + 1);
        bands_.append(band);
    }
    // The header grows with the drawn strip rows, and keeps room for one row even when the week
    // has none.
    header_->setFixedHeight(headerHeight());
    header_->update();
    timeline_->update();
}

int CalendarWeekView::allDayRows() const { return std::min(bandRows_, kMaxAllDayRows); }

// Counts the bands in undrawn rows that cover `day`. The header prints this count as "+n".
int CalendarWeekView::hiddenBandsOn(int day) const {
    int hidden = 0;
    for (const Band& b : bands_)
        if (b.row >= kMaxAllDayRows && day >= b.firstDay && day <= b.lastDay) ++hidden;
    return hidden;
}

int CalendarWeekView::headerHeight() const {
    return kDayNamesHeight + std::max(1, allDayRows()) * kAllDayRowHeight + 6;
}

// The width right of the gutter is split into seven. The floor of 1 keeps the width above zero
// before the timeline has its real size.
qreal CalendarWeekView::dayWidth() const { return std::max(1, timeline_->width() - kGutter) / 7.0; }

// Returns an invalid date over the gutter and past the seventh column.
QDate CalendarWeekView::dayAtX(int x) const {
    if (x < kGutter) return {};
    const int day = int((x - kGutter) / dayWidth());
    if (day < 0 || day > 6) return {};
    return first_.addDays(day);
}

namespace {
}  // namespace

// As many columns as fit at kMinEntryWidth, at least one, and never more than the group has.
int CalendarWeekView::shownColumns(const TimedPiece& piece) const {
    return std::min(piece.columns, std::max(1, int(dayWidth() / kMinEntryWidth)));
}

// In an overfull group, the last shown column and those past it give way to a fold. With 4 columns
// and room for 2, column 0 is drawn and columns 1–3 are folded.
bool CalendarWeekView::isFolded(const TimedPiece& piece) const {
    const int shown = shownColumns(piece);
    return piece.columns > shown && piece.column >= shown - 1;
}

// Sorts folded pieces by day and start, and merges those that overlap on one day into a single
// Fold. The Fold has the furthest end and the fewest shown columns, and lists every occurrence.
// The list is rebuilt on each call because it depends on the current width.
QList<CalendarWeekView::Fold> CalendarWeekView::folds() const {
    QList<Fold> out;
    QList<const TimedPiece*> folded;
    for (const TimedPiece& piece : pieces_)
        if (isFolded(piece)) folded.append(&piece);
    std::stable_sort(folded.begin(), folded.end(), [](const TimedPiece* a, const TimedPiece* b) {
        return a->day != b->day ? a->day < b->day : a->startMinute < b->startMinute;
    });
    for (const TimedPiece* piece : folded) {
        const int end = std::min(kMinutesOfDay, std::max(piece->endMinute, piece->startMinute + kMinEntryMinutes));
        if (!out.isEmpty() && out.last().day == piece->day && piece->startMinute < out.last().endMinute) {
            out.last().endMinute = std::max(out.last().endMinute, end);
            out.last().shown = std::min(out.last().shown, shownColumns(*piece));
            out.last().occurrences.append(piece->occurrence);
            continue;
        }
        out.append(Fold{piece->day, piece->startMinute, end, shownColumns(*piece), {piece->occurrence}});
    }
    return out;
}

QRectF CalendarWeekView::foldRect(const Fold& fold) const {
    const qreal w = dayWidth();
    const qreal columnWidth = w / fold.shown;
    const qreal top = fold.startMinute * kHourHeight / 60.0;
    const qreal bottom = fold.endMinute * kHourHeight / 60.0;
    // A fold sits in the last shown column, shown − 1 column widths into its day.
    const qreal left = kGutter + fold.day * w + (fold.shown - 1) * columnWidth;
    return QRectF(left + 1, top + 1, columnWidth - 2, std::max(8.0, bottom - top - 2));
}

// Returns an index into a fresh folds() list. Callers index their own list built at the same
// width.
int CalendarWeekView::foldAt(const QPoint& at) const {
    const QList<Fold> all = folds();
    for (int i = 0; i < all.size(); ++i)
        if (foldRect(all[i]).contains(at)) return i;
    return -1;
}

QString CalendarWeekView::foldNames(const Fold& fold) const {
    QStringList names;
    // One subject per line, for the fold's tooltip.
    for (int occurrence : fold.occurrences) names << entries_.at(occurrences_.at(occurrence).entry).subject;
    return names.join(QLatin1Char('\n'));
}

// kHourHeight / 60 pixels per minute. The minimum length, the 8-px floor and the one-pixel inset
// keep short entries visible and tappable, with a gap between neighbours.
QRectF CalendarWeekView::pieceRect(const TimedPiece& piece) const {
    const qreal w = dayWidth();
    const qreal columnWidth = w / shownColumns(piece);
    const qreal top = piece.startMinute * kHourHeight / 60.0;
    const int shownEnd = std::min(kMinutesOfDay, std::max(piece.endMinute, piece.startMinute + kMinEntryMinutes));
    const qreal bottom = shownEnd * kHourHeight / 60.0;
    const qreal left = kGutter + piece.day * w + piece.column * columnWidth;
    return QRectF(left + 1, top + 1, columnWidth - 2, std::max(8.0, bottom - top - 2));
}

// Spans the widths of the band's days in its row below the strip's top, inset two pixels at each
// end.
QRectF CalendarWeekView::bandRect(const Band& band) const {
    const qreal w = dayWidth();
    return QRectF(kGutter + band.firstDay * w + 2, stripTop() + 3 + band.row * kAllDayRowHeight,
                  (band.lastDay - band.firstDay + 1) * w - 4, kAllDayRowHeight - 3);
}

// The minute is clamped to the day, then rounded down to a kSlotMinutes boundary. With 30-minute
// slots, a press at minute 75 gives 01:00.
std::pair<QDate, QTime> CalendarWeekView::slotAt(const QPoint& at) const {
    const QDate day = dayAtX(at.x());
    const int minute = std::clamp(at.y() * 60 / kHourHeight, 0, kMinutesOfDay - 1);
    const int slot = minute / kSlotMinutes * kSlotMinutes;
    return {day, QTime(slot / 60, slot % 60)};
}

// Folded pieces are skipped, so a tap on their place goes to the fold.
int CalendarWeekView::occurrenceAtTimeline(const QPoint& at) const {
    // The last drawn is on top.
    for (qsizetype i = pieces_.size() - 1; i >= 0; --i)
        if (!isFolded(pieces_[i]) && pieceRect(pieces_[i]).contains(at)) return pieces_[i].occurrence;
    return -1;
}

// Only bands in drawn rows can be hit.
int CalendarWeekView::occurrenceAtHeader(const QPoint& at) const {
    for (const Band& b : bands_)
        if (b.row < kMaxAllDayRows && bandRect(b).contains(at)) return b.occurrence;
    return -1;
}

// A band reports the day under the pointer, or its first day over the gutter. A tap elsewhere on a
// day reports that date.
void CalendarWeekView::tapHeader(const QPoint& at) {
    const int hit = occurrenceAtHeader(at);
    const QDate day = dayAtX(at.x());
    if (hit >= 0) {
        emit entryTapped(occurrences_.at(hit).entry, day.isValid() ? day : occurrences_.at(hit).firstDay);
        return;
    }
    if (day.isValid()) emit dateTapped(day);
}

void CalendarWeekView::longPressHeader(const QPoint& at) {
    const QDate day = dayAtX(at.x());
    // Only the strip takes a long press, not the day names above it.
    if (day.isValid() && at.y() >= stripTop()) emit dayLongPressed(day);
}

void CalendarWeekView::tapTimeline(const QPoint& at) {
    const QDate day = dayAtX(at.x());
    int hit = occurrenceAtTimeline(at);
    // The fold is consulted only when no drawn piece is hit.
    if (const int fold = foldAt(at); hit < 0 && fold >= 0) {
        // The entries behind "+n", to choose one.
        const Fold f = folds()[fold];
        QMenu menu(timeline_);
        menu.setObjectName(QStringLiteral("calendarFoldMenu"));
        for (int occurrence : f.occurrences)
            menu.addAction(entries_.at(occurrences_.at(occurrence).entry).subject)->setData(occurrence);
        // A registered FoldMenuChooser with a choose function picks the action. Otherwise the menu
        // opens at the fold's corner and blocks until it closes.
        const FoldMenuChooser* chooser = Get::find<FoldMenuChooser>();
        QAction* chosen = chooser && chooser->choose
                              ? chooser->choose(&menu)
                              : menu.exec(timeline_->mapToGlobal(foldRect(f).topLeft().toPoint()));
        // Closing the menu without a choice opens nothing.
        if (!chosen) return;
        hit = chosen->data().toInt();
    }
    if (hit < 0) return;
    // The occurrence index comes from a hit piece or from the chosen action's data.
    emit entryTapped(occurrences_.at(hit).entry, day.isValid() ? day : occurrences_.at(hit).firstDay);
}

void CalendarWeekView::longPressTimeline(const QPoint& at) {
    const auto [day, time] = slotAt(at);
    if (day.isValid()) emit slotLongPressed(day, time);
}

// dayWidth follows the timeline's width, so the header's columns are repainted when the size
// changes.
void CalendarWeekView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    header_->update();
}

// ---- the header and all-day strip ---------------------------------------------------------

CalendarWeekHeader::CalendarWeekHeader(CalendarWeekView* view) : CalendarSurface(view), view_(view) {
    setObjectName(QStringLiteral("calendarWeekHeader"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CalendarWeekHeader::tapAt(const QPoint& at) { view_->tapHeader(at); }

void CalendarWeekHeader::longPressAt(const QPoint& at) { view_->longPressHeader(at); }

bool CalendarWeekHeader::hasEntryAt(const QPoint& at) const { return view_->occurrenceAtHeader(at) >= 0; }

// Day names and numbers point too, since a tap there reports the day.
bool CalendarWeekHeader::pointsAt(const QPoint& at) const {
    return hasEntryAt(at) || (at.y() < view_->stripTop() && view_->dayAtX(at.x()).isValid());
}

QSize CalendarWeekHeader::sizeHint() const { return {CalendarWeekView::kGutter + 7 * 40, view_->headerHeight()}; }

// Draws each day's short name and number, with today on a filled badge and the selected day
// ringed. Then come the drawn bands, each day's "+n" of hidden bands along the bottom, and the
// grid lines.
void CalendarWeekHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = ViewPalette::onSurface(this);
    const QColor primary = ViewPalette::primary(this);
    const QColor divider = ViewPalette::divider(this);
    // Day names come from the locale of the app's language.
    const QLocale locale(TranslationService::language());
    const qreal w = view_->dayWidth();
    const int gutter = CalendarWeekView::kGutter;

    QFont name = font();
    name.setPixelSize(12);
    QFont number = font();
    number.setPixelSize(17);
    for (int day = 0; day < 7; ++day) {
        const QDate date = view_->firstDay().addDays(day);
        const QRectF col(gutter + day * w, 0, w, CalendarWeekView::kDayNamesHeight);
        const bool today = date == view_->today();
        p.setFont(name);
        p.setPen(today ? primary : faded(ink, 0.6));
        p.drawText(QRectF(col.left(), 3, col.width(), 16), Qt::AlignCenter,
                   locale.dayName(date.dayOfWeek(), QLocale::ShortFormat));
        const QRectF badge(col.center().x() - 13, 20, 26, 24);
        if (today) {
            p.setPen(Qt::NoPen);
            p.setBrush(primary);
            p.drawRoundedRect(badge, 12, 12);
        } else if (date == view_->selectedDate()) {
            p.setPen(QPen(primary, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(badge.adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
        }
        p.setFont(number);
        p.setPen(today ? QColor(Qt::white) : ink);
        p.drawText(badge, Qt::AlignCenter, QString::number(date.day()));
    }

    // The strip: its label in the gutter, then the bands.
    const int top = view_->stripTop();
    QFont label = font();
    label.setPixelSize(10);
    p.setFont(label);
    p.setPen(faded(ink, 0.6));
    p.drawText(QRectF(0, top, gutter - 4, CalendarWeekView::kAllDayRowHeight + 4), Qt::AlignRight | Qt::AlignVCenter,
               TranslationService::tr("all_day"));
    for (const CalendarWeekView::Band& band : view_->bands()) {
        if (band.row >= CalendarWeekView::kMaxAllDayRows) continue;
        const CalendarOccurrence& o = view_->occurrences()[band.occurrence];
        paintEntry(p, view_->bandRect(band), view_->entries()[o.entry], o, ink, false);
    }
    for (int day = 0; day < 7; ++day) {
        const int hidden = view_->hiddenBandsOn(day);
        if (!hidden) continue;
        p.setFont(label);
        p.setPen(faded(ink, 0.7));
        p.drawText(QRectF(gutter + day * w, height() - 12, w - 4, 12), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("+%1").arg(hidden));
    }

    // Grid lines are drawn without antialiasing, so one-pixel lines stay sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(divider, 1));
    p.drawLine(gutter, top, width(), top);
    p.drawLine(0, height() - 1, width(), height() - 1);
    for (int day = 0; day <= 7; ++day) {
        const int x = int(gutter + day * w);
        p.drawLine(x, top, x, height());
    }
}

// Horizontal turns add up in horizontalWheel_, and each whole 120 emits one step, so small
// touchpad deltas still count. The sign is inverted first: a delta of −240 emits two steps of +1.
// A wheel turn that is mostly vertical goes to the base class.
void CalendarWeekHeader::wheelEvent(QWheelEvent* e) {
    const int dx = e->angleDelta().x();
    if (std::abs(dx) <= std::abs(e->angleDelta().y())) return QWidget::wheelEvent(e);
    view_->horizontalWheel_ -= dx;
    while (std::abs(view_->horizontalWheel_) >= 120) {
        const int step = view_->horizontalWheel_ > 0 ? 1 : -1;
        view_->horizontalWheel_ -= step * 120;
        emit view_->stepRequested(step);
    }
    e->accept();
}

// ---- the timeline ---------------------------------------------------------------------------

CalendarWeekTimeline::CalendarWeekTimeline(CalendarWeekView* view) : CalendarSurface(view), view_(view) {
    setObjectName(QStringLiteral("calendarWeekTimeline"));
    setAutoFillBackground(false);
    // The whole day's height is larger than the viewport, so the scroll area scrolls.
    setMinimumHeight(24 * CalendarWeekView::kHourHeight);
}

void CalendarWeekTimeline::tapAt(const QPoint& at) { view_->tapTimeline(at); }

void CalendarWeekTimeline::longPressAt(const QPoint& at) { view_->longPressTimeline(at); }

bool CalendarWeekTimeline::hasEntryAt(const QPoint& at) const { return view_->occurrenceAtTimeline(at) >= 0; }

QSize CalendarWeekTimeline::sizeHint() const {
    return {CalendarWeekView::kGutter + 7 * 40, 24 * CalendarWeekView::kHourHeight};
}

// Tints today's column and draws the hour lines and labels near the dirty rect. Then come the day
// lines, the unfolded pieces and folds that meet the dirty rect, and the now line across today's
// column.
void CalendarWeekTimeline::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QColor ink = ViewPalette::onSurface(this);
    const QColor primary = ViewPalette::primary(this);
    const QColor divider = ViewPalette::divider(this);
    const qreal w = view_->dayWidth();
    const int gutter = CalendarWeekView::kGutter;
    const int hour = CalendarWeekView::kHourHeight;

    // Today's column, lightly on the theme colour.
    const qint64 todayIndex = view_->firstDay().daysTo(view_->today());
    if (todayIndex >= 0 && todayIndex < 7)
        p.fillRect(QRectF(gutter + todayIndex * w, 0, w, height()), faded(primary, 0.06));

    QFont label = font();
    label.setPixelSize(10);
    p.setFont(label);
    const QRect dirty = e->rect();
    for (int h = 0; h < 24; ++h) {
        const int y = h * hour;
        // Hours more than an hour outside the dirty rect are skipped. The margin covers labels
        // drawn 8 px above their line.
        if (y > dirty.bottom() + hour || y + hour < dirty.top() - hour) continue;
        p.setPen(QPen(divider, 1));
        p.drawLine(gutter, y, width(), y);
        p.setPen(QPen(faded(divider, 0.45), 1, Qt::DashLine));
        p.drawLine(gutter, y + hour / 2, width(), y + hour / 2);
        // The 0:00 label would sit half above the top edge, so it is left out.
        if (h > 0) {
            p.setPen(faded(ink, 0.6));
            p.drawText(QRect(0, y - 8, gutter - 8, 16), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("%1:00").arg(h));
        }
    }
    p.setPen(QPen(divider, 1));
    for (int day = 0; day <= 7; ++day) {
        const int x = int(gutter + day * w);
        p.drawLine(x, 0, x, height());
    }

    p.setRenderHint(QPainter::Antialiasing);
    for (const CalendarWeekView::TimedPiece& piece : view_->timedPieces()) {
        if (view_->isFolded(piece)) continue;
        const QRectF r = view_->pieceRect(piece);
        if (!r.intersects(QRectF(dirty))) continue;
        const CalendarOccurrence& o = view_->occurrences()[piece.occurrence];
        paintEntry(p, r, view_->entries()[o.entry], o, ink, true);
    }
    for (const CalendarWeekView::Fold& fold : view_->folds()) {
        const QRectF r = view_->foldRect(fold);
        if (!r.intersects(QRectF(dirty))) continue;
        QPainterPath path;
        path.addRoundedRect(r, 3, 3);
        p.fillPath(path, faded(ink, 0.18));
        QFont more = font();
        more.setPixelSize(11);
        more.setBold(true);
        p.setFont(more);
        p.setPen(ink);
        // "+n" counts the occurrences merged into the fold.
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("+%1").arg(fold.occurrences.size()));
    }

    // Now, on today's column.
    if (todayIndex >= 0 && todayIndex < 7 && view_->now().isValid()) {
        const QTime t = view_->now().toLocalTime().time();
        const qreal y = (t.hour() * 60 + t.minute()) * hour / 60.0;
        const qreal left = gutter + todayIndex * w;
        p.setPen(QPen(primary, 2));
        p.drawLine(QPointF(left, y), QPointF(left + w, y));
        p.setPen(Qt::NoPen);
        p.setBrush(primary);
        p.drawEllipse(QPointF(left, y), 4, 4);
    }
}

// A tooltip shows the names behind a fold, or else the subject of the entry hit. With no text, any
// shown tooltip is hidden. Returning true keeps the base class from handling the event.
bool CalendarWeekTimeline::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QList<CalendarWeekView::Fold> folds = view_->folds();
        const int fold = view_->foldAt(help->pos());
        QString text;
        if (fold >= 0) {
            text = view_->foldNames(folds[fold]);
        } else if (const int hit = view_->occurrenceAtTimeline(help->pos()); hit >= 0) {
            // A narrow entry shows little of its name.
            text = view_->entries()[view_->occurrences()[hit].entry].subject;
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(e);
}
