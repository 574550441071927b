#pragma once
#include "presentation/routes/route_page.h"

// Stands in for a page whose screen is not in the application yet: its
// title, centred.
class PlaceholderPage : public RoutePage {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& titleKey, QWidget* parent = nullptr);

    QString titleKey() const { return titleKey_; }
    // The title in the current language.
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString titleKey_;
};
