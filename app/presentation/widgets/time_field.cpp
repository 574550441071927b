/*
 * Builds TimeField's two two-digit fields and moves focus and values between them. The validators
 * hold the hour to 0–23 and the minute to 0–59, and time() reports nothing while either field is
 * empty. onEdited moves on to the minutes once the hour is complete and sets advanced_. The event
 * filter then swallows the next key if it is a Tab in the minutes, selects a field's text when it
 * gains focus, and steps the field with Up and Down.
 */
#include "presentation/widgets/time_field.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <utility>

namespace {

QLineEdit* part(int value, const QString& pattern, QWidget* parent, const char* name) {
    // The value is zero-padded to two digits, so 7 shows as "07".
    auto* edit = new QLineEdit(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(2);
    QFont f = edit->font();
    f.setPixelSize(28);
    edit->setFont(f);
    // Fixed to the width of two digits at this font plus 24 px, so both fields are the same size.
    edit->setFixedWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("00")) + 24);
    return edit;
}

}  // namespace

TimeField::TimeField(QTime initial, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("timeField"));
    // An invalid time starts the field at 00:00.
    if (!initial.isValid()) initial = QTime(0, 0);
    hour_ = part(initial.hour(), QStringLiteral("[01]?\\d|2[0-3]"), this, "timeFieldHour");
    minute_ = part(initial.minute(), QStringLiteral("[0-5]?\\d"), this, "timeFieldMinute");
    auto* colon = new QLabel(QStringLiteral(":"), this);
    colon->setFont(hour_->font());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(hour_);
    row->addWidget(colon);
    row->addWidget(minute_);
    row->addStretch(1);
    setFocusProxy(hour_);
    setTabOrder(hour_, minute_);
    for (QLineEdit* edit : {hour_, minute_}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { onEdited(edit); });
        // textChanged also fires on setText, so a step by Up or Down reports validity too.
        connect(edit, &QLineEdit::textChanged, this, [this] { emit validityChanged(time().has_value()); });
    }
}

std::optional<QTime> TimeField::time() const {
    if (hour_->text().isEmpty() || minute_->text().isEmpty()) return std::nullopt;
    return QTime(hour_->text().toInt(), minute_->text().toInt());
}

void TimeField::onEdited(QLineEdit* edit) {
    if (edit != hour_) return;
    const QString text = hour_->text();
    // "14", or a "3" that no hour goes on from: the hour is whole.
    if (text.size() == 2 || (text.size() == 1 && text.toInt() > 2)) {
        minute_->setFocus(Qt::TabFocusReason);
        // A Tab typed out of habit right after goes nowhere.
        advanced_ = true;
    }
}

bool TimeField::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::FocusIn) {
        // A field entered is typed over, as a whole; a click places the
        // cursor after this, so then once more when it is done.
        edit->selectAll();
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    } else if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Every key press clears advanced_, so only the key right after the hour was finished can
        // be swallowed.
        const bool advanced = std::exchange(advanced_, false);
        if (key == Qt::Key_Tab && edit == minute_ && advanced) return true;
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const int range = edit == hour_ ? 24 : 60;
            // Adding range - 1 steps down without going negative: Down on hour "00" gives (0 + 23)
            // % 24 = 23, and Up on minute "59" gives 0.
            const int value = (edit->text().toInt() + (key == Qt::Key_Up ? 1 : range - 1)) % range;
            edit->setText(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')));
            edit->selectAll();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
