/*
 * Lists finished focus periods with a date heading wherever the end date changes. reload reads the
 * periods once and builds a flat index of Line records, each either a heading or a card pointing
 * at a period. It looks up the event names in one batch and then resets the model. EntryModel and
 * EntryDelegate keep only a pointer to the page and read through lineCount, isHeading and entry.
 * entry formats a line the first time it is asked for and caches it in made_, so only lines that
 * are painted or queried cost any formatting, while shown forces every line.
 */
#include "presentation/pages/tomato/tomato_list_page.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/tomato_manager.h"
#include "data/manager/task_queries.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/page_title_bar.h"

namespace {

constexpr int kHeadingHeight = 44;
constexpr int kCardHeight = 76;
// Under this role the model gives back the row number itself.
constexpr int kEntryRole = Qt::UserRole + 1;

class EntryModel : public QAbstractListModel {
public:
    explicit EntryModel(const TomatoListPage* page, QObject* parent) : QAbstractListModel(parent), page_(page) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : page_->lineCount(); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= page_->lineCount()) return {};
        const auto& e = page_->entry(index.row());
        // A heading shows its text alone, and a card shows its title and times joined by a space.
        if (role == Qt::DisplayRole) return e.heading ? e.text : e.text + QStringLiteral(" ") + e.times;
        if (role == kEntryRole) return index.row();
        return {};
    }
    // The page has already replaced its lines, so an empty reset is enough to make the view ask
    // for every row again.
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    const TomatoListPage* page_;
};

class EntryDelegate : public QStyledItemDelegate {
public:
    EntryDelegate(const TomatoListPage* page, QWidget* view) : QStyledItemDelegate(view), page_(page), view_(view) {}

    // Told without making the line: the view asks every line's size.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // A heading is 44 px high and a card 76 px.
        return {option.rect.width(), page_->isHeading(index.row()) ? kHeadingHeight : kCardHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& e = page_->entry(index.row());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QColor fg = ViewPalette::onSurface(view_);
        QFont f = option.font;
        if (e.heading) {
            f.setPixelSize(18);
            f.setBold(true);
            p->setFont(f);
            p->setPen(fg);
            p->drawText(option.rect, Qt::AlignCenter, e.text);
            p->restore();
            return;
        }
        // Insets of 4 px at top and bottom leave an 8 px gap between adjacent cards.
        const QRectF card = QRectF(option.rect).adjusted(16, 4, -16, -4);
        p->setPen(Qt::NoPen);
        p->setBrush(ViewPalette::card(view_));
        p->drawRoundedRect(card, 12, 12);
        const QColor iconColor = e.working ? ViewPalette::primary(view_) : ViewPalette::success();
        const QIcon icon = IconUtils::icon(e.working ? QStringLiteral("timelapse") : QStringLiteral("coffee"),
                                           iconColor, 28);
        icon.paint(p, QRect(int(card.left()) + 14, int(card.center().y()) - 14, 28, 28));
        // The text starts 58 px in, past the 14 px margin and 28 px icon, and leaves 80 px on the
        // right for the minutes.
        const QRectF text = card.adjusted(58, 10, -80, -10);
        f.setPixelSize(18);
        f.setBold(true);
        p->setFont(f);
        p->setPen(fg);
        // The upper half holds the title, elided to the width, and the lower half holds the times.
        p->drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(e.text, Qt::ElideRight, int(text.width())));
        f.setPixelSize(16);
        f.setBold(false);
        p->setFont(f);
        QColor soft = fg;
        soft.setAlpha(170);
        p->setPen(soft);
        p->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, e.times);
        f.setPixelSize(18);
        f.setBold(true);
        p->setFont(f);
        p->setPen(fg);
        p->drawText(card.adjusted(0, 0, -18, 0), Qt::AlignRight | Qt::AlignVCenter, e.minutes);
        p->restore();
    }

private:
    const TomatoListPage* page_;
    QWidget* view_;
};

}  // namespace

TomatoListPage::TomatoListPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tomatoListPage"));
    // Not a key of the table: the lookup gives it back as it is.
    const PageFrame frame = buildPageFrame(
        this, TranslationService::tr(QStringLiteral("番茄钟清单")),
        PageFrameLook().withMargins(0, 8, 0, 0).withSpacing(-1).withBarMargins(16, 0, 16, 0));
    connect(frame.bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });

    view_ = new QListView(frame.body);
    view_->setObjectName(QStringLiteral("tomatoList"));
    view_->setFrameShape(QFrame::NoFrame);
    // Headings and cards differ in height, so sizes can't be uniform.
    view_->setUniformItemSizes(false);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->viewport()->setAutoFillBackground(false);
    view_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Model and delegate are parented to the view and read the page through a raw pointer.
    auto* model = new EntryModel(this, view_);
    view_->setModel(model);
    view_->setItemDelegate(new EntryDelegate(this, view_));
    frame.column->addWidget(view_, 1);

    // Runs last because reload resets the model of view_, which must exist by then.
    reload();
}

QString TomatoListPage::groupKey(qint64 endMs) {
    return DateTimeUtils::format(QDateTime::fromMSecsSinceEpoch(endMs), QStringLiteral("yyyy-MM-dd ddd"));
}

void TomatoListPage::reload() {
    // The finished periods as the focus timer lists them, newest start
    // first, read without building each period.
    periods_ = TarnvelManager::database() ? TomatoManager::instance().readFacts(TomatoManager::Periods::Finished)
                                          : QList<TomatoManager::Facts>();
    // Without a database, periods_ is empty and the list shows no lines.
    lines_.clear();
    // Reserves the worst case of one heading per period.
    lines_.reserve(std::size_t(periods_.size()) * 2);
    // The heading text holds the local date of the end: a new date, a new
    // heading.
    QDate last;
    for (int i = 0; i < periods_.size(); ++i) {
        const QDate day = QDateTime::fromMSecsSinceEpoch(periods_[i].endMs).date();
        // Periods ending today, today and yesterday give heading, card, card, heading, card, which
        // is five lines; only periods next to each other are compared, so a date that comes back
        // later gets a second heading.
        if (i == 0 || day != last) lines_.push_back({true, i});
        last = day;
        lines_.push_back({false, i});
    }
    // The names of the periods' events, looked up together: a few hundred
    // events behind thousands of periods.
    QSet<QString> ids;
    // Periods with no event are skipped, and the set looks each id up once however many periods
    // share it.
    for (const TomatoManager::Facts& t : std::as_const(periods_))
        if (!t.eventId.isEmpty()) ids.insert(t.eventId);
    names_ = TarnvelManager::database()
                 ? TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore)).readNamesWithIds(ids)
                 : QHash<QString, QString>();
    // Any entries cached before are dropped along with shown_, so both are rebuilt from the new
    // lines.
    made_.assign(lines_.size(), std::nullopt);
    shown_.clear();
    // The model is the EntryModel set in the constructor.
    static_cast<EntryModel*>(view_->model())->reset();
}

QString TomatoListPage::nameOf(const QString& eventId) const {
    // The event's name as stored; none for a period of no event or of an
    // event no longer stored.
    return names_.value(eventId);
}

const TomatoListPage::Entry& TomatoListPage::entry(int line) const {
    // `line` must be within 0 to lineCount() - 1, since it is not checked; the reference returned
    // stays valid until the next reload reassigns made_.
    std::optional<Entry>& slot = made_[std::size_t(line)];
    if (slot) return *slot;
    const Line& l = lines_[std::size_t(line)];
    const TomatoManager::Facts& t = periods_[l.period];
    Entry e;
    if (l.heading) {
        e.heading = true;
        e.text = groupKey(t.endMs);
    } else {
        const QString name = nameOf(t.eventId);
        e.text = name.isEmpty() ? QStringLiteral("临时事项") : name;
        e.times = DateTimeUtils::format(QDateTime::fromMSecsSinceEpoch(t.startMs), QStringLiteral("HH:mm")) +
                  QStringLiteral(" - ") +
                  DateTimeUtils::format(QDateTime::fromMSecsSinceEpoch(t.endMs), QStringLiteral("HH:mm"));
        // Milliseconds are truncated to whole minutes, so 1,499,999 ms gives 24; a period with no
        // duration shows 0.
        e.minutes = QString::number(t.workDuration.value_or(0) / 1000 / 60);
        e.working = t.type == TomatoType::WORKING;
        e.objectId = t.objectId;
        Log::d(QStringLiteral("index === %1, id = %2").arg(line).arg(e.objectId));
    }
    // The slot keeps the entry, so later calls return it without formatting again.
    slot = std::move(e);
    return *slot;
}

const QList<TomatoListPage::Entry>& TomatoListPage::shown() const {
    // A size that differs from lineCount means a reload cleared shown_, and then every entry is
    // copied in again; with no lines it stays empty.
    if (shown_.size() != lineCount()) {
        shown_.clear();
        for (int i = 0; i < lineCount(); ++i) shown_.append(entry(i));
    }
    return shown_;
}
