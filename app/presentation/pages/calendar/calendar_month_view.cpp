/*
 * Draws a month as a grid of kWeeks rows of seven days, starting on Monday, with coloured bars for
 * the occurrences on each day. rebuildDays indexes the occurrences by each shown day into byDay_.
 * Painting and hit testing both read that index through occurrencesOn and barsShownOn, and both
 * place cells and bars through cellRect and barRect, so what is drawn and what is clicked always
 * agree. setMonth, setEntries and setMaxBars change that data and repaint. Input arrives as tapAt,
 * longPressAt, hoverAt and the wheel, and leaves as signals with a date or an entry index.
 */
#include "presentation/pages/calendar/calendar_month_view.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>

#include "core/icons/icon_utils.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/view_palette.h"
#include "timebase/clock.h"

namespace {

// What marks the days of the neighbouring months.
QColor outsideMonthGround() { return QColor(128, 128, 128, 50); }

}  // namespace

CalendarMonthView::CalendarMonthView(QWidget* parent) : CalendarSurface(parent) {
    setObjectName(QStringLiteral("calendarMonthView"));
    setFocusPolicy(Qt::StrongFocus);
    // The minimum width gives each of the seven columns 36 pixels, 252 in all.
    setMinimumSize(7 * 36, kDayNamesHeight + kWeeks * (kNumberHeight + 8));
    // The grid starts on the current local month from the timebase clock.
    setMonth(timebase::Clock::instance().now().toLocalTime().date());
}

QDate CalendarMonthView::firstShownDay(const QDate& anyDay) {
    const QDate first(anyDay.year(), anyDay.month(), 1);
    // QDate counts Monday as 1 and Sunday as 7, so this steps back to the Monday on or before the
    // 1st. A month starting on a Wednesday (3) goes back 2 days, and one starting on a Monday
    // stays put.
    return first.addDays(1 - first.dayOfWeek());
}

void CalendarMonthView::setMonth(const QDate& anyDay) {
    if (!anyDay.isValid()) return;
    // Any day of the month maps to its 1st. The same month does nothing, and an invalid date is
    // ignored.
    const QDate month(anyDay.year(), anyDay.month(), 1);
    if (month == month_) return;
    month_ = month;
    first_ = firstShownDay(month);
    // The shown range has moved, so the per-day index must be rebuilt before the next paint.
    rebuildDays();
    update();
}

void CalendarMonthView::setSelectedDate(const QDate& date) {
    // The selection and today only change what is drawn; the index is left as it is. A date
    // outside the grid gets no outline, because cellRect returns null for it.
    if (date == selected_) return;
    selected_ = date;
    update();
}

void CalendarMonthView::setToday(const QDate& today) {
    if (today == today_) return;
    today_ = today;
    update();
}

void CalendarMonthView::setEntries(const QList<TaskAppointment>& entries,
                                   const QList<CalendarOccurrence>& occurrences) {
    entries_ = entries;
    occurrences_ = occurrences;
    rebuildDays();
    update();
}

void CalendarMonthView::setMaxBars(int bars) {
    // At least one bar is kept per day, so barHeight never divides by zero.
    bars = std::max(1, bars);
    if (bars == maxBars_) return;
    maxBars_ = bars;
    update();
}

void CalendarMonthView::rebuildDays() {
    byDay_.clear();
    const QDate last = lastShownDay();
    for (int i = 0; i < occurrences_.size(); ++i) {
        const CalendarOccurrence& o = occurrences_.at(i);
        // Each occurrence is clipped to the shown range and added to every day it covers. An
        // occurrence wholly outside the range starts after it ends, so the loop does not run. Each
        // day's list keeps the order of occurrences_.
        for (QDate d = std::max(o.firstDay, first_); d <= std::min(o.lastDay, last); d = d.addDays(1))
            byDay_[d].append(i);
    }
}

// ---- geometry ------------------------------------------------------------------------

QRectF CalendarMonthView::cellRect(const QDate& date) const {
    // Days outside the grid give a null rect. Inside it, index 9 falls in column 9 % 7 = 2 and row
    // 9 / 7 = 1.
    const qint64 index = first_.daysTo(date);
    if (index < 0 || index >= kWeeks * 7) return {};
    const qreal w = width() / 7.0;
    const qreal h = (height() - kDayNamesHeight) / qreal(kWeeks);
    return QRectF((index % 7) * w, kDayNamesHeight + (index / 7) * h, w, h);
}

QDate CalendarMonthView::dateAt(const QPoint& at) const {
    if (at.y() < kDayNamesHeight || at.x() < 0 || at.x() >= width() || at.y() >= height()) return {};
    const qreal w = width() / 7.0;
    const qreal h = (height() - kDayNamesHeight) / qreal(kWeeks);
    // The clamps keep a point on the last pixel from rounding into a column or row that does not
    // exist.
    const int col = std::clamp(int(at.x() / w), 0, 6);
    const int row = std::clamp(int((at.y() - kDayNamesHeight) / h), 0, kWeeks - 1);
    return first_.addDays(row * 7 + col);
}

QList<int> CalendarMonthView::occurrencesOn(const QDate& date) const { return byDay_.value(date); }

int CalendarMonthView::barsShownOn(const QDate& date) const {
    const int count = int(occurrencesOn(date).size());
    // When a day has more occurrences than maxBars_, the last slot goes to the "more" marker. With
    // 3 slots and 5 occurrences, 2 bars show and the marker reads +3; exactly 3 occurrences all
    // show.
    return count > maxBars_ ? maxBars_ - 1 : count;
}

qreal CalendarMonthView::barHeight() const {
    const qreal h = (height() - kDayNamesHeight) / qreal(kWeeks);
    // The space under the day number, minus a 4-pixel margin and the gaps between bars, is shared
    // among maxBars_ bars, then clamped to the allowed bar heights.
    const qreal room = h - kNumberHeight - 4 - (maxBars_ - 1) * kBarGap;
    return std::clamp(room / maxBars_, qreal(kMinBarHeight), qreal(kMaxBarHeight));
}

QRectF CalendarMonthView::barRect(const QDate& date, int place) const {
    const QRectF cell = cellRect(date);
    if (cell.isNull() || place < 0 || place >= maxBars_) return {};
    const qreal bh = barHeight();
    const qreal top = cell.top() + kNumberHeight + place * (bh + kBarGap);
    // A bar that would run past the cell's bottom edge gives null, so short cells show fewer bars;
    // paintEvent stops at the first null one.
    if (top + bh > cell.bottom() - 1) return {};
    return QRectF(cell.left() + 2, top, cell.width() - 4, bh);
}

CalendarMonthView::Hit CalendarMonthView::hitAt(const QPoint& at) const {
    Hit hit;
    hit.date = dateAt(at);
    if (!hit.date.isValid()) return hit;
    const QList<int> on = occurrencesOn(hit.date);
    const int shown = barsShownOn(hit.date);
    for (int place = 0; place < shown; ++place) {
        if (barRect(hit.date, place).contains(at)) {
            hit.occurrence = on[place];
            return hit;
        }
    }
    // The "more" marker is hit only when it exists, that is when some occurrences are hidden, and
    // only inside its own slot.
    if (on.size() > shown && barRect(hit.date, shown).contains(at)) hit.more = true;
    return hit;
}

// ---- input ---------------------------------------------------------------------------

void CalendarMonthView::tapAt(const QPoint& at) {
    const Hit hit = hitAt(at);
    if (!hit.date.isValid()) return;
    // A tap on a bar reports the bar's entry and the tapped day. Anywhere else in the cell, the
    // "more" marker included, reports just the day.
    if (hit.occurrence >= 0) {
        emit entryTapped(occurrences_.at(hit.occurrence).entry, hit.date);
        return;
    }
    emit dateTapped(hit.date);
}

void CalendarMonthView::longPressAt(const QPoint& at) {
    const QDate date = dateAt(at);
    if (date.isValid()) emit longPressed(date);
}

void CalendarMonthView::hoverAt(const QPoint& at) {
    const QDate hovered = dateAt(at);
    if (hovered != hovered_) {
        hovered_ = hovered;
        update();
    }
}

void CalendarMonthView::wheelEvent(QWheelEvent* e) {
    // Months move sideways: a horizontal swipe, or the wheel.
    const QPoint d = e->angleDelta();
    // The dominant axis decides the direction, and its sign is flipped so that scrolling down or
    // swiping left moves forward.
    const int delta = std::abs(d.x()) > std::abs(d.y()) ? -d.x() : -d.y();
    wheelAccumulated_ += delta;
    // Deltas are summed until they reach 120, one standard wheel notch, so fine touchpad deltas
    // still give one step per notch. Three deltas of +40 make one step, and any remainder is kept
    // for later.
    while (std::abs(wheelAccumulated_) >= 120) {
        const int step = wheelAccumulated_ > 0 ? 1 : -1;
        wheelAccumulated_ -= step * 120;
        emit stepRequested(step);
    }
    e->accept();
}

void CalendarMonthView::leaveEvent(QEvent* e) {
    // Clearing the hovered day when the pointer leaves removes the hover shade.
    hovered_ = QDate();
    update();
    QWidget::leaveEvent(e);
}

// ---- drawing -------------------------------------------------------------------------

void CalendarMonthView::paintBar(QPainter& p, const QRectF& bar, const CalendarOccurrence& o) const {
    const TaskAppointment& entry = entries_.at(o.entry);
    QPainterPath path;
    path.addRoundedRect(bar, 3, 3);
    p.fillPath(path, entry.color);
    const QColor ink = ViewPalette::onSurface(this);
    qreal textLeft = bar.left() + 4;
    if (o.done) {
        // A done occurrence gets a check icon sized to the bar, and the text moves right past it.
        const int icon = std::max(1, int(bar.height() - 1));
        IconUtils::icon(QStringLiteral("check_box"), ink, icon)
            .paint(&p, QRect(int(bar.left() + 2), int(bar.top() + 0.5), icon, icon));
        textLeft = bar.left() + 2 + icon + 2;
    }
    QFont f = font();
    // The text follows the bar height but never goes below 7 pixels; its rect is raised 1.5 pixels
    // to sit centred in the bar.
    f.setPixelSize(std::max(7, int(bar.height() - 1.5)));
    p.setFont(f);
    p.setPen(ink);
    const QRectF text(textLeft, bar.top() - 1.5, bar.right() - textLeft - 2, bar.height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(f).elidedText(entry.subject, Qt::ElideRight, int(text.width())));
}

void CalendarMonthView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = ViewPalette::onSurface(this);
    const QColor primary = ViewPalette::primary(this);
    const QColor divider = ViewPalette::divider(this);
    const QLocale locale(TranslationService::language());

    // Day names.
    QFont names = font();
    names.setPixelSize(12);
    p.setFont(names);
    QColor faint = ink;
    faint.setAlphaF(0.6);
    p.setPen(faint);
    const qreal w = width() / 7.0;
    for (int i = 0; i < 7; ++i) {
        const QRectF r(i * w, 0, w, kDayNamesHeight);
        // Names start at Monday (1), matching firstShownDay.
        p.drawText(r, Qt::AlignCenter, locale.dayName(i + 1, QLocale::ShortFormat));
    }

    QFont number = font();
    number.setPixelSize(13);
    for (int index = 0; index < kWeeks * 7; ++index) {
        const QDate day = first_.addDays(index);
        const QRectF cell = cellRect(day);
        const bool inMonth = day.month() == month_.month();
        if (!inMonth) p.fillRect(cell, outsideMonthGround());
        if (day == hovered_) {
            QColor hover = ink;
            hover.setAlpha(14);
            p.fillRect(cell, hover);
        }
        // Day number, today on the theme colour.
        const QRectF badge(cell.center().x() - 11, cell.top() + 2, 22, 20);
        p.setFont(number);
        if (day == today_) {
            p.setPen(Qt::NoPen);
            p.setBrush(primary);
            p.drawRoundedRect(badge, 10, 10);
            p.setPen(Qt::white);
        } else {
            QColor c = ink;
            if (!inMonth) c.setAlphaF(0.45);
            p.setPen(c);
        }
        p.drawText(badge, Qt::AlignCenter, QString::number(day.day()));

        const QList<int> on = occurrencesOn(day);
        const int shown = barsShownOn(day);
        for (int place = 0; place < shown; ++place) {
            const QRectF bar = barRect(day, place);
            // Bars are drawn in order and stop at the first that does not fit, the same rule hitAt
            // follows.
            if (bar.isNull()) break;
            paintBar(p, bar, occurrences_.at(on[place]));
        }
        if (on.size() > shown) {
            const QRectF more = barRect(day, shown);
            if (!more.isNull()) {
                const int icon = std::max(1, int(more.height()));
                IconUtils::icon(QStringLiteral("keyboard_control"), faint, icon)
                    .paint(&p, QRect(int(more.left() + 2), int(more.top()), icon, icon));
                QFont count = font();
                count.setPixelSize(std::max(7, int(more.height() - 3)));
                p.setFont(count);
                p.setPen(faint);
                // The count is the number of occurrences without a bar: with 5 on the day and 2
                // shown, it reads +2.
                p.drawText(QRectF(more.left() + 4 + icon, more.top(), more.width() - icon - 6, more.height()),
                           Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("+%1").arg(on.size() - shown));
            }
        }
    }

    // Cell borders, then the selection above them.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(divider, 1));
    const qreal h = (height() - kDayNamesHeight) / qreal(kWeeks);
    for (int row = 0; row <= kWeeks; ++row) {
        const int y = int(kDayNamesHeight + row * h);
        // The bottom line is clamped to the last pixel row so that it stays inside the widget.
        p.drawLine(0, std::min(y, height() - 1), width(), std::min(y, height() - 1));
    }
    for (int col = 1; col < 7; ++col) {
        const int x = int(col * w);
        p.drawLine(x, kDayNamesHeight, x, height());
    }
    // The selection outline is drawn after the borders, so the grid lines do not cut through it.
    if (selected_.isValid()) {
        const QRectF cell = cellRect(selected_);
        if (!cell.isNull()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(primary, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(cell.adjusted(1, 1, -1, -1), 3, 3);
        }
    }
}
