/*
 * Sets up a MakerCodePage with fixed contact-code settings and the configured WeChat address.
 */
#include "presentation/pages/make_friend/make_friend_page.h"

#include "core/config/app_config.h"

MakeFriendPage::MakeFriendPage(QWidget* parent)
    : MakerCodePage({"add_wechat_friends_improve_me", "make_friends_text", true, 77, "wechat_me.png"},
                    AppConfig::current().wechatUrl, parent) {
    setObjectName(QStringLiteral("makeFriendPage"));
}
