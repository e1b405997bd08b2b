// JavaScript linked into the game (emcc --js-library).
mergeInto(LibraryManager.library, {
  // SDL's own JavaScript (audio) calls these without naming them as its dependencies.
  siegeline_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  siegeline_sdl_helpers: function () {},
});
