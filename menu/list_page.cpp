/*
 * Runs a page whose behaviour lives in its items' callbacks. Commands go to the cursor first; a
 * pressed item runs its choose, and keys the cursor leaves go to TakeKey. Texts are read afresh
 * from the context at each View, so a turned item shows its new value at once.
 */
#include "menu/list_page.h"

ListPage::ListPage(std::string title, std::vector<ListItem> items, std::string help,
                   const MenuContext& context, std::vector<std::string> lines)
    : title_(std::move(title)),
      items_(std::move(items)),
      help_(std::move(help)),
      context_(context),
      cursor_(static_cast<int>(items_.size()), 1),
      lines_(std::move(lines)) {}

MenuView ListPage::View() const {
    MenuView view{
        .title = title_, .chosen = cursor_.chosen(), .top = cursor_.top(), .lines = lines_, .help = help_};
    // Only the items shown are asked for their text: a replay's is dear.
    view.items.resize(items_.size());
    // Items outside the rows shown keep blank entries, so that chosen and top still index the
    // whole list.
    for (int i = cursor_.top(); i < cursor_.end(); ++i)
        view.items[i] = items_[i].text(context_);
    return view;
}

PageStep ListPage::Take(const MenuCommand& command, MenuContext& context) {
    const ItemCursor::Step step = cursor_.Take(command);
    if (step.pressed >= 0) {
        ListItem& item = items_[step.pressed];
        return item.choose ? item.choose(context) : PageStep{};
    }
    if (step.taken) return {};
    const MenuKey* key = std::get_if<MenuKey>(&command);
    return key ? TakeKey(*key, context) : PageStep{};
}

void ListPage::SetRowsShown(int rows) {
    cursor_.SetRowsShown(rows);
}

// What the cursor leaves of the keys: left and right turn an item, back leaves.
PageStep ListPage::TakeKey(MenuKey key, MenuContext& context) {
    // These keys get here because the cursor has one column and leaves sideways moves alone; the
    // test on chosen() guards an empty list.
    if ((key == MenuKey::left || key == MenuKey::right) && cursor_.chosen() >= 0) {
        ListItem& item = items_[cursor_.chosen()];
        if (item.turn) item.turn(context, key == MenuKey::left ? -1 : 1);
    }
    return {.leave = key == MenuKey::back};
}
