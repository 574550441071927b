/*
 * A modal overlay that dims its host and centres a panel holding a title, optional scrolling
 * content, and cancel and confirm buttons. Every way out (the buttons, Escape, Return, a click
 * outside the panel) goes through finish. finish runs once: it dismisses the overlay, calls the
 * matching callback, then emits finished. Colours are written as style sheets by applyColors,
 * again on each palette change. layoutPanel sizes and centres the panel on every resize.
 */
#include "presentation/widgets/app_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "presentation/widgets/view_palette.h"

namespace {
constexpr int kPanelWidth = 380;
constexpr int kPanelRadius = 20;
constexpr int kButtonRadius = 20;
constexpr int kButtonHeight = 40;
// The content scrolls past this share of the window height.
constexpr double kMaxHeightShare = 0.8;
}  // namespace

AppDialog::AppDialog(QWidget* host, const QString& cancelText, const QString& confirmText, const QString& title,
                     Options options)
    : ModalOverlay(host, true), options_(std::move(options)), panel_(new QFrame(this)) {
    setObjectName(QStringLiteral("appDialog"));
    panel_->setObjectName(QStringLiteral("appDialogPanel"));
    auto* shadow = new QGraphicsDropShadowEffect(panel_);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 80));
    panel_->setGraphicsEffect(shadow);

    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);

    title_ = new QLabel(title, panel_);
    title_->setObjectName(QStringLiteral("appDialogTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    QFont tf = title_->font();
    tf.setPixelSize(18);
    tf.setBold(true);
    title_->setFont(tf);
    column->addWidget(title_);

    // After setWidget the scroll area owns the content.
    if (options_.content) {
        auto* scroll = new QScrollArea(panel_);
        scroll->setObjectName(QStringLiteral("appDialogContent"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        // Transparent scroll area and viewport, so the panel's colour shows behind the content.
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        options_.content->setAutoFillBackground(false);
        scroll->setWidget(options_.content);
        content_ = scroll;
        column->addWidget(scroll, 1);
    }

    cancel_ = new QPushButton(cancelText, panel_);
    cancel_->setObjectName(QStringLiteral("appDialogCancel"));
    confirm_ = new QPushButton(confirmText, panel_);
    confirm_->setObjectName(QStringLiteral("appDialogConfirm"));
    for (QPushButton* b : {cancel_, confirm_}) {
        b->setMinimumHeight(kButtonHeight);
        b->setCursor(Qt::PointingHandCursor);
        // Return is not left to a default button; keyPressEvent decides it.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::StrongFocus);
    }
    auto* raise = new QGraphicsDropShadowEffect(cancel_);
    raise->setBlurRadius(6);
    raise->setOffset(0, 1);
    raise->setColor(QColor(0, 0, 0, 60));
    cancel_->setGraphicsEffect(raise);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addWidget(cancel_, 1);
    buttons->addWidget(confirm_, 1);
    column->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, [this] { finish(Result::Cancelled); });
    connect(confirm_, &QPushButton::clicked, this, [this] { finish(Result::Confirmed); });
    // Run last, once the panel and both buttons exist.
    applyColors();
}

void AppDialog::applyColors() {
    const QColor fg = ViewPalette::onSurface(this);
    const QColor primary = ViewPalette::primary(this);
    const QColor container = ViewPalette::isDark(this) ? QColor(0xFF111111) : QColor(0xFFEEEEEE);
    panel_->setStyleSheet(QStringLiteral("#appDialogPanel { background: %1; border-radius: %2px; }"
                                         "#appDialogTitle { color: %3; }")
                              .arg(ViewPalette::dialog(this).name(QColor::HexArgb))
                              .arg(kPanelRadius)
                              .arg(fg.name()));
    // %1 to %6 are radius, text colour, background, extra declarations, hover background and focus
    // border.
    const QString button = QStringLiteral(
        "QPushButton { border: none; border-radius: %1px; padding: 0 16px; color: %2; background: %3; %4 }"
        "QPushButton:hover { background: %5; }"
        "QPushButton:focus { border: 2px solid %6; }");
    const QColor hover = ViewPalette::isDark(this) ? container.lighter(160) : container.darker(108);
    cancel_->setStyleSheet(
        button.arg(kButtonRadius).arg(fg.name(), container.name(), QString(), hover.name(), primary.name()));
    QColor flatHover = primary;
    flatHover.setAlpha(30);
    // A flat button: primary-coloured text on a transparent background, with a hover of primary at
    // alpha 30 out of 255.
    confirm_->setStyleSheet(button.arg(kButtonRadius)
                                .arg(primary.name(), QStringLiteral("transparent"), QStringLiteral("font-size: 14px;"),
                                     flatHover.name(QColor::HexArgb), primary.name()));
    update();
}

void AppDialog::layoutPanel() {
    // The panel keeps 24 pixels on each side, between 200 and 380 wide. An overlay 300 wide gives
    // 252, one 1000 wide gives 380, and one 200 wide gives 200.
    const int w = std::min(kPanelWidth, std::max(200, width() - 48));
    const int maxH = int(height() * kMaxHeightShare);
    int h = panel_->layout()->hasHeightForWidth() ? panel_->layout()->heightForWidth(w)
                                                  : panel_->layout()->sizeHint().height();
    if (content_ && options_.content) {
        // Let the scroll area ask for its whole content, up to the limit.
        const int contentH = options_.content->hasHeightForWidth() ? options_.content->heightForWidth(w - 48)
                                                                   : options_.content->sizeHint().height();
        // The scroll area's own hint is swapped for the content's full height. w - 48 matches the
        // panel's 24 + 24 side margins.
        h = h - content_->sizeHint().height() + contentH + 4;
    }
    // Capped, so taller content scrolls inside the panel.
    h = std::min(h, maxH);
    panel_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void AppDialog::finish(Result result) {
    // A second click or key after the first finish does nothing.
    if (finished_) return;
    finished_ = true;
    dismiss();
    if (result == Result::Cancelled && options_.onCancel) options_.onCancel();
    if (result == Result::Confirmed && options_.onConfirm) options_.onConfirm();
    emit finished(result);
}

void AppDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Black at alpha 138 out of 255 over the whole host.
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void AppDialog::resizeEvent(QResizeEvent* e) {
    // The panel is placed before the base class handles the resize.
    layoutPanel();
    ModalOverlay::resizeEvent(e);
}

void AppDialog::mouseReleaseEvent(QMouseEvent* e) {
    // Accepted either way, so clicks do not pass through the overlay.
    e->accept();
    if (e->button() == Qt::LeftButton && !panel_->geometry().contains(e->position().toPoint()) &&
        options_.barrierDismissible)
        finish(Result::Dismissed);
}

void AppDialog::keyPressEvent(QKeyEvent* e) {
    // Every key is accepted; keys not handled below go to ModalOverlay.
    e->accept();
    switch (e->key()) {
    case Qt::Key_Escape:
        if (options_.barrierDismissible) finish(Result::Dismissed);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return cancels only when the cancel button has focus; focus anywhere else confirms.
        if (focusWidget() == cancel_)
            finish(Result::Cancelled);
        else
            finish(Result::Confirmed);
        return;
    default: ModalOverlay::keyPressEvent(e);
    }
}

void AppDialog::changeEvent(QEvent* e) {
    // A palette change can switch dark and light, so every style sheet is rebuilt.
    if (e->type() == QEvent::PaletteChange) applyColors();
    ModalOverlay::changeEvent(e);
}
