/*
 * Builds one outlined form field from a column layout: a row holding the icon, the line edit and
 * an optional eye button, with the message label beneath it. The outline and the label set into
 * its top edge are not child widgets; paintEvent draws them around the row's geometry. An event
 * filter on the line edit repaints on focus changes, so the pen width and label colour follow
 * focus. Palette changes rerun restyle, while a language change needs the owner to call
 * retranslate. The eye button only emits eyeClicked, so the owner decides and calls setRevealed.
 */
#include "presentation/pages/login/login_text_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/view_palette.h"

namespace {

// The icon table names no eye; the glyphs come from the same icon font.
constexpr char16_t kEyeGlyph = 0xEA9A;
constexpr char16_t kEyeOffGlyph = 0xECF0;
constexpr int kIconSize = 24;
constexpr int kLabelPixelSize = 13;

}  // namespace

LoginTextField::LoginTextField(const QString& labelKey, const QString& hintKey, const QString& icon, bool withEye,
                               QWidget* parent)
    : QWidget(parent),
      labelKey_(labelKey),
      hintKey_(hintKey),
      iconName_(icon),
      icon_(new QLabel(this)),
      edit_(new QLineEdit(this)),
      message_(new QLabel(this)),
      box_(new QWidget(this)) {
    // The object name is derived from the label key, so each field on a page gets a distinct name.
    setObjectName(QStringLiteral("loginField_") + labelKey);
    auto* column = new QVBoxLayout(this);
    // Room above the outline for the half of the label that sticks out.
    column->setContentsMargins(0, kLabelPixelSize / 2 + 2, 0, 0);
    column->setSpacing(4);
    column->addWidget(box_);
    column->addWidget(message_);

    auto* row = new QHBoxLayout(box_);
    row->setContentsMargins(16, 10, 10, 8);
    row->setSpacing(10);
    icon_->setFixedSize(kIconSize, kIconSize);
    row->addWidget(icon_);
    edit_->setFrame(false);
    edit_->setObjectName(QStringLiteral("loginFieldEdit"));
    QFont f = edit_->font();
    f.setPixelSize(kTextPixelSize);
    edit_->setFont(f);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit_->installEventFilter(this);
    row->addWidget(edit_, 1);
    if (withEye) {
        eye_ = new QToolButton(box_);
        eye_->setObjectName(QStringLiteral("loginFieldEye"));
        eye_->setAutoRaise(true);
        eye_->setCursor(Qt::PointingHandCursor);
        // Reachable with Tab, but after the fields: see LoginPage.
        eye_->setFocusPolicy(Qt::TabFocus);
        eye_->setFont(IconUtils::font(kIconSize));
        connect(eye_, &QToolButton::clicked, this, &LoginTextField::eyeClicked);
        row->addWidget(eye_);
        // A field without an eye keeps revealed_ at true and normal echo, and setRevealed leaves
        // it so.
        revealed_ = false;
        edit_->setEchoMode(QLineEdit::Password);
    }
    // Focusing the field, for example from a tab order or setFocus on the page, puts the cursor in
    // the line edit.
    setFocusProxy(edit_);

    message_->setObjectName(QStringLiteral("loginFieldMessage"));
    message_->setWordWrap(true);
    message_->setContentsMargins(16, 0, 16, 0);
    message_->hide();

    connect(edit_, &QLineEdit::textEdited, this, &LoginTextField::textEdited);
    connect(edit_, &QLineEdit::returnPressed, this, &LoginTextField::submitted);
    retranslate();
    // restyle is also what gives the eye button its first glyph; nothing earlier in the
    // constructor sets it.
    restyle();
}

QString LoginTextField::text() const { return edit_->text(); }

void LoginTextField::setText(const QString& text) {
    if (edit_->text() != text) edit_->setText(text);
}

void LoginTextField::setHintKey(const QString& hintKey) {
    hintKey_ = hintKey;
    retranslate();
}

void LoginTextField::setRevealed(bool revealed) {
    if (!eye_) return;
    revealed_ = revealed;
    edit_->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    eye_->setText(QString(QChar(revealed ? kEyeOffGlyph : kEyeGlyph)));
}

void LoginTextField::setMessageKey(const QString& key) {
    messageKey_ = key;
    message_->setText(TranslationService::tr(key));
    // The accessible description follows, so a screen reader hears the message with the field.
    message_->setVisible(!key.isEmpty());
    edit_->setAccessibleDescription(message_->text());
}

QString LoginTextField::label() const { return TranslationService::tr(labelKey_); }

void LoginTextField::retranslate() {
    edit_->setPlaceholderText(TranslationService::tr(hintKey_));
    edit_->setAccessibleName(label());
    if (eye_) eye_->setAccessibleName(label());
    // Only a message that is set is retranslated; update() is needed because the label is painted,
    // not held by a widget.
    if (!messageKey_.isEmpty()) message_->setText(TranslationService::tr(messageKey_));
    update();
}

void LoginTextField::restyle() {
    const AppTheme& theme = AppTheme::current();
    const QColor fg = ViewPalette::onSurface(this);
    icon_->setPixmap(IconUtils::icon(iconName_, fg, kIconSize).pixmap(kIconSize, kIconSize));
    if (eye_) {
        eye_->setText(QString(QChar(revealed_ ? kEyeOffGlyph : kEyeGlyph)));
        eye_->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 2px; }"
                                           "QToolButton:focus { border: 1px solid %2; border-radius: 6px; }")
                                .arg(fg.name(), ViewPalette::primary(this).name()));
    }
    // A theme without a hint colour falls back to the foreground.
    QColor hint = theme.hint.isValid() ? theme.hint : fg;
    edit_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(fg.name()));
    // The style sheet sets only the text colour; the placeholder colour goes through the palette.
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::PlaceholderText, hint);
    edit_->setPalette(pal);
    QPalette mp = message_->palette();
    // The dark theme's error red is unreadable on a dark page: its lighter
    // variant there.
    mp.setColor(QPalette::WindowText, AppColors::errorText(ViewPalette::isDark(this)));
    message_->setPalette(mp);
    update();
}

// This is inset by 1 px so that the 2 px focused pen stays inside the row's rectangle.
QRect LoginTextField::outlineRect() const { return box_->geometry().adjusted(1, 1, -1, -1); }

void LoginTextField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The extra half pixel puts a 1 px line on pixel centres, which keeps it sharp.
    const QRectF outline = QRectF(outlineRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool focused = edit_->hasFocus();
    QFont lf = font();
    lf.setPixelSize(kLabelPixelSize);
    const QFontMetrics fm(lf);
    const QString text = label();
    // The gap starts kRadius (20 px) in from the left edge, past the rounded corner. A label 60 px
    // wide gives a gap of 68 px, and the text is drawn 4 px into it, leaving 4 px on each side. An
    // empty label gives a zero gap and an unbroken outline.
    const int gapLeft = int(outline.left()) + kRadius;
    const int gapWidth = text.isEmpty() ? 0 : fm.horizontalAdvance(text) + 8;

    // The outline, broken where the label sits.
    p.save();
    QPainterPath clip;
    clip.addRect(QRectF(rect()));
    QPainterPath gap;
    // The gap is two line heights tall and centred on the top edge, so it cuts through the pen at
    // either width.
    gap.addRect(QRectF(gapLeft, outline.top() - fm.height(), gapWidth, fm.height() * 2));
    p.setClipPath(clip.subtracted(gap));
    p.setPen(QPen(QColor::fromRgba(AppColors::colorRed), focused ? 2.0 : 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outline, kRadius, kRadius);
    p.restore();

    p.setFont(lf);
    p.setPen(focused ? QColor::fromRgba(AppColors::colorRed) : ViewPalette::onSurface(this));
    p.drawText(QRectF(gapLeft + 4, outline.top() - fm.height() / 2.0, gapWidth, fm.height()), Qt::AlignVCenter, text);
}

void LoginTextField::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange) restyle();
    QWidget::changeEvent(e);
}

bool LoginTextField::eventFilter(QObject* watched, QEvent* e) {
    // The event is only watched, never consumed, so the line edit still handles its own focus.
    if (watched == edit_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(watched, e);
}
