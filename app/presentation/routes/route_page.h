#pragma once
#include <QVariant>
#include <QWidget>

// A page that gives a result back to whoever opened it. Any page may declare
// the same signal instead of deriving from this; the navigator listens to it.
class RoutePage : public QWidget {
    Q_OBJECT
public:
    explicit RoutePage(QWidget* parent = nullptr) : QWidget(parent) {}

    // Reports `result`; the opener receives the last one reported when the
    // page closes.
    void setResult(const QVariant& result) { Q_EMIT resultReported(result); }

Q_SIGNALS:
    void resultReported(const QVariant& result);
};
