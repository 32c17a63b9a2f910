// The web build's end-to-end test in headless chromium: the page loads with no console
// error, the menu draws, the sound switch survives a reload (IndexedDB), the fullscreen key
// takes the page fullscreen and back, a quick match starts by taps, the footballer steered
// by a finger on the stick moves while another finger presses SHOOT, the arrows and WASD
// steer and K shoots, a gamepad (a synthetic one behind navigator.getGamepads) plugged in
// mid-match steers with its stick and passes with A, unplugging it pauses, a tab sent to
// the background pauses the match and quiets the sound and coming back does not resume,
// and a short match reaches full time. Prints the download size, the time from page load
// to the menu drawn and the page's frame rate in play; screenshots go to --out.
//   node --experimental-websocket web/test/e2e.mjs --site build-web/site --out DIR
//        [--chromium /usr/bin/chromium] [--size 1280x720] [--ratio 1] [--phone]
import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { Browser, startServer } from "./cdp.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const opts = { site: null, out: null, chromium: "/usr/bin/chromium", size: "1280x720", ratio: 1, phone: false };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  const v = () => process.argv[++i];
  if (a === "--site") opts.site = resolve(v());
  else if (a === "--out") opts.out = resolve(v());
  else if (a === "--chromium") opts.chromium = v();
  else if (a === "--size") opts.size = v();
  else if (a === "--ratio") opts.ratio = Number(v());
  else if (a === "--phone") opts.phone = true;
  else { console.error(`e2e: unknown argument ${a}`); process.exit(2); }
}
if (!opts.site || !opts.out) { console.error("e2e: --site DIR and --out DIR are needed"); process.exit(2); }
const [width, height] = opts.size.split("x").map(Number);
mkdirSync(opts.out, { recursive: true });

let failures = 0, passes = 0;
const startedAt = Date.now();
const elapsed = () => `${((Date.now() - startedAt) / 1000).toFixed(0).padStart(3)} s`;
function check(ok, what) {
  if (ok) { passes++; console.log(`ok ${elapsed()}: ${what}`); } else { failures++; console.log(`FAILED ${elapsed()}: ${what}`); }
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const log = [];        // every console line of the page, in order
const errors = [];     // console errors, uncaught exceptions, failed loads
const buttons = {};    // "Panel/Button" -> [x, y] in canvas pixels, from --trace
let page, browser, server;

// Waits (polling, generous deadline) until fn() is truthy; returns its value or null.
async function until(fn, seconds, step = 100) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) return null;
    await sleep(step);
  }
}
const lineFrom = (from, text) => log.slice(from).find((l) => l.includes(text));
const awaitLine = (text, seconds, from = 0) => until(() => lineFrom(from, text), seconds);
const probe = async () => JSON.parse(await page.eval("UTF8ToString(Module._matchday_probe())"));
// Canvas pixels per CSS pixel: the device's ratio as the page caps it.
const canvasScale = () => page.eval("canvas.width / window.innerWidth");

async function touch(type, points) {
  const scale = await canvasScale();
  await page.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map((p) => ({ x: p.x / scale, y: p.y / scale, id: p.id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}
// A touch event made in the page, for a finger lifting while another stays down (the
// protocol's touchEnd lifts every finger at once). Points in canvas pixels.
async function pageTouch(type, changed, active) {
  const js = (p) => `new Touch({identifier: ${p.id}, target: canvas, clientX: ${p.x} * innerWidth / canvas.width, clientY: ${p.y} * innerWidth / canvas.width, radiusX: 4, radiusY: 4, force: 1})`;
  await page.eval(`canvas.dispatchEvent(new TouchEvent(${JSON.stringify(type)}, {bubbles: true, cancelable: true,
    changedTouches: [${changed.map(js).join(",")}], touches: [${active.map(js).join(",")}], targetTouches: [${active.map(js).join(",")}]}))`);
}
// Where a button is now (the game's own answer), else where the trace last said it was.
async function buttonAt(name) {
  const live = await page.eval(`Module.ccall("matchday_probe_button", "string", ["string"], [${JSON.stringify(name)}])`).catch(() => "");
  if (live) return live.split(" ").map(Number);
  return buttons[name] || null;
}
async function tap(name) {
  const at = await buttonAt(name);
  if (!at) return false;
  const p = { x: at[0], y: at[1], id: 7 };
  await touch("touchStart", [p]);
  await touch("touchEnd", []);
  return true;
}
// Taps a button (where the game said it is) until the game shows `what`; an advert card
// in the way is closed first, as a player would.
async function tapUntil(name, what, seconds = 120) {
  const from = log.length;
  return until(async () => {
    const card = log.lastIndexOf(log.slice().reverse().find((l) => l.includes("show AdCard")) || "#");
    const hidden = log.lastIndexOf(log.slice().reverse().find((l) => l.includes("hide AdCard")) || "#");
    if (card > hidden && !name.startsWith("AdCard/")) await tap("AdCard/AdCloseButton");
    else await tap(name);
    return awaitLine(what, 1.5, from);
  }, seconds, 0);
}

// Keys as the browser sends them (DevTools input counts as the user's: a gesture).
const KEYS = {
  d: { key: "d", code: "KeyD", windowsVirtualKeyCode: 68, text: "d" },
  up: { key: "ArrowUp", code: "ArrowUp", windowsVirtualKeyCode: 38 },
  k: { key: "k", code: "KeyK", windowsVirtualKeyCode: 75, text: "k" },
  f11: { key: "F11", code: "F11", windowsVirtualKeyCode: 122 },
  escape: { key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 },
};
async function key(name, down) {
  const k = KEYS[name];
  await page.send("Input.dispatchKeyEvent", {
    type: down ? (k.text ? "keyDown" : "rawKeyDown") : "keyUp", key: k.key, code: k.code,
    windowsVirtualKeyCode: k.windowsVirtualKeyCode, nativeVirtualKeyCode: k.windowsVirtualKeyCode,
    ...(down && k.text ? { text: k.text, unmodifiedText: k.text } : {}),
  });
}
const press = async (name) => { await key(name, true); await key(name, false); };

// A gamepad as the browser's Gamepad API shows one with the "standard" layout (buttons 0-3
// A B X Y, 9 Start; axes 0-1 the left stick), behind navigator.getGamepads in every page
// the test loads; window.testPad plugs it in and out and moves its stick and buttons.
const kTestPad = `(() => {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: "Matchday test pad (STANDARD GAMEPAD)", index: 0, connected: false, mapping: "standard",
                timestamp: performance.now(), axes: [0, 0, 0, 0], buttons };
  navigator.getGamepads = () => [pad.connected ? pad : null, null, null, null];
  const changed = () => { pad.timestamp = performance.now(); };
  window.testPad = {
    plug(on) {
      pad.connected = on;
      changed();
      const e = new Event(on ? "gamepadconnected" : "gamepaddisconnected");
      Object.defineProperty(e, "gamepad", { value: pad });
      window.dispatchEvent(e);
    },
    stick(x, y) { pad.axes[0] = x; pad.axes[1] = y; changed(); },
    button(i, down) { buttons[i].pressed = down; buttons[i].value = down ? 1 : 0; changed(); },
  };
})();`;

// The tab to the background and back, as the page sees it: document.hidden and its
// visibilitychange event (headless chromium has no other tab to bring to the front).
const setHidden = (hidden) => page.eval(`(() => {
  Object.defineProperty(document, "hidden", { configurable: true, get: () => ${hidden} });
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => ${hidden ? '"hidden"' : '"visible"'} });
  document.dispatchEvent(new Event("visibilitychange"));
})()`);
const audioState = () => page.eval("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");

// Open play with the player's footballer steerable, as the probe sees it.
const inPlay = async () => { const p = await probe(); return p.playing && p.steered && !p.paused ? p : null; };
// Holds `hold` down until the stick reads `axis` pushed (sign) and the steered footballer
// has moved, then lets go and waits for the stick to rest again. With `again`, the push
// is made anew every few seconds while the stick still rests (a pad opened by the game
// after the push took its first reading as where the stick rests).
async function steersWith(what, down, up, axis, sign, again = false) {
  const start = await until(inPlay, 60);
  if (!start) return check(false, `${what}: open play`);
  await down();
  let pushedAt = Date.now();
  const moved = await until(async () => {
    const p = await probe();
    if (again && Math.abs(p.axes[axis]) < 0.05 && Date.now() - pushedAt > 3000) {
      await up();
      await down();
      pushedAt = Date.now();
    }
    return p.playing && sign * p.axes[axis] > 0.5 && Math.hypot(p.x - start.x, p.z - start.z) > 2 ? p : null;
  }, 60);
  await up();
  check(moved, `${what} steers the footballer (stick ${moved ? moved.axes.join(" ") : "?"})`);
  check(await until(async () => { const p = await probe(); return Math.abs(p.axes[0]) < 0.05 && Math.abs(p.axes[1]) < 0.05; }, 30),
    `letting go of ${what} rests the stick`);
}
// Presses `act` whenever the footballer the player steers is at the ball, until the side's
// `figure` (shots, passes) goes up: the press did what the button does. A press while a
// team-mate or a loose ball is "on the ball" for the side would often do nothing.
async function actsOnTheBall(what, act, figure) {
  const before = (await probe())[figure];
  let pressed = 0;
  const done = await until(async () => {
    const p = await probe();
    if (p[figure] > before) return p;
    if (!p.playing || p.paused || !p.onBall) return null;
    await act();
    pressed++;
    return until(async () => ((await probe())[figure] > before ? p : null), 2.5);
  }, 120, 100);
  check(done, `${what} (${pressed} presses on the ball)`);
}

async function screenshot(name) {
  const r = await page.send("Page.captureScreenshot", { format: "png" });
  const file = join(opts.out, `${name}.png`);
  writeFileSync(file, Buffer.from(r.data, "base64"));
  const rgb = execFileSync("convert", [file, "-depth", "8", "rgb:-"], { maxBuffer: 1 << 28 });
  const size = execFileSync("identify", ["-format", "%w %h", file]).toString().split(" ").map(Number);
  return { file, w: size[0], h: size[1], rgb };
}
// Share of distinct colours (a coarse 4-bit-per-channel count) and how much of the
// picture is not the page's background: a drawn menu has many of both.
function picture(s) {
  const seen = new Set();
  let other = 0;
  for (let i = 0; i + 2 < s.rgb.length; i += 3 * 7) {
    const r = s.rgb[i], g = s.rgb[i + 1], b = s.rgb[i + 2];
    seen.add((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    if (Math.abs(r - 0x0b) + Math.abs(g - 0x3d) + Math.abs(b - 0x1e) > 40) other++;
  }
  return { colours: seen.size, drawn: other / (s.rgb.length / 21) };
}
function pixel(s, x, y) {
  const i = 3 * (Math.round(y) * s.w + Math.round(x));
  return [s.rgb[i], s.rgb[i + 1], s.rgb[i + 2]];
}

async function loadPage(url) {
  const from = log.length;
  await page.send("Page.navigate", { url });
  const menu = await awaitLine("button MainMenu/QuickMatchButton", 120, from);
  return menu;
}

async function main() {
  const bytes = readdirSync(opts.site).filter((f) => f.endsWith(".gz")).reduce((n, f) => n + statSync(join(opts.site, f)).size, 0);
  console.log(`web: download ${(bytes / 1048576).toFixed(2)} MB compressed (wasm + data + js)`);
  check(bytes <= 15 * 1048576, "the compressed download is at most 15 MB");

  server = await startServer(join(here, "..", "serve.py"), opts.site);
  browser = await Browser.launch(opts.chromium, width, height);
  page = await browser.page();
  page.on("Runtime.consoleAPICalled", (e) => {
    const text = e.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
    log.push(text);
    const m = /^trace: button (\S+) (-?\d+) (-?\d+)/.exec(text);
    if (m) buttons[m[1]] = [Number(m[2]), Number(m[3])];
    if (e.type === "error" || e.type === "assert") errors.push(text);
  });
  page.on("Runtime.exceptionThrown", (e) => errors.push("exception: " + (e.exceptionDetails.exception?.description || e.exceptionDetails.text)));
  page.on("Log.entryAdded", (e) => { if (e.entry.level === "error") errors.push(`${e.entry.source}: ${e.entry.text} ${e.entry.url || ""}`); });
  await page.send("Runtime.enable");
  await page.send("Log.enable");
  await page.send("Page.enable");
  await page.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: opts.ratio, mobile: opts.phone });
  await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await page.send("Emulation.setFocusEmulationEnabled", { enabled: true });
  await page.send("Page.addScriptToEvaluateOnNewDocument", { source: kTestPad });

  // Halves long enough for the keys and the pad to be tried in open play, on a busy
  // machine too (the second half holds the pad's buttons, the unplugging and the tab in
  // the background: about a minute of the page's time at 1500).
  const args = ["--trace", "--seed", "5", "--half-seconds", "1500"];
  const url = server.url + "?" + args.map((a) => "arg=" + encodeURIComponent(a)).join("&");

  // ---- load, menu --------------------------------------------------------------------------
  const menu = await loadPage(url);
  if (!check(menu, "the menu comes up")) return;
  const loadMs = await until(() => page.eval("window.matchdayMenuAt"), 60);
  console.log(`web: page load to menu drawn ${loadMs ? (loadMs / 1000).toFixed(2) : "?"} s`);
  await until(async () => (await page.eval("window.matchdayStats.frames")) > 30, 60);
  const shot = await screenshot(opts.phone ? "phone-menu" : "menu");
  const pic = picture(shot);
  const q = await buttonAt("MainMenu/QuickMatchButton");
  const ratio = await page.eval("Module.matchdayPixelRatio()");
  console.log(`web: menu screenshot ${shot.w}x${shot.h}: ${pic.colours} colours, ${(pic.drawn * 100).toFixed(0)}% drawn; canvas ${await page.eval("canvas.width + 'x' + canvas.height")} (device ratio ${opts.ratio}, canvas ratio ${ratio})`);
  check(pic.colours > 40 && pic.drawn > 0.3, "the menu draws (many colours, most of the page painted)");
  check(await page.eval("canvas.width") === Math.round(width * ratio) && ratio === Math.min(opts.ratio, 2),
    "the canvas has the window's width at the device's pixel ratio, at most 2");
  const qp = pixel(shot, q[0] / ratio * (shot.w / width), q[1] / ratio * (shot.h / height));
  const corner = pixel(shot, 2, 2);
  check(Math.abs(qp[0] - corner[0]) + Math.abs(qp[1] - corner[1]) + Math.abs(qp[2] - corner[2]) > 30,
    "the QUICK MATCH button stands out from the page corner");

  // ---- a phone held upright gets the card asking to turn it --------------------------------
  await page.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  const card = await until(() => page.eval("getComputedStyle(document.getElementById('turn')).display === 'flex' && document.getElementById('turn-text').textContent"), 10);
  check(card && /turn/i.test(card), `portrait shows the "turn your phone" card (${card})`);
  await screenshot("portrait");
  await page.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: opts.ratio, mobile: opts.phone });
  check(await until(() => page.eval("getComputedStyle(document.getElementById('turn')).display === 'none'"), 10), "landscape again hides the card");
  check(await until(async () => (await page.eval("canvas.width")) === Math.round(width * ratio), 20), "the canvas follows the window back to its size");

  // ---- the sound switch survives a reload ----------------------------------------------------
  const before = await probe();
  const saves = await page.eval("window.matchdaySaves || 0");
  const off = before.sound === "on" ? "MainMenu/mute_on" : "MainMenu/mute_off";
  const want = before.sound === "on" ? "off" : "on";
  check(await tapUntil(off, want === "off" ? "call SoundOff" : "call SoundOn", 60), `a tap switches the sound ${want}`);
  check(await until(async () => (await page.eval("window.matchdaySaves || 0")) > saves, 30), "the settings reach IndexedDB");
  const reloaded = await loadPage(url);
  check(reloaded, "the menu comes up again after a reload");
  check(reloaded && (await probe()).sound === want, `after the reload the sound is still ${want}`);

  // ---- fullscreen by the game's key ------------------------------------------------------------
  await until(async () => (await page.eval("window.matchdayStats.frames")) > 10, 30);
  await press("f11");
  check(await until(() => page.eval("document.fullscreenElement === document.documentElement"), 20), "F11 takes the page fullscreen");
  check(await until(() => page.eval("canvas.width === Math.round(innerWidth * Module.matchdayPixelRatio()) && canvas.height === Math.round(innerHeight * Module.matchdayPixelRatio())"), 20),
    `the canvas follows the fullscreen page's size (${await page.eval("innerWidth + 'x' + innerHeight + ' -> ' + canvas.width + 'x' + canvas.height")})`);
  await press("f11");
  check(await until(() => page.eval("document.fullscreenElement === null"), 20), "F11 again leaves fullscreen");

  // ---- quick match by taps -----------------------------------------------------------------
  check(await tapUntil("MainMenu/QuickMatchButton", "show QuickMatchMenu"), "QUICK MATCH opens the team choice");
  check(await tapUntil("QuickMatchMenu/StartMatchButton", "call StartQuickMatch"), "a tap starts the quick match");
  // Key presses hurry the match intro on to the kick-off, as a player's would.
  let skips = 0;
  const playing = await until(async () => {
    const p = await probe();
    if (p.playing && p.steered && p.stick[2] > 0) return p;
    if (skips < 6 && lineFrom(0, "call StartQuickMatch")) { await press("k"); skips++; await sleep(1000); }
    return null;
  }, 180);
  if (!check(playing, "open play begins with the on-screen stick up")) return;
  await screenshot("play");

  // One finger on the stick pushes it; a second finger presses SHOOT meanwhile.
  const stick = playing.stick;
  const start = await probe();
  const centre = { x: stick[0], y: stick[1], id: 1 };
  const pushed = { x: stick[0] + 0.3 * stick[2], y: stick[1] - 0.3 * stick[3], id: 1 };
  await pageTouch("touchstart", [centre], [centre]);
  await pageTouch("touchmove", [pushed], [pushed]);
  const moved = await until(async () => {
    const p = await probe();
    if (!p.playing) return null;
    return Math.hypot(p.x - start.x, p.z - start.z) > 2 ? p : null;
  }, 60);
  check(moved, "the footballer steered by the finger on the stick moves");
  const shoot = await buttonAt("MatchControls/ShootButton");
  if (check(shoot, "the SHOOT button is on screen")) {
    const from = log.length;
    const second = { x: shoot[0], y: shoot[1], id: 2 };
    // A button acts when its finger lifts; the stick's finger stays down throughout.
    await pageTouch("touchstart", [second], [pushed, second]);
    await pageTouch("touchend", [second], [pushed]);
    const pressed = await awaitLine("click ShootButton", 30, from);
    check(pressed, "SHOOT takes a second finger while the first holds the stick");
    const held = await probe();
    check(held.stick[2] > 0 && await until(async () => {
      const p = await probe();
      return !p.playing || Math.hypot(p.x - held.x, p.z - held.z) > 0.5;
    }, 30), "the stick still steers after the second finger lifts");
  }
  await pageTouch("touchend", [pushed], []);

  // ---- keyboard ----------------------------------------------------------------------------------
  let stepAt = Date.now();
  await steersWith("D", () => key("d", true), () => key("d", false), 0, 1);
  await steersWith("the up arrow", () => key("up", true), () => key("up", false), 1, 1);
  await actsOnTheBall("K shoots", () => press("k"), "shots");
  console.log(`web: keyboard steps ${((Date.now() - stepAt) / 1000).toFixed(1)} s`);

  // ---- gamepad -----------------------------------------------------------------------------------
  // Plugged in mid-match: the browser shows a pad once a button is pressed on it.
  stepAt = Date.now();
  await page.eval("testPad.plug(true)");
  check(await until(async () => (await probe()).pads === 1, 20), "a gamepad plugged in mid-match is taken as a game controller");
  // A thumb pushes the stick through the values between (SDL takes a stick's first
  // reading after it is opened as where it rests).
  const padStick = async (to) => { for (const f of [0.3, 0.6, 1]) { await page.eval(`testPad.stick(${to * f}, 0)`); await sleep(50); } };
  await steersWith("the pad's stick", () => padStick(0.9), () => padStick(0), 0, 1, true);
  console.log(`web: gamepad stick ${((Date.now() - stepAt) / 1000).toFixed(1)} s`);

  // The page's frame rate in play at this size.
  await sleep(0);
  const fps = await until(async () => {
    const s = await page.eval("window.matchdayStats");
    return s.fps > 0 ? s.fps : null;
  }, 30);
  console.log(`web: frame rate in play at ${width}x${height}: ${fps ? fps.toFixed(1) : "?"} fps`);
  await screenshot(opts.phone ? "phone-play" : "play-steered");

  // ---- to full time --------------------------------------------------------------------------
  check(await tapUntil("ResultPanel/SecondHalfButton", "call StartSecondHalf", 600), "half time comes and a tap starts the second half");

  // ---- gamepad, second half: A passes, unplugging pauses ----------------------------------------
  stepAt = Date.now();
  // Held until the page has drawn a few frames, so SDL's polling of the pad sees it down.
  const padButton = async (i) => {
    await page.eval(`testPad.button(${i}, true)`);
    const frames = await page.eval("window.matchdayStats.frames");
    await until(async () => (await page.eval("window.matchdayStats.frames")) > frames + 3, 5, 30);
    await page.eval(`testPad.button(${i}, false)`);
  };
  await actsOnTheBall("the pad's A passes", () => padButton(0), "passes");
  await until(inPlay, 60);
  await page.eval("testPad.plug(false)");
  check(await until(async () => { const p = await probe(); return p.paused && p.pads === 0 ? p : null; }, 20), "unplugging the gamepad pauses the match");
  await press("escape");
  check(await until(inPlay, 30), "Esc resumes");
  console.log(`web: gamepad buttons ${((Date.now() - stepAt) / 1000).toFixed(1)} s`);

  // ---- the tab in the background -----------------------------------------------------------------
  stepAt = Date.now();
  await until(inPlay, 60);
  const soundBefore = await audioState();
  await setHidden(true);
  const away = await until(async () => { const p = await probe(); return p.paused && p.muted ? p : null; }, 20);
  check(away, "a tab in the background pauses the match (the pause window shows) and the game goes quiet");
  const stateAway = await audioState();
  check(stateAway !== "running", `the page's sound stops in the background (${soundBefore} -> ${stateAway})`);
  await screenshot("background-pause");
  await setHidden(false);
  const frames = await page.eval("window.matchdayStats.frames");
  await until(async () => (await page.eval("window.matchdayStats.frames")) > frames + 60, 60);
  const back = await probe();
  check(back.paused && back.timer === away.timer, "in front again the match stays paused (the clock still)");
  check(!back.muted && (await audioState()) === soundBefore, "in front again the sound comes back");
  await press("escape");
  check(await until(inPlay, 30), "Esc resumes the match");
  console.log(`web: background steps ${((Date.now() - stepAt) / 1000).toFixed(1)} s`);
  const full = await until(async () => {
    const p = await probe();
    return p.half === 2 && !p.playing && lineFrom(0, "call StartSecondHalf") ? p : null;
  }, 600, 250);
  check(full, "the match reaches full time");
  // A draw goes to the penalty shoot-out: every kick aimed by a tap until the result shows.
  const second = log.findIndex((l) => l.includes("call StartSecondHalf"));
  const aims = ["PenaltyAim/AimLeftButton", "PenaltyAim/AimRightButton", "PenaltyAim/AimCenterButton"];
  let kicks = 0;
  const result = await until(async () => {
    const r = lineFrom(second, "show ResultPanel");
    if (r) return r;
    const aim = log.lastIndexOf(log.slice(second).reverse().find((l) => l.includes("show PenaltyAim")) || "#");
    const done = log.lastIndexOf(log.slice(second).reverse().find((l) => l.includes("hide PenaltyAim")) || "#");
    if (aim > done && await tap(aims[kicks % 3])) kicks++;
    return null;
  }, 900, 700);
  if (kicks) console.log(`web: the match went to a shoot-out (${kicks} aim taps)`);
  check(result, "the full-time result shows" + (kicks ? " after the shoot-out" : ""));
  await screenshot("full-time");
}

const timer = setTimeout(() => { console.log("FAILED: the test ran out of time (15 min)"); finish(1); }, 15 * 60 * 1000);
function finish(code) {
  clearTimeout(timer);
  try { writeFileSync(join(opts.out, "console.log"), log.join("\n") + "\n"); } catch (e) { /* no folder */ }
  if (page) page.close();
  if (browser) browser.close();
  if (server) server.stop();
  process.exit(code);
}
for (const sig of ["SIGTERM", "SIGINT"]) process.on(sig, () => { console.log(`FAILED: stopped by ${sig}`); finish(1); });
main().then(() => {
  check(errors.length === 0, "no console error" + (errors.length ? ":\n  " + errors.join("\n  ") : ""));
  console.log(`${passes} passed, ${failures} failed`);
  finish(failures ? 1 : 0);
}, (e) => {
  console.log(`FAILED: ${e.stack || e}`);
  finish(1);
});
