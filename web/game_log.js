"use strict";
// The game's log: what the program prints, its errors in their own colour,
// kept behind its switch. Opened, it shows the newest lines.
const logSwitch = document.getElementById("log");
const panel = document.getElementById("console");
const kPanelLines = 2000;
function writeLine(text, kind) {
  const atBottom = panel.scrollTop + panel.clientHeight >= panel.scrollHeight - 4;
  const line = document.createElement("div");
  line.className = kind;
  line.textContent = text;
  panel.appendChild(line);
  while (panel.childElementCount > kPanelLines) panel.firstElementChild.remove();
  if (atBottom) panel.scrollTop = panel.scrollHeight;
}
logSwitch.addEventListener("toggle", () => {
  if (logSwitch.open) panel.scrollTop = panel.scrollHeight;
});
