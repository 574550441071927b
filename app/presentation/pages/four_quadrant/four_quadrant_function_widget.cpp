/*
 * Builds the board's row of filter tools from the shared controller and the stored profile, and
 * rebuilds the whole row whenever the controller reports a filter change or the user makes a
 * choice. rebuild clears the layout and the button pointers. If showsTools allows, it then makes
 * the done toggle, the time, repetition and tag drop-down buttons, search and, off the settings
 * page, settings. Each drop-down is a Menu slot that attachMenu fills. The QMenu itself is made by
 * menu() on the first click or the first request, with one hand-drawn MenuChoice per title. A
 * choice closes the menu and triggers its action. Its callback then writes the filter to the
 * controller, reloads the lists and rebuilds this row.
 */
#include "presentation/pages/four_quadrant/four_quadrant_function_widget.h"
#include "core/get/get.h"
#include "presentation/widgets/layout_utils.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QWidgetAction>

#include "core/icons/icon_utils.h"
#include "core/theme/app_theme.h"
#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/pages/four_quadrant/four_quadrant_setting_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/routes/placeholder_page.h"
#include "presentation/widgets/circle_button.h"
#include "presentation/widgets/view_palette.h"

namespace {

// The navigator id the search and settings buttons pass to AppGetNavigation::idOf together with
// this widget.
constexpr int kBoardNavigator = 99901;

// The label ignores the mouse, so clicks on the face reach the CircleButton it is set into.
QWidget* iconFace(const char* identifier, const QColor& color) {
    auto* l = new QLabel;
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(IconUtils::icon(QString::fromLatin1(identifier), color, 22).pixmap(22));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// The primary colour marks a filter that is in use.
void markActive(CircleButton* b, bool active) {
    // The inactive state passes no colour for the fill or the caption.
    if (active) {
        b->setColor(ViewPalette::primary(b));
        b->setCaptionColor(QColor(Qt::white));
    } else {
        b->setColor(std::nullopt);
        b->setCaptionColor(std::nullopt);
    }
}

// One choice of a drop-down, drawn by us: a menu's style sheet cannot
// colour a single item, and the first choice (the one that clears the
// filter) reads in the display-text colour while the others read in the
// theme colour. The title is centred, bold, 12 px, elided at its end.
class MenuChoice : public QWidget {
public:
    // The fixed kMenuWidth × kMenuItemHeight size is what attachMenu's centring and menuOffset
    // count on. Strong focus lets the keyboard reach each choice. Mouse tracking with enterEvent
    // moves the focus under the pointer, so hover and keyboard highlight are one state.
    MenuChoice(QWidgetAction* action, QMenu* menu, const QColor& color, const QColor& hover)
        : QWidget(menu), action_(action), menu_(menu), color_(color), hover_(hover) {
        setObjectName(QStringLiteral("menuChoice"));
        setFixedSize(FourQuadrantFunctionWidget::kMenuWidth, FourQuadrantFunctionWidget::kMenuItemHeight);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(action->text());
        setToolTip(action->text());
        setProperty("choiceColor", color);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Hover and focus draw the same highlight; enterEvent keeps the two together.
        const bool active = underMouse() || hasFocus();
        if (active) p.fillRect(rect(), hover_);
        QFont f = font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(color_);
        // 8 px on each side: in a 120 px menu the title has 104 px before it is elided.
        const QRect box = rect().adjusted(8, 0, -8, 0);
        p.drawText(box, Qt::AlignCenter, QFontMetrics(f).elidedText(action_->text(), Qt::ElideRight, box.width()));
    }
    // Taking the focus on entry takes it from the previously highlighted choice, so only one
    // choice at a time is highlighted.
    void enterEvent(QEnterEvent*) override {
        setFocus(Qt::MouseFocusReason);
        update();
    }
    void leaveEvent(QEvent*) override { update(); }
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A press that is dragged off the choice before release selects nothing.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) choose();
    }
    // Return, Enter and Space choose. Other keys go to QWidget's handler, which leaves them to the
    // menu for moving between choices and closing.
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: choose(); return;
        default: QWidget::keyPressEvent(e);
        }
    }

private:
    void choose() {
        // Close first: the choice rebuilds the tools, and with them this menu.
        QPointer<QWidgetAction> action = action_;
        menu_->close();
        if (action) action->trigger();
    }
    QPointer<QWidgetAction> action_;
    QMenu* menu_;
    QColor color_;
    QColor hover_;
};

}  // namespace

// The layout is made once here; rebuild only empties and refills it.
FourQuadrantFunctionWidget::FourQuadrantFunctionWidget(bool inSettingPage, QWidget* parent)
    : QWidget(parent), inSettingPage_(inSettingPage) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // New tag choices after a sign-in, a filter set elsewhere.
    connect(&FourQuadrantController::self(), &FourQuadrantController::filtersChanged, this, [this] { rebuild(); });
    rebuild();
}

// The two placements are complementary. The bar shows the tools for any style but SIMPLE, and the
// settings page only for SIMPLE. For example, SIMPLE gives false on the bar and true on the
// settings page.
bool FourQuadrantFunctionWidget::showsTools() const {
    const bool simple = StorageController::self().profile()->quadrantConfig.functionStyle ==
                        QuadrantFunctionStyle::SIMPLE;
    return inSettingPage_ ? simple : !simple;
}

// Afterwards the getters answer null, and each Menu slot has no button, so menu() builds nothing
// until the next rebuild fills the slot again.
void FourQuadrantFunctionWidget::clear() {
    clearLayout(layout());
    done_ = time_ = repeat_ = tag_ = search_ = setting_ = nullptr;
    timeMenu_ = repeatMenu_ = tagMenu_ = Menu{};
}

void FourQuadrantFunctionWidget::attachMenu(Menu& slot, QStringList titles, CircleButton* button,
                                            std::function<void(int)> chosen) {
    // The click handler captures the slot by reference. It is a member, so it stays valid while
    // this widget lives, and it reads whatever the latest rebuild put there.
    slot = Menu{std::move(titles), button, std::move(chosen), nullptr};
    connect(button, &QAbstractButton::clicked, this, [this, &slot] {
        QMenu* menu = this->menu(slot);
        if (!menu) return;
        // Opens upward from the bar.
        const QPoint bottom = slot.button->mapToGlobal(QPoint(0, slot.button->height()));
        // The menu is centred on the button and raised by menuOffset. A 40 px button puts the
        // menu's left edge 40 px left of the button's. Four time choices raise it 4 × 50 + 64 =
        // 264 px above the button's bottom.
        menu->popup(QPoint(bottom.x() + (slot.button->width() - kMenuWidth) / 2,
                           bottom.y() - menuOffset(int(slot.titles.size()))));
    });
}

QMenu* FourQuadrantFunctionWidget::menu(Menu& slot) {
    // A menu already made is returned as it is. A slot with no button, as after clear, returns the
    // null pointer it holds.
    if (slot.made || !slot.button) return slot.made;
    auto* menu = new QMenu(slot.button);
    menu->setObjectName(QStringLiteral("fourQuadrantMenu"));
    // The theme is built from this widget's palette. The first choice reads in displayText, the
    // others in primary, and the hover fill is primary at alpha 40.
    const AppTheme theme = AppTheme::build(ViewPalette::primary(this), ViewPalette::isDark(this));
    menu->setFixedWidth(kMenuWidth);
    menu->setStyleSheet(QStringLiteral("QMenu { border-radius: 4px; padding: 0; }"));
    QColor hover = theme.primary;
    hover.setAlpha(40);
    for (int i = 0; i < slot.titles.size(); ++i) {
        auto* a = new QWidgetAction(menu);
        a->setText(slot.titles[i]);
        a->setDefaultWidget(new MenuChoice(a, menu, i == 0 ? theme.displayText : theme.primary, hover));
        menu->addAction(a);
        // The callback and index are copied into the handler, so a later rebuild that reassigns
        // the slot does not change what this action calls.
        connect(a, &QAction::triggered, this, [chosen = slot.chosen, i] { chosen(i); });
    }
    slot.made = menu;
    return menu;
}

void FourQuadrantFunctionWidget::rebuild() {
    clear();
    auto* row = static_cast<QHBoxLayout*>(layout());
    // With the tools hidden the row stays empty, and its layout remains for a later rebuild.
    if (!showsTools()) return;
    FourQuadrantController& board = FourQuadrantController::self();

    done_ = new CircleButton(board.titleForShowDoneTasks(), this);
    markActive(done_, board.showDoneTasks() == ShowDoneTasks::HIDE_DONE_TASKS);
    connect(done_, &QAbstractButton::clicked, this, [] { FourQuadrantController::self().updateShowDoneTasks(); });

    time_ = new CircleButton(FourQuadrantController::timeScopeTitle(board.timeDDValue()), this);
    markActive(time_, board.timeDDValue() != ShowTimeScope::ALL);
    QStringList timeTitles;
    for (ShowTimeScope s : {ShowTimeScope::ALL, ShowTimeScope::BEFORE, ShowTimeScope::TODAY, ShowTimeScope::AFTER})
        timeTitles << FourQuadrantController::timeScopeTitle(s);
    attachMenu(timeMenu_, timeTitles, time_, [this](int i) {
        FourQuadrantController& c = FourQuadrantController::self();
        // Choice i is turned back into a scope by fromIndex, so the titles above must be listed in
        // fromIndex's order.
        c.setTimeDDValue(*fromIndex<ShowTimeScope>(i));
        // The order matters: the controller holds the value, the profile saves it, the lists
        // reload under it, and then the buttons are rebuilt with the new title and mark.
        c.updateShowTimeScope();
        c.loadFourQuadrantList();
        rebuild();
    });

    repeat_ = new CircleButton(FourQuadrantController::repeatTitle(board.repeatDDValue()), this);
    markActive(repeat_, board.repeatDDValue() != ShowRepeat::ALL);
    QStringList repeatTitles;
    // The six repetition titles are taken by index, so menu position i is the value fromIndex
    // gives for i.
    for (int i = 0; i < 6; ++i) repeatTitles << FourQuadrantController::repeatTitle(*fromIndex<ShowRepeat>(i));
    attachMenu(repeatMenu_, repeatTitles, repeat_, [this](int i) {
        FourQuadrantController& c = FourQuadrantController::self();
        c.setRepeatDDValue(*fromIndex<ShowRepeat>(i));
        c.updateQuadrantRepeat();
        c.loadFourQuadrantList();
        rebuild();
    });

    tag_ = new CircleButton(board.tagDDValue(), this);
    // The first tag item is the one that clears the filter, so any other choice marks the button.
    // With no tag items the button is never marked.
    markActive(tag_, !board.tagItems().isEmpty() && board.tagDDValue() != board.tagItems().first());
    attachMenu(tagMenu_, board.tagItems(), tag_, [this](int i) {
        FourQuadrantController& c = FourQuadrantController::self();
        // The index is checked against the current tag items. Unlike time and repetition, the tag
        // choice is not written to the profile here.
        if (i < c.tagItems().size()) c.setTagDDValue(c.tagItems()[i]);
        c.loadFourQuadrantList();
        rebuild();
    });

    const QColor iconColor = ViewPalette::onSurface(this);
    search_ = new CircleButton(QString(), this);
    search_->setChild(iconFace("search", iconColor));
    search_->setAccessibleName(TranslationService::tr("search_hint"));
    search_->setToolTip(TranslationService::tr("search_hint"));
    connect(search_, &QAbstractButton::clicked, this, [this] {
        // The search page is looked up at each click, so a page registered after this bar was
        // built is still found.
        const SearchPage* search = Get::find<SearchPage>();
        const std::function<QWidget*()> factory = search ? search->build : nullptr;
        // On the navigator the bar is in; panes are built lazily.
        AppGetNavigation::to2(
            factory ? factory : [] { return new PlaceholderPage(QStringLiteral("search_hint")); },
            AppGetNavigation::idOf(this, kBoardNavigator));
    });

    // A filter's title is its state: shown whole, in either language.
    for (CircleButton* b : {done_, time_, repeat_, tag_}) b->setWholeCaption(true);
    for (CircleButton* b : {done_, time_, repeat_, tag_, search_}) row->addWidget(b);
    if (!inSettingPage_) {
        setting_ = new CircleButton(QString(), this);
        setting_->setChild(iconFace("settings", iconColor));
        setting_->setAccessibleName(TranslationService::tr("four_quadrant_setting"));
        setting_->setToolTip(TranslationService::tr("four_quadrant_setting"));
        connect(setting_, &QAbstractButton::clicked, this,
                [this] {
                    AppGetNavigation::to2([] { return new FourQuadrantSettingPage; },
                                          AppGetNavigation::idOf(this, kBoardNavigator));
                });
        row->addWidget(setting_);
    } else {
        // An empty gap the width of a button takes the settings button's place, so the row keeps
        // the same shape.
        row->addSpacing(CircleButton::kDiameter);
    }
    // The stretch keeps the tools packed at the left of the scrolling strip.
    row->addStretch(1);
}
