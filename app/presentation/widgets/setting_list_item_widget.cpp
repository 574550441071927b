/*
 * Builds one setting item in one of two forms. A list row is a padded horizontal row inside a
 * divider container, holding icon, title and tag, an optional description, and a chevron, switch,
 * check box or custom view. A grid cell is a centred icon above a shrinking title. The constructor
 * builds the parts first and then colours them through applyColors, which a palette change runs
 * again. A mouse release inside the widget and Enter, Return or Space all end in tap, which hands
 * the item to onTap_. Switch rows act through their switch instead.
 */
#include "presentation/widgets/setting_list_item_widget.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/list_item_divider_container.h"
#include "presentation/widgets/select_icon_button.h"
#include "presentation/widgets/toggle_switch.h"
#include "presentation/widgets/view_palette.h"

namespace {

constexpr int kRowIconSize = 20;
constexpr int kCellIconSize = 28;

// A one-line label whose font shrinks from `maxPx` down to `minPx` to fit
// its width, and elides below that.
class FitLabel : public QLabel {
public:
    FitLabel(const QString& text, int maxPx, int minPx, QWidget* parent)
        : QLabel(parent), full_(text), maxPx_(maxPx), minPx_(minPx) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The ignored horizontal policy keeps the text from widening the label; the layout decides
        // the width and resizeEvent fits the text to it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        fit();
    }
    QString fullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        fit();
    }

private:
    void fit() {
        QFont f = font();
        // room is at least 1, so an unsized label still measures and elides against a positive
        // width.
        const int room = std::max(1, contentsRect().width());
        int px = maxPx_;
        // Sizes are tried from maxPx down, but minPx itself is never measured. With 14 and 12,
        // sizes 14 and 13 are tested, and otherwise the size settles on 12, where the text is
        // elided if it still does not fit.
        for (; px > minPx_; --px) {
            f.setPixelSize(px);
            if (QFontMetrics(f).horizontalAdvance(full_) <= room) break;
        }
        f.setPixelSize(px);
        // Font and text are set only when they differ, so refitting on every resize does not
        // reapply unchanged values.
        if (font() != f) setFont(f);
        const QString shown = QFontMetrics(f).elidedText(full_, Qt::ElideRight, room);
        if (text() != shown) setText(shown);
        // The full text appears as a tool tip only when the visible text is cut.
        setToolTip(shown == full_ ? QString() : full_);
    }

    QString full_;
    int maxPx_;
    int minPx_;
};

QLabel* plainLabel(const QString& text, int px, QWidget* parent, const char* name) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    // Labels let mouse events through, so presses land on the item widget and count as taps.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// The row's content inside its divider container; it carries the focus
// mark, which the container would paint over.
class RowContent : public QWidget {
public:
    RowContent(std::function<bool()> showMark, QWidget* parent) : QWidget(parent), showMark_(std::move(showMark)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // The predicate is read at each paint, so the mark follows the item's current focus state.
        if (!showMark_()) return;
        QPainter p(this);
        QColor focus = ViewPalette::primary(this);
        // An alpha of 40 out of 255 keeps the content visible under the mark.
        focus.setAlpha(40);
        p.fillRect(rect(), focus);
    }

private:
    std::function<bool()> showMark_;
};

}  // namespace

QString SettingListItemWidget::iconIdentifier(int id) {
    // The table is built once, on the first call; ids missing from it give an empty identifier
    // through value().
    static const QHash<int, QString> table = {
        {10003, QStringLiteral("timer")},
        {10007, QStringLiteral("alarm_on")},
        // The tag manager: the tag mark of the event rows.
        {10008, QStringLiteral("category")},
        {10009, QStringLiteral("edit_notifications")},
        {10010, QStringLiteral("translate")},
        {10011, QStringLiteral("format_paint")},
        {10012, QStringLiteral("sync_alt")},
        {11014, QStringLiteral("brush")},
        {12009, QStringLiteral("monitor_heart")},
        {12010, QStringLiteral("message")},
        {12011, QStringLiteral("thumb_up")},
        {12012, QStringLiteral("handshake")},
        {12017, QStringLiteral("hourglass_empty")},
        {12040, QStringLiteral("note")},
        {20001, QStringLiteral("alarm")},
        {20002, QStringLiteral("now_widgets")},
        {20003, QStringLiteral("format_list_bulleted")},
        {20004, QStringLiteral("today")},
        {20005, QStringLiteral("calendar_view_day")},
        {20006, QStringLiteral("menu_book")},
        {20101, QStringLiteral("delete")},
        {20201, QStringLiteral("smart_screen")},
        {20202, QStringLiteral("view_carousel")},
        {21001, QStringLiteral("bar_chart")},
    };
    return table.value(id);
}

QIcon SettingListItemWidget::iconForId(int id, const QColor& color, int size) {
    const QString identifier = iconIdentifier(id);
    // An id without an identifier gives a null icon, without asking IconUtils.
    if (identifier.isEmpty()) return {};
    return IconUtils::icon(identifier, color, size);
}

SettingListItemWidget::SettingListItemWidget(int index, SettingItemModel item, TapCallback onTap,
                                             SettingLayoutType layoutType, SwitchCallback onSwitchChanged,
                                             QWidget* customTrailing, QWidget* parent)
    : QWidget(parent),
      index_(index),
      item_(std::move(item)),
      onTap_(std::move(onTap)),
      onSwitchChanged_(std::move(onSwitchChanged)),
      layoutType_(layoutType) {
    // For example, item id 10010 gives the object name settingItem_10010.
    setObjectName(QStringLiteral("settingItem_%1").arg(item_.id));
    setFocusPolicy(Qt::StrongFocus);
    if (layoutType_ == SettingLayoutType::GRID)
        buildCell(customTrailing);
    else
        buildRow(customTrailing);

    // Only widgets that react to a tap show the pointing cursor; switch rows leave that to the
    // switch.
    if (reactsToTap()) setCursor(Qt::PointingHandCursor);
    // Colours are applied after building, because applyColors works on the labels that buildRow or
    // buildCell created.
    applyColors();
}

void SettingListItemWidget::buildRow(QWidget* customTrailing) {
    setFixedHeight(kRowHeight);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The mark is painted on the content because the container would cover a mark drawn by this
    // widget. It shows only while focus came from the keyboard.
    auto* content = new RowContent([this] { return hasFocus() && keyboardFocus_; }, nullptr);
    content_ = content;
    auto* container = new ListItemDividerContainer(index_, kRowHeight, content, this);
    container->layout()->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(container);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(16, 0, 12, 0);
    row->setSpacing(12);
    QWidget* parent = content;

    // The icon label exists only for ids with an identifier; its pixmap is set later in
    // applyColors.
    if (!iconIdentifier(item_.id).isEmpty()) {
        icon_ = plainLabel(QString(), 14, parent, "settingIcon");
        icon_->setFixedSize(kRowIconSize, kRowIconSize);
        row->addWidget(icon_);
    }

    auto* titleBlock = new QHBoxLayout;
    titleBlock->setSpacing(6);
    title_ = plainLabel(TranslationService::tr(item_.title), 14, parent, "settingTitle");
    titleBlock->addWidget(title_);
    // A tag that is present but empty gets no label, so tagLabel stays null.
    if (item_.tag && !item_.tag->isEmpty()) {
        tag_ = plainLabel(*item_.tag, 10, parent, "settingTag");
        QFont f = tag_->font();
        f.setBold(true);
        tag_->setFont(f);
        tag_->setContentsMargins(5, 1, 5, 1);
        titleBlock->addWidget(tag_, 0, Qt::AlignVCenter);
    }
    titleBlock->addStretch(1);
    // The title block takes stretch 1 and the description stretch 2, so spare width is shared
    // between them one to two.
    row->addLayout(titleBlock, 1);

    if (!item_.desc.isEmpty()) {
        auto* desc = new FitLabel(TranslationService::tr(item_.desc), 14, 12, parent);
        desc->setObjectName(QStringLiteral("settingDesc"));
        desc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        desc_ = desc;
        row->addWidget(desc_, 2);
    }

    switch (item_.type) {
    case SettingItemType::NORMAL: {
        auto* chevron = plainLabel(QString(), 20, parent, "settingChevron");
        chevron->setFixedSize(kRowIconSize, kRowIconSize);
        // The chevron's colour is fixed here; applyColors does not redraw it.
        chevron->setPixmap(IconUtils::icon(QStringLiteral("chevron_right"), QColor(0xFF9E9E9E), kRowIconSize)
                               .pixmap(kRowIconSize, kRowIconSize));
        trailing_ = chevron;
        break;
    }
    case SettingItemType::SWITCH: {
        auto* sw = new ToggleSwitch(parent);
        sw->setObjectName(QStringLiteral("settingSwitch"));
        sw->setChecked(item_.onOff);
        // The item copy is updated before the callback, so the callback and later taps see the new
        // state.
        connect(sw, &QAbstractButton::clicked, this, [this](bool on) {
            item_.onOff = on;
            if (onSwitchChanged_) onSwitchChanged_(item_, on);
        });
        trailing_ = sw;
        break;
    }
    case SettingItemType::SELECTABLE: {
        auto* box = new SelectIconButton(item_.onOff, parent);
        box->setObjectName(QStringLiteral("settingSelect"));
        // The box takes no focus, so keyboard focus stays on the row, and its click is a tap. This
        // widget never changes the box's shown state after construction.
        box->setFocusPolicy(Qt::NoFocus);
        connect(box, &QAbstractButton::clicked, this, [this] { tap(); });
        trailing_ = box;
        break;
    }
    case SettingItemType::CUSTOM:
        trailing_ = customTrailing;
        // A null custom view leaves the row without a trailing part.
        if (trailing_) trailing_->setParent(parent);
        break;
    }
    if (trailing_) row->addWidget(trailing_, 0, Qt::AlignVCenter);
    // A trailing view given for another type is owned all the same, unseen.
    if (customTrailing && customTrailing != trailing_) {
        customTrailing->setParent(this);
        customTrailing->hide();
    }
}

void SettingListItemWidget::buildCell(QWidget* customTrailing) {
    // A grid cell shows no trailing part, so a custom view given to it is only kept as a hidden
    // child.
    if (customTrailing) {
        customTrailing->setParent(this);
        customTrailing->hide();
    }
    // The cell is at least 74 pixels high (50 + 24), and the stretches above and below centre the
    // icon and title vertically.
    setMinimumHeight(kRowHeight + 24);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 10, 4, 10);
    column->setSpacing(6);
    column->addStretch(1);
    if (!iconIdentifier(item_.id).isEmpty()) {
        icon_ = plainLabel(QString(), 20, this, "settingIcon");
        icon_->setFixedSize(kCellIconSize, kCellIconSize);
        column->addWidget(icon_, 0, Qt::AlignHCenter);
    }
    // The cell title shrinks from 12 down to 8 pixels before it is elided.
    auto* title = new FitLabel(TranslationService::tr(item_.title), 12, 8, this);
    title->setObjectName(QStringLiteral("settingTitle"));
    title->setAlignment(Qt::AlignCenter);
    title_ = title;
    column->addWidget(title_);
    column->addStretch(1);
}

void SettingListItemWidget::applyColors() {
    // Only the tutorial item's title takes the primary colour; every other title, and every
    // description, uses onSurface.
    const QColor text = item_.id == kTutorialId ? ViewPalette::primary(this) : ViewPalette::onSurface(this);
    auto paint = [](QLabel* l, const QColor& c) {
        if (!l) return;
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, c);
        l->setPalette(pal);
    };
    paint(title_, text);
    paint(desc_, ViewPalette::onSurface(this));
    if (icon_) {
        // The icon colour depends on dark mode. The pixmap is rendered again with that colour at
        // 28 pixels in grids and 20 in rows, so a palette change recolours the glyph.
        const QColor iconColor = ViewPalette::isDark(this) ? QColor(0xFFF5F5F5) : QColor(0xFF616161);
        paint(icon_, iconColor);
        const int size = layoutType_ == SettingLayoutType::GRID ? kCellIconSize : kRowIconSize;
        const QIcon glyph = iconForId(item_.id, iconColor, size);
        icon_->setPixmap(glyph.isNull() ? QPixmap() : glyph.pixmap(size, size));
    }
    if (tag_) {
        // The badge's background is taken from the success colour each time colours are applied.
        tag_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 3px; }")
                                .arg(ViewPalette::success().name()));
    }
    update();
}

// Grid cells always draw the line above; list rows draw it only when they are first.
bool SettingListItemWidget::drawsTopBorder() const { return layoutType_ == SettingLayoutType::GRID || index_ == 0; }

void SettingListItemWidget::paintEvent(QPaintEvent*) {
    // content_ is set only by buildRow, so only grid cells reach the drawing below.
    if (content_) {
        // A list row is drawn by its divider container; only the focus mark
        // needs a fresh paint.
        content_->update();
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ViewPalette::card(this));
    const QColor line = ViewPalette::divider(this);
    // Half-pixel lines are drawn at the bottom edge, and also at the top edge when drawsTopBorder
    // holds.
    p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), line);
    if (drawsTopBorder()) p.fillRect(QRectF(0, 0, width(), 0.5), line);
    if (hasFocus() && keyboardFocus_) {
        QColor focus = ViewPalette::primary(this);
        focus.setAlpha(40);
        p.fillRect(rect(), focus);
    }
}

bool SettingListItemWidget::reactsToTap() const {
    // Grid cells react to a tap whatever their type; rows react unless they are switch rows.
    return layoutType_ == SettingLayoutType::GRID || item_.type != SettingItemType::SWITCH;
}

void SettingListItemWidget::tap() {
    if (onTap_) onTap_(item_);
}

void SettingListItemWidget::mousePressEvent(QMouseEvent* e) {
    // Only a left press arms the tap. Accepting the event keeps the press from reaching parent
    // widgets.
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void SettingListItemWidget::mouseReleaseEvent(QMouseEvent* e) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    e->accept();
    // A tap needs a left press and a left release inside the widget, so dragging off before
    // release cancels it.
    if (!wasPressed || e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    if (reactsToTap()) tap();
}

void SettingListItemWidget::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        // On a switch row the key clicks the switch, whose clicked handler updates the item and
        // calls onSwitchChanged_. Other keys, such as Tab, go to the base class.
        if (reactsToTap())
            tap();
        else if (auto* sw = qobject_cast<ToggleSwitch*>(trailing_))
            sw->click();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void SettingListItemWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange) applyColors();
    QWidget::changeEvent(e);
}

void SettingListItemWidget::focusInEvent(QFocusEvent* e) {
    // Tab, back-tab and shortcut focus count as keyboard focus. Focus from a mouse click leaves
    // the mark off.
    keyboardFocus_ = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
                     e->reason() == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(e);
}

void SettingListItemWidget::focusOutEvent(QFocusEvent* e) {
    // Losing focus always clears the mark, whatever the reason.
    keyboardFocus_ = false;
    update();
    QWidget::focusOutEvent(e);
}
