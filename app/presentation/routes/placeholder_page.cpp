/*
 * Draws the translated title centred in bold 18-point text. followLanguage reads the title again
 * for the accessible name and repaints. followTheme only repaints, because paintEvent reads the
 * theme each time.
 */
#include "presentation/routes/placeholder_page.h"

#include <QPainter>

#include "core/theme/app_theme.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/view_updates.h"

PlaceholderPage::PlaceholderPage(const QString& titleKey, QWidget* parent) : RoutePage(parent), titleKey_(titleKey) {
    setObjectName(QStringLiteral("placeholder_") + titleKey);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title());
    followLanguage(this, [this] {
        setAccessibleName(title());
        update();
    });
    followTheme(this, [this] { update(); });
}

QString PlaceholderPage::title() const { return TranslationService::tr(titleKey_); }

void PlaceholderPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const AppTheme& theme = AppTheme::current();
    QFont f = font();
    f.setPointSize(18);
    f.setBold(true);
    p.setFont(f);
    // Where the theme gives no valid app bar foreground, the palette's window text colour is used.
    p.setPen(theme.appBar.foreground.isValid() ? theme.appBar.foreground : palette().windowText().color());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, title());
}
