/*
 * Runs the menu as a stack of pages that share one context, with the top page taking the commands
 * and giving the view. Take lets that page act, then applies its PageStep in order: leave, open,
 * and closing everything if the choice goes to the game. A notice is a page too, marked by
 * noticeOnTop_, and may stand on an otherwise empty stack.
 */
#include "menu/menu.h"

#include "menu/notice_page.h"
#include "menu/pages.h"

namespace {

// What leaves the menu for the game: all but staying, and a notice's answer,
// which the session acts on as it sees fit.
bool LeavesTheMenu(const MenuChoice& choice) {
    return !std::holds_alternative<MenuStays>(choice) && !std::holds_alternative<NoticeAnswer>(choice);
}

}  // namespace

Menu::Menu(Settings settings, MenuPowers powers, ShelfOpener openShelf)
    : context_{.settings = std::move(settings), .powers = powers, .openShelf = std::move(openShelf)} {}

void Menu::Open(bool resume) {
    Close();
    resume_ = resume;
    pages_.push_back(MakeMainPage(context_, resume));
    pages_.back()->SetRowsShown(rowsShown_);
}

void Menu::Close() {
    pages_.clear();
    noticeOnTop_ = false;
}

MenuResult Menu::Take(const MenuCommand& command) {
    if (!open()) return {};
    // Cleared before the page acts, so the result reports only changes made by this command.
    context_.settingsChanged = false;
    PageStep step = pages_.back()->Take(command, context_);
    // Back on the main page goes to the game under it, when there is one.
    const bool mainPage = pages_.size() == 1 && !noticeOnTop_;
    if (step.leave && mainPage && resume_) step.choice = ResumeGame{};
    // With no game to go back to, Back on the main page does nothing and the menu stays open.
    if (step.leave && (!mainPage || resume_)) {
        pages_.pop_back();
        noticeOnTop_ = false;
    }
    if (step.open) {
        step.open->SetRowsShown(rowsShown_);
        pages_.push_back(std::move(step.open));
    }
    if (LeavesTheMenu(step.choice)) Close();
    return {std::move(step.choice), context_.settingsChanged};
}

MenuView Menu::View() const {
    return open() ? pages_.back()->View() : MenuView{};
}

bool Menu::TakesText() const {
    return open() && pages_.back()->TakesText();
}

bool Menu::WaitsForKey() const {
    return open() && pages_.back()->WaitsForKey();
}

void Menu::SetRowsShown(int rows) {
    // Kept for pages opened later; the pages beneath the top are told too, so they are right when
    // uncovered.
    rowsShown_ = rows;
    for (const std::unique_ptr<MenuPage>& page : pages_)
        page->SetRowsShown(rows);
}

void Menu::ShowNotice(Notice notice) {
    CloseNotice();
    pages_.push_back(std::make_unique<NoticePage>(std::move(notice), context_));
    pages_.back()->SetRowsShown(rowsShown_);
    noticeOnTop_ = true;
}

void Menu::CloseNotice() {
    if (!noticeOnTop_) return;
    pages_.pop_back();
    noticeOnTop_ = false;
}
