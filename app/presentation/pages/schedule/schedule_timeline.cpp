/*
 * Draws the schedule as a column of fixed-height rows, one per entry, each painting its own
 * connector lines, node, time and content. An entry's state comes from comparing its position with
 * the process index: earlier entries are green with a check, the equal one is primary with an
 * icon, later ones are an outlined ring. setEntries rebuilds every row, while setProcessIndex only
 * repaints them, since rows read the index from the timeline at paint time. In delete mode each
 * row carries a button that emits deleteRequested with its position.
 */
#include "presentation/pages/schedule/schedule_timeline.h"

#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/theme/app_colors.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/layout_utils.h"
#include "presentation/widgets/view_palette.h"

namespace {

using Timeline = ScheduleTimeline;

// One entry: connectors above and below the node, the node, the time (and
// the delete button) on the left, the content on the right.
class TimelineRow : public QWidget {
public:
    // Position, count and entry are copied at construction, so changed entries need new rows from
    // setEntries. The delete button exists only when the row is built in delete mode.
    TimelineRow(Timeline* timeline, int position, int count, const ScheduleItem& entry, bool deleting)
        : QWidget(timeline), timeline_(timeline), position_(position), count_(count), entry_(entry) {
        setObjectName(QStringLiteral("scheduleRow%1").arg(position));
        setFixedHeight(Timeline::kRowHeight);
        setAccessibleName(timeText() + QLatin1Char(' ') + entry.content);
        if (deleting) {
            delete_ = new QToolButton(this);
            delete_->setObjectName(QStringLiteral("scheduleDelete%1").arg(position));
            delete_->setAutoRaise(true);
            delete_->setCursor(Qt::PointingHandCursor);
            delete_->setIcon(IconUtils::icon(QStringLiteral("delete"), QColor::fromRgba(AppColors::colorRed), 20));
            delete_->setIconSize(QSize(20, 20));
            delete_->setAccessibleName(TranslationService::tr("delete"));
            // The position is captured by value, so the request names the row's position as built.
            connect(delete_, &QToolButton::clicked, timeline,
                    [timeline, position] { emit timeline->deleteRequested(position); });
        }
    }

    QToolButton* deleteButton() const { return delete_; }

protected:
    // The 28-pixel button sits 8 left of the right-aligned time text, centred vertically. With
    // timeRect's right at 100 and a text 40 wide, x = 100 − 40 − 8 − 28 = 24.
    void resizeEvent(QResizeEvent*) override {
        if (!delete_) return;
        const QRect time = timeRect();
        const int textWidth = QFontMetrics(timeFont()).horizontalAdvance(timeText());
        delete_->setGeometry(time.right() - textWidth - 8 - 28, (height() - 28) / 2, 28, 28);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ViewPalette::primary(this);
        const int p0 = timeline_->processIndex();
        const qreal cx = nodeX();
        const qreal cy = height() / 2.0;
        const qreal r = Timeline::kNodeSize / 2.0;

        // Above the node: the line into this entry; below it: the line
        // into the next one.
        paintLine(p, Timeline::connector(position_, Timeline::Part::Start, p0, primary), cx, 0, cy - r);
        // The gap between two nodes is drawn in two halves by two rows: this row's lower half uses
        // the next entry's End part, the next row's upper half uses its Start part. The last row
        // draws nothing below.
        if (position_ + 1 < count_)
            paintLine(p, Timeline::connector(position_ + 1, Timeline::Part::End, p0, primary), cx, cy + r, height());

        const QColor color = Timeline::stateColor(position_, p0, primary);
        const QRectF dot(cx - r, cy - r, 2 * r, 2 * r);
        // Earlier and current nodes are filled discs with a white icon. A later node is a ring,
        // inset by half its stroke so it keeps the same outer diameter.
        switch (Timeline::stateOf(position_, p0)) {
        case Timeline::State::Earlier:
        case Timeline::State::Current: {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(dot);
            const bool current = Timeline::stateOf(position_, p0) == Timeline::State::Current;
            const int s = Timeline::kNodeIconSize;
            IconUtils::icon(current ? QStringLiteral("auto_fix_high") : QStringLiteral("check"), QColor(Qt::white), s)
                .paint(&p, QRect(int(cx - s / 2.0), int(cy - s / 2.0), s, s));
            break;
        }
        case Timeline::State::Later: {
            const qreal w = Timeline::kOutlineWidth;
            p.setPen(QPen(color, w));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(dot.adjusted(w / 2, w / 2, -w / 2, -w / 2));
            break;
        }
        }

        // Texts stay readable on the dark page; the marks keep their colours.
        p.setPen(ViewPalette::isDark(this)
                     ? AppColors::lighterToReach(color, QColor::fromRgba(AppColors::kDarkPageBackdrop),
                                                 AppColors::kTextContrast)
                     : color);
        // The time is right-aligned in timeRect, which ends 16 pixels left of the node.
        p.setFont(timeFont());
        p.drawText(timeRect(), Qt::AlignRight | Qt::AlignVCenter, timeText());

        QFont content = font();
        content.setPixelSize(15);
        content.setBold(true);
        p.setFont(content);
        // The content runs from 16 right of the node to 12 short of the right edge, never
        // negative, and is elided to fit.
        const QRect contentRect(int(cx + r + 16), 0, std::max(0, width() - int(cx + r + 16) - 12), height());
        p.drawText(contentRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(content).elidedText(entry_.content, Qt::ElideRight, contentRect.width()));
    }

private:
    // The node sits at a fixed fraction of the width, so the layout scales with the row.
    qreal nodeX() const { return width() * Timeline::kNodeAt; }
    QRect timeRect() const { return QRect(0, 0, std::max(0, int(nodeX() - Timeline::kNodeSize / 2.0 - 16)), height()); }
    QFont timeFont() const {
        QFont f = font();
        f.setPointSize(14);
        f.setBold(true);
        return f;
    }
    // The short time of day of the locale in use (it follows the language),
    // in hours and minutes only.
    QString timeText() const {
        // Removes the seconds field and any ':' or '.' before it from the locale's short format;
        // "HH:mm:ss" becomes "HH:mm". Trimming drops a space left behind.
        QString format = QLocale().timeFormat(QLocale::ShortFormat);
        format.remove(QRegularExpression(QStringLiteral("[:.]?s+")));
        return QLocale().toString(entry_.startTime.time(), format.trimmed());
    }

    static void paintLine(QPainter& p, const Timeline::Connector& c, qreal x, qreal top, qreal bottom) {
        // Nothing is drawn when the connector is absent or has no height. One colour gives a solid
        // band; two give a top-to-bottom gradient.
        if (!c.present || bottom <= top) return;
        const QRectF band(x - Timeline::kLineWidth / 2.0, top, Timeline::kLineWidth, bottom - top);
        if (c.from == c.to) {
            p.fillRect(band, c.from);
            return;
        }
        QLinearGradient g(band.topLeft(), band.bottomLeft());
        g.setColorAt(0, c.from);
        g.setColorAt(1, c.to);
        p.fillRect(band, g);
    }

    Timeline* timeline_;
    int position_;
    int count_;
    ScheduleItem entry_;
    QToolButton* delete_ = nullptr;
};

}  // namespace

ScheduleTimeline::State ScheduleTimeline::stateOf(int position, int processIndex) {
    if (position < processIndex) return State::Earlier;
    if (position == processIndex) return State::Current;
    return State::Later;
}

// The last return is reached only for a value outside the enum.
QColor ScheduleTimeline::stateColor(int position, int processIndex, const QColor& primary) {
    switch (stateOf(position, processIndex)) {
    case State::Earlier: return QColor::fromRgba(AppColors::colorGreen);
    case State::Current: return primary;
    case State::Later: return QColor::fromRgba(kLaterColor);
    }
    return primary;
}

QColor ScheduleTimeline::blend(const QColor& a, const QColor& b) {
    // Truncated like the integer channels of a linear interpolation.
    const auto mid = [](int x, int y) { return int(x + (y - x) * 0.5); };
    return QColor(mid(a.red(), b.red()), mid(a.green(), b.green()), mid(a.blue(), b.blue()), mid(a.alpha(), b.alpha()));
}

ScheduleTimeline::Connector ScheduleTimeline::connector(int position, Part part, int processIndex,
                                                        const QColor& primary) {
    // Position 0 has no line above it. Any other non-current position gets one solid line in its
    // own state's colour.
    if (position <= 0) return {};
    const QColor own = stateColor(position, processIndex, primary);
    if (position != processIndex) return {true, own, own};
    // Into the current node, the line fades across the whole gap. The End half, drawn by the row
    // before, goes from the earlier colour to the blend; the Start half goes from the blend to the
    // current colour.
    const QColor before = stateColor(position - 1, processIndex, primary);
    const QColor half = blend(before, own);
    if (part == Part::Start) return {true, half, own};
    return {true, before, half};
}

// The stretch keeps an empty timeline blank at the top.
ScheduleTimeline::ScheduleTimeline(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scheduleTimeline"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
}

void ScheduleTimeline::setEntries(const QList<ScheduleItem>& entries, int processIndex, bool deleting) {
    // The rows and the rows_ list are rebuilt together, so positions in rows_ match entry indices.
    // The trailing stretch keeps rows at the top, and the minimum height of count × row height
    // lets the scroll area scroll.
    entries_ = entries;
    processIndex_ = processIndex;
    auto* column = static_cast<QVBoxLayout*>(layout());
    clearLayout(column);
    rows_.clear();
    for (int i = 0; i < entries.size(); ++i) {
        auto* row = new TimelineRow(this, i, int(entries.size()), entries[i], deleting);
        column->addWidget(row);
        rows_.append(row);
    }
    column->addStretch(1);
    setMinimumHeight(int(entries.size()) * kRowHeight);
}

void ScheduleTimeline::setProcessIndex(int processIndex) {
    // An unchanged index skips the repaint.
    if (processIndex_ == processIndex) return;
    processIndex_ = processIndex;
    for (QWidget* row : rows_) row->update();
}

QToolButton* ScheduleTimeline::deleteButton(int position) const {
    // rows_ only holds TimelineRows, which makes the cast hold. Out-of-range positions, and rows
    // built outside delete mode, give null.
    if (position < 0 || position >= rows_.size()) return nullptr;
    return static_cast<TimelineRow*>(rows_[position])->deleteButton();
}

QWidget* ScheduleTimeline::row(int position) const {
    // Returns null outside 0 to count − 1.
    return position >= 0 && position < rows_.size() ? rows_[position] : nullptr;
}
