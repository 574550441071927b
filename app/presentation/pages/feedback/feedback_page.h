#pragma once
#include "presentation/widgets/common_web_page.h"

// The product's page on the outside feedback forum (a setting), in the
// shared web page screen.
class FeedbackPage : public CommonWebPage {
    Q_OBJECT
public:
    explicit FeedbackPage(QWidget* parent = nullptr);
};
