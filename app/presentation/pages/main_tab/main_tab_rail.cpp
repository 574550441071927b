/*
 * Draws the desktop navigation rail: a logo box above one entry per desktop page. Each entry gets
 * stretch 2 against a trailing stretch of 1, so entries take most of the spare height. Clicks and
 * the arrow, Home and End keys (caught by an event filter on the entries) emit entryActivated. The
 * rail never selects on its own; its owner calls setSelectedIndex. The width is fixed to the
 * widest entry, and a resize below 600 swaps in the small logo.
 */
#include "presentation/pages/main_tab/main_tab_rail.h"

#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/main_tab/main_tab_rail_entry.h"
#include "presentation/widgets/app_widgets.h"

namespace {

// The logo's margins: 10 left, 30 top (10 on a short window), 10 right.
constexpr int kLogoTop = 30;
constexpr int kShortLogoTop = 10;
// Below this rail height the small logo is shown.
constexpr int kShortRail = 600;

// Stands in for the logo picture while the application has none: the
// first character of the name on the theme colour.
class DrawnLogo : public QWidget {
public:
    // The size is fixed, and paintEvent scales the circle and the glyph to it.
    DrawnLogo(int size, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("appLogo"));
        setFixedSize(size, size);
    }

protected:
    // Fills a circle in the theme's primary colour and draws the fixed character in white, bold,
    // at half the widget's height.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::current().primary);
        p.drawEllipse(QRectF(rect()));
        QFont f = font();
        f.setPixelSize(height() / 2);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("墨"));
    }
};

// Keeps any widget that is not a QLabel and any label that has a pixmap. Only an empty label is
// deleted and replaced by a drawn logo of the given size.
QWidget* logoOr(QWidget* logo, int size, QWidget* parent) {
    auto* label = qobject_cast<QLabel*>(logo);
    if (!label || !label->pixmap().isNull()) return logo;
    delete logo;
    return new DrawnLogo(size, parent);
}

}  // namespace

MainTabRail::MainTabRail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainTabRail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(0);
    logoBox_ = new QWidget(this);
    logoBox_->setObjectName(QStringLiteral("railLogo"));
    auto* logoRow = new QVBoxLayout(logoBox_);
    logoRow->setContentsMargins(10, kLogoTop, 10, 0);
    logoRow->setSpacing(0);
    // The full logo is 60 across and the small one 40.
    logo_ = logoOr(AppWidgets::logoRound(logoBox_), 60, logoBox_);
    smallLogo_ = logoOr(AppWidgets::logoRound2(logoBox_), 40, logoBox_);
    // Starts with the full logo; resizeEvent switches between the two.
    smallLogo_->hide();
    logoRow->addWidget(logo_, 0, Qt::AlignHCenter);
    logoRow->addWidget(smallLogo_, 0, Qt::AlignHCenter);
    column->addWidget(logoBox_);
    const auto& pages = MainTabController::desktopPages();
    for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
        // Each entry gets its position i, which the key navigation and the tooltip's shortcut
        // number use.
        auto* entry = new MainTabRailEntry(i, QString::fromLatin1(pages[i].titleKey),
                                           QString::fromLatin1(pages[i].icon), this);
        // Lets eventFilter see the entry's key presses before the button does.
        entry->installEventFilter(this);
        connect(entry, &QAbstractButton::clicked, this, [this, i] { Q_EMIT entryActivated(i); });
        // With eight entries, sixteen parts of the spare height go to the entries and one to the
        // trailing stretch.
        column->addWidget(entry, 2);
        entries_.append(entry);
    }
    column->addStretch(1);
    fitWidth();
}

// Emits nothing. An index that matches no entry, such as -1, deselects them all.
void MainTabRail::setSelectedIndex(int index) {
    selected_ = index;
    for (MainTabRailEntry* entry : entries_) entry->setSelected(entry->index() == index);
}

// Translated labels change the entries' widths, so the fixed width is computed again.
void MainTabRail::retranslate() {
    for (MainTabRailEntry* entry : entries_) entry->retranslate();
    fitWidth();
}

void MainTabRail::resizeEvent(QResizeEvent* event) {
    // A short window shows the small logo closer to the top, leaving the
    // entries their room.
    const bool isShort = event->size().height() < kShortRail;
    // Acts only when the short state flips: at a height of 580 the small logo is shown with a top
    // margin of 10, and at 620 the full one returns with 30.
    if (isShort != smallLogo_->isVisible()) {
        logo_->setVisible(!isShort);
        smallLogo_->setVisible(isShort);
        logoBox_->layout()->setContentsMargins(10, isShort ? kShortLogoTop : kLogoTop, 10, 0);
    }
    QWidget::resizeEvent(event);
}

// The width is at least 88; otherwise it is the widest entry's size hint.
void MainTabRail::fitWidth() {
    int width = 88;
    for (MainTabRailEntry* entry : entries_) width = std::max(width, entry->sizeHint().width());
    setFixedWidth(width);
}

bool MainTabRail::eventFilter(QObject* watched, QEvent* event) {
    auto* entry = qobject_cast<MainTabRailEntry*>(watched);
    // Only key presses on entries are handled here; everything else goes to the base filter.
    if (!entry || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // A press with Ctrl, Alt or Meta is passed on untouched.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const int last = static_cast<int>(entries_.size()) - 1;
    int target = -1;
    switch (key->key()) {
    case Qt::Key_Up:
    // Movement is clamped and does not wrap: Up on entry 0 stays on 0 and still emits, which
    // selectEntry ignores as the page already shown.
    case Qt::Key_Left: target = std::max(0, entry->index() - 1); break;
    case Qt::Key_Down:
    case Qt::Key_Right: target = std::min(last, entry->index() + 1); break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = last; break;
    // Other keys, Space among them, go on to the entry.
    default: return false;
    }
    // Moving focus with the tab reason lets the new entry paint its focus ring.
    entries_[target]->setFocus(Qt::TabFocusReason);
    Q_EMIT entryActivated(target);
    // Consumes the arrow, Home and End keys.
    return true;
}

void MainTabRail::paintEvent(QPaintEvent*) {
    // The divider to the pages, 0.5 wide, on the rail's right edge.
    QPainter p(this);
    const AppTheme& theme = AppTheme::current();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme.divider, theme.dividerThickness));
    // Moving the line in by half its thickness keeps the whole stroke inside the rail: at
    // thickness 1 and width 88 it is drawn at x 87.5.
    const qreal x = width() - theme.dividerThickness / 2;
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
}
