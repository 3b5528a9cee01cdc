// The session's notice (menu/notice.h) as a page.
#pragma once

#include "menu/list_page.h"
#include "menu/notice.h"

class NoticePage final : public ListPage {
public:
    NoticePage(Notice notice, const MenuContext& context);

    MenuView View() const override;
    PageStep Take(const MenuCommand& command, MenuContext& context) override;

private:
    std::string large_;
    int backId_;
};
