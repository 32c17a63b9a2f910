// A small DevTools-protocol client for the web build's tests: starts Debian's chromium
// headless (WebGL 2 on SwiftShader) and the page server, and talks to one page.
// Node 20 has WebSocket behind --experimental-websocket (the test's command line sets it).
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";

// Resolves with the first line of `stream` that `re` matches (its match), or rejects.
function firstMatch(stream, re, seconds, what) {
  return new Promise((resolve, reject) => {
    const rl = createInterface({ input: stream });
    const timer = setTimeout(() => reject(new Error(`${what}: nothing after ${seconds} s`)), seconds * 1000);
    rl.on("line", (line) => {
      const m = re.exec(line);
      if (m) { clearTimeout(timer); rl.removeAllListeners("line"); resolve(m); }
    });
    rl.on("close", () => { clearTimeout(timer); reject(new Error(`${what}: ended without an answer`)); });
  });
}

export async function startServer(serveScript, site) {
  const proc = spawn("python3", [serveScript, site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
  const m = await firstMatch(proc.stdout, /on (http:\/\/127\.0\.0\.1:\d+\/)/, 30, "page server");
  return { url: m[1], stop: () => proc.kill("SIGTERM") };
}

export class Browser {
  static async launch(chromium, width, height) {
    const profile = mkdtempSync(join(tmpdir(), "matchday-chromium-"));
    const args = ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--ignore-gpu-blocklist", "--enable-webgl", "--autoplay-policy=user-gesture-required", "--no-first-run",
      "--no-default-browser-check", "--disable-background-networking", "--disable-component-update",
      "--disable-features=Translate,MediaRouter", "--mute-audio", `--window-size=${width},${height}`,
      `--user-data-dir=${profile}`, "--remote-debugging-port=0", "about:blank"];
    const proc = spawn(chromium, args, { stdio: ["ignore", "ignore", "pipe"] });
    const m = await firstMatch(proc.stderr, /DevTools listening on (ws:\/\/\S+)/, 60, "chromium");
    const b = new Browser(proc, profile, m[1]);
    proc.stderr.resume();
    return b;
  }
  constructor(proc, profile, wsUrl) { this.proc = proc; this.profile = profile; this.wsUrl = wsUrl; }
  async page() {
    const http = this.wsUrl.replace(/^ws:\/\/([^/]+)\/.*$/, "http://$1");
    const list = await (await fetch(`${http}/json/list`)).json();
    const target = list.find((t) => t.type === "page");
    if (!target) throw new Error("chromium has no page");
    const page = new Page(target.webSocketDebuggerUrl);
    await page.open();
    return page;
  }
  close() {
    try { this.proc.kill("SIGKILL"); } catch (e) { /* gone */ }
    try { rmSync(this.profile, { recursive: true, force: true }); } catch (e) { /* busy */ }
  }
}

export class Page {
  constructor(url) { this.url = url; this.nextId = 1; this.pending = new Map(); this.listeners = new Map(); }
  open() {
    return new Promise((resolve, reject) => {
      this.ws = new WebSocket(this.url);
      this.ws.onopen = () => resolve();
      this.ws.onerror = (e) => reject(new Error("DevTools connection failed: " + (e.message || e.type)));
      this.ws.onmessage = (ev) => {
        const msg = JSON.parse(ev.data);
        if (msg.id && this.pending.has(msg.id)) {
          const { resolve: ok, reject: bad, method } = this.pending.get(msg.id);
          this.pending.delete(msg.id);
          if (msg.error) bad(new Error(`${method}: ${msg.error.message}`));
          else ok(msg.result);
        } else if (msg.method) {
          for (const fn of this.listeners.get(msg.method) || []) fn(msg.params);
        }
      };
    });
  }
  send(method, params = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.ws.send(JSON.stringify({ id, method, params }));
    });
  }
  on(method, fn) {
    if (!this.listeners.has(method)) this.listeners.set(method, []);
    this.listeners.get(method).push(fn);
  }
  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`page: ${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }
  close() { try { this.ws.close(); } catch (e) { /* gone */ } }
}
