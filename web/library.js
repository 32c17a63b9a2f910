// JavaScript library for the web build: pulls in the emscripten helpers that SDL's inline
// JavaScript calls (its audio resumes the sound on the first gesture with
// autoResumeAudioContext and calls back with dynCall), which nothing else links in; and
// gives SDL the page's pixel ratio for the canvas (web/shell.js caps the device's).
mergeInto(LibraryManager.library, {
  matchday_web_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  matchday_web_helpers: function () {},

  // SDL sizes the canvas to its CSS size times this, at start and on every resize.
  emscripten_get_device_pixel_ratio__sig: "d",
  emscripten_get_device_pixel_ratio: function () {
    return Module["matchdayPixelRatio"] ? Module["matchdayPixelRatio"]() : (window.devicePixelRatio || 1.0);
  },
});
