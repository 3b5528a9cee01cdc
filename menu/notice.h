// A page the session fills, shown on top of the menu: a title, message lines,
// a code shown large and items the session names. Choosing an item answers
// NoticeAnswer{item's id}; Back leaves the page and answers
// NoticeAnswer{backId}. Another notice shown replaces it (Menu::ShowNotice),
// so a waiting page can be updated in place; Menu::CloseNotice takes it away.
//
// For example, leaving a match:
//   menu.ShowNotice({.title = "Leave the match?",
//                    .items = {{"Leave", kLeave}, {"Stay", kStay}},
//                    .backId = kStay});
#pragma once

#include <string>
#include <vector>

inline constexpr int kNoticeDismissed = -1;

struct NoticeItem {
    std::string text;
    int id;

    bool operator==(const NoticeItem&) const = default;
};

struct Notice {
    std::string title{};
    std::vector<std::string> lines{};
    std::string large{};
    std::vector<NoticeItem> items{};
    int backId = kNoticeDismissed;

    bool operator==(const Notice&) const = default;
};
