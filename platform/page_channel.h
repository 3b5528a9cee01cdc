// News of online play for the page the program runs in, so that the page
// can show what is the page's to show: the room's invite link, which seat
// this side plays and its keys, and its address put back once play is over.
// Windows had no page around a program; this is an interface of our own.
//
// Implements: a seat given in a room, watching a room, online play over.
// Leaves out: any answer from the page; the news is told, never asked about.
// Differs between backends: in the browser each call dispatches a
//   CustomEvent "rolvo-online" on the canvas, its detail the call's fields
//   (`what` being "seat", "watching" or "over"); natively there is no page,
//   and the calls do nothing.
#pragma once

struct PageSeat {
    const char* code;    // the room's, six letters
    int seat;            // 0 the host's, 1 the guest's
    bool lasting;        // the seat comes back after a reload: not a quick match still waiting
    bool invite;         // a room made here, which the one given its link joins
    const char* colour;  // the seat's, as the HUD names it
    const char* keys;    // what steers it, as the player reads it ("arrow keys or W A S D")
};

void TellPageSeated(const PageSeat& seat);
void TellPageWatching(const char* code);
void TellPageOnlineOver();
