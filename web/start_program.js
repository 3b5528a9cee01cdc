"use strict";
// The sounds come while the module loads; the program reads them from its
// working directory, and a sound that does not come only stays silent.
const kSounds = ["clunk.wav", "slide.wav", "zap.wav", "gameover.wav"];
const sounds = kSounds.map(name => fetch(name).then(reply => reply.ok ? reply.arrayBuffer() : null, () => null));
const replay = parameters.has("replay")
  ? fetch(parameters.get("replay")).then(reply => reply.ok ? reply.arrayBuffer() : null, () => null)
  : Promise.resolve(null);

var Module = {
  arguments: commandLine(),
  canvas: document.getElementById("canvas"),
  print: text => writeLine(text, "out"),
  printErr: text => writeLine(text, "err"),
  // Standard input is empty: the program's last wait for Enter ends at once.
  stdin: () => null,
  preRun: [() => {
    Module.addRunDependency("sounds");
    Promise.all(sounds).then(files => files.forEach((bytes, i) => {
      if (bytes) Module.FS.writeFile(kSounds[i], new Uint8Array(bytes));
    })).finally(() => Module.removeRunDependency("sounds"));
    // A replay that does not come is a file the program cannot read, and says so.
    Module.addRunDependency("replay");
    replay.then(bytes => {
      if (bytes) Module.FS.writeFile(kReplayFile, new Uint8Array(bytes));
    }).finally(() => Module.removeRunDependency("replay"));
  }],
  onAbort: what => writeLine("The program stopped: " + what, "err"),
};

// The program is most of the page's weight: it comes once the page has
// loaded and painted its words, so that a slow network shows how to play
// first, and nothing it brings holds that first picture back.
function startProgram() {
  requestAnimationFrame(() => setTimeout(() => {
    const program = document.createElement("script");
    program.src = "rolvo.js";
    document.body.appendChild(program);
  }));
}
if (document.readyState === "complete") startProgram();
else addEventListener("load", startProgram, {once: true});
