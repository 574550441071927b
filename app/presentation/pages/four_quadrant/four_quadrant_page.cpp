#include "presentation/pages/four_quadrant/four_quadrant_page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_style.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/get/get.h"
#include "core/translations/translation_service.h"
#include "core/utils/app_utils.h"
#include "core/utils/band_painter.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/four_quadrant/board_pictures.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/pages/four_quadrant/four_quadrant_function_widget.h"
#include "presentation/pages/four_quadrant/four_quadrant_setting_page.h"
#include "presentation/pages/four_quadrant/four_quadrant_task_item.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/task_details_opener.h"
#include "presentation/widgets/circle_button.h"
#include "presentation/widgets/drag_list/drag_and_drop_list_wrapper.h"
#include "presentation/widgets/drag_list/drag_and_drop_lists.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/task/quadrant_levels.h"
#include "presentation/widgets/task/tomato_bridge.h"
#include "presentation/widgets/text_fit.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/page_title_bar.h"

namespace {

const char* const kAdviceKeys[4] = {"do_it_now", "do_it_planning", "do_it_authorize", "do_it_reduce"};

// Where each position's inner corner is (the corner at the centre point).
Qt::Alignment innerCorner(int position) {
    switch (position) {
    case 0: return Qt::AlignBottom | Qt::AlignRight;
    case 1: return Qt::AlignBottom | Qt::AlignLeft;
    case 2: return Qt::AlignTop | Qt::AlignRight;
    default: return Qt::AlignTop | Qt::AlignLeft;
    }
}

// One quadrant: its level's colour, the list and, when it is empty, a tip
// over the list (which still takes drops).
class QuadrantPanel : public QWidget {
public:
    // The list is set afterwards and made inside the panel (setList): with
    // the application's style sheet, every move of a built list to another
    // parent restyles each of its widgets again.
    QuadrantPanel(int position, TaskLevel level, bool empty, QWidget* parent) : QWidget(parent), level_(level) {
        setObjectName(QStringLiteral("quadrantPanel%1").arg(position));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        if (empty) {
            tip_ = new QLabel(AppUtils::tipsWhenTaskIsEmpty(toIndex(level)), this);
            tip_->setObjectName(QStringLiteral("quadrantTip"));
            tip_->setAlignment(Qt::AlignCenter);
            tip_->setWordWrap(true);
            tip_->setAttribute(Qt::WA_TransparentForMouseEvents);
            QPalette pal = tip_->palette();
            QColor c = ViewPalette::onSurface(this);
            c.setAlphaF(0.55);
            pal.setColor(QPalette::WindowText, c);
            tip_->setPalette(pal);
        }
    }

    void setList(QWidget* list) { static_cast<QVBoxLayout*>(layout())->insertWidget(0, list); }

    // Room below the last row, so a row under the floating function bar
    // can still be scrolled into view. Applied to whatever scrolling view
    // the panel holds: a scroll area's content gets a bottom margin, any
    // other scrolling view a bottom margin of its own.
    void setBottomRoom(int room) {
        for (QAbstractScrollArea* area : findChildren<QAbstractScrollArea*>()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(area); scroll && scroll->widget()) {
                QMargins m = scroll->widget()->contentsMargins();
                m.setBottom(room);
                scroll->widget()->setContentsMargins(m);
            } else {
                QMargins m = area->contentsMargins();
                m.setBottom(room);
                area->setContentsMargins(m);
            }
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (tip_) {
            tip_->setGeometry(rect().adjusted(16, 0, -16, 0));
            tip_->raise();
        }
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor c = AppStyle::getBackgroundColor(level_);
        c.setAlpha(AppColors::kPanelAlpha);
        // A see-through fill blends row by row: in bands, one row a span.
        BandPainter::paint(&p, rect(), [&] { p.fillRect(rect(), c); }, 64);
    }

private:
    TaskLevel level_;
    QLabel* tip_ = nullptr;
};

// The corner title of the centre-disc style: a quarter disc around the
// centre point with the quadrant's name and advice, turned toward it.
class FanTitle : public QWidget {
public:
    FanTitle(int position, TaskLevel level, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), position_(position), level_(level), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("fanTitle%1").arg(position));
        setCursor(Qt::PointingHandCursor);
        // The disc is small: a long name shows elided, the whole on hover.
        setToolTip(FourQuadrantPage::quadrantTitle(level));
        setAccessibleName(FourQuadrantPage::quadrantTitle(level));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const qreal s = width();
        if (s <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inner corner is the centre of the disc.
        const QPointF centre(position_ % 2 == 0 ? s : 0, position_ < 2 ? s : 0);
        QPainterPath path;
        path.moveTo(centre);
        const qreal start = position_ == 0 ? 90 : position_ == 1 ? 0 : position_ == 2 ? 180 : 270;
        path.arcTo(QRectF(centre - QPointF(s, s), QSizeF(2 * s, 2 * s)), start, 90);
        path.closeSubpath();
        p.fillPath(path, AppStyle::getBackgroundHighlightColor(level_));

        static const qreal kTurn[4] = {7 * M_PI / 4, M_PI / 4, 5 * M_PI / 4, 3 * M_PI / 4};
        // The text runs across the disc's bisector. Keep it upright: turn by
        // the bisector's angle within +-90.
        qreal turn = std::fmod(qRadiansToDegrees(kTurn[position_]) + 360.0, 360.0);
        if (turn > 90 && turn < 270) turn -= 180;
        p.translate(centre);
        p.rotate(turn);
        // In the turned frame, which way along y leads away from the centre.
        const QPointF away(position_ % 2 == 0 ? -1 : 1, position_ < 2 ? -1 : 1);
        const qreal a = qDegreesToRadians(-turn);
        const qreal awayY = away.x() * std::sin(a) + away.y() * std::cos(a);
        const qreal sign = awayY < 0 ? -1 : 1;

        QFont bold = font();
        bold.setPixelSize(12);
        bold.setBold(true);
        QFont plain = bold;
        plain.setBold(false);
        p.setPen(ViewPalette::onSurface(this));
        for (const FourQuadrantPage::FanLine& line : FourQuadrantPage::fanLines(s)) {
            const QFont& f = line.name ? bold : plain;
            const QString text = line.name ? AppStyle::getName(level_)
                                           : TranslationService::tr(kAdviceKeys[toIndex(level_)]);
            const TextFit::Result fitted = TextFit::fit(text, f, QSizeF(line.width, line.far - line.near), 1);
            const qreal top = sign < 0 ? -line.far : line.near;
            TextFit::draw(p, QRectF(-line.width / 2, top, line.width, line.far - line.near), fitted);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
    }

private:
    int position_;
    TaskLevel level_;
    std::function<void()> onTap_;
};

// The round button on the centre point: dragging moves the point, a tap
// hides or shows the corner titles.
class CenterButton : public QWidget {
public:
    CenterButton(MoveController* move, std::function<qreal()> angle, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), move_(move), angle_(std::move(angle)), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("fourQuadrantCenterButton"));
        setFixedSize(int(MoveController::kButtonSize), int(MoveController::kButtonSize));
        setCursor(Qt::SizeAllCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(TranslationService::tr("task_four_quadrant"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ViewPalette::divider(this), 1));
        p.setBrush(ViewPalette::card(this));
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        BoardPictures::paintAxisCross(p, QRectF(rect()).adjusted(7, 7, -7, -7), ViewPalette::primary(this), angle_());
        if (hasFocus()) {
            p.setPen(QPen(ViewPalette::primary(this), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        last_ = e->globalPosition();
        moved_ = false;
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton)) return;
        const QPointF d = e->globalPosition() - last_;
        if (!moved_ && d.manhattanLength() < 3) return;
        moved_ = true;
        last_ = e->globalPosition();
        move_->move(d);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && !moved_ && onTap_) onTap_();
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int step = 20;
        switch (e->key()) {
        case Qt::Key_Left: move_->move({-step, 0}); return;
        case Qt::Key_Right: move_->move({step, 0}); return;
        case Qt::Key_Up: move_->move({0, -step}); return;
        case Qt::Key_Down: move_->move({0, step}); return;
        case Qt::Key_Space:
        case Qt::Key_Return:
            if (onTap_) onTap_();
            return;
        default: QWidget::keyPressEvent(e);
        }
    }

private:
    MoveController* move_;
    std::function<qreal()> angle_;
    std::function<void()> onTap_;
    QPointF last_;
    bool moved_ = false;
};

// The board stack: four panels around the centre point, the corner titles
// and the centre button, laid out again on every change of the geometry.
class BoardStack : public QWidget {
public:
    BoardStack(MoveController* move, std::function<qreal()> fanSize, QWidget* parent = nullptr)
        : QWidget(parent), move_(move), fanSize_(std::move(fanSize)) {
        setObjectName(QStringLiteral("fourQuadrantStack"));
        connect(move_, &MoveController::changed, this, [this] { relayout(); });
    }
    void setParts(QList<QWidget*> panels, QList<QWidget*> fans, QWidget* button) {
        panels_.clear();
        fans_.clear();
        for (QWidget* w : panels) panels_.append(w);
        for (QWidget* w : fans) fans_.append(w);
        button_ = button;
        relayout();
    }
    void relayout() {
        const qreal cx = move_->centerX();
        const qreal cy = move_->centerY();
        const int w = width();
        const int h = height();
        const int x = int(std::round(cx));
        const int y = int(std::round(cy));
        const QRect places[4] = {QRect(0, 0, x, y), QRect(x, 0, w - x, y), QRect(0, y, x, h - y),
                                 QRect(x, y, w - x, h - y)};
        for (int i = 0; i < panels_.size() && i < 4; ++i)
            if (panels_[i]) panels_[i]->setGeometry(places[i]);
        const int s = int(fanSize_());
        for (int i = 0; i < fans_.size() && i < 4; ++i) {
            if (!fans_[i]) continue;
            const int left = i % 2 == 0 ? x - s : x;
            const int top = i < 2 ? y - s : y;
            fans_[i]->setGeometry(left, top, s, s);
            fans_[i]->setVisible(s > 0);
            fans_[i]->raise();
        }
        if (button_) {
            button_->move(int(std::round(move_->buttonLeft())), int(std::round(move_->buttonTop())));
            button_->raise();
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // Follows the window: the centre keeps its relative place.
        move_->setStackWidget(this);
        move_->resizeBoard(size());
        relayout();
    }

private:
    MoveController* move_;
    std::function<qreal()> fanSize_;
    QList<QPointer<QWidget>> panels_;
    QList<QPointer<QWidget>> fans_;
    QPointer<QWidget> button_;
};

// The board with the floating function bar over it (float and minimal
// styles): the bar keeps the board's width and sits functionViewBottom
// above the bottom.
class FloatingBoard : public QWidget {
public:
    FloatingBoard(QWidget* board, QWidget* bar, MoveController* move, QWidget* parent = nullptr)
        : QWidget(parent), board_(board), bar_(bar), move_(move) {
        board_->setParent(this);
        bar_->setParent(this);
        connect(move_, &MoveController::changed, this, [this] { placeBar(); });
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        board_->setGeometry(rect());
        placeBar();
    }

private:
    void placeBar() {
        if (!bar_) return;
        const int h = int(MoveController::kFunctionViewHeight);
        // Slid down, the bar's top stays in view: the handle that brings it back.
        const int top = std::min(height() - h - int(move_->functionViewBottom()),
                                 height() - FourQuadrantPage::kFunctionBarPeek);
        bar_->setGeometry(0, top, width(), h);
        bar_->raise();
    }
    QPointer<QWidget> board_;
    QPointer<QWidget> bar_;
    MoveController* move_;
};

// The function bar: the tools in a horizontal strip and the add button. In
// the floating styles a vertical drag slides it, a tap on its background
// toggles it; the float style draws it as a pill with a handle.
class FunctionBar : public QWidget {
public:
    FunctionBar(QuadrantFunctionStyle style, MoveController* move, QWidget* parent = nullptr)
        : QWidget(parent), style_(style), move_(move) {
        setObjectName(QStringLiteral("fourQuadrantFunctionBar"));
        setFixedHeight(int(MoveController::kFunctionViewHeight));
        if (floating()) connect(move_, &MoveController::changed, this, [this] { updateMask(); });
    }
    bool floating() const { return style_ != QuadrantFunctionStyle::DEFAULT; }
    bool slidDown() const {
        return floating() && move_->functionViewBottom() <= -MoveController::kFunctionViewHeight;
    }
    // The tab left in view while the bar is slid down.
    QRect handleTab() const {
        return {(width() - kHandleTabWidth) / 2, 0, kHandleTabWidth, FourQuadrantPage::kFunctionBarPeek};
    }
    // Only what is drawn takes clicks: slid down, the tab; in the minimal
    // style, the buttons; the board beneath gets the rest.
    void updateMask() {
        if (!floating()) return;
        if (slidDown()) {
            setMask(QRegion(handleTab()));
        } else if (style_ == QuadrantFunctionStyle::SIMPLE) {
            QRegion buttons;
            for (QAbstractButton* b : findChildren<QAbstractButton*>())
                if (b->isVisibleTo(this) && qobject_cast<CircleButton*>(b))
                    buttons += QRect(b->mapTo(this, QPoint()), b->size());
            setMask(buttons.isEmpty() ? QRegion(rect()) : buttons);
        } else {
            clearMask();
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const AppTheme theme = AppTheme::build(ViewPalette::primary(this), ViewPalette::isDark(this));
        if (slidDown()) {
            p.setBrush(ViewPalette::surface(this));
            p.drawRoundedRect(QRectF(handleTab()).adjusted(0, 0, 0, 10), 10, 10);
            p.setBrush(theme.displayText);
            p.drawRoundedRect(QRectF((width() - 100) / 2.0, 4, 100, 5), 30, 30);
            return;
        }
        if (style_ != QuadrantFunctionStyle::FLOAT) return;
        p.setBrush(ViewPalette::surface(this));
        p.drawRoundedRect(QRectF(rect()).adjusted(8, 0, -8, 0), 30, 30);
        p.setBrush(theme.displayText);
        p.drawRoundedRect(QRectF((width() - 100) / 2.0, 3, 100, 5), 30, 30);
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        updateMask();
    }
    bool event(QEvent* e) override {
        // The buttons are laid out after the bar is resized.
        if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show) {
            const bool handled = QWidget::event(e);
            updateMask();
            return handled;
        }
        return QWidget::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!floating()) return QWidget::mousePressEvent(e);
        last_ = e->globalPosition();
        dragged_ = false;
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!floating() || !(e->buttons() & Qt::LeftButton)) return;
        const qreal dy = e->globalPosition().y() - last_.y();
        if (!dragged_ && std::abs(dy) < 3) return;
        dragged_ = true;
        last_ = e->globalPosition();
        move_->moveVertical4FunctionViewUpdate(dy);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!floating() || e->button() != Qt::LeftButton) return;
        if (dragged_)
            move_->moveVertical4FunctionViewEnd();
        else
            move_->moveVertical4FunctionViewTap();
    }

private:
    static constexpr int kHandleTabWidth = 120;
    QuadrantFunctionStyle style_;
    MoveController* move_;
    QPointF last_;
    bool dragged_ = false;
};

// A title strip (top or bottom style): the quadrant's title and an add
// icon; the footer strip acts as a whole.
class TitleStrip : public QWidget {
public:
    TitleStrip(int position, TaskLevel level, bool footer, std::function<void()> onAdd, QWidget* parent = nullptr)
        : QWidget(parent), footer_(footer), onAdd_(std::move(onAdd)) {
        setObjectName(QStringLiteral("%1Strip%2").arg(footer ? "footer" : "header").arg(position));
        setFixedHeight(footer ? 50 : 30);
        auto* row = new QHBoxLayout(this);
        // The centre handle sits on the panel's inner corner, over the end
        // of a strip next to the centre: that end stays free of title and
        // button, wherever the centre is.
        const int clear = int(MoveController::kButtonSize / 2) + 4;
        const bool centreOnLeft = position % 2 == 1;
        row->setContentsMargins(centreOnLeft ? clear : 8, 0, centreOnLeft ? 4 : clear, 0);
        auto* title = new FittedLabel(FourQuadrantPage::quadrantTitle(level), this);
        title->setObjectName(QStringLiteral("stripTitle"));
        QFont f = title->font();
        f.setPixelSize(12);
        f.setBold(true);
        title->setFont(f);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        setToolTip(title->text());
        row->addWidget(title, 1);
        auto* add = new QToolButton(this);
        add->setObjectName(QStringLiteral("stripAdd"));
        add->setAutoRaise(true);
        add->setIcon(IconUtils::icon(QStringLiteral("add_circle_outline"), ViewPalette::onSurface(this), 20));
        add->setIconSize(QSize(20, 20));
        add->setAccessibleName(TranslationService::tr("add"));
        connect(add, &QToolButton::clicked, this, [this] { onAdd_(); });
        row->addWidget(add);
        if (footer) setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ViewPalette::isDark(this) ? QColor(255, 255, 255, 66) : QColor(0, 0, 0, 20));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (footer_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onAdd_();
    }

private:
    bool footer_;
    std::function<void()> onAdd_;
};

}  // namespace

FourQuadrantPage::FourQuadrantPage(bool showAppBar, QWidget* parent)
    : QWidget(parent), showAppBar_(showAppBar), controller_(FourQuadrantController::self()) {
    Log::v(QStringLiteral(" four quadrant page"));
    const TabPageFrame frame = buildTabPageFrame(this, TranslationService::tr("task_four_quadrant"), showAppBar_);
    body_ = frame.body;
    column_ = frame.column;
    if (PageTitleBar* bar = frame.bar) {
        bar->setObjectName(QStringLiteral("fourQuadrantAppBar"));
        connect(bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
        auto* settings = new QToolButton(bar);
        settings->setObjectName(QStringLiteral("fourQuadrantAppBarSettings"));
        settings->setAutoRaise(true);
        settings->setIcon(IconUtils::icon(QStringLiteral("settings"), ViewPalette::onSurface(this), 22));
        settings->setAccessibleName(TranslationService::tr("four_quadrant_setting"));
        connect(settings, &QToolButton::clicked, this, [this] { openSettings(); });
        bar->setTrailing(settings);
        appBar_ = bar;
    }

    connect(&controller_, &FourQuadrantController::fourQuadrantMapChanged, this, [this] { rebuildBoard(); });
    connect(&StorageController::self(), &StorageController::profileChanged, this, [this] {
        // What a saved setting changes on the page itself: the board's
        // shape and the language of its texts. The lists follow the
        // controller, the background its container and the colours the
        // theme; any other setting leaves the page as it was built.
        if (boardView_ && builtLanguage_ == TranslationService::language()) {
            const QuadrantConfig config = StorageController::self().profile()->quadrantConfig;
            if (config.quadrantDirection == builtDirection_ && config.titleStyle == builtTitleStyle_ &&
                config.functionStyle == builtFunctionStyle_ && config.functionStyle == functionStyle_)
                return;
        }
        rebuildPage();
    });
    // The rows take the theme's colours when they are made, so a new theme
    // rebuilds the board; it goes before the restyle, which then has only a
    // fraction of the window's widgets to polish (the board holds most).
    if (ThemeController* theme = Get::find<ThemeController>()) {
        connect(theme, &ThemeController::aboutToApply, this, [this] { dropBoard(); });
        connect(theme, &ThemeController::themeApplied, this, [this] {
            if (!boardView_) rebuildPage();
        });
    }
    rebuildPage();
}

QList<TaskLevel> FourQuadrantPage::levelsFor(QuadrantDirection direction) { return ::quadrantLevels(direction); }

qreal FourQuadrantPage::angleFor(QuadrantDirection direction) {
    switch (direction) {
    case QuadrantDirection::leftTop: return 0;
    case QuadrantDirection::rightTop: return M_PI / 2;
    case QuadrantDirection::leftBottom: return 3 * M_PI / 2;
    case QuadrantDirection::rightBottom: return M_PI;
    }
    return 0;
}

QList<FourQuadrantPage::FanLine> FourQuadrantPage::fanLines(qreal side) {
    const qreal radius = side - 2;
    const qreal inset = 3;  // from the straight sides
    const auto chord = [&](qreal nearD, qreal farD) {
        const qreal bySides = nearD - inset * M_SQRT2;
        const qreal byArc = farD < radius ? std::sqrt(radius * radius - farD * farD) : 0;
        return 2 * std::max<qreal>(0, std::min(bySides, byArc));
    };
    // Where the two chords together are widest (about 65 and 51 for a side
    // of 65), one 10 px line each.
    const qreal lineHeight = 12;
    const qreal outerFar = side * 54 / 65, outerNear = outerFar - lineHeight;
    const qreal innerFar = outerNear, innerNear = innerFar - lineHeight;
    return {{true, outerNear, outerFar, chord(outerNear, outerFar)},
            {false, innerNear, innerFar, chord(innerNear, innerFar)}};
}

QString FourQuadrantPage::quadrantTitle(TaskLevel level) {
    return AppStyle::getName(level) + "(" + TranslationService::tr(kAdviceKeys[toIndex(level)]) + ")";
}

void FourQuadrantPage::dropBoard() {
    // Nothing of the board runs at a theme change (it comes from the
    // settings or the desktop), so it can go at once.
    if (functionBar_ && functionBar_->parent() == body_) delete functionBar_;
    delete boardView_;
}

void FourQuadrantPage::rebuildPage() {
    const QuadrantConfig config = StorageController::self().profile()->quadrantConfig;
    functionStyle_ = config.functionStyle;
    builtLanguage_ = TranslationService::language();
    if (boardView_) {
        column_->removeWidget(boardView_);
        boardView_->hide();
        boardView_->deleteLater();
    }
    if (functionBar_ && functionBar_->parent() == body_) {
        column_->removeWidget(functionBar_);
        functionBar_->hide();
        functionBar_->deleteLater();
    }
    MoveController* move = controller_.moveController();
    dragLists_ = new DragAndDropLists([this](const DragAndDropBuilderParameters& p) { return buildLists(p); },
                                      [this](int oldItem, int oldList, int newItem, int newList) {
                                          controller_.onItemReorder(oldItem, oldList, newItem, newList, quadrantLists_,
                                                                    quadrantLevels_);
                                      },
                                      [](int, int) {}, body_);
    dragLists_->setObjectName(QStringLiteral("fourQuadrantDragLists"));
    QWidget* bar = buildFunctionBar(config.functionStyle);
    if (config.functionStyle == QuadrantFunctionStyle::DEFAULT) {
        boardView_ = dragLists_.data();
        column_->addWidget(dragLists_, 1);
        column_->addWidget(bar);
    } else {
        boardView_ = new FloatingBoard(dragLists_, bar, move);
        column_->addWidget(boardView_, 1);
    }
    boardView_->setObjectName(boardView_->objectName().isEmpty() ? QStringLiteral("fourQuadrantBoard")
                                                                 : boardView_->objectName());
}

QWidget* FourQuadrantPage::buildFunctionBar(QuadrantFunctionStyle style) {
    // In its place from the start: styled once (a floating board takes it over).
    auto* bar = new FunctionBar(style, controller_.moveController(), body_);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(style == QuadrantFunctionStyle::FLOAT ? 24 : 12, 10,
                            style == QuadrantFunctionStyle::FLOAT ? 24 : 12, 6);
    row->setSpacing(10);
    auto* strip = new QScrollArea(bar);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->viewport()->setAutoFillBackground(false);
    // Clear as every scroll area is by the application's sheet. Built in
    // the viewport it is shown in, so its buttons are styled once.
    functionWidget_ = new FourQuadrantFunctionWidget(false, strip->viewport());
    strip->setWidget(functionWidget_);
    row->addWidget(strip, 1);
    barSettings_ = nullptr;
    if (style == QuadrantFunctionStyle::SIMPLE) {
        // The tools live on the settings page then; its way stays on the board.
        auto* settings = new CircleButton(QString(), bar);
        settings->setObjectName(QStringLiteral("fourQuadrantBarSettings"));
        auto* gear = new QLabel;
        gear->setAlignment(Qt::AlignCenter);
        gear->setPixmap(IconUtils::icon(QStringLiteral("settings"), ViewPalette::onSurface(this), 20).pixmap(20));
        gear->setAttribute(Qt::WA_TransparentForMouseEvents);
        settings->setChild(gear);
        settings->setAccessibleName(TranslationService::tr("four_quadrant_setting"));
        settings->setToolTip(TranslationService::tr("four_quadrant_setting"));
        connect(settings, &QAbstractButton::clicked, this, [this] { openSettings(); });
        row->addWidget(settings);
        barSettings_ = settings;
    }
    auto* add = new CircleButton(QString(), bar);
    add->setObjectName(QStringLiteral("fourQuadrantAddButton"));
    add->setColor(ViewPalette::primary(this));
    auto* face = new QLabel;
    face->setAlignment(Qt::AlignCenter);
    face->setPixmap(IconUtils::icon(QStringLiteral("add"), QColor(Qt::white), 20).pixmap(20));
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    add->setChild(face);
    add->setAccessibleName(TranslationService::tr("add"));
    connect(add, &QAbstractButton::clicked, this, [this] { openNewTask(std::nullopt); });
    row->addWidget(add);
    addButton_ = add;
    functionBar_ = bar;
    return bar;
}

void FourQuadrantPage::rebuildBoard() {
    if (!dragLists_) return;
    // A row that had the focus (Space ticked it, Delete removed it) is made
    // anew: the focus goes to its new self, else to the row now in its place.
    QString focusedId;
    int focusedPosition = -1;
    int focusedIndex = -1;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        auto* row = qobject_cast<FourQuadrantTaskItem*>(w);
        if (!row || !isAncestorOf(row)) continue;
        focusedId = row->task().objectId();
        for (int position = 0; position < 4 && focusedPosition < 0; ++position) {
            const int index = int(rows(position).indexOf(row));
            if (index >= 0) {
                focusedPosition = position;
                focusedIndex = index;
            }
        }
        break;
    }
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (!reloadInPlace()) dragLists_->rebuild();
    if (focusedPosition < 0 || (focused && focused->hasFocus())) return;
    for (int position = 0; position < quadrantLists_.size(); ++position) {
        const int index = int(quadrantLists_[position].indexOf(focusedId));
        if (index < 0) continue;
        focusRow(position, index);
        return;
    }
    const int left = int(quadrantLists_.value(focusedPosition).size());
    if (left > 0) {
        focusRow(focusedPosition, std::min(focusedIndex, left - 1));
    } else if (QWidget* p = panel(focusedPosition)) {
        // An emptied quadrant: its list keeps the focus in the board.
        if (auto* wrapper = p->findChild<DragAndDropListWrapper*>()) wrapper->scrollArea()->setFocus(Qt::OtherFocusReason);
    }
}

bool FourQuadrantPage::reloadInPlace() {
    if (!boardStack_ || quadrantLevels_.size() != 4 || quadrantLists_.size() != 4) return false;
    const QuadrantConfig config = StorageController::self().profile()->quadrantConfig;
    if (config.quadrantDirection != builtDirection_ || config.titleStyle != builtTitleStyle_ ||
        config.functionStyle != builtFunctionStyle_)
        return false;
    QList<EventList> lists;
    for (int position = 0; position < 4; ++position) {
        const RowColumn& column = rowColumns_[position];
        const EventList list = controller_.listOf(quadrantLevels_[position]);
        const EventList& was = quadrantLists_[position];
        const int shown = std::min<int>(list.size(), rowLimit_[position]);
        if (!column.wrapper || list.isEmpty() != was.isEmpty() || (shown < list.size()) != (column.shown < was.size()))
            return false;
        lists.append(list);
    }
    for (int position = 0; position < 4; ++position) {
        RowColumn& column = rowColumns_[position];
        const EventList was = quadrantLists_[position];
        quadrantLists_[position] = lists[position];
        const EventList& list = quadrantLists_[position];
        const auto children = column.wrapper->list()->children;
        QHash<QString, int> builtAt;
        for (int i = 0; i < column.built; ++i) builtAt.insert(was.objectId(i), i);
        const int shown = std::min<int>(list.size(), rowLimit_[position]);
        const int built = std::min(column.built, shown);
        QList<std::shared_ptr<DragAndDropItem>> items;
        for (int i = 0; i < built; ++i) {
            // The same stored event (its decoded copy is shared while the
            // record is unchanged), done or not as before.
            const auto at = builtAt.constFind(list.objectId(i));
            const bool same = at != builtAt.cend() && &was[*at] == &list[i] && was.isCompleted(*at) == list.isCompleted(i);
            items.append(same ? children[*at] : makeRow(position, i));
        }
        column.wrapper->replaceItems(column.built, items);
        column.built = built;
        column.shown = shown;
        if (shown < list.size()) {
            if (auto* more = qobject_cast<QToolButton*>(column.wrapper->list()->children.last()->child))
                more->setText(QStringLiteral("\u2026 %1").arg(list.size() - shown));
        }
        for (int i = 1; i < built; ++i) QWidget::setTabOrder(items[i - 1]->child, items[i]->child);
        buildRows(position, std::min(shown, rowsInView(position)));
        reserveRows(position);
    }
    return true;
}

void FourQuadrantPage::focusRow(int position, int index) {
    buildRows(position, index + 1);
    const QList<FourQuadrantTaskItem*> built = rows(position);
    if (index < built.size()) built[index]->setFocus(Qt::OtherFocusReason);
}

QWidget* FourQuadrantPage::buildStrip(int position, bool footer) {
    return new TitleStrip(position, quadrantLevels_[position], footer,
                          [this, level = quadrantLevels_[position]] { openNewTask(level); });
}

FourQuadrantObject FourQuadrantPage::buildLists(const DragAndDropBuilderParameters& parameters) {
    const QuadrantConfig config = StorageController::self().profile()->quadrantConfig;
    quadrantLevels_ = levelsFor(config.quadrantDirection);
    axisAngle_ = angleFor(config.quadrantDirection);
    builtDirection_ = config.quadrantDirection;
    builtTitleStyle_ = config.titleStyle;
    builtFunctionStyle_ = config.functionStyle;
    quadrantLists_.clear();
    for (TaskLevel level : quadrantLevels_) quadrantLists_.append(controller_.listOf(level));

    MoveController* move = controller_.moveController();
    // Made inside the view it goes into, as every part below is made inside
    // its own parent.
    auto* stack = new BoardStack(
        move, [this] { return fanSize_; }, parameters.view);
    FourQuadrantObject built;
    built.stack = stack;
    QList<QWidget*> panels;
    QList<QWidget*> fans;
    for (int position = 0; position < 4; ++position) {
        auto list = std::make_shared<DragAndDropList>();
        if (config.titleStyle == QuadrantTitleStyle::TOP) list->header = buildStrip(position, false);
        if (config.titleStyle == QuadrantTitleStyle::BOTTOM) list->lastTarget = buildStrip(position, true);
        const EventList& tasks = quadrantLists_[position];
        const int shown = std::min<int>(tasks.size(), rowLimit_[position]);
        const int first = std::min(shown, rowsInView(position));
        for (int i = 0; i < first; ++i) list->children.append(makeRow(position, i));
        if (shown < tasks.size()) {
            auto* more = new QToolButton();
            more->setObjectName(QStringLiteral("moreRows%1").arg(position));
            more->setAutoRaise(true);
            more->setToolButtonStyle(Qt::ToolButtonTextOnly);
            more->setText(QStringLiteral("\u2026 %1").arg(tasks.size() - shown));
            more->setMinimumHeight(36);
            connect(more, &QToolButton::clicked, this, [this, position] {
                rowLimit_[position] += kRowBatch;
                rebuildBoard();
            });
            auto item = std::make_shared<DragAndDropItem>();
            item->child = more;
            item->canDrag = false;
            list->children.append(item);
        }
        built.lists.append(list);
        auto* panel = new QuadrantPanel(position, quadrantLevels_[position], quadrantLists_[position].isEmpty(), stack);
        auto* wrapper = new DragAndDropListWrapper(list, parameters, panel);
        panel->setList(wrapper);
        RowColumn& column = rowColumns_[position];
        column.wrapper = wrapper;
        column.viewport = wrapper->scrollArea()->viewport();
        column.built = first;
        column.shown = shown;
        if (first < shown) {
            column.viewport->installEventFilter(this);
            // A scroll toward the rows not built yet builds them at once; a
            // scroll to the end of the built ones goes on to the real end.
            QScrollBar* bar = wrapper->scrollArea()->verticalScrollBar();
            connect(bar, &QScrollBar::valueChanged, this,
                    [this, position, bar, w = QPointer<DragAndDropListWrapper>(wrapper)](int value) {
                        if (!w || rowColumns_[position].wrapper != w) return;
                        RowColumn& column = rowColumns_[position];
                        if (column.built >= column.shown) return;
                        const bool atEnd = value > 0 && value == bar->maximum();
                        buildRows(position, column.shown);
                        if (atEnd) bar->setValue(bar->maximum());
                    });
        }
        if (position >= 2 && config.functionStyle != QuadrantFunctionStyle::DEFAULT)
            panel->setBottomRoom(int(MoveController::kFunctionViewHeight));
        panels << panel;
        if (config.titleStyle == QuadrantTitleStyle::CENTER)
            fans << new FanTitle(
                position, quadrantLevels_[position], [move, position] { move->moveToEdge(innerCorner(position)); },
                stack);
    }
    auto* button = new CenterButton(
        move, [this] { return axisAngle_; }, [this] { toggleFanSize(); }, stack);
    stack->setParts(panels, fans, button);
    boardStack_ = stack;
    for (int position = 0; position < 4; ++position) reserveRows(position);
    return built;
}

std::shared_ptr<DragAndDropItem> FourQuadrantPage::makeRow(int position, int index) {
    const EventList& tasks = quadrantLists_[position];
    auto* row = new FourQuadrantTaskItem(tasks[index]);
    connect(row, &FourQuadrantTaskItem::tapped, this, &FourQuadrantPage::onRowTapped);
    connect(row, &FourQuadrantTaskItem::checkPressed, this, &FourQuadrantPage::onCheckPressed);
    connect(row, &FourQuadrantTaskItem::tomatoRequested, this, &FourQuadrantPage::onTomatoAction);
    connect(row, &FourQuadrantTaskItem::deleteRequested, this, &FourQuadrantPage::onDeleteAction);
    connect(row, &FourQuadrantTaskItem::moveRequested, this, &FourQuadrantPage::moveByKeyboard);
    auto item = std::make_shared<DragAndDropItem>();
    item->child = row;
    item->canDrag = !tasks.isCompleted(index);
    return item;
}

int FourQuadrantPage::rowsInView(int position) const {
    // The centre point splits the board; before the board was first laid
    // out it sits in the middle of the window the board opens in, which is
    // taller than the board, so the estimate errs on the side of more rows.
    const MoveController* move = controller_.moveController();
    const qreal centre = move->centerY();
    const qreal board = move->boardSize().isEmpty() ? 2 * centre : move->boardSize().height();
    const qreal height = std::max<qreal>(0, position < 2 ? centre : board - centre);
    return int(std::ceil(height / FourQuadrantTaskItem::kHeight)) + kRowMargin;
}

void FourQuadrantPage::buildRows(int position, int count) {
    RowColumn& column = rowColumns_[position];
    if (!column.wrapper) return;
    count = std::min(count, column.shown);
    const auto& children = column.wrapper->list()->children;
    bool added = false;
    while (column.built < count) {
        const int index = column.built;
        std::shared_ptr<DragAndDropItem> item = makeRow(position, index);
        QWidget* row = item->child;
        // Before the "more" entry, if any: the drop indexes stay those of
        // the quadrant's list.
        column.wrapper->insertItem(index, item);
        ++column.built;
        // A widget made now would come last in the window's tab order;
        // it goes after the row above it.
        if (index > 0 && children[index - 1]->child) QWidget::setTabOrder(children[index - 1]->child, row);
        added = true;
    }
    // Laid out now rather than at the next pass, so a scroll that asked
    // for the rows shows them in place and they are where they belong;
    // setting the resizable flag again has the scroll area measure its
    // content and set its range at once.
    if (added) {
        reserveRows(position);
        QScrollArea* scroll = column.wrapper->scrollArea();
        QCoreApplication::sendPostedEvents(scroll->widget(), QEvent::LayoutRequest);
        scroll->setWidgetResizable(true);
    }
}

void FourQuadrantPage::finishRows() {
    for (int position = 0; position < 4; ++position) buildRows(position, rowColumns_[position].shown);
}

bool FourQuadrantPage::rowsPending() const {
    for (const RowColumn& column : rowColumns_)
        if (column.wrapper && column.built < column.shown) return true;
    return false;
}

void FourQuadrantPage::reserveRows(int position) {
    const RowColumn& column = rowColumns_[position];
    if (column.wrapper) column.wrapper->reserveHeight((column.shown - column.built) * FourQuadrantTaskItem::kHeight);
}

bool FourQuadrantPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // A quadrant taller than estimated (a larger window, a moved
        // centre) gets the rows for its real height before it paints.
        for (int position = 0; position < 4; ++position) {
            RowColumn& column = rowColumns_[position];
            if (column.viewport != watched || column.built >= column.shown) continue;
            const int rows = int(std::ceil(qreal(column.viewport->height()) / FourQuadrantTaskItem::kHeight));
            buildRows(position, rows + kRowMargin);
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* FourQuadrantPage::centerButton() const {
    return dragLists_ ? dragLists_->findChild<QWidget*>(QStringLiteral("fourQuadrantCenterButton")) : nullptr;
}

QWidget* FourQuadrantPage::panel(int position) const {
    return dragLists_ && dragLists_->stack()
               ? dragLists_->stack()->findChild<QWidget*>(QStringLiteral("quadrantPanel%1").arg(position))
               : nullptr;
}

QWidget* FourQuadrantPage::fanTitle(int position) const {
    return dragLists_ && dragLists_->stack()
               ? dragLists_->stack()->findChild<QWidget*>(QStringLiteral("fanTitle%1").arg(position))
               : nullptr;
}

QWidget* FourQuadrantPage::titleStrip(int position) const {
    QWidget* p = panel(position);
    if (!p) return nullptr;
    if (auto* w = p->findChild<QWidget*>(QStringLiteral("headerStrip%1").arg(position))) return w;
    return p->findChild<QWidget*>(QStringLiteral("footerStrip%1").arg(position));
}

QList<FourQuadrantTaskItem*> FourQuadrantPage::rows(int position) const {
    if (position < 0 || position >= 4 || !panel(position)) return {};
    const RowColumn& column = rowColumns_[position];
    if (!column.wrapper) return {};
    // The list's entries, top to bottom (rows taken out wait there for
    // their deletion).
    QList<FourQuadrantTaskItem*> out;
    for (const auto& item : column.wrapper->list()->children)
        if (auto* row = qobject_cast<FourQuadrantTaskItem*>(item->child)) out.append(row);
    return out;
}

void FourQuadrantPage::toggleFanSize() {
    fanSize_ = std::abs(kFanSize - fanSize_);
    if (dragLists_ && dragLists_->stack()) static_cast<BoardStack*>(dragLists_->stack())->relayout();
}

std::optional<int> FourQuadrantPage::navigatorId() const { return AppGetNavigation::idOf(this, kNavigatorId); }

void FourQuadrantPage::openSettings() {
    AppGetNavigation::to2([] { return new FourQuadrantSettingPage; }, navigatorId());
}

void FourQuadrantPage::openNewTask(std::optional<TaskLevel> level) {
    TaskDetailsOpener::open(std::nullopt, level, std::nullopt, navigatorId());
}

void FourQuadrantPage::moveByKeyboard(const Task& task, int step) {
    for (int position = 0; position < quadrantLists_.size(); ++position) {
        const EventList& list = quadrantLists_[position];
        const int i = int(list.indexOf(task.objectId()));
        if (i < 0) continue;
        const int to = i + step;
        // Only among the open events, which come first.
        if (task.isCompleted() || to < 0 || to >= list.size() || list.isCompleted(to)) return;
        const QString id = task.objectId();
        controller_.onItemReorder(i, position, to, position, quadrantLists_, quadrantLevels_);
        // The rebuilt board may not have made the moved row yet.
        buildRows(position, to + 1);
        for (FourQuadrantTaskItem* row : rows(position))
            if (row->task().objectId() == id) row->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void FourQuadrantPage::onRowTapped(const Task& task) {
    if (TomatoBridge::isSelectingTomatoTask()) {
        TomatoBridge::setSelectingTomatoTask(false);
        TomatoBridge::startTomato(task);
        AppGetNavigation::back2();
        return;
    }
    TaskDetailsOpener::open(task, std::nullopt, std::nullopt, navigatorId());
}

void FourQuadrantPage::onCheckPressed(const Task& task) {
    if (task.isCompleted() && task.isBeforeCompleted()) {
        const QStringList days = task.completedDates().value_or(QStringList());
        // Only the parts a language fills: English has no word before the date.
        QStringList parts{TranslationService::tr("has_been"), days.isEmpty() ? QString() : days.last(),
                          TranslationService::tr("done2")};
        parts.removeAll(QString());
        ToastUtils::showToast(parts.join(' '), ToastUtils::kDefaultToastMs, this);
        return;
    }
    Task changed = task;
    changed.setCompleted(!task.isCompleted());
    // The board shows the stored state either way; a refused write is told.
    if (!controller_.updateTask(changed))
        ToastUtils::showToast(TranslationService::tr("save_failure"), ToastUtils::kDefaultToastMs, this);
}

void FourQuadrantPage::onTomatoAction(const Task& task) {
    if (TomatoBridge::isCounting()) {
        ToastUtils::showToast(TranslationService::tr("tomato_clock_starting"), ToastUtils::kDefaultToastMs, this);
        return;
    }
    TomatoBridge::startTomato(task);
    AppGetNavigation::to2([] { return TomatoBridge::tomatoPage(); }, navigatorId());
}

void FourQuadrantPage::onDeleteAction(const Task& task) { controller_.deleteTask(task); }
