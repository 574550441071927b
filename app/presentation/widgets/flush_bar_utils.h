#pragma once
#include <functional>

class QWidget;
class LoginMessageBar;

// Message bars shown over the current page.
class FlushBarUtils {
public:
    // Asks the user to log in. Tapping the bar dismisses it and runs
    // `action` (which leads to the personal page); swiping it away only
    // dismisses it. A bar already shown in that window is replaced.
    static LoginMessageBar* showLoginBar(QWidget* context, std::function<void()> action);
};
