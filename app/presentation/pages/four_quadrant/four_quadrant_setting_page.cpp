/*
 * The settings page for the four-quadrant board. It reads the profile's quadrant config, lays its
 * choices out as headed groups of rows in a SettingsPageFrame, and writes every tap straight back
 * to the profile through StorageController. rebuild() is the one path that makes the rows, the
 * direction buttons and the minimal style's tool card; it runs at construction and again whenever
 * the storage controller reports a profile change. The selection marks therefore always come from
 * the stored config, never from local toggling.
 */
#include "presentation/pages/four_quadrant/four_quadrant_setting_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include "core/config/app_config.h"
#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/four_quadrant/board_pictures.h"
#include "presentation/pages/four_quadrant/four_quadrant_function_widget.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/common_web_page.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/settings_page_frame.h"
#include "presentation/widgets/view_palette.h"

namespace {

// The same number as FourQuadrantPage::kNavigatorId; the tutorial passes it to idOf when it opens
// its page.
constexpr int kBoardNavigator = 99901;

// The card that holds the tools in the minimal function style.
class ToolsCard : public QWidget {
public:
    // The child is inset 20 px left and right and 10 px top and bottom, so it stays clear of the
    // 30 px rounded corners painted below.
    explicit ToolsCard(QWidget* child) {
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(20, 10, 20, 10);
        l->addWidget(child);
    }

protected:
    // Paints only a borderless rounded rectangle in the palette's card colour; the child widget
    // draws itself on top.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ViewPalette::card(this));
        p.drawRoundedRect(QRectF(rect()), 30, 30);
    }
};

// One direction choice: the axis picture turned as on the board.
class DirectionButton : public QToolButton {
public:
    // The angle is in radians and is passed unchanged to the axis picture. Both the angle and the
    // current flag are fixed here; a choice shows as current only when rebuild() makes new
    // buttons.
    DirectionButton(qreal angle, bool current, QWidget* parent)
        : QToolButton(parent), angle_(angle), current_(current) {
        setFixedSize(40, 40);
        setAutoRaise(true);
        setCheckable(true);
        setChecked(current);
    }

protected:
    // Replaces QToolButton's own painting, so the focus frame below is the only focus cue the
    // button has.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor color = current_ ? ViewPalette::primary(this) : QColor(Qt::gray);
        // The picture fills a 30×30 square centred in the 40×40 button, leaving a 5 px margin.
        BoardPictures::paintAxisCross(p, QRectF(5, 5, 30, 30), color, angle_);
        if (hasFocus()) {
            p.setPen(QPen(ViewPalette::primary(this), 1));
            // The rect is shrunk by one pixel so the 1 px pen stays inside the widget.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    qreal angle_;
    bool current_;
};

// Builds one setting row model. The title is always translated; the description is translated only
// when it is non-empty, otherwise it stays a null QString.
SettingItemModel item(int id, SettingItemType type, const char* title, bool on = false, const char* desc = "") {
    SettingItemModel m;
    m.id = id;
    m.type = type;
    m.title = TranslationService::tr(title);
    m.desc = desc[0] ? TranslationService::tr(desc) : QString();
    m.onOff = on;
    return m;
}

}  // namespace

FourQuadrantSettingPage::FourQuadrantSettingPage(QWidget* parent) : QWidget(parent) {
    frame_ = new SettingsPageFrame(this, TranslationService::tr("four_quadrant_setting"));
    // backRequested is emitted before the navigator pops this page.
    connect(frame_->titleBar(), &PageTitleBar::backClicked, this, [this] {
        emit backRequested();
        AppGetNavigation::back2(this);
    });

    // The page itself is the context object, so the connection ends when the page is destroyed.
    connect(&StorageController::self(), &StorageController::profileChanged, this, [this] { rebuild(); });
    rebuild();
}

QList<SettingModel> FourQuadrantSettingPage::settingModels() {
    const QuadrantConfig c = StorageController::self().profile()->quadrantConfig;
    using T = SettingItemType;
    // These compare against the config snapshot taken above and set each selectable row's onOff,
    // so exactly the stored style is marked.
    const auto title = [&](QuadrantTitleStyle s) { return c.titleStyle == s; };
    const auto function = [&](QuadrantFunctionStyle s) { return c.functionStyle == s; };
    return {
        {TranslationService::tr("tutorial"),
         QString(),
         {item(kTutorial, T::NORMAL, "tutorial_four_quadrant")},
         SettingLayoutType::LIST},
        {TranslationService::tr("style"),
         QString(),
         {item(kDirection, T::CUSTOM, "four_quadrant_direction")},
         SettingLayoutType::LIST},
        {TranslationService::tr("title_style"),
         QString(),
         {item(kTitleSimple, T::SELECTABLE, "simple_style", title(QuadrantTitleStyle::SIMPLE)),
          item(kTitleCenter, T::SELECTABLE, "center_title_style", title(QuadrantTitleStyle::CENTER)),
          item(kTitleTop, T::SELECTABLE, "top_title_style", title(QuadrantTitleStyle::TOP)),
          item(kTitleBottom, T::SELECTABLE, "bottom_title_style", title(QuadrantTitleStyle::BOTTOM))},
         SettingLayoutType::LIST},
        {TranslationService::tr("feature_style"),
         QString(),
         {item(kFunctionDefault, T::SELECTABLE, "default", function(QuadrantFunctionStyle::DEFAULT)),
          item(kFunctionFloat, T::SELECTABLE, "float", function(QuadrantFunctionStyle::FLOAT)),
          item(kFunctionSimple, T::SELECTABLE, "simple_style", function(QuadrantFunctionStyle::SIMPLE),
               "minimalism_hint")},
         SettingLayoutType::LIST},
    };
}

// Builds the row of four direction buttons. Each angle turns the axis picture as on the board: for
// example, rightTop draws it turned by π/2. Clicking a button stores that direction.
QWidget* FourQuadrantSettingPage::directionRow() {
    auto* row = new QWidget;
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    const QuadrantDirection current = StorageController::self().profile()->quadrantConfig.quadrantDirection;
    const struct {
        QuadrantDirection direction;
        qreal angle;
    } choices[] = {{QuadrantDirection::leftTop, 0},
                   {QuadrantDirection::rightTop, M_PI / 2},
                   {QuadrantDirection::leftBottom, 3 * M_PI / 2},
                   {QuadrantDirection::rightBottom, M_PI}};
    for (const auto& choice : choices) {
        auto* b = new DirectionButton(choice.angle, choice.direction == current, row);
        b->setAccessibleName(toName(choice.direction));
        connect(b, &QToolButton::clicked, this, [this, d = choice.direction] { setDirection(d); });
        directionButtons_ << b;
        l->addWidget(b);
    }
    return row;
}

void FourQuadrantSettingPage::rebuild() {
    frame_->clear();
    rows_.clear();
    directionButtons_.clear();
    tools_ = nullptr;

    // Row indexes restart at 0 in each group. Only the CUSTOM item, which is the direction row,
    // gets a trailing widget.
    for (const SettingModel& group : settingModels()) {
        frame_->addHeading(group.header);
        int index = 0;
        for (const SettingItemModel& it : group.items) {
            QWidget* trailing = it.type == SettingItemType::CUSTOM ? directionRow() : nullptr;
            rows_ << frame_->addRow(
                index++, it, [this](const SettingItemModel& tapped) { onItemTap(tapped.id); }, {}, trailing);
        }
    }
    // The tool card appears only in the minimal function style and is placed after all the groups.
    if (StorageController::self().profile()->quadrantConfig.functionStyle == QuadrantFunctionStyle::SIMPLE) {
        tools_ = new FourQuadrantFunctionWidget(true);
        auto* holder = new QWidget(frame_->body());
        auto* l = new QHBoxLayout(holder);
        l->setContentsMargins(10, 20, 10, 0);
        l->addWidget(new ToolsCard(tools_));
        frame_->content()->addWidget(holder);
    }
    // The stretch pushes every row to the top of the page.
    frame_->content()->addStretch(1);
}

// Edits the profile's quadrant config and then stores the profile. The tutorial and any unknown id
// leave the config as it was, but setProfile is still called.
void FourQuadrantSettingPage::onItemTap(int id) {
    StorageController& storage = StorageController::self();
    auto profile = storage.profile();
    QuadrantConfig& c = profile->quadrantConfig;
    switch (id) {
    case kTitleSimple: c.titleStyle = QuadrantTitleStyle::SIMPLE; break;
    case kTitleCenter: c.titleStyle = QuadrantTitleStyle::CENTER; break;
    case kTitleTop: c.titleStyle = QuadrantTitleStyle::TOP; break;
    case kTitleBottom: c.titleStyle = QuadrantTitleStyle::BOTTOM; break;
    case kFunctionDefault: c.functionStyle = QuadrantFunctionStyle::DEFAULT; break;
    case kFunctionFloat: c.functionStyle = QuadrantFunctionStyle::FLOAT; break;
    case kFunctionSimple: c.functionStyle = QuadrantFunctionStyle::SIMPLE; break;
    case kTutorial: {
        // Our own help page for the board when no web site is configured.
        const QUrl url = CommonWebPage::siteUrl(kTutorialPath);
        // Opens a web page built by this factory on the navigator that idOf picks. The page's own
        // back signal pops it from that navigator.
        AppGetNavigation::to2(
            [url] {
                auto* web = new CommonWebPage(TranslationService::tr("tutorial_four_quadrant"), url,
                                              QStringLiteral("four_quadrant_help"));
                QObject::connect(web, &CommonWebPage::backRequested, web, [web] { AppGetNavigation::back2(web); });
                return web;
            },
            AppGetNavigation::idOf(this, kBoardNavigator));
        break;
    }
    default: break;
    }
    storage.setProfile(profile);
}

// Stores the direction the same way onItemTap stores styles; the buttons change their look only
// after the next rebuild.
void FourQuadrantSettingPage::setDirection(QuadrantDirection direction) {
    StorageController& storage = StorageController::self();
    auto profile = storage.profile();
    profile->quadrantConfig.quadrantDirection = direction;
    storage.setProfile(profile);
}
