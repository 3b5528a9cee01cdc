/*
 * Shows a session's notice as a list page: each item answers with the id the session gave it, the
 * notice's large text is added to the view, and leaving answers with the notice's back id.
 */
#include "menu/notice_page.h"

#include "menu/pages.h"
#include "menu/wrapped_lines.h"

namespace {

std::vector<ListItem> Items(const std::vector<NoticeItem>& items) {
    std::vector<ListItem> list;
    for (const NoticeItem& item : items)
        list.push_back(Chooses(item.text, NoticeAnswer{item.id}));
    return list;
}

}  // namespace

NoticePage::NoticePage(Notice notice, const MenuContext& context)
    : ListPage(notice.title, Items(notice.items), kMoveHelp, context, WrappedLines(notice.lines)),
      large_(std::move(notice.large)),
      backId_(notice.backId) {}

MenuView NoticePage::View() const {
    MenuView view = ListPage::View();
    view.large = large_;
    return view;
}

PageStep NoticePage::Take(const MenuCommand& command, MenuContext& context) {
    PageStep step = ListPage::Take(command, context);
    // Whatever choice ListPage put in the step, one that leaves answers with backId_.
    if (step.leave) step.choice = NoticeAnswer{backId_};
    return step;
}
