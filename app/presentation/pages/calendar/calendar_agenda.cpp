/*
 * Shows the selected day of the calendar as a date column on the left and a lazily built list of
 * that day's occurrences. showDay stores copies of the entries and occurrences and keeps in rows_
 * the indexes of those covering the date. LazyRowList calls makeItem only for rows coming into
 * view. Each CalendarAgendaItem paints its own coloured pill and turns clicks and keys into tapped
 * or checkTapped. makeItem turns those into the agenda's entryTapped and checkTapped, carrying the
 * entry index and a date.
 */
#include "presentation/pages/calendar/calendar_agenda.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/translations/translation_service.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/select_icon_button.h"
#include "presentation/widgets/view_palette.h"

namespace {

// The width kept free on the left for the day name and number; the layout's left margin reserves
// it and paintEvent draws into it.
constexpr int kDateColumn = 64;
constexpr int kRowGap = 4;
// Text starts after the check button's margin, the icon itself and a 10-pixel gap.
constexpr int kTextLeft = 12 + SelectIconButton::kIconSize + 10;

QColor agendaGrey() { return QColor(128, 128, 128); }

}  // namespace

// ---- one row ---------------------------------------------------------------------------

CalendarAgendaItem::CalendarAgendaItem(const TaskAppointment& entry, const CalendarOccurrence& occurrence,
                                       QWidget* parent)
    : QWidget(parent), occurrence_(occurrence), color_(entry.color), subject_(entry.subject) {
    // The item is fixed at kHeight so that every row matches the lazy list's stride.
    setObjectName(QStringLiteral("calendarAgendaItem"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // The time text is worked out once here; the accessible description reuses it.
    time_ = CalendarOccurrences::agendaTimeText(occurrence.start, occurrence.end, occurrence.isAllDay);
    setAccessibleName(subject_);
    setAccessibleDescription(time_);
    check_ = new SelectIconButton(occurrence.done, this);
    check_->setObjectName(QStringLiteral("calendarAgendaCheck"));
    check_->setAccessibleName(TranslationService::tr("done2"));
    // The check button sits 10 pixels from the left and is centred vertically in the 50-pixel row.
    check_->move(10, (kHeight - check_->sizeHint().height()) / 2);
    check_->resize(check_->sizeHint());
    connect(check_, &QAbstractButton::clicked, this, &CalendarAgendaItem::checkTapped);
}

void CalendarAgendaItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The pill is inset 2 pixels at the top and bottom, so a 50-pixel row shows a 46-pixel shape.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 2, 0, -2), 10, 10);
    p.fillPath(path, color_);
    // Hover and keyboard focus both add the same faint shade over the entry's colour; enterEvent
    // and leaveEvent repaint so that it appears and goes.
    if (underMouse() || hasFocus()) {
        QColor shade = ViewPalette::onSurface(this);
        shade.setAlpha(18);
        p.fillPath(path, shade);
    }
    const QColor ink = ViewPalette::onSurface(this);
    QFont subject = font();
    subject.setPixelSize(15);
    QFont time = font();
    time.setPixelSize(10);
    const int right = width() - 12;
    const QFontMetrics sm(subject);
    const QFontMetrics tm(time);
    const int block = sm.height() + tm.height();
    // Subject and time are stacked as one block that is centred vertically. Each line is elided to
    // the width between kTextLeft and 12 pixels from the right edge.
    const int top = (height() - block) / 2;
    p.setFont(subject);
    p.setPen(ink);
    p.drawText(QRect(kTextLeft, top, right - kTextLeft, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               sm.elidedText(subject_, Qt::ElideRight, right - kTextLeft));
    QColor faint = ink;
    faint.setAlphaF(0.7);
    p.setFont(time);
    p.setPen(faint);
    p.drawText(QRect(kTextLeft, top + sm.height(), right - kTextLeft, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(time_, Qt::ElideRight, right - kTextLeft));
}

void CalendarAgendaItem::mouseReleaseEvent(QMouseEvent* e) {
    // A tap counts only when the left button is released inside the row, so a press that is
    // dragged off the row does nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        emit tapped();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void CalendarAgendaItem::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: emit tapped(); return;
    // Space only emits checkTapped; the button's checked state changes only when the owner acts on
    // the signal.
    case Qt::Key_Space: emit checkTapped(); return;
    default: QWidget::keyPressEvent(e);
    }
}

void CalendarAgendaItem::enterEvent(QEnterEvent* e) {
    update();
    QWidget::enterEvent(e);
}

void CalendarAgendaItem::leaveEvent(QEvent* e) {
    update();
    QWidget::leaveEvent(e);
}

// ---- the agenda --------------------------------------------------------------------------

CalendarAgenda::CalendarAgenda(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("calendarAgenda"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kDateColumn, 6, 8, 6);
    column->setSpacing(0);
    // The empty label is at least one row high, so an empty day keeps the agenda from collapsing.
    empty_ = new QLabel(this);
    empty_->setObjectName(QStringLiteral("calendarAgendaEmpty"));
    QFont f = empty_->font();
    f.setPixelSize(15);
    empty_->setFont(f);
    QPalette pal = empty_->palette();
    pal.setColor(QPalette::WindowText, agendaGrey());
    empty_->setPalette(pal);
    empty_->setMinimumHeight(CalendarAgendaItem::kHeight);
    column->addWidget(empty_);
    // A busy day holds thousands of occurrences: only the rows in view are made.
    list_ = new LazyRowList(CalendarAgendaItem::kHeight + kRowGap, this);
    list_->setObjectName(QStringLiteral("calendarAgendaScroll"));
    list_->setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
    column->addWidget(list_, 1);
}

void CalendarAgenda::showDay(const QDate& date, const QDate& today, const QList<TaskAppointment>& entries,
                             const QList<CalendarOccurrence>& occurrences) {
    date_ = date;
    today_ = today;
    entries_ = entries;
    occurrences_ = occurrences;
    rows_.clear();
    for (int i = 0; i < occurrences_.size(); ++i) {
        const CalendarOccurrence& o = occurrences_.at(i);
        // Occurrences whose entry index falls outside entries_ are skipped, so makeItem's
        // entries_.at() always gets a valid index.
        if (o.covers(date) && o.entry >= 0 && o.entry < entries_.size()) rows_.push_back(i);
    }
    list_->setRows(int(rows_.size()), [this](int row) { return makeItem(row); });
    // The empty text is set again on every call, so it takes the current language from the next
    // showDay.
    empty_->setText(TranslationService::tr("calendar_no_events"));
    empty_->setVisible(rows_.empty());
    update();
}

QWidget* CalendarAgenda::makeItem(int row) {
    // A row the list asks for outside the current rows gives null.
    if (row < 0 || row >= int(rows_.size())) return nullptr;
    const CalendarOccurrence& o = occurrences_.at(rows_[std::size_t(row)]);
    auto* item = new CalendarAgendaItem(entries_.at(o.entry), o);
    const int entry = o.entry;
    const QDate date = date_;
    // A tick marks the occurrence's own day, a tap opens its event.
    const QDate tickDay = o.firstDay;
    // The tap reports the day being shown, while the tick reports the occurrence's first day. For
    // an occurrence running from Monday to Wednesday and viewed on Tuesday, a tap emits Tuesday
    // and a tick emits Monday.
    connect(item, &CalendarAgendaItem::tapped, this, [this, entry, date] { emit entryTapped(entry, date); });
    connect(item, &CalendarAgendaItem::checkTapped, this, [this, entry, tickDay] { emit checkTapped(entry, tickDay); });
    return item;
}

QList<CalendarAgendaItem*> CalendarAgenda::items() const {
    QList<CalendarAgendaItem*> out;
    // Only rows the lazy list has built are returned; anything that is not an agenda item is left
    // out.
    for (QWidget* w : list_->builtRows())
        if (auto* item = qobject_cast<CalendarAgendaItem*>(w)) out << item;
    return out;
}

void CalendarAgenda::paintEvent(QPaintEvent*) {
    // Nothing is drawn before the first showDay, while date_ is still invalid.
    if (!date_.isValid()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QLocale locale(TranslationService::language());
    const bool today = date_ == today_;
    QFont name = font();
    name.setPixelSize(12);
    p.setFont(name);
    p.setPen(today ? ViewPalette::primary(this) : agendaGrey());
    p.drawText(QRect(0, 8, kDateColumn, 16), Qt::AlignCenter, locale.dayName(date_.dayOfWeek(), QLocale::ShortFormat));
    QFont number = font();
    number.setPixelSize(20);
    number.setBold(true);
    // The number badge is centred in the date column: 64 / 2 − 17 = 15, so it spans x 15 to 49.
    const QRectF badge(kDateColumn / 2.0 - 17, 26, 34, 32);
    if (today) {
        p.setPen(Qt::NoPen);
        p.setBrush(ViewPalette::primary(this));
        p.drawRoundedRect(badge, 16, 16);
    }
    p.setFont(number);
    p.setPen(today ? QColor(Qt::white) : ViewPalette::onSurface(this));
    p.drawText(badge, Qt::AlignCenter, QString::number(date_.day()));
}
