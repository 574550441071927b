/*
 * Builds a route page that shows a hint and, when an address is given, a code drawn from that
 * address on a white panel, with a save bar beneath it. The constructor lays out the frame, the
 * panel and the bar. retranslate then sets every text and colour, and it runs again at each
 * language or theme switch. save draws a new, larger image of the same address and hands it to
 * PictureSaver with the look's file name and the process-wide save folder. It then reports the
 * outcome in a toast and returns the path.
 */
#include "presentation/widgets/maker_code_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "core/utils/picture_saver.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/qr_code_view.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

namespace {

constexpr int kCodeSide = 260;
// Pixels per module of the kept copy: sharp enough to print.
constexpr int kSavedModulePixels = 12;

// One folder shared by every page in the process. It is held in a function-local static so it
// exists on first use, and it stays empty until setSaveFolder is called.
QString& saveFolder() {
    static QString folder;
    return folder;
}

// The white panel stays white in the dark theme too: codes are read dark on light.
class WhitePanel : public QWidget {
public:
    explicit WhitePanel(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("makerCodePanel"));
        // A plain QWidget subclass paints no style-sheet background without this attribute. The
        // selector names this object only, so the panel's children keep their own backgrounds.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#makerCodePanel { background: white; border-radius: 12px; }"));
    }
};

}  // namespace

// Read at each save, not at construction, so a change applies to pages that already exist.
void MakerCodePage::setSaveFolder(const QString& folder) { saveFolder() = folder; }

MakerCodePage::MakerCodePage(const Look& look, const QUrl& address, QWidget* parent)
    : RoutePage(parent), look_(look), address_(address) {
    // The title starts empty here; retranslate fills it from the look's key.
    const PageFrame frame = buildPageFrame(
        this, QString(), PageFrameLook().withMargins(0, 8, 0, 0).withSpacing(12).withBarMargins(16, 0, 16, 0));
    QWidget* page = frame.body;
    QVBoxLayout* column = frame.column;
    bar_ = frame.bar;
    bar_->backButton()->setObjectName(QStringLiteral("makerCodeBack"));
    connect(bar_, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });

    auto* panel = new WhitePanel(page);
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(10, 10, 10, 10);
    panelColumn->setSpacing(16);
    hint_ = new QLabel(panel);
    hint_->setObjectName(QStringLiteral("makerCodeHint"));
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignCenter);
    QFont hf = hint_->font();
    hf.setPixelSize(14);
    hf.setBold(look_.accentHint);
    hint_->setFont(hf);
    panelColumn->addWidget(hint_);
    // An invalid or empty address gives no code: code_ stays null, the save bar is hidden and save
    // returns an empty string.
    const bool hasAddress = address_.isValid() && !address_.isEmpty();
    if (hasAddress) {
        code_ = new QrCodeView(address_.toString(), kCodeSide, panel);
        code_->setObjectName(QStringLiteral("makerCode"));
        // Stretch 1 gives the code the panel's spare height, centred both ways.
        panelColumn->addWidget(code_, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    } else {
        // Without a code, this stretch holds the hint at the top of the panel.
        panelColumn->addStretch(1);
    }
    auto* panelRow = new QHBoxLayout;
    panelRow->setContentsMargins(24, 0, 24, 0);
    panelRow->addWidget(panel);
    // The panel row takes the column's spare height, which keeps the save bar at the bottom of the
    // page.
    column->addLayout(panelRow, 1);

    save_ = new QPushButton(page);
    save_->setObjectName(QStringLiteral("makerCodeSave"));
    save_->setFixedHeight(look_.barHeight);
    save_->setCursor(Qt::PointingHandCursor);
    QFont sf = save_->font();
    sf.setPixelSize(18);
    save_->setFont(sf);
    // Nothing to keep without a code.
    save_->setVisible(hasAddress);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(save_);

    // Both switches run the whole of retranslate because it sets colours as well as texts; the
    // direct call after them sets the first values.
    followLanguage(this, [this] { retranslate(); });
    followTheme(this, [this] { retranslate(); });
    retranslate();
}

void MakerCodePage::retranslate() {
    bar_->setTitle(TranslationService::tr(look_.titleKey));
    hint_->setText(TranslationService::tr(look_.hintKey));
    // On the white panel whatever the theme: a style sheet, so the theme's
    // text colour for labels does not turn it white on white.
    const QColor ink = look_.accentHint ? ViewPalette::primary(this) : QColor(0xFF333333);
    hint_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(ink.name()));
    save_->setText(TranslationService::tr("save_image_to_photo"));
    // The pressed shade comes from the theme's primary colour through QColor::darker(115), which
    // divides its value by 1.15; for example, a value of 230 becomes 200.
    save_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; }"
                                        "QPushButton:pressed { background: %2; }")
                             .arg(ViewPalette::primary(this).name(), ViewPalette::primary(this).darker(115).name()));
}

// Read back from the bar's label, so it is the translated title now shown.
QString MakerCodePage::title() const { return bar_->titleLabel()->text(); }
QString MakerCodePage::hint() const { return hint_->text(); }

QString MakerCodePage::save() {
    // No code means no address: nothing is drawn, no toast appears, and the empty string reports
    // that nothing was written.
    if (!code_) return {};
    // Drawn again at 12 pixels per module instead of being copied from the 260-pixel view, so the
    // size of the kept copy does not depend on the view.
    const QImage picture = QrCodeView::image(address_.toString(), kSavedModulePixels);
    // PictureSaver gives no path on failure; the toast chooses its message key from that.
    const std::optional<QString> path = PictureSaver::save(picture, QString::fromLatin1(look_.fileName), saveFolder());
    ToastUtils::showToast(TranslationService::tr(path ? "save_picture" : "save_failure"), ToastUtils::kDefaultToastMs,
                          this);
    return path.value_or(QString());
}
