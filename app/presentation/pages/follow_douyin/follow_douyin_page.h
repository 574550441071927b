#pragma once
#include "presentation/widgets/maker_code_page.h"

// The code that follows the maker's account on Douyin.
class FollowDouyinPage : public MakerCodePage {
    Q_OBJECT
public:
    explicit FollowDouyinPage(QWidget* parent = nullptr);
};
