# The browser backend: emscripten's HTML5 API for the window (the page's
# canvas), keys, the mouse, fingers, gamepads, clock, message boxes and
# pastes, WebGL 2 for the device, emscripten's OpenAL over Web Audio for the
# sound, the browser's WebSocket for online play, localStorage for the
# settings, sessionStorage for the seat a tab held, and events on the canvas
# for the page's news of online play.
target_include_directories(platform PRIVATE html5)
target_sources(platform PRIVATE
  html5/win32_time.cpp
  html5/win32_window.cpp
  html5/win32_keys.cpp
  html5/win32_mouse.cpp
  html5/win32_gamepad.cpp
  html5/win32_pointer.cpp
  html5/win32_window_style.cpp
  html5/clipboard.cpp
  html5/win32_dialog.cpp
  html5/gl_surface.cpp
  html5/sound_output.cpp
  html5/websocket.cpp
  html5/settings_store.cpp
  html5/web_storage.cpp
  html5/own_window.cpp
  html5/page_channel.cpp
  html5/tab_store.cpp
)
# What a program built on the layer needs from emscripten. Asyncify lets the
# game's own loop hand the page back to the browser once a frame, with room to
# save the calls under a message box that waits deep in the start-up; the page
# writes the sound files into the program's working directory (FS) before the
# program starts.
target_link_options(platform INTERFACE
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
  -lopenal
  -lwebsocket.js
)
