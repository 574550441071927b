/*
 * Builds one board row as a sliding face widget laid over two action panes that are made only when
 * first needed. The constructor lays out the check button, an optional strip of cached icons and
 * the name on the face, and layoutFace places the face at offset_ with the panes beneath it. Mouse
 * handlers turn horizontal drags into setSwipeOffset calls and snap on release through openPane,
 * while short presses become tapped. Keys emit the same signals as the mouse. Each pane action
 * closes the pane before it emits its signal with the row's own copy of the task.
 */
#include "presentation/pages/four_quadrant/four_quadrant_task_item.h"

#include <QApplication>
#include <QHash>
#include <QPixmap>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/icons/icon_utils.h"
#include "core/theme/app_colors.h"
#include "core/translations/translation_service.h"
#include "presentation/pages/four_quadrant/board_pictures.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/widgets/select_icon_button.h"
#include "presentation/widgets/view_palette.h"

namespace {

// Makes a flat pane button filled with the given colour, with white text and a 20-pixel white
// icon; the caller sets its geometry and visibility.
QPushButton* actionButton(const QColor& color, const QString& icon, const QString& label, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setIcon(IconUtils::icon(icon, QColor(Qt::white), 20));
    b->setIconSize(QSize(20, 20));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; font-size: 12px; }")
                         .arg(color.name()));
    return b;
}

// The rows' small icons, drawn once per name, colour and size: a board
// builds hundreds of rows with the same few icons.
QPixmap rowIcon(const QString& name, const QColor& color, int size) {
    // The cache is shared by every row, and its key includes the device pixel ratio, so a change
    // of screen scale draws new pixmaps instead of reusing ones made for another ratio.
    static QHash<QString, QPixmap> drawn;
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(name).arg(color.rgba()).arg(size).arg(qApp->devicePixelRatio());
    auto it = drawn.constFind(key);
    if (it != drawn.constEnd()) return *it;
    QPixmap pixmap = IconUtils::icon(name, color, size).pixmap(size);
    drawn.insert(key, pixmap);
    return pixmap;
}

// The line of small icons, painted by one widget rather than one label
// each: every widget costs its styling at every board build.
class IconStrip : public QWidget {
public:
    static constexpr int kSpacing = 5;

    IconStrip(QList<QPixmap> icons, int size, QWidget* parent)
        : QWidget(parent), icons_(std::move(icons)), size_(size) {
        // Ignores the mouse so that a press on the icons reaches the row and can start a swipe.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const int n = int(icons_.size());
        // The width is n icons plus n-1 gaps: three 16-pixel icons give 3*16 + 2*5 = 58, and no
        // icons give zero width.
        setFixedSize(n ? n * size_ + (n - 1) * kSpacing : 0, size_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Icon i starts at i*(size+5); each pixmap is drawn at its own size, so this relies on
        // rowIcon having made it at size_.
        for (int i = 0; i < icons_.size(); ++i) p.drawPixmap(i * (size_ + kSpacing), 0, icons_[i]);
    }

private:
    QList<QPixmap> icons_;
    int size_;
};

}  // namespace

// Calling this again does nothing: the first call makes both buttons, and later calls return at
// once. Both buttons start hidden, and layoutFace shows one only once offset_ leaves zero.
void FourQuadrantTaskItem::makeActions() {
    if (tomatoAction_) return;
    tomatoAction_ = actionButton(QColor::fromRgba(AppColors::colorGreen), QStringLiteral("alarm"),
                                 TranslationService::tr("tomato_clock"), this);
    deleteAction_ = actionButton(QColor::fromRgba(AppColors::colorRed), QStringLiteral("delete"), QString(), this);
    deleteAction_->setAccessibleName(TranslationService::tr("delete"));
    tomatoAction_->hide();
    deleteAction_->hide();
    // Each action closes the pane first, so the face is back in place by the time listeners react
    // to the signal.
    connect(tomatoAction_, &QPushButton::clicked, this, [this] {
        openPane(0);
        emit tomatoRequested(task_);
    });
    connect(deleteAction_, &QPushButton::clicked, this, [this] {
        openPane(0);
        emit deleteRequested(task_);
    });
    // Places the new buttons at once; without this they would keep default geometry until the next
    // resize or swipe.
    layoutFace();
}

QPushButton* FourQuadrantTaskItem::tomatoAction() const {
    // Asking for either pane button creates both, so the getters never return null.
    const_cast<FourQuadrantTaskItem*>(this)->makeActions();
    return tomatoAction_;
}

QPushButton* FourQuadrantTaskItem::deleteAction() const {
    const_cast<FourQuadrantTaskItem*>(this)->makeActions();
    return deleteAction_;
}

FourQuadrantTaskItem::FourQuadrantTaskItem(const Task& task, QWidget* parent)
    : QWidget(parent), task_(task), face_(new QWidget(this)) {
    setFixedHeight(kHeight);
    // Strong focus lets the row take the keys handled in keyPressEvent; the check button refuses
    // focus, so focus stays on the row.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(task.name());

    face_->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(face_);
    row->setContentsMargins(6, 0, 8, 0);
    row->setSpacing(6);
    check_ = new SelectIconButton(task.isCompleted(), face_);
    check_->setFocusPolicy(Qt::NoFocus);
    connect(check_, &QAbstractButton::clicked, this, [this] { emit checkPressed(task_); });
    row->addWidget(check_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addStretch(1);
    // The icon line is added only when the controller allows it; if none of the flags below holds,
    // the line takes a layout slot but holds no strip.
    const bool icons = FourQuadrantController::isShowIcons(task);
    if (icons) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(IconStrip::kSpacing);
        const QColor iconColor = ViewPalette::onSurface(this);
        QList<QPixmap> pictures;
        // Each shown flag is recorded in iconNames_ and in pictures in the same order, so
        // iconNames() lists the strip from left to right.
        const auto add = [&](bool shown, const char* identifier) {
            if (!shown) return;
            iconNames_ << QString::fromLatin1(identifier);
            pictures << rowIcon(QString::fromLatin1(identifier), iconColor, kIconSize);
        };
        add(task.pinned(), "pin_invoke");
        add(task.isAllDay(), "access_time");
        add(FourQuadrantController::isRepeat(task), "event_repeat");
        add(FourQuadrantController::isReminder(task), "alarm");
        add(FourQuadrantController::isTag(task), "category");
        add(FourQuadrantController::isNote(task), "subject");
        if (!pictures.isEmpty()) line->addWidget(new IconStrip(pictures, kIconSize, face_));
        line->addStretch(1);
        column->addLayout(line);
    }
    name_ = new QLabel(task.name(), face_);
    name_->setWordWrap(true);
    QFont f = name_->font();
    f.setPixelSize(14);
    name_->setFont(f);
    // With the icon line the name gets one line, without it two, so either layout fits the 50-high
    // row; for example a line spacing of 17 caps the label at 17*2+2 = 36.
    const int lines = icons ? 1 : 2;
    name_->setMaximumHeight(QFontMetrics(f).lineSpacing() * lines + 2);
    name_->setProperty("maxLines", lines);
    column->addWidget(name_);
    column->addStretch(1);
    row->addLayout(column, 1);
    // Room for the finished mark.
    if (task.isCompleted()) row->addSpacing(30);
}

// The panes and the face both depend on the width, so they are placed again on every resize.
void FourQuadrantTaskItem::resizeEvent(QResizeEvent*) { layoutFace(); }

void FourQuadrantTaskItem::layoutFace() {
    // Each pane takes half the row, one from the left edge and one ending at the right edge; on a
    // 301-wide row both are 150 wide and the middle pixel is covered by neither.
    const int half = width() / 2;
    // A non-zero offset needs the panes, so the first swipe creates them here.
    if (offset_ != 0) makeActions();
    if (tomatoAction_) {
        tomatoAction_->setGeometry(0, 0, half, height());
        deleteAction_->setGeometry(width() - half, 0, half, height());
        // Only the pane the face uncovers is shown: a positive offset slides the face right and
        // reveals the tomato pane on the left.
        tomatoAction_->setVisible(offset_ > 0);
        deleteAction_->setVisible(offset_ < 0);
    }
    // The face keeps its full width and is only shifted; raise keeps it above the panes, which are
    // created after it and would otherwise sit on top.
    face_->setGeometry(offset_, 0, width(), height());
    face_->raise();
}

void FourQuadrantTaskItem::setSwipeOffset(int offset) {
    // Limits the slide to half the width, the size of a pane: on a 300-wide row offsets run from
    // -150 to 150, so 200 becomes 150.
    offset_ = std::clamp(offset, -width() / 2, width() / 2);
    layoutFace();
    // A repaint is needed because paintEvent draws the face background and the divider at the new
    // offset.
    update();
}

// Maps the side to that pane's fully open offset, or to zero, through the same clamp.
void FourQuadrantTaskItem::openPane(int side) { setSwipeOffset(side > 0 ? width() / 2 : side < 0 ? -width() / 2 : 0); }

void FourQuadrantTaskItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect faceRect(offset_, 0, width(), height());
    // The face is filled only while it is slid; at rest the row draws no background of its own.
    if (offset_ != 0) {
        // The face slides over the panes as a drawer.
        QColor surface = ViewPalette::surface(this);
        // The alpha is raised to at least 230 so that a translucent surface colour does not let
        // the pane colour show through the face.
        surface.setAlpha(std::max(surface.alpha(), 230));
        p.fillRect(faceRect, surface);
    }
    // The hairline under the row: a half-pixel line at the bottom edge,
    // drawn as the bottom pixel row at the share of it such a line covers.
    // An antialiased line that long reaches the raster engine as one span a
    // pixel, enough for it to hand the fill to its thread pool at every paint.
    QColor divider = ViewPalette::divider(this);
    divider.setAlphaF(divider.alphaF() * kDividerCoverage);
    // The one-pixel rectangle follows faceRect, so the divider slides with the face.
    p.fillRect(QRect(faceRect.left(), height() - 1, faceRect.width(), 1), divider);
    p.setRenderHint(QPainter::Antialiasing);
    // The finished mark sits 34 from the face's right edge, inside the 30-pixel spacing the
    // constructor reserves for completed tasks.
    if (task_.isCompleted())
        BoardPictures::paintFinishedMark(
            p, QRectF(faceRect.right() - 34, 10, 30, 30),
            AppColors::markOnLevel(ViewPalette::primary(this), toIndex(task_.level()), ViewPalette::isDark(this)));
    // The focus frame is inset by one pixel, so the 1.5-wide pen stays inside the face.
    if (hasFocus()) {
        p.setPen(QPen(ViewPalette::primary(this), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(faceRect).adjusted(1, 1, -1, -1));
    }
}

void FourQuadrantTaskItem::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // Starts a new gesture: the flags are reset, and the offset at press is kept so that a drag
    // continues from a pane that is already open.
    pressed_ = true;
    swiping_ = false;
    moved_ = false;
    pressPos_ = e->position().toPoint();
    pressOffset_ = offset_;
    e->accept();
}

void FourQuadrantTaskItem::mouseMoveEvent(QMouseEvent* e) {
    if (!pressed_) return;
    const QPoint d = e->position().toPoint() - pressPos_;
    // moved_ marks any motion past the drag distance in any direction; it later suppresses the
    // tap.
    if (d.manhattanLength() > QApplication::startDragDistance()) moved_ = true;
    // A swipe starts only when horizontal motion beyond the drag distance outweighs vertical
    // motion, so mostly vertical drags never slide the row; once started, the swipe lasts until
    // release.
    if (!swiping_ && std::abs(d.x()) > QApplication::startDragDistance() && std::abs(d.x()) > std::abs(d.y()))
        swiping_ = true;
    // The offset follows the pointer relative to the press position and is clamped by
    // setSwipeOffset.
    if (swiping_) setSwipeOffset(pressOffset_ + d.x());
}

void FourQuadrantTaskItem::mouseReleaseEvent(QMouseEvent* e) {
    if (!pressed_ || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    pressed_ = false;
    if (swiping_) {
        swiping_ = false;
        // Snaps at a quarter of the width: on a 300-wide row an offset of 80 opens the start pane,
        // 60 closes the row, and -90 opens the end pane.
        const int quarter = width() / 4;
        openPane(offset_ > quarter ? 1 : offset_ < -quarter ? -1 : 0);
        return;
    }
    // A drag that never became a swipe ends without a tap.
    if (moved_) return;
    // A click on a row with an open pane closes the pane instead of opening the task.
    if (offset_ != 0) {
        openPane(0);
        return;
    }
    emit tapped(task_);
}

void FourQuadrantTaskItem::keyPressEvent(QKeyEvent* e) {
    // Ctrl+Up and Ctrl+Down are checked before the plain-key switch, so they move the task and are
    // not passed on.
    if (e->modifiers() & Qt::ControlModifier && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        emit moveRequested(task_, e->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: emit tapped(task_); return;
    case Qt::Key_Space: emit checkPressed(task_); return;
    case Qt::Key_Delete: emit deleteRequested(task_); return;
    // Escape is consumed only when it closes a pane; otherwise it goes on to QWidget's handler.
    case Qt::Key_Escape:
        if (offset_ != 0) {
            openPane(0);
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(e);
}
