/*
 * A bar along the host's bottom edge that stays clear of any visible "mainTabRail" widget in the
 * same window. One geometry animation slides it in from below and carries it out, and the bar
 * deletes itself once it has left. A tap, Return, Enter or Space dismisses it and runs the action.
 * The close button, Escape or a long enough swipe dismisses it without the action. While pressed,
 * the bar follows the pointer and springs back after a short drag. An event filter on the host
 * keeps the resting bar fitted when the host resizes.
 */
#include "presentation/widgets/login_message_bar.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/view_palette.h"

namespace {

QLabel* makeLabel(const QString& text, int pixelSize, bool bold, QWidget* parent, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    // The labels let mouse events through, so a press anywhere on the bar reaches the bar's own
    // handlers.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

LoginMessageBar::LoginMessageBar(QWidget* host, std::function<void()> action)
    : QWidget(host),
      host_(host),
      action_(std::move(action)),
      animation_(new QPropertyAnimation(this, "geometry", this)) {
    setObjectName(QStringLiteral("loginMessageBar"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);

    icon_ = makeLabel(QString(), 16, false, this, "loginBarIcon");
    icon_->setFixedSize(28, 28);
    title_ = makeLabel(TranslationService::tr("login_first"), 16, true, this, "loginBarTitle");
    message_ = makeLabel(TranslationService::tr("login_first_hint"), 16, false, this, "loginBarMessage");
    message_->setWordWrap(true);
    login_ = makeLabel(TranslationService::tr("me_login"), 16, true, this, "loginBarAction");
    login_->setAlignment(Qt::AlignCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(title_);
    texts->addWidget(message_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 0, 14);
    row->setSpacing(12);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    // Subtracting the layout spacing makes each gap around the login label 20 pixels in total.
    row->addSpacing(20 - row->spacing());
    row->addWidget(login_, 0, Qt::AlignVCenter);
    row->addSpacing(20 - row->spacing());
    // On the desktop the bar also goes away without signing in: its close
    // control, or Escape wherever the focus is in the window.
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("loginBarClose"));
    close_->setAutoRaise(true);
    close_->setIconSize(QSize(18, 18));
    close_->setAccessibleName(TranslationService::tr("cancel"));
    close_->setToolTip(TranslationService::tr("cancel"));
    close_->setCursor(Qt::ArrowCursor);
    connect(close_, &QToolButton::clicked, this, [this] { dismiss(false); });
    row->addWidget(close_, 0, Qt::AlignTop);
    row->addSpacing(4);
    if (host) {
        // A window-wide shortcut made on the host, then reparented to the bar, so Escape works
        // wherever focus is and the shortcut is deleted with the bar.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), host, nullptr, nullptr, Qt::WindowShortcut);
        escape->setParent(this);
        connect(escape, &QShortcut::activated, this, [this] { dismiss(false); });
    }

    applyColors();
    if (host) host->installEventFilter(this);
    connect(animation_, &QPropertyAnimation::finished, this, [this] {
        // Only the leaving animation ends in deletion. present and the spring-back finish the same
        // animation but leave dismissing_ false.
        if (dismissing_) deleteLater();
    });
    hide();
}

QColor LoginMessageBar::backgroundColor(const QWidget* w) {
    return ViewPalette::isDark(w) ? QColor(Qt::white) : QColor(0xFF303030);
}

QColor LoginMessageBar::textColor(const QWidget* w) {
    return ViewPalette::isDark(w) ? QColor(0xFF303030) : QColor(Qt::white);
}

void LoginMessageBar::applyColors() {
    const QColor fg = textColor(this);
    icon_->setPixmap(IconUtils::icon(QStringLiteral("person_add"), fg, 28).pixmap(28, 28));
    close_->setIcon(IconUtils::icon(QStringLiteral("close"), fg, 18));
    for (QLabel* l : {title_, message_}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, fg);
        l->setPalette(pal);
    }
    QPalette pal = login_->palette();
    pal.setColor(QPalette::WindowText, ViewPalette::primary(this));
    login_->setPalette(pal);
    update();
}

QRect LoginMessageBar::restingGeometry() const {
    if (!host_) return geometry();
    // Beside the desktop's rail, never over it.
    int left = kMargin;
    for (QWidget* rail : host_->findChildren<QWidget*>(QStringLiteral("mainTabRail")))
        if (rail->isVisible() && rail->window() == host_->window())
            left = std::max(left, rail->mapTo(host_, QPoint(rail->width(), 0)).x() + kMargin);
    const int w = std::max(0, host_->width() - left - kMargin);
    // Takes the taller of the two so a message wrapped at width w fits.
    const int h = std::max(layout()->heightForWidth(w), layout()->sizeHint().height());
    return {left, host_->height() - kMargin - h, w, h};
}

QRect LoginMessageBar::hiddenGeometry() const {
    QRect r = restingGeometry();
    // Hidden means the resting rectangle moved down to start at the host's bottom edge.
    r.moveTop(host_ ? host_->height() : r.bottom());
    return r;
}

void LoginMessageBar::present() {
    // Raised over the host's other children, then started from the hidden rectangle so it slides
    // up.
    raise();
    setGeometry(hiddenGeometry());
    show();
    animation_->stop();
    animation_->setDuration(kAnimationMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    animation_->setStartValue(geometry());
    animation_->setEndValue(restingGeometry());
    animation_->start();
}

void LoginMessageBar::dismiss(bool runAction) {
    // Repeated calls do nothing, so the action runs at most once and the exit is not restarted.
    if (dismissing_) return;
    dismissing_ = true;
    animation_->stop();
    animation_->setDuration(kAnimationMs);
    animation_->setEasingCurve(QEasingCurve::InCubic);
    animation_->setStartValue(geometry());
    QRect end = hiddenGeometry();
    // Only a sideways drag moves the left edge; a downward drag keeps the default exit below the
    // host.
    if (dragged_ && geometry().left() != restingGeometry().left()) {
        // Swiped sideways: leave on that side.
        end = geometry();
        // A right swipe ends at the host's right edge; a left swipe ends one bar width off to the
        // left.
        end.moveLeft(geometry().left() > restingGeometry().left() ? (host_ ? host_->width() : width()) : -width());
    }
    animation_->setEndValue(end);
    animation_->start();
    emit dismissed(runAction);
    // The bar is gone from the user's point of view; the action may open
    // another page at once.
    if (runAction && action_) action_();
}

void LoginMessageBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(path, backgroundColor(this));
    // The ring is drawn only for keyboard focus, as decided in focusInEvent.
    if (hasFocus() && keyboardFocus_) {
        p.setPen(QPen(ViewPalette::primary(this), 2));
        p.drawPath(path);
    }
}

void LoginMessageBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || dismissing_) return;
    pressed_ = true;
    dragged_ = false;
    pressPos_ = e->globalPosition().toPoint();
    // Any running animation stops and the bar snaps to rest, so drag offsets are measured from
    // there.
    animation_->stop();
    setGeometry(restingGeometry());
}

void LoginMessageBar::mouseMoveEvent(QMouseEvent* e) {
    if (!pressed_ || dismissing_) return;
    const QPoint delta = e->globalPosition().toPoint() - pressPos_;
    // A move under 8 pixels (Manhattan length) still counts as a tap.
    if (!dragged_ && delta.manhattanLength() < 8) return;
    dragged_ = true;
    QRect r = restingGeometry();
    // The bar follows the finger sideways or downwards.
    if (std::abs(delta.x()) >= delta.y())
        r.translate(delta.x(), 0);
    else
        r.translate(0, std::max(0, delta.y()));
    // A delta of (30, 10) moves the bar 30 right, and (5, 40) moves it 40 down. With (5, -40) the
    // sideways branch is taken, so upward motion never lifts the bar.
    setGeometry(r);
}

void LoginMessageBar::mouseReleaseEvent(QMouseEvent* e) {
    if (!pressed_ || e->button() != Qt::LeftButton) return;
    pressed_ = false;
    if (!dragged_) {
        // A tap counts only when released inside the bar; a release outside cancels it.
        if (rect().contains(e->position().toPoint())) dismiss(true);
        return;
    }
    const QRect rest = restingGeometry();
    const QPoint moved = geometry().topLeft() - rest.topLeft();
    // The bar goes when moved sideways by kSwipeDistance or down by half of it; any smaller move
    // springs back.
    if (std::abs(moved.x()) >= kSwipeDistance || moved.y() >= kSwipeDistance / 2) {
        dismiss(false);
    } else {
        // Clearing dragged_ makes a later dismiss use the downward exit even while the bar is
        // still off to the side.
        dragged_ = false;
        animation_->stop();
        animation_->setStartValue(geometry());
        animation_->setEndValue(rest);
        animation_->start();
    }
}

void LoginMessageBar::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: dismiss(true); return;
    case Qt::Key_Escape: dismiss(false); return;
    default: QWidget::keyPressEvent(e);
    }
}

bool LoginMessageBar::eventFilter(QObject* watched, QEvent* e) {
    // Skipped while pressed, so a drag is not pulled back, and while leaving, so the exit
    // animation is not disturbed.
    if (watched == host_ && e->type() == QEvent::Resize && !dismissing_ && isVisible() && !pressed_) {
        animation_->stop();
        setGeometry(restingGeometry());
    }
    return QWidget::eventFilter(watched, e);
}

void LoginMessageBar::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange) applyColors();
    QWidget::changeEvent(e);
}

void LoginMessageBar::focusInEvent(QFocusEvent* e) {
    // Tab, Backtab and shortcut focus count as keyboard focus; focus from a click draws no ring.
    keyboardFocus_ = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
                     e->reason() == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(e);
}

void LoginMessageBar::focusOutEvent(QFocusEvent* e) {
    keyboardFocus_ = false;
    update();
    QWidget::focusOutEvent(e);
}
