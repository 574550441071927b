/*
 * Builds a page frame with a 56-pixel bar over a stretching content column. The bar holds the back
 * button, a centred title and a row of action buttons. The title is kept as a translation key, so
 * followLanguage can translate it again on each language change. setTitleKey updates both the key
 * and the text.
 */
#include "presentation/widgets/editor_page_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/theme/app_theme.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/view_updates.h"

EditorPageFrame::EditorPageFrame(const QString& titleKey, QWidget* parent) : QWidget(parent), titleKey_(titleKey) {
    const PageFrame frame = buildPageFrame(this, QString(), PageFrameLook::pane());
    QWidget* inner = frame.body;
    QVBoxLayout* column = frame.column;
    auto* bar = new QWidget(inner);
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    // The button shows the close icon and only emits backRequested; the page decides what leaving
    // means.
    back_ = iconButton(QStringLiteral("close"), 22, bar);
    back_->setObjectName(QStringLiteral("back"));
    back_->setToolTip(TranslationService::tr("cancel"));
    connect(back_, &QToolButton::clicked, this, &EditorPageFrame::backRequested);
    row->addWidget(back_);
    title_ = new QLabel(TranslationService::tr(titleKey_), bar);
    QFont f = title_->font();
    f.setPixelSize(18);
    f.setBold(true);
    title_->setFont(f);
    title_->setAlignment(Qt::AlignCenter);
    // Stretch 1 gives the title the leftover width, which pushes the actions to the right end.
    row->addWidget(title_, 1);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(4);
    row->addLayout(actions_);
    column->addWidget(bar);

    auto* content = new QWidget(inner);
    body_ = new QVBoxLayout(content);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    column->addWidget(content, 1);

    followLanguage(this, [this] { title_->setText(TranslationService::tr(titleKey_)); });
}

void EditorPageFrame::setTitleKey(const QString& key) {
    // The key is stored so the next language change shows this title and not the constructor's.
    titleKey_ = key;
    title_->setText(TranslationService::tr(key));
}

QToolButton* EditorPageFrame::addAction(const QString& icon, const QString& tooltipKey) {
    QToolButton* b = iconButton(icon, 24, this);
    b->setToolTip(TranslationService::tr(tooltipKey));
    b->setAccessibleName(TranslationService::tr(tooltipKey));
    actions_->addWidget(b);
    return b;
}

QToolButton* EditorPageFrame::iconButton(const QString& icon, int iconSize, QWidget* parent, const QColor& color) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    // The default, invalid colour passes nullopt, so IconUtils chooses the icon colour.
    b->setIcon(IconUtils::icon(icon, color.isValid() ? std::optional<QColor>(color) : std::nullopt, iconSize));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}
