#include "menu/list_page.h"

#include <algorithm>

#include "protocol/overloaded.h"

ListPage::ListPage(std::string title, std::vector<ListItem> items, std::string help,
                   const MenuContext& context, std::vector<std::string> lines)
    : title_(std::move(title)),
      items_(std::move(items)),
      help_(std::move(help)),
      context_(context),
      lines_(std::move(lines)) {}

MenuView ListPage::View() const {
    MenuView view{.title = title_,
                  .chosen = items_.empty() ? -1 : chosen_,
                  .top = top_,
                  .lines = lines_,
                  .help = help_};
    // Only the items shown are asked for their text: a replay's is dear.
    const int count = static_cast<int>(items_.size());
    const int end = rowsShown_ > 0 ? std::min(count, top_ + rowsShown_) : count;
    view.items.resize(items_.size());
    for (int i = top_; i < end; ++i)
        view.items[i] = items_[i].text(context_);
    return view;
}

PageStep ListPage::Take(const MenuCommand& command, MenuContext& context) {
    return std::visit(Overloaded{
                          [&](MenuKey key) { return TakeKey(key, context); },
                          [&](PointAtItem point) {
                              if (point.item < 0 || point.item >= static_cast<int>(items_.size()))
                                  return PageStep{};
                              Move(point.item - chosen_);
                              return TakeKey(MenuKey::choose, context);
                          },
                          [&](ScrollBy scroll) {
                              ScrollTo(top_ + scroll.rows);
                              return PageStep{};
                          },
                          [](const auto&) { return PageStep{}; },
                      },
                      command);
}

void ListPage::SetRowsShown(int rows) {
    rowsShown_ = std::max(rows, 0);
    Move(0);
}

PageStep ListPage::TakeKey(MenuKey key, MenuContext& context) {
    if (items_.empty()) return {.leave = key == MenuKey::back};
    ListItem& item = items_[chosen_];
    switch (key) {
        case MenuKey::up:
            Move(-1);
            break;
        case MenuKey::down:
            Move(1);
            break;
        case MenuKey::left:
        case MenuKey::right:
            if (item.turn) item.turn(context, key == MenuKey::left ? -1 : 1);
            break;
        case MenuKey::choose:
            if (item.choose) return item.choose(context);
            break;
        case MenuKey::back:
            return {.leave = true};
        case MenuKey::erase:
            break;
    }
    return {};
}

// Up from the first item goes to the last, and down from the last to the first.
void ListPage::Move(int by) {
    const int count = static_cast<int>(items_.size());
    if (count == 0) return;
    chosen_ = ((chosen_ + by) % count + count) % count;
    if (chosen_ < top_) ScrollTo(chosen_);
    if (rowsShown_ > 0 && chosen_ >= top_ + rowsShown_) ScrollTo(chosen_ - rowsShown_ + 1);
}

// The wheel moves the list, and the chosen item stays among those shown.
void ListPage::ScrollTo(int top) {
    const int count = static_cast<int>(items_.size());
    const int rows = rowsShown_ > 0 ? rowsShown_ : count;
    top_ = std::clamp(top, 0, std::max(count - rows, 0));
    chosen_ = std::clamp(chosen_, top_, std::max(top_, std::min(count, top_ + rows) - 1));
}
