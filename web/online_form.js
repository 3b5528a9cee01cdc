"use strict";
// The match so far, as the program last wrote it (every few seconds).
const saveReplay = document.getElementById("save-replay");
saveReplay.hidden = !goesOnline;
saveReplay.addEventListener("click", event => {
  event.preventDefault();
  let bytes;
  try {
    bytes = Module.FS.readFile(parameters.get("save-replay") || kReplayFile);
  } catch (error) {
    writeLine("No replay yet: the match has to run a few seconds first", "err");
    return;
  }
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], {type: "application/octet-stream"}));
  link.download = "rolvo-" + (parameters.get("join") || parameters.get("watch") || "match") + kReplayExtension;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
});

// The buttons start the page again with the online game's address.
document.getElementById("host").addEventListener("click", () => { location.search = "?host"; });
document.getElementById("quick").addEventListener("click", () => { location.search = "?quick"; });
document.getElementById("online").addEventListener("submit", event => {
  event.preventDefault();
  location.search = "?join=" + encodeURIComponent(document.getElementById("code").value.toUpperCase());
});
