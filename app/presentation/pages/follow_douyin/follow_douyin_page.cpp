/*
 * Fills the shared code page with its text keys, image and size values, and the link from the app
 * config.
 */
#include "presentation/pages/follow_douyin/follow_douyin_page.h"

#include "core/config/app_config.h"

FollowDouyinPage::FollowDouyinPage(QWidget* parent)
    : MakerCodePage({"follow_me", "follow_me_hint", false, 80, "douyin.png"}, AppConfig::current().douyinUrl, parent) {
    setObjectName(QStringLiteral("followDouyinPage"));
}
