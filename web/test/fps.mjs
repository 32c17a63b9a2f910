// The page's frame rate in open play (autoplay through the menus), in headless chromium
// at a given size: frames the page drew per second over --seconds of play.
//   node --experimental-websocket web/test/fps.mjs --site build-web/site [--size 1280x720] [--seconds 20]
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { Browser, startServer } from "./cdp.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const opts = { site: null, chromium: "/usr/bin/chromium", size: "1280x720", seconds: 20 };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i], v = () => process.argv[++i];
  if (a === "--site") opts.site = resolve(v());
  else if (a === "--chromium") opts.chromium = v();
  else if (a === "--size") opts.size = v();
  else if (a === "--seconds") opts.seconds = Number(v());
  else { console.error(`fps: unknown argument ${a}`); process.exit(2); }
}
const [width, height] = opts.size.split("x").map(Number);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = await startServer(join(here, "..", "serve.py"), opts.site);
const browser = await Browser.launch(opts.chromium, width, height);
let code = 1;
try {
  const page = await browser.page();
  await page.send("Runtime.enable");
  await page.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: false });
  await page.send("Page.navigate", { url: server.url + "?arg=--autoplay&arg=--seed&arg=3" });
  const probe = async () => {
    try { return JSON.parse(await page.eval("typeof Module !== 'undefined' && Module._matchday_probe ? UTF8ToString(Module._matchday_probe()) : '{}'")); } catch (e) { return {}; }
  };
  const end = Date.now() + 300000;
  while (!(await probe()).playing) {
    if (Date.now() > end) throw new Error("open play never began");
    await sleep(250);
  }
  const f0 = await page.eval("[window.matchdayStats.frames, performance.now()]");
  await sleep(opts.seconds * 1000);
  const f1 = await page.eval("[window.matchdayStats.frames, performance.now()]");
  const fps = ((f1[0] - f0[0]) * 1000) / (f1[1] - f0[1]);
  console.log(`web: play fps ${fps.toFixed(1)} at ${width}x${height} over ${opts.seconds} s (headless chromium, SwiftShader)`);
  code = 0;
} catch (e) {
  console.log(`fps: ${e.message}`);
} finally {
  browser.close();
  server.stop();
}
process.exit(code);
