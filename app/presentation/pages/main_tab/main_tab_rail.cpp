#include "presentation/pages/main_tab/main_tab_rail.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/main_tab/main_tab_rail_entry.h"

namespace {

constexpr int kLogoSize = 60;
constexpr int kMinLogoSize = 36;
constexpr int kLogoTop = 30;
constexpr int kMinLogoTop = 8;

// The application's round logo, smaller on a short window.
class RailLogo : public QWidget {
public:
    explicit RailLogo(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("railLogo"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {kLogoSize + 20, kLogoSize + kLogoTop}; }
    QSize minimumSizeHint() const override { return {kMinLogoSize + 20, kMinLogoSize + kMinLogoTop}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const int size = std::clamp(height() - kMinLogoTop, kMinLogoSize, kLogoSize);
        const int top = std::clamp(height() - size, kMinLogoTop, kLogoTop);
        const QRectF circle((width() - size) / 2.0, top, size, size);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::current().primary);
        p.drawEllipse(circle);
        QFont f = font();
        f.setPixelSize(size / 2);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(circle, Qt::AlignCenter, QStringLiteral("墨"));
    }
};

}  // namespace

MainTabRail::MainTabRail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainTabRail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(0);
    logo_ = new RailLogo(this);
    column->addWidget(logo_, 3);
    const auto& pages = MainTabController::desktopPages();
    for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
        auto* entry = new MainTabRailEntry(i, QString::fromLatin1(pages[i].titleKey),
                                           QString::fromLatin1(pages[i].icon), this);
        entry->installEventFilter(this);
        connect(entry, &QAbstractButton::clicked, this, [this, i] { Q_EMIT entryActivated(i); });
        column->addWidget(entry, 2);
        entries_.append(entry);
    }
    column->addStretch(1);
    fitWidth();
}

void MainTabRail::setSelectedIndex(int index) {
    selected_ = index;
    for (MainTabRailEntry* entry : entries_) entry->setSelected(entry->index() == index);
}

void MainTabRail::retranslate() {
    for (MainTabRailEntry* entry : entries_) entry->retranslate();
    fitWidth();
}

void MainTabRail::fitWidth() {
    int width = 88;
    for (MainTabRailEntry* entry : entries_) width = std::max(width, entry->sizeHint().width());
    setFixedWidth(width);
}

bool MainTabRail::eventFilter(QObject* watched, QEvent* event) {
    auto* entry = qobject_cast<MainTabRailEntry*>(watched);
    if (!entry || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const int last = static_cast<int>(entries_.size()) - 1;
    int target = -1;
    switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left: target = std::max(0, entry->index() - 1); break;
        case Qt::Key_Down:
        case Qt::Key_Right: target = std::min(last, entry->index() + 1); break;
        case Qt::Key_Home: target = 0; break;
        case Qt::Key_End: target = last; break;
        default: return false;
    }
    entries_[target]->setFocus(Qt::TabFocusReason);
    Q_EMIT entryActivated(target);
    return true;
}

void MainTabRail::paintEvent(QPaintEvent*) {
    // The divider to the pages, 0.5 wide, on the rail's right edge.
    QPainter p(this);
    const AppTheme& theme = AppTheme::current();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme.divider, theme.dividerThickness));
    const qreal x = width() - theme.dividerThickness / 2;
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
}
