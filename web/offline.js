"use strict";
// The page without a network: once opened from a server, its service worker
// keeps this build, so that it starts again offline and plays at one screen
// or against the computer; while there is no network a line says that
// online play needs one. A page opened as a file, or from an address the
// browser does not trust with a worker, plays as before.
(() => {
  if ("serviceWorker" in navigator && (location.protocol === "http:" || location.protocol === "https:")) {
    // After the load, so that the worker's copies do not slow the page's own.
    addEventListener("load", () => {
      navigator.serviceWorker.register("service_worker.js").catch(error => {
        console.info("The page will not start offline: " + error.message);
      });
    });
  }

  const noNetwork = document.createElement("p");
  noNetwork.id = "no-network";
  noNetwork.setAttribute("role", "status");
  noNetwork.textContent = "No network: online play needs one";
  const showState = () => { noNetwork.hidden = navigator.onLine; };
  showState();
  addEventListener("online", showState);
  addEventListener("offline", showState);
  const online = document.getElementById("online");
  if (online) online.before(noNetwork);
  else (document.querySelector("main") || document.body).prepend(noNetwork);
})();
