#pragma once
#include "presentation/widgets/maker_code_page.h"

// The maker's WeChat contact code, with how to add it.
class MakeFriendPage : public MakerCodePage {
    Q_OBJECT
public:
    explicit MakeFriendPage(QWidget* parent = nullptr);
};
