#pragma once
#include "presentation/pages/make_friend/maker_code_page.h"

// The code that follows the maker's account on Douyin.
class FollowDouyinPage : public MakerCodePage {
    Q_OBJECT
public:
    explicit FollowDouyinPage(QWidget* parent = nullptr);
};
