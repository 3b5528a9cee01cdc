"use strict";
// The page's side of the game's news of online play (platform/page_channel.h,
// a "rolvo-online" event on the canvas). Once a room is hosted, the address
// becomes the room's invite link, shown with Copy and, where the browser can,
// Share; a reload there takes the same seat back. The keys line tells this
// side its colour and what steers it. Once online play is over, the address
// and the line are put back.
(() => {
  const canvas = document.getElementById("canvas");
  const keysLine = document.getElementById("keys");
  const invite = document.getElementById("invite");
  const link = document.getElementById("invite-link");
  const copy = document.getElementById("invite-copy");
  const share = document.getElementById("invite-share");
  const offlineKeys = keysLine.textContent;
  const copyLabel = copy.textContent;
  // The modes a URL asks for give way to the room's; the rest (the server, the
  // replay's file, the HUD, the computer's level) stays as it was.
  const kModeParameters = ["host", "join", "quick", "watch", "menu", "replay", "play"];
  const kCode = /^[2-9A-HJ-NP-Z]{6}$/;
  const touchScreen = matchMedia("(pointer: coarse)").matches;

  function addressOf(mode, code) {
    const kept = new URLSearchParams(location.search);
    kModeParameters.forEach(name => kept.delete(name));
    if (mode) kept.set(mode, code);
    const search = kept.toString();
    return location.pathname + (search ? "?" + search : "");
  }

  function showInvite(code) {
    const url = new URL(addressOf("join", code), location.href).href;
    link.href = url;
    link.textContent = url;
    copy.textContent = copyLabel;
    share.hidden = typeof navigator.share !== "function";
    invite.hidden = false;
  }

  // Where the clipboard's interface is missing or refused (no secure
  // context), the link's text is selected and copied the old way.
  function copyLink() {
    const copied = () => { copy.textContent = "Copied"; };
    const selectAndCopy = () => {
      const range = document.createRange();
      range.selectNodeContents(link);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      if (document.execCommand("copy")) copied();
    };
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(link.href).then(copied, selectAndCopy);
    else
      selectAndCopy();
  }

  copy.addEventListener("click", copyLink);
  share.addEventListener("click", () => {
    navigator.share({title: document.title, text: "Play Rolvo with me", url: link.href}).catch(() => {});
  });

  canvas.addEventListener("rolvo-online", event => {
    const news = event.detail;
    if (news.what === "over") {
      history.replaceState(null, "", addressOf(null));
      invite.hidden = true;
      keysLine.textContent = offlineKeys;
      return;
    }
    if (!kCode.test(news.code)) return;
    if (news.what === "watching") {
      history.replaceState(null, "", addressOf("watch", news.code));
      keysLine.textContent = "Watching room " + news.code + ": the keys change nothing of the game.";
    } else if (news.what === "seat") {
      if (news.lasting) history.replaceState(null, "", addressOf("join", news.code));
      if (news.invite) showInvite(news.code); else invite.hidden = true;
      const steering = touchScreen ? "swipe on the game to steer" : news.keys;
      keysLine.textContent = "You are " + news.colour + ": " + steering +
                             ". P pauses and F2 starts a new game, for both of you.";
    }
  });
})();
