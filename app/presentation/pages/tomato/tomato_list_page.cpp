#include "presentation/pages/tomato/tomato_list_page.h"

#include <QAbstractListModel>
#include <QHash>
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
#include "presentation/pages/tomato/tomato_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/page_title_bar.h"

namespace {

constexpr int kHeadingHeight = 44;
constexpr int kCardHeight = 76;
constexpr int kEntryRole = Qt::UserRole + 1;

class EntryModel : public QAbstractListModel {
public:
    explicit EntryModel(const QList<TomatoListPage::Entry>* entries, QObject* parent)
        : QAbstractListModel(parent), entries_(entries) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(entries_->size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= entries_->size()) return {};
        const auto& e = (*entries_)[index.row()];
        if (role == Qt::DisplayRole) return e.heading ? e.text : e.text + QStringLiteral(" ") + e.times;
        if (role == kEntryRole) return index.row();
        return {};
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    const QList<TomatoListPage::Entry>* entries_;
};

class EntryDelegate : public QStyledItemDelegate {
public:
    EntryDelegate(const QList<TomatoListPage::Entry>* entries, QWidget* view)
        : QStyledItemDelegate(view), entries_(entries), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& e = (*entries_)[index.row()];
        return {option.rect.width(), e.heading ? kHeadingHeight : kCardHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& e = (*entries_)[index.row()];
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
        const QRectF card = QRectF(option.rect).adjusted(16, 4, -16, -4);
        p->setPen(Qt::NoPen);
        p->setBrush(ViewPalette::card(view_));
        p->drawRoundedRect(card, 12, 12);
        const QColor iconColor = e.working ? ViewPalette::primary(view_) : ViewPalette::success();
        const QIcon icon = IconUtils::icon(e.working ? QStringLiteral("timelapse") : QStringLiteral("coffee"),
                                           iconColor, 28);
        icon.paint(p, QRect(int(card.left()) + 14, int(card.center().y()) - 14, 28, 28));
        const QRectF text = card.adjusted(58, 10, -80, -10);
        f.setPixelSize(18);
        f.setBold(true);
        p->setFont(f);
        p->setPen(fg);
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
    const QList<TomatoListPage::Entry>* entries_;
    QWidget* view_;
};

}  // namespace

TomatoListPage::TomatoListPage(QWidget* parent) : QWidget(parent), controller_(TomatoController::self()) {
    setObjectName(QStringLiteral("tomatoListPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 0);

    // Not a key of the table: the lookup gives it back as it is.
    auto* bar = new PageTitleBar(TranslationService::tr(QStringLiteral("番茄钟清单")), page);
    bar->layout()->setContentsMargins(16, 0, 16, 0);
    connect(bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    column->addWidget(bar);

    view_ = new QListView(page);
    view_->setObjectName(QStringLiteral("tomatoList"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setUniformItemSizes(false);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->viewport()->setAutoFillBackground(false);
    view_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    auto* model = new EntryModel(&shown_, view_);
    view_->setModel(model);
    view_->setItemDelegate(new EntryDelegate(&shown_, view_));
    column->addWidget(view_, 1);
    outer->addWidget(new PersonalizedBackgroundContainer(page, true));

    connect(&controller_, &TomatoController::finishedTomatoesChanged, this, &TomatoListPage::reload);
    controller_.loadTomatoes();
}

QString TomatoListPage::groupKey(const Tomato& tomato) {
    return DateTimeUtils::format(tomato.endDate(), QStringLiteral("yyyy-MM-dd ddd"));
}

QList<TomatoListPage::Entry> TomatoListPage::entries(const QList<Tomato>& tomatoes) {
    QList<Entry> out;
    QString last;
    // A period that points at its event by id: the event's name as stored,
    // looked up once per event.
    QHash<QString, QString> storedNames;
    auto nameOf = [&storedNames](const Tomato& t) {
        const auto task = t.task();
        if (!task) return QString();
        if (!task->name().isEmpty() || task->objectId().isEmpty()) return task->name();
        auto at = storedNames.find(task->objectId());
        if (at == storedNames.end()) {
            const std::optional<Task> stored = TomatoManager::findTask(task->objectId());
            at = storedNames.insert(task->objectId(), stored ? stored->name() : QString());
        }
        return *at;
    };
    for (const Tomato& t : tomatoes) {
        const QString key = groupKey(t);
        if (out.isEmpty() || key != last) out.append({true, key, {}, {}, false, {}});
        last = key;
        Entry e;
        const QString name = nameOf(t);
        e.text = name.isEmpty() ? QStringLiteral("临时事项") : name;
        e.times = DateTimeUtils::format(t.startDate(), QStringLiteral("HH:mm")) + QStringLiteral(" - ") +
                  DateTimeUtils::format(t.endDate(), QStringLiteral("HH:mm"));
        e.minutes = QString::number(t.workDuration().value_or(0) / 1000 / 60);
        e.working = t.type() == TomatoType::WORKING;
        e.objectId = t.objectId();
        out.append(e);
    }
    return out;
}

void TomatoListPage::reload() {
    shown_ = entries(controller_.finishedTomatoes());
    for (int i = 0; i < shown_.size(); ++i)
        if (!shown_[i].heading) Log::d(QStringLiteral("index === %1, id = %2").arg(i).arg(shown_[i].objectId));
    static_cast<EntryModel*>(view_->model())->reset();
}
