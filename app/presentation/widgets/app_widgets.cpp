#include "presentation/widgets/app_widgets.h"

#include <QPainter>

#include "core/log/log.h"
#include "presentation/widgets/view_palette.h"

namespace {

class Divider : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(0, (height() - 0.5) / 2, width(), 0.5), ViewPalette::divider(this));
    }
};

}  // namespace

AppDialog* AppWidgets::showAppDialog(const QString& cancelText, const QString& confirmText, const QString& title,
                                     AppDialog::Options options, QWidget* context) {
    QWidget* host = ViewPalette::overlayHost(context);
    if (!host) {
        Log::e("dialog without a window: " + title);
        delete options.content;
        return nullptr;
    }
    auto* dialog = new AppDialog(host, cancelText, confirmText, title, std::move(options));
    dialog->open();
    return dialog;
}

QWidget* AppWidgets::divider(QWidget* parent) {
    auto* d = new Divider(parent);
    d->setFixedHeight(1);
    d->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return d;
}
