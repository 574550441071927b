/*
 * Draws a rounded box centred on a ModalOverlay. The box holds a wave indicator for the loading
 * kind and a wrapping message when one is given. ModalOverlay receives true only for the loading
 * kind. Colours follow the light or dark check and are applied again on palette changes. On every
 * resize the box is laid out again and centred. Only the box is painted, and it lets the mouse
 * through.
 */
#include "presentation/widgets/loading_overlay.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/wave_indicator.h"

namespace {
constexpr int kPadH = 50;
constexpr int kPadV = 20;
constexpr int kRadius = 8;
constexpr int kMaxBoxWidth = 420;
}  // namespace

LoadingOverlay::LoadingOverlay(QWidget* host, Kind kind, const QString& message)
    : ModalOverlay(host, kind == Kind::Loading), kind_(kind), box_(new QWidget(this)) {
    setObjectName(kind == Kind::Loading ? QStringLiteral("loadingOverlay") : QStringLiteral("toastOverlay"));
    box_->setObjectName(QStringLiteral("loadingBox"));
    box_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(box_);
    layout->setContentsMargins(kPadH, kPadV, kPadH, kPadV);
    layout->setSpacing(12);
    if (kind == Kind::Loading) {
        indicator_ = new WaveIndicator(box_);
        layout->addWidget(indicator_, 0, Qt::AlignHCenter);
    }
    if (!message.isEmpty()) {
        label_ = new QLabel(message, box_);
        label_->setObjectName(QStringLiteral("loadingMessage"));
        label_->setWordWrap(true);
        label_->setAlignment(Qt::AlignCenter);
        QFont f = label_->font();
        f.setPixelSize(15);
        label_->setFont(f);
        layout->addWidget(label_);
    }
    applyColors();
}

QString LoadingOverlay::message() const { return label_ ? label_->text() : QString(); }

QColor LoadingOverlay::boxColor(const QWidget* w) {
    // A mostly opaque black box in a light theme, white in a dark one.
    return ViewPalette::isDark(w) ? QColor(Qt::white) : QColor(0xE6000000);
}

QColor LoadingOverlay::contentColor(const QWidget* w) {
    return ViewPalette::isDark(w) ? QColor(Qt::black) : QColor(Qt::white);
}

void LoadingOverlay::applyColors() {
    const QColor fg = contentColor(this);
    if (indicator_) indicator_->setColor(fg);
    if (label_) {
        QPalette pal = label_->palette();
        pal.setColor(QPalette::WindowText, fg);
        label_->setPalette(pal);
    }
    update();
}

void LoadingOverlay::layoutBox() {
    // The box is at most 420 wide, otherwise the overlay width minus 40, never below 120: a
    // 300-wide overlay gives 260.
    const int maxWidth = std::min(kMaxBoxWidth, std::max(120, width() - 40));
    // The label is held inside that limit minus both side paddings (2 × 50), so its text wraps
    // there.
    if (label_) label_->setMaximumWidth(maxWidth - 2 * kPadH);
    QSize s = box_->layout()->sizeHint();
    if (label_) {
        // A wrapping label guesses a narrow width for itself: a short text
        // would break. As wide as its longest line, up to the limit.
        int line = 0;
        const QFontMetrics fm(label_->font());
        for (const QString& part : label_->text().split(QLatin1Char('\n')))
            line = std::max(line, fm.horizontalAdvance(part) + 2);
        s.setWidth(std::max(s.width(), line + 2 * kPadH));
    }
    s.setWidth(std::min(s.width(), maxWidth));
    // Once the width is fixed, height-for-width gives the wrapped text's real height. A
    // non-positive answer keeps the size hint.
    if (label_)
        s.setHeight(box_->layout()->heightForWidth(s.width()) > 0 ? box_->layout()->heightForWidth(s.width())
                                                                  : s.height());
    // The box is centred in the overlay; an overlay smaller than the box gives negative offsets.
    box_->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

void LoadingOverlay::paintEvent(QPaintEvent*) {
    // The mask itself is transparent; only the box is drawn.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(box_->geometry()), kRadius, kRadius);
    p.fillPath(path, boxColor(this));
}

void LoadingOverlay::resizeEvent(QResizeEvent* e) {
    layoutBox();
    ModalOverlay::resizeEvent(e);
}

void LoadingOverlay::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange) applyColors();
    ModalOverlay::changeEvent(e);
}
