// The web build in a real browser: Debian's chromium at a phone's viewport, played by touch.
// It loads the page as a phone would (compressed, from a server on 127.0.0.1) for its size and
// start-up time, plays a timed draw and a digit walk by taps from the README's own server, turns
// the phone, and checks that a seeded session draws what the native build and the build under
// node draw. The paths come from the environment that
// CTest sets (frontend/web/CMakeLists.txt).

import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import zlib from "node:zlib";

import puppeteer from "puppeteer-core";

const site = process.env.LOTTO_SITE;
const nativeLotto = process.env.LOTTO_NATIVE;
const nodeLotto = process.env.LOTTO_NODE;
const source = process.env.LOTTO_SOURCE;
const shots = process.env.LOTTO_SHOTS;
const chromium = process.env.LOTTO_CHROMIUM || "/usr/bin/chromium";
for (const [name, value] of Object.entries({ site, nodeLotto, source, shots })) {
  assert.ok(value, `the environment names no ${name}: run this through ctest in the web build`);
}

const kSeed = 20261223;
const kMaxTransfer = 1024 * 1024;  // bytes, compressed, everything the page loads
const kMaxFirstTap = 1500;         // ms from opening the page to the first frame that takes taps
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const turned = { ...phone, width: 844, height: 390, isLandscape: true };
const small = { ...phone, width: 360, height: 640, deviceScaleFactor: 2 };
const smallTurned = { ...small, width: 640, height: 360, isLandscape: true };

// ---- a static server that compresses, as a real one would ----

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                ".wasm": "application/wasm", ".data": "application/octet-stream" };
const compressed = new Map();
function serve(request, response) {
  const url = new URL(request.url, "http://127.0.0.1");
  // /no-data/... is the same site with its data file missing.
  const hideData = url.pathname.startsWith("/no-data/");
  const name = path.basename(url.pathname.replace(/^\/no-data/, "")) || "lotto.html";
  const file = path.join(site, name);
  if ((hideData && name === "lotto.data") || !fs.existsSync(file)) {
    response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
    return;
  }
  const headers = { "Content-Type": types[path.extname(name)] || "application/octet-stream",
                    "Cache-Control": "no-store" };
  let body = fs.readFileSync(file);
  if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
    if (!compressed.has(file)) compressed.set(file, zlib.gzipSync(body, { level: 9 }));
    body = compressed.get(file);
    headers["Content-Encoding"] = "gzip";
  }
  headers["Content-Length"] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === "HEAD" ? undefined : body);
}

// The README's own command, for the games played by taps: python3's http.server on the folder.
async function startReadmeServer() {
  const child = spawn("python3", ["-u", "-m", "http.server", "--bind", "127.0.0.1", "0",
                                  "--directory", site], { stdio: ["ignore", "pipe", "ignore"] });
  const port = await new Promise((resolve, reject) => {
    let seen = "";
    child.stdout.on("data", (chunk) => {
      seen += chunk;
      const m = seen.match(/port (\d+)/);
      if (m) resolve(Number(m[1]));
    });
    child.on("exit", (code) => reject(new Error(`http.server exited with ${code}: ${seen}`)));
  });
  child.stdout.resume();
  return { child, origin: `http://127.0.0.1:${port}` };
}

let server;
let origin;       // the compressing server
let readme;       // python3's http.server, as the README serves the page
let browser;
let profile;

before(async () => {
  server = http.createServer(serve);
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  readme = await startReadmeServer();
  profile = fs.mkdtempSync(path.join(os.tmpdir(), "lotto-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--user-data-dir=${profile}`];
  // Chromium refuses to run as root with its sandbox; CI runs as root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: chromium, args, headless: true,
                                     userDataDir: profile });
  fs.mkdirSync(shots, { recursive: true });
});

after(async () => {
  await browser?.close();
  server?.close();
  readme?.child.kill();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

// ---- driving the page ----

// A page in a context of its own (nothing cached), at the phone's viewport, that remembers
// what its console said for failure messages.
async function openPage(url, { viewport = phone, before: setup } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.lottoConsole = [];
  page.on("console", (m) => page.lottoConsole.push(m.text()));
  page.on("pageerror", (e) => page.lottoConsole.push(String(e)));
  await page.setViewport(viewport);
  if (setup) await setup(page);
  await page.goto(url, { waitUntil: "load" });
  return page;
}

async function waitReady(page) {
  try {
    await page.waitForFunction(() => window.lottoFirstFrame !== undefined, { timeout: 15000 });
  } catch (e) {
    throw new Error(`the page never showed its first frame; its console said:\n` +
                    (page.lottoConsole || []).join("\n"));
  }
}

const dump = async (page) => JSON.parse(await page.evaluate(() => Module.dump()));

// Taps the middle of a button, as a finger would, then waits for the app to have run a frame
// since, so the press has landed.
// The window ignores a press that begins within this of a screen opening (the tail of the press
// that opened it).
const kSettleAfterLoad = 250;

async function tap(page, name) {
  await new Promise((r) => setTimeout(r, kSettleAfterLoad + 150));
  const targets = await page.evaluate(() => Module.targets());
  const box = targets[name];
  assert.ok(box, `no ${name} to tap on ${(await dump(page)).screen}: ${Object.keys(targets)}`);
  const frame = (await dump(page)).frame;
  await page.touchscreen.tap(box[0] + box[2] / 2, box[1] + box[3] / 2);
  await page.waitForFunction((f) => JSON.parse(Module.dump()).frame > f + 1, {}, frame);
}

async function waitFor(page, what, check, timeout = 20000) {
  const start = Date.now();
  for (;;) {
    const state = await dump(page);
    if (check(state)) return state;
    if (Date.now() - start > timeout) {
      throw new Error(`timed out waiting for ${what}; the page shows ${JSON.stringify(state.labels)}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

// What a native `lotto run` with the seed dumps for a script. The native build is another build
// tree (the default preset); without it, the tests that compare with it cannot run.
const haveNative = Boolean(nativeLotto) && fs.existsSync(nativeLotto);
const needsNative = haveNative ? {} : {
  skip: `no native lotto at ${nativeLotto}: build the default preset to compare with it`,
};
function native(script, seed = kSeed) {
  return execFileSync(nativeLotto, ["run", "--seed", String(seed)], { input: script,
                                                                      encoding: "utf8" });
}

const lastDump = (output) => JSON.parse(output.trim().split("\n").pop());

// Waits for the page's roll to end on the labels a native run of the same presses ends on (a
// press, a frame, and a whole roll after each DRAW), then shows what was drawn and saves it.
async function settlesAsNative(page, presses, screenshot) {
  const script = presses.map((p) => `press ${p}\nframes ${p === "DrawButton" ? 400 : 1}\n`);
  const expected = lastDump(native(`${script.join("")}dump\n`)).labels;
  const drawn = Object.entries(expected).filter(([k]) => /^(Main|Bonus)\d$/.test(k));
  assert.ok(drawn.length > 0 && drawn.every(([, v]) => /^\d\d$/.test(v)),
            `the native run drew no numbers: ${JSON.stringify(expected)}`);
  const settled = await waitFor(page, "the roll to settle",
                                (s) => JSON.stringify(s.labels) === JSON.stringify(expected),
                                10000);
  console.log(`revealed in the browser on ${settled.screen}: ${drawn.map(([k, v]) => `${k}=${v}`)
    .join(" ")}`);
  // The balls settle for under a second after the reveal; the picture is of them at rest.
  await new Promise((r) => setTimeout(r, 1000));
  await shot(page, screenshot);
}

async function shot(page, name) {
  const file = path.join(shots, name);
  await page.screenshot({ path: file });
  return file;
}

// ---- the tests ----

describe("the page on a phone", () => {
  it("loads within the size and time budget", async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(phone);
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
    let transferred = 0;
    const urls = {};
    const files = [];
    cdp.on("Network.requestWillBeSent", (e) => {
      urls[e.requestId] = `${e.request.method} ${path.basename(new URL(e.request.url).pathname)}`;
    });
    cdp.on("Network.loadingFinished", (e) => {
      transferred += e.encodedDataLength;
      files.push(`${urls[e.requestId]} ${e.encodedDataLength}`);
    });
    await page.goto(`${origin}/lotto.html`);
    await waitReady(page);
    const firstFrame = await page.evaluate(() => window.lottoFirstFrame);
    const firstTap = firstFrame + kSettleAfterLoad;
    // The canvas covers the viewport at the device's pixel ratio, and the page does not scroll.
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, css: [r.width, r.height],
               scrolls: document.documentElement.scrollHeight > window.innerHeight };
    });
    assert.deepEqual(canvas, { width: phone.width * phone.deviceScaleFactor,
                               height: phone.height * phone.deviceScaleFactor,
                               css: [phone.width, phone.height], scrolls: false });
    await new Promise((r) => setTimeout(r, 200));  // the last loadingFinished events
    console.log(`page transfer: ${transferred} bytes compressed (${files.join(", ")})`);
    console.log(`first frame ${firstFrame.toFixed(0)} ms, first tap possible ` +
                `${firstTap.toFixed(0)} ms after opening the page`);
    assert.ok(transferred <= kMaxTransfer, `${transferred} bytes is more than ${kMaxTransfer}`);
    assert.ok(firstTap <= kMaxFirstTap, `${firstTap} ms is more than ${kMaxFirstTap}`);
    await context.close();
  });

  it("runs no frames on a quiet screen, wakes on a tap, and makes no audio before one", async () => {
    const page = await openPage(`${origin}/lotto.html`);
    await waitReady(page);
    const frameAfter = async (ms) => {
      await new Promise((r) => setTimeout(r, ms));
      return (await dump(page)).frame;
    };
    const asleep = await frameAfter(800);  // past the pause after the screen opened
    assert.equal(await frameAfter(700), asleep, "frames ran on Home left alone");
    assert.ok(!(await page.evaluate(() => !!(Module.SDL2 && Module.SDL2.audioContext))),
              "an audio context before any tap");
    await tap(page, "WalkButton");
    assert.equal((await dump(page)).screen, "Menu9dayso");
    const again = await frameAfter(800);
    assert.equal(await frameAfter(700), again, "frames ran on the menu left alone");
    await page.browserContext().close();
  });

  it("plays a timed draw by taps, replays it, goes home and plays on turned sideways", needsNative,
     async () => {
    const page = await openPage(`${readme.origin}/lotto.html?seed=${kSeed}`);
    await waitReady(page);
    assert.equal((await dump(page)).screen, "Home");
    await tap(page, "TimedButton");
    await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
    await tap(page, "Game2Button");
    await waitFor(page, "the Oz Lotto screen", (s) => s.screen === "PlayScreenOZlotto");
    await tap(page, "DrawButton");
    // The same draw natively: the numbers are drawn when the screen opens, so they do not
    // depend on how many frames the page ran before the tap.
    const presses = ["TimedButton", "Game2Button", "DrawButton"];
    await settlesAsNative(page, presses, "timed-draw-portrait.png");

    // The draw done, the next step says so.
    assert.equal((await page.evaluate(() => Module.targets())).ReplayButton[4], "Play again");
    await tap(page, "ReplayButton");
    await waitFor(page, "the replayed screen", (s) => s.screen === "PlayScreenOZlotto" &&
                                                     s.labels.Main1 === "??");
    await tap(page, "HomeButton");
    await waitFor(page, "home", (s) => s.screen === "Home");
    await shot(page, "home-portrait.png");

    await page.setViewport(turned);
    // The canvas follows the turned viewport, and taps land where the buttons now are.
    await page.waitForFunction(() => {
      const c = document.getElementById("canvas");
      return c.width > c.height && c.getBoundingClientRect().width === window.innerWidth;
    });
    await tap(page, "TimedButton");
    await waitFor(page, "the menu, sideways", (s) => s.screen === "Menu");
    await tap(page, "Game1Button");
    await waitFor(page, "a play screen, sideways", (s) => s.screen === "PlayScreen");
    // A turned phone folds a play screen into two columns: the DRAW button now sits on the
    // right, away from where the portrait canvas would put it.
    await shot(page, "timed-draw-landscape.png");
    await tap(page, "DrawButton");
    // The seeded draws go on from the session's first, so the native run plays all of it.
    presses.push("ReplayButton", "HomeButton", "TimedButton", "Game1Button", "DrawButton");
    await settlesAsNative(page, presses, "timed-draw-landscape-revealed.png");
    await page.browserContext().close();
  });

  it("plays a whole digit walk by taps", needsNative, async () => {
    const page = await openPage(`${readme.origin}/lotto.html?seed=${kSeed}`);
    await waitReady(page);
    await tap(page, "WalkButton");
    await waitFor(page, "the digit-walk menu", (s) => s.screen === "Menu9dayso");
    await tap(page, "Game1Button");
    await waitFor(page, "the digit walk", (s) => s.screen === "PlayScreen9dayso");
    const expected = lastDump(native("press WalkButton\nframes 1\npress Game1Button\nframes 1\n" +
                                     "press DCButton\nframes 1500\npress LoButton\nframes 1500\n" +
                                     "dump\n")).labels;
    await tap(page, "DCButton");
    const dc = Object.keys(expected).filter((k) => /^Digit([0-9]|1[01])$/.test(k));
    await waitFor(page, "the DC walk", (s) => dc.every((k) => s.labels[k] === expected[k]), 30000);
    await tap(page, "LoButton");
    await waitFor(page, "the Lo walk",
                  (s) => JSON.stringify(s.labels) === JSON.stringify(expected), 30000);
    await shot(page, "digit-walk-portrait.png");
    await page.browserContext().close();
  });

  // Every pressable thing at least 44x44 CSS px and 8 px from the next, inside the canvas,
  // which covers the viewport (no bar thicker than 2% of a side), on home, both menus, a timed
  // draw (with its advert offered and shown) and a digit walk, at two phones held both ways;
  // and no Quit anywhere on the page.
  it("leaves room for the thumb on every kind of screen, held either way", async () => {
    const report = [];
    for (const viewport of [small, smallTurned, phone, turned]) {
      const page = await openPage(`${origin}/lotto.html?seed=${kSeed}`, { viewport });
      await waitReady(page);
      let smallest = Infinity;
      let largestBar = 0;
      const check = async (what) => {
        await new Promise((r) => setTimeout(r, 200));
        const targets = await page.evaluate(() => Module.targets());
        const [cx, cy, cw, ch] = await page.evaluate(() => Module.canvasBox());
        const where = `${what} at ${viewport.width}x${viewport.height}`;
        const bar = Math.max(cx / viewport.width, cy / viewport.height,
                             (viewport.width - cx - cw) / viewport.width,
                             (viewport.height - cy - ch) / viewport.height);
        largestBar = Math.max(largestBar, bar);
        assert.ok(bar <= 0.02, `${where}: a bar of ${(bar * 100).toFixed(1)}%`);
        assert.ok(!("QuitButton" in targets), `${where}: the page offers Quit`);
        const boxes = Object.entries(targets);
        assert.ok(boxes.length > 0, `${where}: nothing to press`);
        for (const [name, [x, y, w, h, caption]] of boxes) {
          smallest = Math.min(smallest, w, h);
          assert.ok(w >= 44 - 0.01 && h >= 44 - 0.01, `${where}: ${name} is ${w}x${h}`);
          assert.ok(typeof caption === "string" && caption.length > 0, `${where}: ${name} says nothing`);
          assert.ok(x >= -0.5 && y >= -0.5 && x + w <= viewport.width + 0.5 &&
                    y + h <= viewport.height + 0.5, `${where}: ${name} is off the page`);
        }
        for (let i = 0; i < boxes.length; ++i) {
          for (let j = i + 1; j < boxes.length; ++j) {
            const [an, a] = boxes[i];
            const [bn, b] = boxes[j];
            const gap = Math.max(b[0] - (a[0] + a[2]), a[0] - (b[0] + b[2]),
                                 b[1] - (a[1] + a[3]), a[1] - (b[1] + b[3]));
            assert.ok(gap >= 8 - 0.01, `${where}: ${an} and ${bn} are ${gap} px apart`);
          }
        }
        return targets;
      };
      const home = await check("home");
      assert.deepEqual(Object.keys(home).sort(), ["Sound", "TimedButton", "WalkButton"]);
      await tap(page, "TimedButton");
      await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
      await check("the timed-draw menu");
      await tap(page, "Game2Button");
      await waitFor(page, "a timed draw", (s) => s.screen === "PlayScreenOZlotto");
      await check("a timed draw");
      // The advert entry and its "no thanks" show once the interstitial has loaded.
      await page.waitForFunction(() => "AdButton" in Module.targets(), { timeout: 5000 });
      const offered = await check("a timed draw with an advert offered");
      assert.ok("NoAdButton" in offered && "BannerCloseButton" in offered);
      // Nothing that cannot do anything: no banner Show, no rewarded video.
      assert.ok(!("BannerButton" in offered) && !("VideoButton" in offered));
      await tap(page, "AdButton");
      await page.waitForFunction(() => "Close" in Module.targets(), { timeout: 5000 });
      await check("a shown interstitial");
      await tap(page, "Close");
      await page.waitForFunction(() => !("Close" in Module.targets()), { timeout: 5000 });
      await tap(page, "HomeButton");
      await waitFor(page, "home", (s) => s.screen === "Home");
      await tap(page, "WalkButton");
      await waitFor(page, "the digit-walk menu", (s) => s.screen === "Menu9dayso");
      await check("the digit-walk menu");
      await tap(page, "Game1Button");
      await waitFor(page, "a digit walk", (s) => s.screen === "PlayScreen9dayso");
      await check("a digit walk");
      await shot(page, `walk-${viewport.width}x${viewport.height}.png`);
      report.push(`${viewport.width}x${viewport.height}: smallest target ${smallest.toFixed(1)} ` +
                  `CSS px, largest bar ${(largestBar * 100).toFixed(2)}%`);
      await page.browserContext().close();
    }
    console.log(report.join("\n"));
  });

  // The keys a desktop browser offers: Tab walks the focus in layout order (the sound control,
  // then the games), Enter presses the focused one, Escape goes back; Space takes the next step.
  it("plays by keys: Tab, Enter, Space and Escape", async () => {
    const page = await openPage(`${origin}/lotto.html?seed=${kSeed}`,
                                { viewport: { width: 1280, height: 720 } });
    await waitReady(page);
    await new Promise((r) => setTimeout(r, kSettleAfterLoad + 150));
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    await waitFor(page, "the timed-draw menu by Tab and Enter", (s) => s.screen === "Menu");
    await new Promise((r) => setTimeout(r, kSettleAfterLoad + 150));
    await page.keyboard.press("Escape");
    await waitFor(page, "home by Escape", (s) => s.screen === "Home");
    await new Promise((r) => setTimeout(r, kSettleAfterLoad + 150));
    for (const key of ["Tab", "Tab", "Tab", "Enter"]) await page.keyboard.press(key);
    await waitFor(page, "the digit-walk menu", (s) => s.screen === "Menu9dayso");
    await new Promise((r) => setTimeout(r, kSettleAfterLoad + 150));
    for (const key of ["Tab", "Tab", "Enter"]) await page.keyboard.press(key);
    await waitFor(page, "a digit walk", (s) => s.screen === "PlayScreen9dayso");
    await new Promise((r) => setTimeout(r, kSettleAfterLoad + 150));
    await page.keyboard.press("Space");
    await waitFor(page, "the first walk under way", (s) => s.labels.Digit0 !== "?", 30000);
    await shot(page, "keys-walk-desktop.png");
    await page.browserContext().close();
  });

  it("dumps a seeded script as the native build and the build under node do", needsNative,
     async () => {
    const page = await openPage(`${origin}/lotto.html`);
    await waitReady(page);
    for (const example of ["timed_draw.txt", "digit_walk.txt"]) {
      const script = fs.readFileSync(path.join(source, "examples", example), "utf8");
      const inNative = native(script);
      const underNode = execFileSync("node", ["--no-experimental-fetch", nodeLotto, "run", "--seed",
                                              String(kSeed)],
                                     { input: script, encoding: "utf8",
                                       env: { ...process.env, LOTTO_DATA_DIR: source } });
      const inBrowser = await page.evaluate((s, seed) => Module.runScript(s, seed), script, kSeed);
      assert.ok(inNative.length > 0);
      assert.equal(underNode, inNative, `${example}: node differs from native`);
      assert.equal(inBrowser, inNative, `${example}: the browser differs from native`);
    }
    await page.browserContext().close();
  });
});

// The message a page shows in place of the game.
async function message(page) {
  await page.waitForFunction(() => document.getElementById("status").className === "failed",
                             { timeout: 10000 });
  return page.evaluate(() => ({
    text: document.getElementById("status-text").textContent,
    canvasHidden: document.getElementById("canvas").style.visibility === "hidden",
  }));
}

describe("a page that cannot play says why", () => {
  const cases = [
    { what: "opened from a file", url: () => `file://${site}/lotto.html`, says: /served over HTTP/ },
    { what: "its data file missing", url: () => `${origin}/no-data/lotto.html`,
      says: /lotto\.data\) is missing/ },
    { what: "a browser without WebAssembly", url: () => `${origin}/lotto.html`,
      before: (page) => page.evaluateOnNewDocument(() => { delete window.WebAssembly; }),
      says: /no WebAssembly/ },
  ];
  for (const c of cases) {
    it(c.what, async () => {
      const page = await openPage(c.url(), { before: c.before });
      const shown = await message(page);
      await shot(page, `message-${c.what.replace(/\W+/g, "-")}.png`);
      assert.match(shown.text, c.says);
      assert.ok(shown.canvasHidden, "the canvas is still shown");
      await page.browserContext().close();
    });
  }
});
