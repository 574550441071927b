/*
 * Builds the editing card for one reminder and keeps a working copy of it in reminder_; every
 * accepted edit updates that copy, then changed() hands the whole copy to the callback. Title,
 * description and switch edits copy their value straight in. Hour and minute edits go through
 * editTime, which checks the text with readField, rewrites only that part of time_, and stores
 * time_ back into reminder_.time as milliseconds. A refused or emptied time field is refilled from
 * time_ by showStoredTime. retranslate sets placeholders and the switch's accessible name, at
 * build and again on each language change.
 */
#include "presentation/pages/reminder/reminder_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/translations/translation_service.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/toggle_switch.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

namespace {

constexpr int kRowHeight = 50;

// A frameless single-line field of row height with its font at `pixelSize` pixels; it is parented
// here but the caller places it in a layout.
QLineEdit* field(QWidget* parent, int pixelSize) {
    auto* f = new QLineEdit(parent);
    f->setFrame(false);
    f->setFixedHeight(kRowHeight);
    QFont font = f->font();
    font.setPixelSize(pixelSize);
    f->setFont(font);
    return f;
}

}  // namespace

// reminder_ is this card's own copy, so edits never reach the caller's reminder except through the
// callback; time_ is the only source of the hour and minute shown.
ReminderItem::ReminderItem(const ProfileModel::Reminder& reminder, Changed onChanged, QWidget* parent)
    : QFrame(parent),
      reminder_(reminder),
      time_(QDateTime::fromMSecsSinceEpoch(reminder.time)),
      onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("reminderItem"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette p = palette();
    // The card colour is read from the parent's palette once, at build time.
    p.setColor(QPalette::Window, ViewPalette::card(parent));
    setPalette(p);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 4, 16, 8);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    title_ = field(this, 18);
    title_->setObjectName(QStringLiteral("reminderTitle"));
    title_->setText(reminder_.title);
    status_ = new ToggleSwitch(this);
    status_->setObjectName(QStringLiteral("reminderStatus"));
    status_->setChecked(reminder_.status);
    top->addWidget(title_, 1);
    top->addWidget(status_, 0, Qt::AlignVCenter);
    column->addLayout(top);

    // Digits only, two at most: anything else never reaches the field.
    const QRegularExpression digits(QStringLiteral("[0-9]{0,2}"));
    auto* times = new QHBoxLayout;
    hour_ = field(this, 28);
    hour_->setObjectName(QStringLiteral("reminderHour"));
    minute_ = field(this, 28);
    minute_->setObjectName(QStringLiteral("reminderMinute"));
    // showStoredTime tells the two fields apart by comparing with hour_, so both hour_ and minute_
    // must be assigned before this loop runs.
    for (QLineEdit* f : {hour_, minute_}) {
        f->setMaxLength(2);
        // The validator is parented to its field and goes with it.
        f->setValidator(new QRegularExpressionValidator(digits, f));
        f->setInputMethodHints(Qt::ImhDigitsOnly);
        f->setAlignment(Qt::AlignCenter);
        f->setFixedWidth(72);
        showStoredTime(f);
    }
    auto* colon = new QLabel(QStringLiteral(":"), this);
    QFont cf = colon->font();
    cf.setPixelSize(28);
    colon->setFont(cf);
    times->addWidget(hour_);
    times->addWidget(colon);
    times->addWidget(minute_);
    times->addStretch(1);
    column->addLayout(times);

    desc_ = new QPlainTextEdit(this);
    desc_->setObjectName(QStringLiteral("reminderDesc"));
    desc_->setFrameShape(QFrame::NoFrame);
    desc_->setPlainText(reminder_.desc);
    desc_->setTabChangesFocus(true);
    desc_->viewport()->setAutoFillBackground(false);
    QFont df = desc_->font();
    df.setPixelSize(15);
    desc_->setFont(df);
    // Three lines of text.
    desc_->setFixedHeight(QFontMetrics(df).lineSpacing() * 3 + 2 * int(desc_->document()->documentMargin()) + 4);
    column->addWidget(desc_);

    // textEdited fires only on user edits, so the setText above reports nothing.
    connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) {
        reminder_.title = text;
        changed();
    });
    connect(desc_, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged is not limited to typing, so a text equal to the stored one is not reported
        // as a change.
        if (desc_->toPlainText() == reminder_.desc) return;
        reminder_.desc = desc_->toPlainText();
        changed();
    });
    // Connected after the initial setChecked, so building the card calls no callback.
    connect(status_, &QAbstractButton::toggled, this, [this](bool on) {
        reminder_.status = on;
        changed();
    });
    // textEdited and not textChanged: the setText in showStoredTime must not re-enter editTime.
    connect(hour_, &QLineEdit::textEdited, this, [this] { editTime(hour_, true); });
    connect(minute_, &QLineEdit::textEdited, this, [this] { editTime(minute_, false); });
    // A field left empty shows the stored value again.
    for (QLineEdit* f : {hour_, minute_})
        connect(f, &QLineEdit::editingFinished, this, [this, f] {
            if (f->text().isEmpty()) showStoredTime(f);
        });

    followLanguage(this, [this] { retranslate(); });
    retranslate();
}

// Repeats the field's digit rule so the result holds for any text, not only text that passed the
// validator. For limit 24: "07" gives 7, "23" gives 23, "24" gives nothing, and "" or "123" give
// nothing.
std::optional<int> ReminderItem::readField(const QString& text, int limit) {
    if (text.isEmpty() || text.size() > 2) return std::nullopt;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const int value = text.toInt();
    if (value >= limit) return std::nullopt;
    return value;
}

// An empty field returns with nothing changed, so the user can clear and retype; editingFinished
// refills it if it is left empty. For time_ 08:30:15 and "45" typed in the minute field, time_
// becomes 08:45:15 on the same date and reminder_.time follows.
void ReminderItem::editTime(QLineEdit* field, bool hour) {
    const QString text = field->text();
    if (text.isEmpty()) return;
    const int limit = hour ? 24 : 60;
    const std::optional<int> value = readField(text, limit);
    if (!value) {
        // Only digits get here; what is refused is out of range.
        ToastUtils::showToast(TranslationService::tr(hour ? "hour_hint" : "minute_hint"), ToastUtils::kDefaultToastMs,
                              this);
        showStoredTime(field);
        return;
    }
    const QTime was = time_.time();
    // Seconds and the date are kept; only the edited part moves. The QTime is valid because
    // readField has kept the value below 24 or 60.
    time_.setTime(hour ? QTime(*value, was.minute(), was.second()) : QTime(was.hour(), *value, was.second()));
    reminder_.time = time_.toMSecsSinceEpoch();
    changed();
}

void ReminderItem::showStoredTime(QLineEdit* field) {
    // Shown without a leading zero: a stored 08:05 reads "8" and "5".
    field->setText(QString::number(field == hour_ ? time_.time().hour() : time_.time().minute()));
}

// With no callback the copy still changes, but nobody is told.
void ReminderItem::changed() {
    if (onChanged_) onChanged_(reminder_);
}

void ReminderItem::retranslate() {
    title_->setPlaceholderText(TranslationService::tr("reminder_title_hint"));
    hour_->setPlaceholderText(TranslationService::tr("hour"));
    minute_->setPlaceholderText(TranslationService::tr("minute"));
    desc_->setPlaceholderText(TranslationService::tr("reminder_desc_hint"));
    status_->setAccessibleName(TranslationService::tr("morning_evening_reminder"));
}
