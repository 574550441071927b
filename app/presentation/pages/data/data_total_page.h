#pragma once
#include "presentation/pages/data/data_cards_page.h"

// The all-time figures: the quadrant pies, finished events per quadrant over
// the last 14 days, and the focus card with its 14-day bars. Rebuilt
// whenever the data controller refreshes.
class DataTotalPage : public DataCardsPage {
    Q_OBJECT
public:
    explicit DataTotalPage(QWidget* parent = nullptr);

    void rebuild() override;

private:
    QWidget* focusCard();
};
