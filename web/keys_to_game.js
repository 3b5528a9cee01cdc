"use strict";
// The keys belong to the game: a press anywhere on the page gives them back
// to the canvas, but on what takes a press of its own (a field, a button, a
// link, the log's text to select, a message box), and the page says while
// they are elsewhere.
(() => {
  const canvas = document.getElementById("canvas");
  const note = document.getElementById("focus-note");
  const kOwnPresses = "input, textarea, select, button, a, label, summary, dialog, #console";
  const forTheGame = event => event.button === 0 && !event.target.closest(kOwnPresses);
  // Taps focus at the pointer's press, as the canvas's own touch handling
  // may hold back the mouse's; the mouse's press would then take the focus
  // away again and start selecting text.
  document.addEventListener("pointerdown", event => {
    if (forTheGame(event)) canvas.focus({preventScroll: true});
  });
  document.addEventListener("mousedown", event => {
    if (forTheGame(event)) event.preventDefault();
  });
  const showNote = () => { note.hidden = document.activeElement === canvas; };
  canvas.addEventListener("focus", showNote);
  canvas.addEventListener("blur", showNote);
  showNote();
})();
