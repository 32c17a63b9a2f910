// JavaScript library for the web build: pulls in the emscripten helpers that SDL's inline
// JavaScript calls (its audio resumes the sound on the first gesture with
// autoResumeAudioContext and calls back with dynCall), which nothing else links in.
mergeInto(LibraryManager.library, {
  matchday_web_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  matchday_web_helpers: function () {},
});
