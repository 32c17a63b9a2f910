// The page's side of the web build: sets up emscripten's Module before matchday.js loads.
// It keeps the settings folder in IndexedDB (loaded before the game starts, saved after
// every save of the game's settings store), sizes the canvas to the window and the
// device pixel ratio (capped), starts sound on the first touch or key (browsers allow
// audio only after a gesture), goes fullscreen for its button and the game's fullscreen
// key, quiets the sound while the tab is in the background, shows the "turn your phone"
// card in portrait and counts the page's frames. Command-line options for tests come from
// ?arg=... in the URL.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const notice = document.getElementById("notice");
  const loading = document.getElementById("loading");
  // SDL_GetPrefPath("Matchday", "Matchday") lies under this folder in emscripten's SDL.
  const kDataRoot = "/libsdl";
  const params = new URLSearchParams(location.search);

  let noticeTimer = 0;
  function say(text, seconds) {
    notice.textContent = text;
    notice.style.display = "block";
    clearTimeout(noticeTimer);
    if (seconds) noticeTimer = setTimeout(() => { notice.style.display = "none"; }, seconds * 1000);
  }

  // Texts of the page in the game's languages, from the game's own text table.
  let texts = null;
  function pageLanguages() {
    const out = [];
    for (const l of navigator.languages || [navigator.language || "en"]) {
      const code = String(l).replace("-", "_");
      out.push(code, code.split("_")[0]);
    }
    out.push("en");
    return out;
  }
  function text(key, fallback) {
    const row = texts && texts.find((t) => t.key === key);
    if (!row) return fallback;
    for (const code of pageLanguages()) if (typeof row[code] === "string") return row[code];
    return fallback;
  }
  function loadTexts() {
    try {
      const doc = JSON.parse(FS.readFile("/assets/texts.json", { encoding: "utf8" }));
      texts = Array.isArray(doc.texts) ? doc.texts : null;
    } catch (e) {
      texts = null;
    }
    const turn = document.getElementById("turn-text");
    turn.textContent = text("WebTurnYourPhone", turn.textContent);
  }

  // ---- storage -------------------------------------------------------------------------
  let storageOk = true;   // false once the browser refused IndexedDB: the game goes on in memory
  let syncing = false, syncAgain = false;
  function storageFailed(why) {
    if (storageOk) console.warn("matchday: browser storage: " + why);
    storageOk = false;
    say(text("WebStorageBlocked", "This browser does not let the game save: settings and the tournament last until the page closes."), 12);
  }
  function persist() {
    if (!storageOk) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) { storageFailed(String(err && (err.message || err.name || err.errno) || err)); return; }
      window.matchdaySaves = (window.matchdaySaves || 0) + 1;
      if (syncAgain) { syncAgain = false; persist(); }
    });
  }
  function mountStorage() {
    loadTexts();
    try {
      FS.mkdir(kDataRoot);
    } catch (e) { /* already there */ }
    let mounted = false;
    try {
      if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("no IndexedDB");
      FS.mount(IDBFS, {}, kDataRoot);
      mounted = true;
    } catch (e) {
      storageFailed(String(e && e.message || e));
    }
    if (!mounted) return;
    Module.addRunDependency("matchday-storage");
    let done = false;
    const finish = (err) => {
      if (done) return;
      done = true;
      if (err) storageFailed(String(err && (err.message || err.name) || err));
      Module.removeRunDependency("matchday-storage");
    };
    // A browser that never answers (storage held by another tab) must not hold the game.
    setTimeout(() => finish(new Error("IndexedDB did not answer")), 4000);
    try {
      FS.syncfs(true, finish);
    } catch (e) {
      finish(e);
    }
  }

  // ---- canvas size -----------------------------------------------------------------------
  // SDL sizes a resizable canvas to the window (times the pixel ratio) on each resize
  // event; one is sent at start and whenever the ratio changes (zoom, another screen).
  // The ratio is the device's up to 2: a phone at 3 would draw 2.25 times the pixels for a
  // picture hardly any sharper, and the first frames would wait on them. A big screen
  // keeps at most a 2560x1440 backbuffer, never below one pixel a CSS pixel.
  const kMaxPixelRatio = 2, kMaxPixels = 2560 * 1440;
  function pixelRatio() {
    const device = window.devicePixelRatio || 1;
    const css = Math.max(1, window.innerWidth * window.innerHeight);
    return Math.min(device, kMaxPixelRatio, Math.max(1, Math.sqrt(kMaxPixels / css)));
  }
  function watchRatio() {
    const q = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    q.addEventListener("change", () => {
      window.dispatchEvent(new Event("resize"));
      watchRatio();
    }, { once: true });
  }

  // ---- sound after the first gesture -------------------------------------------------------
  function resumeAudio() {
    const sdl = Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state !== "running") ctx.resume().catch(() => {});
    return !!ctx && ctx.state === "running";
  }
  for (const type of ["pointerdown", "touchstart", "keydown", "mousedown"])
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });

  // ---- fullscreen --------------------------------------------------------------------------
  // The whole page goes fullscreen, for the button and for the game's fullscreen key
  // (F11, Alt+Enter), so its cards ("turn your phone", notices) still show over the canvas,
  // which fills it. The game reads its key inside its frame, a moment after the key event:
  // a browser that wants the request inside the gesture itself gets it again on the next
  // key or finger lifting.
  const fsButton = document.getElementById("fullscreen");
  const root = document.documentElement;
  if (!root.requestFullscreen && !root.webkitRequestFullscreen) document.body.classList.add("nofs");
  let fullscreenRetry = false;
  const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement || null;
  function enterFullscreen() {
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return false;
    let asked;
    try {
      asked = request.call(root, { navigationUI: "hide" });
    } catch (e) {
      return false;
    }
    if (asked && asked.then) {
      asked.then(() => {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(() => {});
      }, () => { fullscreenRetry = true; });
    }
    return true;
  }
  function toggleFullscreen() {
    fullscreenRetry = false;
    if (fullscreenElement()) {
      const exit = document.exitFullscreen || document.webkitExitFullscreen;
      if (exit) Promise.resolve(exit.call(document)).catch(() => {});
      return 0;
    }
    return enterFullscreen() ? 1 : 0;
  }
  for (const type of ["keyup", "pointerup", "touchend"])
    window.addEventListener(type, () => {
      if (fullscreenRetry && !fullscreenElement()) {
        fullscreenRetry = false;
        enterFullscreen();
      }
    }, { capture: true, passive: true });
  fsButton.addEventListener("click", (e) => {
    e.preventDefault();
    toggleFullscreen();
    canvas.focus();
  });

  // ---- frame counting (the page reports its own frame rate) ------------------------------
  const stats = { frames: 0, started: 0, fps: 0 };
  window.matchdayStats = stats;
  function countFrame(t) {
    stats.frames++;
    if (!stats.windowStart) { stats.windowStart = t; stats.windowFrames = 0; }
    stats.windowFrames++;
    if (t - stats.windowStart >= 1000) {
      stats.fps = (stats.windowFrames * 1000) / (t - stats.windowStart);
      stats.windowStart = t;
      stats.windowFrames = 0;
    }
    requestAnimationFrame(countFrame);
  }

  // The load-time figure: the end of the first frame that shows the menu.
  let menuShown = false, firstFrameDone = false;
  const args = params.getAll("arg");
  window.Module = {
    canvas,
    arguments: args,
    preRun: [mountStorage],
    // Runs once the downloads are under way: the browser's first WebGL context (setting
    // up its graphics) costs a good part of a second, spent here while they arrive
    // rather than after them.
    preInit: [checkWebGl],
    matchdayPixelRatio: pixelRatio,
    matchdayToggleFullscreen: toggleFullscreen,
    print: (line) => {
      // The first interface line of a traced run says the menu is up; its first frame
      // drawn is the load-time figure.
      if (!menuShown && line.startsWith("trace: button MainMenu/")) {
        menuShown = true;
        if (firstFrameDone) window.matchdayMenuAt = performance.now();
      }
      console.log(line);
    },
    matchdayFirstFrame: () => {
      firstFrameDone = true;
      window.matchdayFirstFrameAt = performance.now();
      if (menuShown && !window.matchdayMenuAt) window.matchdayMenuAt = window.matchdayFirstFrameAt;
    },
    printErr: (line) => console.warn(line),
    setStatus: (s) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(s || "");
      if (m) loading.querySelector(".fill").style.width = (100 * Number(m[1]) / Number(m[2])) + "%";
    },
    onRuntimeInitialized: () => {
      loading.style.display = "none";
      stats.started = performance.now();
      requestAnimationFrame(countFrame);
      watchRatio();
      // The first resize sizes the canvas to the window at the device's pixel ratio.
      setTimeout(() => window.dispatchEvent(new Event("resize")), 0);
      canvas.focus();
    },
    // Called by the game after each good save of its settings store.
    matchdaySaved: persist,
    // The game's frame loop has ended (a quit, or --quit-after in a test).
    matchdayStopped: () => { window.matchdayStoppedAt = performance.now(); console.log("matchday: stopped"); },
    onAbort: (what) => {
      loading.style.display = "none";
      say("The game stopped: " + what);
    },
  };
  // ---- the tab in the background -------------------------------------------------------------
  // The browser stops animation frames, so the game's clock stops; the game pauses a match
  // on the hidden window event, which it reads with its next frame. Sound would play on
  // meanwhile (the browser keeps calling the mixer), so the page stops it now and starts it
  // again in front; saved state goes out now too.
  let quietInBackground = false;
  document.addEventListener("visibilitychange", () => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (document.hidden) {
      if (window.FS) persist();
      if (ctx && ctx.state === "running") {
        quietInBackground = true;
        ctx.suspend().catch(() => {});
      }
    } else if (quietInBackground) {
      quietInBackground = false;
      if (ctx) ctx.resume().catch(() => {});
    }
  });

  function cannotRun() {
    loading.style.display = "none";
    say("This browser has no WebAssembly or WebGL 2: the game cannot run here.");
  }
  function checkWebGl() {
    if (!document.createElement("canvas").getContext("webgl2")) cannotRun();
  }
  canvas.addEventListener("webglcontextcreationerror", cannotRun);
  if (!window.WebAssembly || typeof WebGL2RenderingContext === "undefined") cannotRun();
})();
