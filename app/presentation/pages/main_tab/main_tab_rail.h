#pragma once
#include <QList>
#include <QWidget>

class MainTabRailEntry;

// The desktop layout's navigation rail: the logo, then one entry per page.
// Up and Down (Left and Right too) move between entries and select them;
// Home and End go to the first and the last.
class MainTabRail : public QWidget {
    Q_OBJECT
public:
    explicit MainTabRail(QWidget* parent = nullptr);

    const QList<MainTabRailEntry*>& entries() const { return entries_; }
    void setSelectedIndex(int index);
    int selectedIndex() const { return selected_; }
    void retranslate();

Q_SIGNALS:
    // An entry was chosen (clicked or reached with the keyboard).
    void entryActivated(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitWidth();

    QList<MainTabRailEntry*> entries_;
    QWidget* logoBox_ = nullptr;
    QWidget* logo_ = nullptr;
    QWidget* smallLogo_ = nullptr;
    int selected_ = -1;
};
