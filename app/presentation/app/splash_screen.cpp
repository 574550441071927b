#include "presentation/app/splash_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "presentation/widgets/app_widgets.h"

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splashScreen"));
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(AppWidgets::logoRound(this), 0, Qt::AlignHCenter);
    auto* name = new QLabel(QStringLiteral("墨岚清单"), this);
    name->setObjectName(QStringLiteral("splashTitle"));
    QFont f = name->font();
    f.setPixelSize(18);
    f.setBold(true);
    name->setFont(f);
    column->addSpacing(12);
    column->addWidget(name, 0, Qt::AlignHCenter);
    column->addStretch(1);
}
