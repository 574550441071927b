#pragma once
#include <QList>
#include <QWidget>

#include "presentation/widgets/charts/legend.h"

class LegendWidget;

// A chart's key: its legends in a row that wraps onto further lines.
class LegendsListWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 10;

    explicit LegendsListWidget(const QList<Legend>& legends, QWidget* parent = nullptr);

    const QList<Legend>& legends() const { return legends_; }
    QList<LegendWidget*> items() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    QList<Legend> legends_;
};
