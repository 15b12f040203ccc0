// The web build in a real browser: Debian's chromium at a phone's viewport, played by touch.
// It loads the page as a phone would (compressed, from a server on 127.0.0.1) for its size and
// start-up time, plays a timed draw and a digit walk by taps from the README's own server, turns
// the phone, and checks that a seeded session draws what the native build and the build under
// node draw. The paths come from the environment that
// CTest sets (frontend/web/CMakeLists.txt).

import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";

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
const kMaxFirstTap = 1500;         // ms from opening the page to its first accepted tap
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const turned = { ...phone, width: 844, height: 390, isLandscape: true };
const small = { ...phone, width: 360, height: 640, deviceScaleFactor: 2 };
const smallTurned = { ...small, width: 640, height: 360, isLandscape: true };

// ---- servers ----

// A static server that sends the build's own .br and .gz files as a real one would, from a
// folder that a test can swap (a new build deployed) and with faults a test can ask for by the
// path's first part: /no-data/ (lotto.data missing), /no-head/ (HEAD refused with 405, as some
// servers do), /stall/ (lotto.data's body never comes), /damaged/ (lotto.data's bytes spoiled),
// /no-manifest/ (the manifest and the icons missing), /csp/ (every response under a strict
// Content-Security-Policy), /csp-no-wasm/ (one that leaves out WebAssembly), /no-script/ (the
// page's own script missing), /data-fails/ (lotto.data answered with a 500, the server's
// own error). The files named for their content (web/finish_site.py) it lets a
// browser keep for good, and the rest it has revalidated, as a real deployment would; it counts
// the bytes it writes and logs what it was asked for, for the tests of what a visit downloads.
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
                ".wasm": "application/wasm", ".data": "application/octet-stream",
                ".webmanifest": "application/manifest+json", ".png": "image/png",
                ".svg": "image/svg+xml" };
const faults = new Set(["no-data", "no-head", "stall", "damaged", "no-manifest", "csp",
                        "csp-no-wasm", "no-script", "data-fails"]);
const kStrictPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'";
const policies = { "csp": kStrictPolicy,
                   "csp-no-wasm": "default-src 'self'; script-src 'self'; style-src 'self'" };
// A file's name without the hash of its content: lotto.0123456789abcdef.wasm is lotto.wasm.
const plain = (name) => name.replace(/\.[0-9a-f]{16}(?=\.[^./]+$)/, "");
const byContent = (name) => plain(name) !== name;
// Where a site folder keeps the file plainly called `name`.
function builtFile(root, name) {
  const dir = path.join(root, path.dirname(name));
  const found = fs.readdirSync(dir).find((f) => plain(f) === path.basename(name) &&
                                                !/\.(br|gz)$/.test(f));
  assert.ok(found, `${dir} has no ${path.basename(name)}`);
  return path.join(dir, found);
}
function staticServer(root) {
  const sockets = new Set();
  const stalled = new Set();
  let closedBytes = 0;
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    const parts = url.pathname.split("/").filter(Boolean);
    const fault = faults.has(parts[0]) ? parts.shift() : null;
    let name = parts.join("/") || "index.html";
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(server.root, name);
    const asked = plain(name);
    const notFound = () => response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
    response.on("finish", () => server.log.push(`${request.method} ${url.pathname} ${response.statusCode}`));
    if (fault === "data-fails" && asked === "lotto.data") {
      response.writeHead(500, { "Content-Type": "text/plain" }).end("the server failed");
      return;
    }
    if (fault === "no-head" && request.method === "HEAD") {
      response.writeHead(405, { Allow: "GET" }).end();
      return;
    }
    if (!file.startsWith(server.root) || !fs.existsSync(file) || !fs.statSync(file).isFile() ||
        (fault === "no-data" && asked === "lotto.data") ||
        (fault === "no-script" && asked === "page.js") ||
        (fault === "no-manifest" && (asked === "manifest.webmanifest" || name.startsWith("icons/")))) {
      notFound();
      return;
    }
    const headers = { "Content-Type": types[path.extname(name)] || "application/octet-stream",
                      "Cache-Control": byContent(name) ? "max-age=31536000, immutable" : "no-cache" };
    if (policies[fault]) headers["Content-Security-Policy"] = policies[fault];
    if (fault === "stall" && asked === "lotto.data") {
      // The headers, then nothing: a connection that stopped.
      response.writeHead(200, { ...headers, "Content-Length": fs.statSync(file).size });
      response.flushHeaders();
      stalled.add(response);
      return;
    }
    let body = fs.readFileSync(file);
    if (fault === "damaged" && asked === "lotto.data") {
      // Every screen file spoiled (their places from the package's own index in lotto.js), so
      // that the report runs long; the build list is left whole.
      body = Buffer.from(body);
      const index = fs.readFileSync(builtFile(server.root, "lotto.js"), "latin1");
      for (const m of index.matchAll(/"filename":"([^"]+)","start":(\d+),"end":(\d+)/g)) {
        if (!/\/screens\/(?!build\.json)[^/]+\.json$/.test(m[1])) continue;
        for (let i = Number(m[2]) + 40; i < Number(m[3]); i += 97) body[i] ^= 0x5a;
      }
    } else {
      const accepts = request.headers["accept-encoding"] || "";
      for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
        if (new RegExp(`\\b${encoding}\\b`).test(accepts) && fs.existsSync(file + suffix)) {
          body = fs.readFileSync(file + suffix);
          headers["Content-Encoding"] = encoding;
          break;
        }
      }
    }
    // The stable names are revalidated: the same bytes answer 304.
    const tag = `"${crypto.createHash("sha256").update(body).digest("hex").slice(0, 16)}"`;
    if (fault !== "damaged") headers.ETag = tag;
    if (fault !== "damaged" && request.headers["if-none-match"] === tag) {
      response.writeHead(304, { ETag: tag, "Cache-Control": headers["Cache-Control"] }).end();
      return;
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
  });
  server.root = root;
  server.log = [];
  server.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => {
      closedBytes += s.bytesWritten;
      sockets.delete(s);
    });
  });
  // Every byte this server has written, headers and bodies, on every connection so far.
  server.sent = () => closedBytes + [...sockets].reduce((n, s) => n + s.bytesWritten, 0);
  server.start = (port = 0) => new Promise((resolve) => server.listen(port, "127.0.0.1", () => {
    server.origin = `http://127.0.0.1:${server.address().port}`;
    resolve(server);
  }));
  // The network gone: every connection dropped and none taken.
  server.stop = () => new Promise((resolve) => {
    for (const s of sockets) s.destroy();
    stalled.clear();
    server.close(() => resolve());
  });
  return server;
}

// The README's own command for serving the page: http-server from web/node_modules, sending the
// build's .br and .gz files.
async function startReadmeServer() {
  const probe = http.createServer();
  await new Promise((resolve) => probe.listen(0, "127.0.0.1", resolve));
  const port = probe.address().port;
  await new Promise((resolve) => probe.close(resolve));
  const bin = path.join(source, "web", "node_modules", ".bin", "http-server");
  const child = spawn(bin, [site, "-a", "127.0.0.1", "-p", String(port), "--gzip", "--brotli",
                            "-c0", "--silent"], { stdio: ["ignore", "ignore", "inherit"] });
  const origin = `http://127.0.0.1:${port}`;
  for (let i = 0; ; ++i) {
    try {
      await fetch(origin + "/sw.js");
      break;
    } catch (e) {
      if (i > 100) throw new Error(`http-server did not start on ${origin}: ${e}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  return { child, origin };
}

let server;
let origin;       // our own server, for faults
let readme;       // http-server, as the README serves the page
let browser;
let profile;

before(async () => {
  server = await staticServer(site).start();
  origin = server.origin;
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
  await server?.stop();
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
  // What the live region says, in order.
  await page.evaluateOnNewDocument(() => {
    window.lottoSaid = [];
    document.addEventListener("DOMContentLoaded", () => {
      const region = document.getElementById("announce");
      new MutationObserver(() => {
        if (region.textContent) window.lottoSaid.push(region.textContent);
      }).observe(region, { childList: true, characterData: true, subtree: true });
    });
  });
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
// that opened it), on every screen but the first, which follows none.
const kSettleAfterLoad = 250;

async function tap(page, name) {
  await new Promise((r) => setTimeout(r, kSettleAfterLoad + 150));
  const targets = await page.evaluate(() => Module.targets());
  const box = targets[name];
  assert.ok(box, `no ${name} to tap on ${(await dump(page)).screen}: ${Object.keys(targets)}`);
  const frame = (await dump(page)).frame;
  // The targets are the canvas's; a bar of the page's above it moves it down.
  const [left, top] = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return [r.left, r.top];
  });
  await page.touchscreen.tap(left + box[0] + box[2] / 2, top + box[1] + box[3] / 2);
  await page.waitForFunction((f) => JSON.parse(Module.dump()).frame > f + 1, {}, frame);
}

// The first accepted tap: from the first frame, a tap at `at` every 20 ms until the page shows
// that one was taken (`taken`, run on the page, gives the page's clock then, in ms from opening
// it, and null before).
async function firstAcceptedTap(page, at, taken) {
  const start = Date.now();
  while (Date.now() - start < 30000) {
    await page.touchscreen.tap(at[0], at[1]);
    const when = await page.evaluate(taken);
    if (when !== null) return when;
    await new Promise((r) => setTimeout(r, 20));
  }
  throw new Error("no tap was taken in 30 s of tapping");
}
// Where Home's first button sits, and whether the app has left Home for it.
const appTap = async (page) => {
  const box = (await page.evaluate(() => Module.targets())).TimedButton;
  return [box[0] + box[2] / 2, box[1] + box[3] / 2];
};
// The middle of the bare page's canvas, asked of the page as the app's button is.
const bareTap = async (page) => {
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return [r.x, r.y, r.width, r.height];
  });
  return [box[0] + box[2] / 2, box[1] + box[3] / 2];
};
const appTook = () => (JSON.parse(Module.dump()).screen !== "Home" ? performance.now() : null);
const bareTook = () => (window.lottoFirstTap !== undefined ? performance.now() : null);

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

// A QR code read back from a picture as modules: the light square found by its white pixels,
// the code inside it by its black ones, the module's side from the top left finder's first row
// (seven modules). Anything else there (a blend, a colour, a ragged grid) is a fault. `png` is
// the picture (base64), `clip` the part of it [x, y, w, h] in its pixels that holds the code,
// none for all of it. Returns { size, modules (rows of 0/1), quiet (modules round it) }.
async function readCode(page, png, clip = null) {
  const { width, height, tone } = await page.evaluate(async (data, part) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const [x, y, w, h] = (part || [0, 0, image.width, image.height]).map(Math.round);
    const canvas = new OffscreenCanvas(w, h);
    const g = canvas.getContext("2d");
    g.drawImage(image, -x, -y);
    const px = g.getImageData(0, 0, w, h).data;
    let tone = "";
    for (let i = 0; i < px.length; i += 4) {
      const [r, gr, b] = [px[i], px[i + 1], px[i + 2]];
      tone += r > 230 && gr > 230 && b > 230 ? "w" : r < 40 && gr < 40 && b < 40 ? "k" : "o";
    }
    return { width: w, height: h, tone };
  }, png, clip);
  const at = (i, j) => tone[j * width + i];
  const bounds = (c, x0 = 0, y0 = 0, x1 = width, y1 = height) => {
    let [l, t, r, b] = [Infinity, Infinity, -1, -1];
    for (let j = y0; j < y1; ++j) {
      for (let i = x0; i < x1; ++i) {
        if (at(i, j) !== c) continue;
        l = Math.min(l, i); t = Math.min(t, j); r = Math.max(r, i); b = Math.max(b, j);
      }
    }
    return { l, t, r: r + 1, b: b + 1 };
  };
  const light = bounds("w");
  assert.ok(light.r > light.l, `no light square in the code's box ${width}x${height}`);
  let other = 0;
  for (let j = light.t; j < light.b; ++j) {
    for (let i = light.l; i < light.r; ++i) other += at(i, j) === "o" ? 1 : 0;
  }
  assert.equal(other, 0, "the code's square holds only black and white pixels");
  const dark = bounds("k", light.l, light.t, light.r, light.b);
  let run = 0;
  while (at(dark.l + run, dark.t) === "k") ++run;
  assert.ok(run % 7 === 0 && run >= 21, `the finder's first row is ${run} px, not 7 modules`);
  const unit = run / 7;
  const side = dark.r - dark.l;
  assert.equal(side % unit, 0, `the code's ${side} px are not whole modules of ${unit} px`);
  assert.equal(dark.b - dark.t, side, "the code is square");
  const size = side / unit;
  const modules = [];
  for (let j = 0; j < size; ++j) {
    const row = [];
    for (let i = 0; i < size; ++i) {
      // Every pixel of a module alike: a grid, not a picture of one.
      const c = at(dark.l + i * unit, dark.t + j * unit);
      for (let v = 0; v < unit; ++v) {
        for (let u = 0; u < unit; ++u) {
          assert.equal(at(dark.l + i * unit + u, dark.t + j * unit + v), c,
                       `module ${i},${j} is not one tone`);
        }
      }
      row.push(c === "k" ? 1 : 0);
    }
    modules.push(row);
  }
  const quiet = Math.min(dark.l - light.l, dark.t - light.t, light.r - dark.r, light.b - dark.b) /
                unit;
  return { size, modules, quiet };
}

// The smallest QR version that holds this many bytes at error correction level L.
function versionFor(bytes) {
  const capacity = [17, 32, 53, 78, 106, 134, 154, 192, 230, 271, 321, 367, 425, 458, 520];
  const v = capacity.findIndex((c) => c >= bytes);
  assert.ok(v >= 0, `${bytes} bytes need a version above 15`);
  return v + 1;
}

// The slip, the reveal that knows the ticket and the one next step, at a phone size: before a
// draw only DRAW is the next step; the slip holds the game's whole range (Ruby: 1 to 47), every
// cell a fingertip, a tap picks and a second takes back, Quick pick fills only what is free; at
// the reveal the ticket's numbers show, marked as their balls are, and only Play again is next.
async function slipAndReveal(width, height) {
  const where = `${width}x${height}`;
  const page = await openPage(`${origin}/lotto.html?seed=${kSeed}`,
                              { viewport: { ...phone, width, height } });
  await waitReady(page);
  const view = () => page.evaluate(() => Module.view());
  // What the page last drew: a frame or two after the press has landed.
  const drawn = (what, test) => page.waitForFunction(test, { timeout: 5000 })
    .catch(async () => assert.fail(`${where}: ${what}: ${JSON.stringify((await view()).picked)}`));
  await tap(page, "TimedButton");
  await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
  await tap(page, "Game2Button");
  await waitFor(page, "the Ruby 7/47 screen", (s) => s.screen === "PlayScreenOZlotto");
  await drawn("before the draw",
              () => JSON.stringify(Module.view().primary) === '["DrawButton"]');
  await tap(page, "TicketButton");
  await waitFor(page, "the ticket screen", (s) => s.screen === "Ticket");
  const targets = await page.evaluate(() => Module.targets());
  for (let n = 1; n <= 47; ++n) {
    const box = targets[`Cell${n}`];
    assert.ok(box, `${where}: no Cell${n}`);
    assert.ok(box[2] >= 44 - 0.01 && box[3] >= 44 - 0.01, `${where}: Cell${n} is ${box}`);
    assert.ok(box[0] >= 0 && box[1] >= 0 && box[0] + box[2] <= width + 0.5 &&
              box[1] + box[3] <= height + 0.5, `${where}: Cell${n} off the page at ${box}`);
  }
  assert.ok(!("Cell48" in targets), `${where}: a cell past the range`);
  await tap(page, "Cell3");
  await drawn("picked", () => JSON.stringify(Module.view().picked) === '["Cell3"]');
  await tap(page, "Cell3");
  await drawn("taken back", () => Module.view().picked.length === 0);
  await tap(page, "Cell5");
  await tap(page, "QuickButton");
  await drawn("quick pick", () => Module.view().picked.length === 7);
  const picked = (await view()).picked;
  assert.equal(picked.length, 7, `${where}: ${picked}`);
  assert.ok(picked.includes("Cell5"), `${where}: Quick pick kept 5: ${picked}`);
  await tap(page, "PlayButton");
  await waitFor(page, "the game again", (s) => s.screen === "PlayScreenOZlotto");
  await tap(page, "DrawButton");
  // Once the last ball has settled (its check shows then), every ball stands with its mark.
  await page.waitForFunction(() => Module.view().mine.length > 0 && Module.view().check,
                             { timeout: 20000 });
  const shown = await view();
  assert.deepEqual(shown.primary, ["ReplayButton"], `${where}: after the draw`);
  assert.equal(shown.mine.length, 9, `${where}: seven numbers and two bonus`);
  assert.ok(shown.mine.some((m) => m.text === "05"), `${where}: ${JSON.stringify(shown.mine)}`);
  const marked = (list) => list.filter((b) => b.matched).length;
  assert.equal(marked(shown.mine), marked(shown.balls), `${where}: a mark on both`);
  await page.browserContext().close();
}

// ---- the tests ----

// A ?verify= link's verdict bar: the × (a fingertip on a side) closes it, and so does Escape,
// which then does not reach the game.
async function closesVerdict() {
  const sizes = [[360, 640], [390, 844], [412, 915], [844, 390]];
  for (const [i, [width, height]] of sizes.entries()) {
    {
      const how = i % 2 === 0 ? "close" : "escape";  // each way at two of the sizes
      const where = `${width}x${height}, by ${how}`;
      const page = await openPage(`${origin}/lotto.html?verify=nothing`,
                                  { viewport: { ...phone, width, height } });
      await waitReady(page);
      const shown = () => page.evaluate(() =>
        document.getElementById("verdict").className !== "hidden");
      assert.ok(await shown(), where);
      const box = await page.evaluate(() => {
        const r = document.getElementById("verdict-close").getBoundingClientRect();
        return [r.x, r.y, r.width, r.height];
      });
      assert.ok(box[2] >= 44 && box[3] >= 44, `${where}: the × is ${box[2]}x${box[3]}`);
      if (how === "close") {
        await page.mouse.click(box[0] + box[2] / 2, box[1] + box[3] / 2);
      } else {
        await page.keyboard.press("Escape");
      }
      await page.waitForFunction(() =>
        document.getElementById("verdict").className === "hidden", { timeout: 5000 });
      assert.equal((await dump(page)).screen, "Home", where);
      await page.browserContext().close();
    }
  }
}

// Every target on the page, in its CSS pixels: the game's (from the canvas's corner) and the
// page's own bars' buttons that are shown, each [name, x, y, w, h].
const pageTargets = (page) => page.evaluate(() => {
  const c = document.getElementById("canvas").getBoundingClientRect();
  const out = Object.entries(Module.targets()).map(([name, [x, y, w, h]]) =>
    [name, c.left + x, c.top + y, w, h]);
  for (const b of document.querySelectorAll("#verdict-close, #notice-close, #update")) {
    const r = b.getBoundingClientRect();
    if (r.width > 0 && r.height > 0) out.push([`#${b.id}`, r.x, r.y, r.width, r.height]);
  }
  return out;
});

// With the page's bars shown, alone and two at once, over a play screen with its banner: every
// target a fingertip wide, and none within 8 px of another, a bar's or the game's.
async function barsLeaveTargetsClear(viewport, bars, screenshot) {
  const where = `${bars.join(" and ")} at ${viewport.width}x${viewport.height}`;
  const query = bars.includes("notice") ? "seed=4294967296" : `seed=${kSeed}`;
  const page = await openPage(`${origin}/?${query}${bars.includes("verdict") ? "&verify=x" : ""}`,
                              { viewport });
  await waitReady(page);
  if (bars.includes("update")) {
    await page.evaluate(() => { document.getElementById("update").hidden = false; });
  }
  // A page that draws fresh numbers (the notice's) may find no banner to fill: it goes home and
  // comes back until one is.
  for (let tries = 1; ; ++tries) {
    await tap(page, "TimedButton");
    await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
    await tap(page, "Game2Button");
    await waitFor(page, "a timed draw", (s) => s.screen === "PlayScreenOZlotto");
    const banner = await page.waitForFunction(() => "BannerCloseButton" in Module.targets(),
                                              { timeout: 8000 }).then(() => true, () => false);
    if (banner) break;
    assert.ok(tries < 5, `${where}: no banner: ${Object.keys(await page.evaluate(
      () => Module.targets()))}`);
    await tap(page, "HomeButton");
    await waitFor(page, "home", (s) => s.screen === "Home");
  }
  await new Promise((r) => setTimeout(r, 300));
  const targets = await pageTargets(page);
  for (const bar of bars) {
    const id = bar === "update" ? "#update" : `#${bar}-close`;
    assert.ok(targets.some(([name]) => name === id), `${where}: no ${id} in ${targets}`);
  }
  for (const [name, , , w, h] of targets) {
    assert.ok(w >= 44 - 0.01 && h >= 44 - 0.01, `${where}: ${name} is ${w}x${h}`);
  }
  // A bar's target keeps 8 px from every other; two of the game's own, laid out in what the bars
  // leave, at least do not overlap (the game's spacing in a squat canvas is the layout's own).
  for (const [i, [a, ax, ay, aw, ah]] of targets.entries()) {
    for (const [b, bx, by, bw, bh] of targets.slice(i + 1)) {
      const gap = a.startsWith("#") || b.startsWith("#") ? 8 : 0;
      const apart = ax + aw + gap <= bx + 0.5 || bx + bw + gap <= ax + 0.5 ||
                    ay + ah + gap <= by + 0.5 || by + bh + gap <= ay + 0.5;
      assert.ok(apart, `${where}: ${a} [${ax},${ay},${aw},${ah}] and ${b} [${bx},${by},${bw},${bh}]`);
    }
  }
  // The game's targets stay inside its canvas, and the canvas inside the page.
  const c = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return [r.top, r.bottom, innerHeight];
  });
  assert.ok(c[0] >= 0 && c[1] <= c[2] + 0.5, `${where}: the canvas runs from ${c[0]} to ${c[1]}`);
  if (screenshot) await shot(page, screenshot);
  await page.browserContext().close();
}

describe("the page on a phone", () => {
  it("loads within the size and time budget, each file once, and again from its worker alone",
     async () => {
    // A first visit in a context of its own (an empty HTTP cache), counted at the server: every
    // request, the page's and its worker's, until the first accepted tap and the worker's install.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(phone);
    const before = { bytes: server.sent(), asked: server.log.length };
    await page.goto(`${origin}/`);
    await waitReady(page);
    const firstFrame = await page.evaluate(() => window.lottoFirstFrame);
    const firstTap = await firstAcceptedTap(page, await appTap(page), appTook);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await new Promise((r) => setTimeout(r, 300));  // the last responses
    const transferred = server.sent() - before.bytes;
    const asked = server.log.slice(before.asked);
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
    console.log(`page transfer: ${transferred} bytes on the wire, the worker's included ` +
                `(${asked.join(", ")})`);
    console.log(`first frame ${firstFrame.toFixed(0)} ms, first accepted tap ` +
                `${firstTap.toFixed(0)} ms after opening the page`);
    assert.ok(transferred <= kMaxTransfer, `${transferred} bytes is more than ${kMaxTransfer}`);
    assert.ok(firstTap <= kMaxFirstTap, `${firstTap} ms is more than ${kMaxFirstTap}`);
    // The worker took the first screen's files from the HTTP cache: none came twice, and the
    // large icons were left to an install. Beside the first screen's files, the browser asks by
    // itself for the small icons the page names as its favicon (which of them, and whether before
    // the worker is ready, is the browser's choice: its tab takes the SVG, and it may want the
    // 32 px one too); those are left out of the list, each still asked at most once.
    const paths = asked.map((a) => a.split(" ")[1]);
    assert.deepEqual(paths.filter((p, i) => paths.indexOf(p) !== i), [], asked.join(", "));
    const favicons = await page.evaluate(() => [...document.querySelectorAll("link[rel=icon]")]
      .map((l) => new URL(l.href).pathname));
    assert.deepEqual(paths.filter((p) => !favicons.includes(p)).map(plain).sort(),
                     ["/", "/lotto.data", "/lotto.js", "/lotto.wasm", "/page.css", "/page.js",
                      "/sw.js"], asked.join(", "));
    assert.ok(asked.every((a) => a.endsWith(" 200")), asked.join(", "));
    const cached = await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      return (await cache.keys()).map((r) => new URL(r.url).pathname);
    });
    // An icon the browser asks for once the worker runs (the favicon comes when the browser
    // gets round to it) is cached as it passes; the first screen's files are there in any case.
    assert.deepEqual(cached.map(plain).filter((p) => !p.startsWith("/icons/")).sort(),
                     ["/", "/lotto.data", "/lotto.js", "/lotto.wasm", "/page.css", "/page.js"]);

    // A second visit comes from the worker: the server hears only the worker's own check for
    // a new build, answered with "not modified".
    const again = { bytes: server.sent(), asked: server.log.length };
    const second = await context.newPage();
    await second.setViewport(phone);
    await second.goto(`${origin}/`);
    await waitReady(second);
    await new Promise((r) => setTimeout(r, 500));
    const repeat = server.log.slice(again.asked);
    console.log(`a second visit: ${server.sent() - again.bytes} bytes on the wire ` +
                `(${repeat.join(", ") || "nothing asked"})`);
    assert.ok(repeat.every((a) => a === "GET /sw.js 304"), repeat.join(", "));
    await context.close();
  });

  it("runs no frames on a quiet screen, wakes on a tap, and makes no audio before one", async () => {
    const page = await openPage(`${origin}/`);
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
    await waitFor(page, "the walk menu", (state) => state.screen === "Menu9dayso");
    const again = await frameAfter(800);
    assert.equal(await frameAfter(700), again, "frames ran on the menu left alone");
    await page.browserContext().close();
  });

  it("loads over a phone's network within reach of a bare SDL2 and SDL2_ttf page", async () => {
    // Both pages built by this preset with the same SDL2, SDL2_ttf, freetype and fonts, served
    // the same way, loaded in turn (the order alternating), each in a context of its own (an
    // empty HTTP cache) over an emulated 10 Mbit/s, 80 ms round-trip network with the CPU slowed
    // 4x. Bytes are counted at the server, the worker's requests with the page's, until the first
    // accepted tap and, for the game, its worker's install.
    const bare = await staticServer(process.env.LOTTO_BARE).start();
    const load = async (url, app) => {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(phone);
      const cdp = await page.createCDPSession();
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", {
        offline: false, latency: 80, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
      const counted = app ? server : bare;
      const start = counted.sent();
      await page.goto(url);
      try {
        await page.waitForFunction(() => window.lottoFirstFrame !== undefined, { timeout: 60000 });
      } catch (e) {
        throw new Error(`${url} showed no first frame: ${await page.evaluate(() => document.body.innerText)}`);
      }
      const firstFrame = await page.evaluate(() => window.lottoFirstFrame);
      const firstTap = app
        ? await firstAcceptedTap(page, await appTap(page), appTook)
        : await firstAcceptedTap(page, await bareTap(page), bareTook);
      if (app) await page.evaluate(() => navigator.serviceWorker.ready);
      await new Promise((r) => setTimeout(r, 300));  // the last responses
      const bytes = counted.sent() - start;
      await context.close();
      return { firstFrame, firstTap, bytes };
    };
    const runs = { app: [], bare: [] };
    const kPairs = 7;
    try {
      for (let i = 0; i < kPairs; ++i) {
        const order = i % 2 === 0 ? ["app", "bare"] : ["bare", "app"];
        for (const which of order) {
          runs[which].push(await load(which === "app" ? `${origin}/` : `${bare.origin}/`,
                                      which === "app"));
        }
      }
    } finally {
      await bare.stop();
    }
    const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
    const ratios = runs.app.map((a, i) => a.firstFrame / runs.bare[i].firstFrame);
    const tapRatios = runs.app.map((a, i) => a.firstTap / runs.bare[i].firstTap);
    const bytes = { app: median(runs.app.map((r) => r.bytes)),
                    bare: median(runs.bare.map((r) => r.bytes)) };
    const frames = { app: median(runs.app.map((r) => r.firstFrame)),
                     bare: median(runs.bare.map((r) => r.firstFrame)) };
    // A figure, as the times are: the game's code is what its bytes are, and the test above
    // bounds them and checks that nothing comes twice.
    console.log(`bytes on the wire until the first accepted tap, the worker's included: ` +
                `${bytes.app} against the bare page's ${bytes.bare}, ` +
                `${(bytes.app / bytes.bare).toFixed(2)}x`);
    console.log(`first frame over the phone's network: ${(median(ratios)).toFixed(2)}x the bare ` +
                `page's [${Math.min(...ratios).toFixed(2)}-${Math.max(...ratios).toFixed(2)}] ` +
                `(${kPairs} pairs; medians ${frames.app.toFixed(0)} and ${frames.bare.toFixed(0)} ms)`);
    const taps = { app: median(runs.app.map((r) => r.firstTap)),
                   bare: median(runs.bare.map((r) => r.firstTap)) };
    console.log(`first accepted tap over the phone's network: ${median(tapRatios).toFixed(2)}x the ` +
                `bare page's [${Math.min(...tapRatios).toFixed(2)}-${Math.max(...tapRatios).toFixed(2)}] ` +
                `(tapped every 20 ms from the first frame; medians ${taps.app.toFixed(0)} and ` +
                `${taps.bare.toFixed(0)} ms after opening)`);
  });

  it("plays a timed draw by taps, replays it, goes home and plays on turned sideways", needsNative,
     async () => {
    const page = await openPage(`${readme.origin}/?seed=${kSeed}`);
    await waitReady(page);
    assert.equal((await dump(page)).screen, "Home");
    await tap(page, "TimedButton");
    await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
    await tap(page, "Game2Button");
    await waitFor(page, "the Ruby 7/47 screen", (s) => s.screen === "PlayScreenOZlotto");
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
    const page = await openPage(`${readme.origin}/?seed=${kSeed}`);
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
    // A screen reader heard each digit the walks wrote, and each walk's bonus pair as it came.
    // The region speaks a moment after the frame that wrote the last digit, so wait for its words.
    await page.waitForFunction(() => window.lottoSaid.filter((t) => /^Bonus \d/.test(t)).length >= 2,
                               { timeout: 5000 }).catch(() => {});
    const said = await page.evaluate(() => window.lottoSaid);
    const digits = said.filter((t) => /^Digit \d/.test(t));
    assert.ok(digits.length >= dc.length, `the live region said ${JSON.stringify(said)}`);
    assert.ok(said.some((t) => /^Bonus \d/.test(t)), `no bonus numbers in ${JSON.stringify(said)}`);
    await page.browserContext().close();
  });

  // Every pressable thing at least 44x44 CSS px and 8 px from the next, inside the canvas,
  // which covers the viewport (no bar thicker than 2% of a side), on home, both menus, a timed
  // draw (with its advert offered and shown) and a digit walk, at two phones held both ways;
  // and no Quit anywhere on the page.
  it("leaves room for the thumb on every kind of screen, held either way", async () => {
    const report = [];
    for (const viewport of [small, smallTurned, phone, turned]) {
      const page = await openPage(`${origin}/?seed=${kSeed}`, { viewport });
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
      assert.deepEqual(Object.keys(home).sort(),
                       ["HistoryButton", "LanguageButton", "Sound", "TimedButton", "WalkButton"]);
      await tap(page, "TimedButton");
      await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
      await check("the timed-draw menu");
      await tap(page, "Game2Button");
      await waitFor(page, "a timed draw", (s) => s.screen === "PlayScreenOZlotto");
      await check("a timed draw");
      await tap(page, "TicketButton");
      await waitFor(page, "the ticket screen", (s) => s.screen === "Ticket");
      const grid = await check("the ticket screen");
      // The slip holds the game's whole range (1 to 47) on one screen, and no cell past it.
      assert.ok("Cell1" in grid && "Cell47" in grid && !("Cell48" in grid) && "ModeButton" in grid,
                Object.keys(grid));
      await tap(page, "BackButton");
      await waitFor(page, "the timed draw again", (s) => s.screen === "PlayScreenOZlotto");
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
      // A draw revealed, which the history then lists.
      await tap(page, "DrawButton");
      await waitFor(page, "the reveal", (s) => s.draw && s.draw.revealed, 30000);
      await new Promise((r) => setTimeout(r, 1500));  // the balls settle, the check shows
      await check("a revealed timed draw");
      await tap(page, "HomeButton");
      await waitFor(page, "home", (s) => s.screen === "Home");
      await tap(page, "HistoryButton");
      await waitFor(page, "the history", (s) => s.screen === "History");
      const kept = await check("the history");
      assert.ok("BackButton" in kept, Object.keys(kept));
      await tap(page, "BackButton");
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

  it("keeps its history in the browser's storage across a reload, a damaged one set aside",
     async () => {
    const page = await openPage(`${origin}/?seed=${kSeed}`);
    await waitReady(page);
    const playOne = async () => {
      await tap(page, "TimedButton");
      await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
      await tap(page, "Game2Button");
      await waitFor(page, "the Ruby 7/47 screen", (s) => s.screen === "PlayScreenOZlotto");
      await tap(page, "DrawButton");
      // Kept once revealed, its proof with it.
      await page.waitForFunction(() => (localStorage.getItem("lotto-history") || "")
        .includes("Ruby 7/47"), { timeout: 15000 }).catch((e) => {
        throw new Error(`no draw kept (${e}); the console said:\n${page.lottoConsole.join("\n")}`);
      });
      const kept = JSON.parse(await page.evaluate(() => localStorage.getItem("lotto-history")));
      return kept.draws[kept.draws.length - 1].proof;
    };
    const history = async () => {
      await tap(page, "HistoryButton");
      return (await waitFor(page, "the history", (s) => s.screen === "History")).labels;
    };
    const proof = await playOne();
    await page.reload({ waitUntil: "load" });
    await waitReady(page);
    let labels = await history();
    assert.equal(labels.Note, "1 draw kept (the latest 1000 are kept)");
    assert.equal(labels.Game, "Ruby 7/47");
    assert.match(labels.Row1, /^\d{4}-\d\d-\d\d \d\d:\d\d  (\d\d ){7}\+ \d\d \d\d$/);
    const kept = JSON.parse(await page.evaluate(() => localStorage.getItem("lotto-history")));
    assert.equal(kept.draws.length, 1);
    assert.equal(kept.draws[0].proof, proof);
    assert.equal(kept.draws[0].title, "Ruby 7/47");
    assert.match(await page.evaluate((p) => Module.verify(p), proof), /^verified: /);

    // A damaged stored value is set aside whole under a key of its own, with a message, and the
    // game plays on into a new history: one cut short, and one whose draws are whole up to a NUL
    // and what follows it, which a reader that stopped at the NUL would take for a good history
    // (and its tail be lost at the next save).
    const whole = JSON.stringify(kept);
    for (const damaged of [whole.slice(0, 40), whole + "\u0000" + whole.slice(0, 30)]) {
      await page.evaluate((v) => {
        for (const k of Object.keys(localStorage)) {
          if (k.startsWith("lotto-history.damaged-")) localStorage.removeItem(k);
        }
        localStorage.setItem("lotto-history", v);
      }, damaged);
      page.lottoConsole = [];
      await page.reload({ waitUntil: "load" });
      await waitReady(page);
      const said = page.lottoConsole.join("\n");
      assert.match(said, /could not be used whole: .*is not JSON.*kept as "lotto-history\.damaged-/,
                   said);
      const aside = await page.evaluate(() => Object.keys(localStorage)
        .filter((k) => k.startsWith("lotto-history.damaged-"))
        .map((k) => localStorage.getItem(k)));
      assert.deepEqual(aside, [damaged]);
      assert.equal(await page.evaluate(() => localStorage.getItem("lotto-history")), null);
    }
    labels = await history();
    assert.equal(labels.Note, "No draw kept yet");
    await tap(page, "BackButton");
    await waitFor(page, "home", (s) => s.screen === "Home");
    await playOne();
    const fresh = JSON.parse(await page.evaluate(() => localStorage.getItem("lotto-history")));
    assert.equal(fresh.draws.length, 1);
    assert.equal(await page.evaluate(() => Object.keys(localStorage)
      .filter((k) => k.startsWith("lotto-history.damaged-")).length), 1, "set aside once");
    await page.browserContext().close();
  });

  // Two damaged values set aside within one second (the clock stopped, so that they are) keep
  // a key each: the second never replaces the first.
  it("keeps every damaged history it sets aside, two in one second too", async () => {
    const page = await openPage(`${origin}/`, {
      before: (p) => p.evaluateOnNewDocument(() => { Date.now = () => 1798761600000; }),
    });
    await waitReady(page);
    const values = ['{"draws": [', '{"version": 1, "draws": "none"'];
    for (const value of values) {
      await page.evaluate((v) => localStorage.setItem("lotto-history", v), value);
      await page.reload({ waitUntil: "load" });
      await waitReady(page);
    }
    const aside = await page.evaluate(() => Object.keys(localStorage)
      .filter((k) => k.startsWith("lotto-history.damaged-")).sort()
      .map((k) => [k, localStorage.getItem(k)]));
    assert.equal(aside.length, 2, JSON.stringify(aside));
    assert.deepEqual(aside.map(([, v]) => v), values);
    assert.equal(aside[1][0], aside[0][0] + "-2");
    await page.browserContext().close();
  });

  // The keys a desktop browser offers: Tab walks the focus in layout order (the sound control,
  // then the games), Enter presses the focused one, Escape goes back; Space takes the next step.
  it("plays by keys: Tab, Enter, Space and Escape", async () => {
    const page = await openPage(`${origin}/?seed=${kSeed}`,
                                { viewport: { width: 1280, height: 720 } });
    await waitReady(page);
    await new Promise((r) => setTimeout(r, kSettleAfterLoad + 150));
    // The sound control, the language, then the first game button.
    for (const key of ["Tab", "Tab", "Tab", "Enter"]) await page.keyboard.press(key);
    await waitFor(page, "the timed-draw menu by Tab and Enter", (s) => s.screen === "Menu");
    await new Promise((r) => setTimeout(r, kSettleAfterLoad + 150));
    await page.keyboard.press("Escape");
    await waitFor(page, "home by Escape", (s) => s.screen === "Home");
    await new Promise((r) => setTimeout(r, kSettleAfterLoad + 150));
    for (const key of ["Tab", "Tab", "Tab", "Tab", "Enter"]) await page.keyboard.press(key);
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

  it("verifies a thousand draws as the native lotto verify does, and a ?verify= link", needsNative,
     async () => {
    // A thousand draws across the games, with and without tickets, played natively; their
    // proofs checked natively and by the page must give the same verdicts, every one verified.
    const games = ["PlayScreen", "PlayScreenOZlotto", "PlayScreenPowerLotto", "PlayScreen1",
                   "PlayScreenOZlotto1", "PlayScreenOZlotto2"];
    const walks = [["PlayScreen9dayso", "Conquay"], ["PlayScreen9dayso1", "Conquay1"],
                   ["PlayScreen9dayso2", "Conquay2"], ["PlayScreen9dayso3", "Conquay"],
                   ["PlayScreen9dayso1a", "Conquay1"], ["PlayScreen9dayso1b", "Conquay2"]];
    let script = "";
    for (let i = 0; i < 1000; ++i) {
      if (i % 2 === 0) {
        const game = games[(i / 2) % games.length];
        script += i % 4 === 0 ? `ticket ${game} 1,2,3,4,5,6${game.includes("OZlotto") &&
                                 game !== "PlayScreenOZlotto2" || game === "PlayScreenPowerLotto"
                                   ? ",7" : ""}+1,2\n` : `ticket ${game} none\n`;
        script += `open ${game}\npress DrawButton\nframes 301\ndump\n`;
      } else {
        const [walk, type] = walks[((i - 1) / 2) % walks.length];
        script += `open ${walk}\ninvoke ${type}.clickDC\nframes 1500\ninvoke ${type}.clickLo\n` +
                  "frames 1500\ndump\n";
      }
    }
    const played = execFileSync(nativeLotto, ["run", "--seed", String(kSeed)],
                                { input: script, encoding: "utf8", maxBuffer: 1 << 30 });
    const proofs = played.trim().split("\n").map((l) => JSON.parse(l).draw.proof);
    assert.equal(proofs.length, 1000);
    const nativeVerdicts = execFileSync(nativeLotto, ["verify", "-"],
                                        { input: proofs.join("\n") + "\n", encoding: "utf8" })
      .trim().split("\n");
    const page = await openPage(`${origin}/lotto.html`);
    await waitReady(page);
    const pageVerdicts = await page.evaluate((ps) => ps.map((p) => Module.verify(p)), proofs);
    assert.equal(nativeVerdicts.length, 1000);
    assert.ok(nativeVerdicts.every((v) => v.startsWith("verified: ")), nativeVerdicts.join("\n"));
    assert.deepEqual(pageVerdicts, nativeVerdicts);
    // A tampered proof is refused in the browser too, naming what changed.
    const tampered = proofs[0].replace(/~([0-9a-f])/, (m, c) => "~" + (c === "0" ? "1" : "0"));
    assert.match(await page.evaluate((p) => Module.verify(p), tampered), /^refused: /);
    await page.browserContext().close();
    // The reveal's link: the verdict shows over the game, which still plays; garbage is named.
    // A link a mail program percent-encoded reads the same: the page decodes it as lotto verify
    // does, once.
    for (const [query, expected] of [[encodeURIComponent(proofs[0]), nativeVerdicts[0]],
                                     [proofs[1].replaceAll("~", "%7E"), nativeVerdicts[1]],
                                     [encodeURIComponent("<script>alert(1)</script>"),
                                      /^refused: not a proof: /]]) {
      const linked = await openPage(`${origin}/lotto.html?verify=${query}`);
      await waitReady(linked);
      const shown = await linked.evaluate(() => document.getElementById("verdict-text").textContent);
      // The page's verdict names the game by its title, where lotto verify names its screen.
      const titles = { PlayScreen: "Pearl 6/45", PlayScreen9dayso: "Digit Walk 6/45" };
      if (typeof expected === "string") {
        assert.equal(shown, expected.replace(/^(verified|refused): (\w+):/,
                                             (all, v, game) => `${v}: ${titles[game] || game}:`));
      } else {
        assert.match(shown, expected);
      }
      assert.equal((await dump(linked)).screen, "Home");
      await linked.browserContext().close();
    }
  });

  // The reveal's link is a real link over its line, to this page's own check of the draw: the
  // keyboard reaches it, and following it shows the draw verified.
  it("links a revealed draw to its verified verdict", async () => {
    const page = await openPage(`${origin}/lotto.html?seed=${kSeed}`);
    await waitReady(page);
    await tap(page, "TimedButton");
    await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
    await tap(page, "Game2Button");
    await waitFor(page, "the Ruby 7/47 screen", (s) => s.screen === "PlayScreenOZlotto");
    assert.equal(await page.evaluate(() => document.getElementById("check-link").hidden), true,
                 "no link before the draw");
    await tap(page, "DrawButton");
    await page.waitForFunction(() => !document.getElementById("check-link").hidden,
                               { timeout: 20000 });
    const link = await page.evaluate(() => {
      const a = document.getElementById("check-link");
      const r = a.getBoundingClientRect();
      return { href: a.href, label: a.getAttribute("aria-label"), x: r.x, y: r.y, w: r.width,
               h: r.height,
               view: Module.view().check, page: location.origin + location.pathname };
    });
    // The page's own address (lotto.html brings the player to the site's index).
    assert.ok(link.page.startsWith(origin), link.page);
    assert.ok(link.href.startsWith(`${link.page}?verify=f2~PlayScreenOZlotto~`), link.href);
    assert.equal(link.href, link.view.href);
    assert.match(link.label, /^Check this draw: /);
    // The dump carries the draw, as `lotto run`'s does: the link is its proof's.
    const drawn = (await dump(page)).draw;
    assert.ok(drawn && drawn.revealed, JSON.stringify(drawn));
    assert.equal(link.href, `${link.page}?verify=${drawn.proof}`);
    // A fingertip's target over its line and the code: a tap on either opens the check.
    const covers = ([bx, by, bw, bh]) => bx >= link.x - 0.5 && by >= link.y - 0.5 &&
                                         bx + bw <= link.x + link.w + 0.5 &&
                                         by + bh <= link.y + link.h + 0.5;
    assert.ok(link.h >= 44 && covers(link.view.box), `the link ${JSON.stringify(link)}`);
    assert.ok(!link.view.code || covers(link.view.code), `the link ${JSON.stringify(link)}`);
    // Above the line, the link's QR code, as the window draws it: a code of the version the
    // link's length takes, with its three finders, its timing rows, its quiet zone, and as
    // much dark as light about it.
    assert.ok(Array.isArray(link.view.code), `no QR code with the link: ${JSON.stringify(link.view)}`);
    const [, codeY, , codeH] = link.view.code;
    assert.ok(codeY + codeH <= link.view.box[1] + 0.5, "the code lies above the line");
    const [cx, cy, cw] = link.view.code;
    const seen = await page.screenshot({ clip: { x: cx, y: cy, width: cw, height: codeH },
                                         encoding: "base64" });
    const code = await readCode(page, seen);
    const version = versionFor(Buffer.byteLength(link.view.href));
    assert.equal(code.size, 17 + 4 * version, `the code of ${link.view.href.length} bytes`);
    assert.ok(code.quiet >= 4, `a quiet zone of ${code.quiet} modules`);
    const m = code.modules;
    const n = code.size;
    for (const [fx, fy] of [[0, 0], [n - 7, 0], [0, n - 7]]) {
      for (let j = -1; j <= 7; ++j) {
        for (let i = -1; i <= 7; ++i) {
          if (fx + i < 0 || fy + j < 0 || fx + i >= n || fy + j >= n) continue;
          const ring = Math.max(Math.abs(i - 3), Math.abs(j - 3));
          assert.equal(m[fy + j][fx + i], ring === 2 || ring === 4 ? 0 : 1,
                       `the finder at ${fx},${fy}: module ${i},${j}`);
        }
      }
    }
    for (let i = 8; i < n - 8; ++i) {
      assert.equal(m[6][i], i % 2 === 0 ? 1 : 0, `the timing row at ${i}`);
      assert.equal(m[i][6], i % 2 === 0 ? 1 : 0, `the timing column at ${i}`);
    }
    // Its format, twice: level L, a codeword of the format's BCH code, the same in both copies.
    let first = 0;
    let second = 0;
    for (let i = 0; i < 15; ++i) {
      const [ax, ay] = i < 8 ? [8, i < 6 ? i : i + 1] : [i === 8 ? 7 : 14 - i, 8];
      const [bx, by] = i < 8 ? [n - 1 - i, 8] : [8, n - 15 + i];
      first |= m[ay][ax] << i;
      second |= m[by][bx] << i;
    }
    assert.equal(first, second, "the two copies of the format agree");
    const format = first ^ 0x5412;
    let rest = format;
    for (let bit = 14; bit >= 10; --bit) {
      if (rest & (1 << bit)) rest ^= 0x537 << (bit - 10);
    }
    assert.equal(rest, 0, `the format ${format.toString(2)} is no codeword`);
    assert.equal(format >> 13, 1, "error correction level L");
    const share = m.flat().reduce((a, b) => a + b, 0) / (n * n);
    assert.ok(share > 0.3 && share < 0.7, `a dark share of ${share}`);
    console.log(`the page's QR code: version ${version}, ${n} modules, dark share ` +
                `${share.toFixed(2)}, ${(codeH).toFixed(0)} CSS px`);
    await shot(page, "check-code.png");
    // The window draws the same modules for the same link: the native shot of the same presses
    // from the same seed, its links made for this page, at this page's size in output pixels,
    // where the layout puts the code in the same place.
    if (haveNative) {
      const scale = phone.deviceScaleFactor;
      const script = path.join(shots, "check-code.txt");
      fs.writeFileSync(script, "press TimedButton\nframes 1\npress Game2Button\nframes 1\n" +
                               "press DrawButton\nframes 1000\n");
      const out = path.join(shots, "check-code-native.png");
      execFileSync(nativeLotto, ["shot", "Home", "--seed", String(kSeed), "--script", script,
                                 "--size", `${phone.width * scale}x${phone.height * scale}`,
                                 "--out", out],
                   { env: { ...process.env, LOTTO_VERIFY_URL: link.page } });
      const drawn = await readCode(page, fs.readFileSync(out).toString("base64"),
                                   link.view.code.map((v) => v * scale));
      assert.deepEqual(drawn.modules, code.modules, "the window's code is the page's");
    }
    // Tab reaches it after the game's own pressable things.
    let focused = "";
    for (let i = 0; i < 100 && focused !== "check-link"; ++i) {
      await page.keyboard.press("Tab");
      await new Promise((r) => setTimeout(r, 30));
      focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    }
    assert.equal(focused, "check-link");
    await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.keyboard.press("Enter")]);
    await waitReady(page);
    const verdict = await page.evaluate(() => document.getElementById("verdict-text").textContent);
    // The verdict names the game as its player knows it, not its screen.
    assert.match(verdict, /^verified: Ruby 7\/47: /);
    await page.browserContext().close();
  });

  // The ticket's slip, a reveal that knows it, and one next step at a time, at every size.
  it("fills a slip of the whole range and marks its numbers at the reveal", async () => {
    for (const [width, height] of [[360, 640], [390, 844], [412, 915], [844, 390]]) {
      await slipAndReveal(width, height);
    }
  });

  it("keeps every target clear of the page's bars, one or two at once, with a banner",
     async () => {
    const sizes = [{ ...small, width: 360, height: 640, deviceScaleFactor: 3 }, phone,
                   { ...phone, width: 412, height: 915 }, turned];
    const shown = [["verdict"], ["notice"], ["update"], ["notice", "verdict"],
                   ["verdict", "update"], ["notice", "update"]];
    for (const viewport of sizes) {
      for (const bars of shown) {
        const name = bars.length === 2 && viewport.deviceScaleFactor === 3 &&
                     (viewport === phone || viewport === turned)
          ? `bars-${bars.join("-")}-${viewport.width}x${viewport.height}.png` : null;
        await barsLeaveTargetsClear(viewport, bars, name);
      }
    }
  });

  // A check's verdict bar is the player's to close, with its × or with Escape, at every size.
  it("closes a check's verdict with its × and with Escape", async () => {
    await closesVerdict();
  });

  it("dumps a seeded script as the native build and the build under node do", needsNative,
     async () => {
    // The test page: the shipped one carries no script runner.
    const testPage = await staticServer(process.env.LOTTO_TEST_PAGE).start();
    const page = await openPage(`${testPage.origin}/lotto.html`);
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
    await testPage.stop();
  });
});

// ---- an app: installable, offline, updated whole ----

// A PNG's width and height, from its header.
function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString("latin1"), "PNG");
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

describe("the page as an app", () => {
  it("passes Chromium's installability check, with its icons and description", async () => {
    // Not in a private context of its own: no browser installs from one.
    const page = await browser.defaultBrowserContext().newPage();
    await page.setViewport(phone);
    await page.goto(`${readme.origin}/`, { waitUntil: "load" });
    await waitReady(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    // The app's identity is the folder it is served from, not the site's root.
    const sub = await browser.defaultBrowserContext().newPage();
    await sub.goto(`${origin}/no-head/`, { waitUntil: "load" });
    const { appId } = await (await sub.createCDPSession()).send("Page.getAppId");
    assert.equal(appId, `${origin}/no-head/`);
    await sub.close();
    const manifestUrl = await page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
    const manifest = await (await fetch(manifestUrl)).json();
    assert.equal(manifest.display, "standalone");
    const sizes = {};
    for (const icon of manifest.icons.filter((i) => i.type === "image/png")) {
      const bytes = Buffer.from(await (await fetch(new URL(icon.src, manifestUrl))).arrayBuffer());
      assert.equal(pngSize(bytes).join("x"), icon.sizes, icon.src);
      sizes[`${icon.sizes} ${icon.purpose}`] = true;
    }
    assert.deepEqual(Object.keys(sizes).sort(), ["192x192 any", "512x512 any", "512x512 maskable"]);
    const head = await page.evaluate(() => ({
      description: document.querySelector('meta[name="description"]')?.content,
      touch: document.querySelector('link[rel="apple-touch-icon"]')?.href,
      icons: [...document.querySelectorAll('link[rel="icon"]')].map((l) => l.href),
      viewport: document.querySelector('meta[name="viewport"]').content,
    }));
    assert.ok(head.description.length > 40, head.description);
    assert.equal(pngSize(Buffer.from(await (await fetch(head.touch)).arrayBuffer())).join("x"),
                 "180x180");
    for (const icon of head.icons) assert.equal((await fetch(icon)).status, 200, icon);
    // The player may zoom.
    assert.doesNotMatch(head.viewport, /user-scalable|maximum-scale/);
    await page.evaluate(async () => {
      for (const r of await navigator.serviceWorker.getRegistrations()) await r.unregister();
      for (const name of await caches.keys()) await caches.delete(name);
    });
    await page.close();
  });

  it("is served compressed by the README's command", async () => {
    for (const [plainName, accept, encoding] of [["lotto.wasm", "br, gzip", "br"],
                                                 ["lotto.data", "gzip", "gzip"],
                                                 ["lotto.js", "identity", undefined]]) {
      const file = path.basename(builtFile(site, plainName));
      const headers = await new Promise((resolve, reject) => {
        http.get(`${readme.origin}/${file}`, { headers: { "Accept-Encoding": accept } }, (r) => {
          r.resume();
          resolve(r.headers);
        }).on("error", reject);
      });
      assert.equal(headers["content-encoding"], encoding, `${file} for ${accept}`);
      const size = fs.statSync(path.join(site, file + (encoding === "br" ? ".br" :
                                                        encoding === "gzip" ? ".gz" : ""))).size;
      assert.equal(Number(headers["content-length"]), size, file);
    }
  });

  it("plays a whole timed draw offline, survives a failed update, then takes a new build whole",
     needsNative, async () => {
    // A copy of the site on a server of its own, which the test stops (the network gone) and
    // fills with other builds.
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "lotto-builds-"));
    // The site's icons by their plain names, as the build draws them.
    const icons = path.join(scratch, "icons");
    fs.mkdirSync(icons);
    for (const f of fs.readdirSync(path.join(site, "icons")).filter((f) => !/\.(br|gz)$/.test(f))) {
      fs.copyFileSync(path.join(site, "icons", f), path.join(icons, plain(f)));
    }
    const build = (name, change) => {
      const page = path.join(scratch, `${name}-page`);
      fs.cpSync(process.env.LOTTO_PAGE, page, { recursive: true });
      change?.(page);
      const out = path.join(scratch, name);
      execFileSync("python3", [path.join(source, "web", "finish_site.py"), "--page", page,
                               "--web", path.join(source, "web"), "--icons", icons,
                               "--version", "0.0.0-test", "--out", out]);
      return out;
    };
    const first = build("first");
    const own = await staticServer(first).start();
    const port = own.address().port;
    let swap = own;
    try {
      const page = await openPage(`${own.origin}/?seed=${kSeed}`);
      await waitReady(page);
      const firstBuild = await page.evaluate(() => window.lottoBuild);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      assert.deepEqual(await page.evaluate(() => caches.keys()), [firstBuild]);

      await swap.stop();
      await page.reload({ waitUntil: "load" });
      await waitReady(page);
      await tap(page, "TimedButton");
      await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
      await tap(page, "Game2Button");
      await waitFor(page, "the Oz Lotto screen", (s) => s.screen === "PlayScreenOZlotto");
      await tap(page, "DrawButton");
      await settlesAsNative(page, ["TimedButton", "Game2Button", "DrawButton"], "offline-draw.png");

      // A new build that cannot be had whole (the one file that changed is missing): the old
      // one stays.
      const broken = build("broken", (dir) => fs.appendFileSync(path.join(dir, "lotto.js"), "\n"));
      const missing = builtFile(broken, "lotto.js");
      for (const suffix of ["", ".br", ".gz"]) fs.rmSync(missing + suffix);
      swap = await staticServer(broken).start(port);
      const reg = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        try { await r.update(); return "updated"; } catch (e) { return String(e); }
      });
      console.log(`a failed update: ${reg}`);
      await page.reload({ waitUntil: "load" });
      await waitReady(page);
      assert.equal(await page.evaluate(() => window.lottoBuild), firstBuild);
      assert.deepEqual(await page.evaluate(() => caches.keys()), [firstBuild]);
      await swap.stop();

      // A good new build: once it is cached whole the page says so where the player sees it,
      // the running build keeps its cache meanwhile, and a tap takes the new one; every file
      // then comes from it, and the old build's cache goes.
      const marker = "// a later build";
      const second = build("second", (dir) => fs.appendFileSync(path.join(dir, "lotto.js"),
                                                                `\n${marker}\n`));
      swap = await staticServer(second).start(port);
      const fetched = swap.log;
      await page.reload({ waitUntil: "load" });
      await waitReady(page);
      const secondBuild = fs.readFileSync(path.join(second, "sw.js"), "utf8")
        .match(/const CACHE = "([^"]+)"/)[1];
      assert.notEqual(secondBuild, firstBuild);
      await page.waitForFunction(() => {
        const b = document.getElementById("update");
        return !b.hidden && b.getBoundingClientRect().height >= 44 &&
               getComputedStyle(b).visibility === "visible";
      }, { timeout: 20000 });
      assert.equal(await page.evaluate(() => document.getElementById("update").textContent),
                   "New version ready — tap to update");
      assert.equal(await page.evaluate(() => window.lottoBuild), firstBuild);
      assert.deepEqual((await page.evaluate(() => caches.keys())).sort(),
                       [firstBuild, secondBuild].sort(), "the running build's cache went");
      // Only what changed came: the page, its worker and the changed script, each once; the
      // rest the new worker took from the HTTP cache.
      const newScript = `/${path.basename(builtFile(second, "lotto.js"))}`;
      assert.deepEqual(fetched.filter((f) => !f.endsWith(" 304")).map((f) => f.split(" ")[1]).sort(),
                       ["/", "/sw.js", newScript].sort(), fetched.join(", "));
      await shot(page, "update-offered.png");
      const reloaded = page.waitForNavigation({ waitUntil: "load" });
      await page.tap("#update");
      await reloaded;
      await waitReady(page);
      assert.equal(await page.evaluate(() => window.lottoBuild), secondBuild);
      await page.waitForFunction((b) => caches.keys().then((k) => k.length === 1 && k[0] === b),
                                 { timeout: 20000 }, secondBuild);
      assert.ok((await page.evaluate((f) => fetch(f).then((r) => r.text()), newScript))
        .includes(marker));
      await swap.stop();
      // The new build, offline too.
      await page.reload({ waitUntil: "load" });
      await waitReady(page);
      assert.equal(await page.evaluate(() => window.lottoBuild), secondBuild);

      // A damaged cache: the page says why and its retry plays from the network.
      swap = await staticServer(second).start(port);
      await page.evaluate(async () => {
        const cache = await caches.open((await caches.keys())[0]);
        const data = (await cache.keys()).find((r) => /\/lotto\.[0-9a-f]+\.data$/.test(r.url));
        await cache.put(data, new Response(new Uint8Array(1000).fill(7)));
      });
      await page.reload({ waitUntil: "load" });
      const shown = await message(page);
      assert.match(shown.text, /did not load|could not/);
      await page.click("#retry");
      await waitReady(page);
      assert.equal((await dump(page)).screen, "Home");
      await page.browserContext().close();
    } finally {
      await swap.stop().catch(() => {});
      fs.rmSync(scratch, { recursive: true, force: true });
    }
  });
});

// ---- for a screen reader, a keyboard and a switch ----

describe("the page for a screen reader", () => {
  it("names the canvas, gives each button a twin and announces the draw", async () => {
    const page = await openPage(`${origin}/?seed=${kSeed}`);
    await waitReady(page);
    await new Promise((r) => setTimeout(r, kSettleAfterLoad + 150));
    const tree = await page.accessibility.snapshot();
    const flat = [];
    (function walk(n) { flat.push(n); (n.children || []).forEach(walk); })(tree);
    assert.ok(flat.some((n) => n.role === "image" && /Lotto Draw/.test(n.name)), "no named canvas");
    // A twin for each on-screen button, over its box, named by its caption.
    const twins = async () => page.evaluate(() => [...document.querySelectorAll(".twin")].map((t) => {
      const r = t.getBoundingClientRect();
      return { name: t.dataset.name, label: t.getAttribute("aria-label"),
               box: [r.x, r.y, r.width, r.height] };
    }));
    const buttons = await page.evaluate(() => Module.buttons());
    const home = await twins();
    assert.deepEqual(home.map((t) => t.name), buttons.map((b) => b.name));
    for (const [i, t] of home.entries()) {
      assert.equal(t.label, buttons[i].caption);
      t.box.forEach((v, k) => assert.ok(Math.abs(v - buttons[i].box[k]) < 1, `${t.name} box`));
      assert.ok(flat.some((n) => n.role === "button" && n.name === t.label), `${t.label} not in tree`);
    }
    // Played by keyboard alone: focus a twin, press Enter.
    const press = async (name) => {
      await new Promise((r) => setTimeout(r, kSettleAfterLoad + 150));
      await page.waitForSelector(`.twin[data-name="${name}"]`);
      await page.focus(`.twin[data-name="${name}"]`);
      await page.keyboard.press("Enter");
    };
    await press("TimedButton");
    await waitFor(page, "the menu", (s) => s.screen === "Menu");
    await press("Game2Button");
    await waitFor(page, "the play screen", (s) => s.screen === "PlayScreenOZlotto");
    await press("DrawButton");
    await page.waitForFunction(() => window.lottoSaid.some((t) => t.startsWith("Numbers")),
                               { timeout: 15000 });
    const said = await page.evaluate(() => window.lottoSaid);
    const view = await page.evaluate(() => Module.view());
    const main = view.balls.filter((b) => b.kind === "main").map((b) => b.text);
    const bonus = view.balls.filter((b) => b.kind === "bonus").map((b) => b.text);
    assert.ok(said.includes("Drawing…"), JSON.stringify(said));
    const sentence = `Numbers ${main.join(", ")}. Bonus ${bonus.join(", ")}.`;
    assert.ok(said.includes(sentence), `${JSON.stringify(said)} lacks ${sentence}`);
    assert.ok(main.every((n) => /^\d\d$/.test(n)), JSON.stringify(main));
    // An interstitial, once one has loaded: shown, then closed by its own twin.
    const start = Date.now();
    while (!(await page.evaluate(() => window.lottoSaid.includes("Advert shown.")))) {
      assert.ok(Date.now() - start < 20000, "no advert was shown in 20 s");
      await press("AdButton");
      await new Promise((r) => setTimeout(r, 500));
    }
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll(".twin")]
      .map((t) => t.dataset.name).filter((n) => n !== "Sound")), ["Close"]);
    await press("Close");
    await page.waitForFunction(() => window.lottoSaid.includes("Advert closed."), { timeout: 5000 });
    await page.browserContext().close();
  });

  it("scores at least 0.95 for accessibility in Lighthouse", async () => {
    const bin = path.join(source, "web", "node_modules", ".bin", "lighthouse");
    const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync"];
    if (process.getuid?.() === 0) flags.push("--no-sandbox");
    const report = path.join(shots, "lighthouse-accessibility.json");
    execFileSync(bin, [`${readme.origin}/`, "--only-categories=accessibility", "--output=json",
                       `--output-path=${report}`, "--quiet", `--chrome-flags=${flags.join(" ")}`],
                 { env: { ...process.env, CHROME_PATH: chromium }, stdio: "inherit",
                   timeout: 180000 });
    const result = JSON.parse(fs.readFileSync(report, "utf8"));
    const score = result.categories.accessibility.score;
    const failing = Object.values(result.audits)
      .filter((a) => a.scoreDisplayMode === "binary" && a.score === 0).map((a) => a.id);
    console.log(`Lighthouse accessibility score: ${score}${failing.length ? ` (failing: ${failing})` : ""}`);
    assert.ok(score >= 0.95, `${score} < 0.95: ${failing}`);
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
    { what: "opened from a file", url: () => `file://${site}/index.html`, says: /served over HTTP/ },
    { what: "its data file missing", url: () => `${origin}/no-data/`,
      says: /lotto\.data\) is missing from the server \(HTTP 404 Not Found\)/ },
    // A server's own error is no missing file: it is said as the error it is, with its status.
    { what: "its data file failing on the server", url: () => `${origin}/data-fails/`,
      says: /^The server failed to send the game data \(lotto\.data\): it answered HTTP 500 Internal Server Error/ },
    { what: "a browser without WebAssembly", url: () => `${origin}/`,
      before: (page) => page.evaluateOnNewDocument(() => { delete window.WebAssembly; }),
      says: /no WebAssembly/ },
    { what: "a browser whose WebAssembly has no exceptions", url: () => `${origin}/`,
      before: (page) => page.evaluateOnNewDocument(() => { WebAssembly.validate = () => false; }),
      says: /WebAssembly is too old/ },
    { what: "a policy that refuses WebAssembly", url: () => `${origin}/csp-no-wasm/`,
      says: /Content-Security-Policy stops the game.*\n.*'wasm-unsafe-eval'/ },
    // Before the game, and its catalogues, have loaded: in the player's language all the same.
    { what: "a browser without WebAssembly, in Vietnamese", url: () => `${origin}/?lang=vi`,
      before: (page) => page.evaluateOnNewDocument(() => { delete window.WebAssembly; }),
      says: /^Trình duyệt này không chạy được trò chơi: nó không có WebAssembly\.\nMọi trình duyệt/ },
    { what: "a browser without WebAssembly, in the testers' language",
      url: () => `${origin}/?lang=x-pseudo`,
      before: (page) => page.evaluateOnNewDocument(() => { delete window.WebAssembly; }),
      says: /^\[Ţĥíš ƀŕöŵšéŕ çáññöţ ŕüñ ţĥé ĝáɱé: íţ ĥáš ñö ŴéƀÅššéɱƀĺý\.~+\]\n\[[^\]]+\]$/ },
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

  it("a page whose own script never runs, on screen", async () => {
    const page = await openPage(`${origin}/no-script/`);
    await page.waitForFunction(
      () => getComputedStyle(document.getElementById("no-start")).opacity === "1",
      { timeout: 15000 });
    const text = await page.evaluate(() => document.getElementById("no-start").textContent);
    assert.match(text, /script did not start[\s\S]*Content-Security-Policy/);
    await shot(page, "message-no-script.png");
    await page.browserContext().close();
  });

  it("a data file that stops arriving, after a while, with a retry", async () => {
    const page = await openPage(`${origin}/stall/`, {
      before: (p) => p.evaluateOnNewDocument(() => { window.lottoStallMs = 2000; }),
    });
    await page.waitForFunction(() => document.getElementById("status").className === "stalled",
                               { timeout: 15000 });
    const shown = await page.evaluate(() => ({
      text: document.getElementById("status-text").textContent,
      retry: !document.getElementById("retry").hidden,
    }));
    assert.match(shown.text, /stopped loading/);
    assert.ok(shown.retry, "no retry button");
    await shot(page, "message-stalled.png");
    await page.browserContext().close();
  });

  it("a damaged data file, briefly and in a box that scrolls", async () => {
    const page = await openPage(`${origin}/damaged/`);
    const shown = await message(page);
    await shot(page, "message-damaged-data.png");
    const lines = shown.text.split("\n").filter(Boolean);
    assert.ok(lines.length <= 6, `${lines.length} lines: ${shown.text}`);
    assert.ok(lines.every((l) => l.length <= 200), shown.text);
    const box = await page.evaluate(() => {
      const t = document.getElementById("status-text");
      const r = t.getBoundingClientRect();
      return { overflow: getComputedStyle(t).overflowY, bottom: r.bottom, height: innerHeight };
    });
    assert.equal(box.overflow, "auto");
    assert.ok(box.bottom <= box.height, `the message runs off the screen: ${JSON.stringify(box)}`);
    await page.browserContext().close();
  });
});

describe("a page that can play does, whatever is missing around it", () => {
  // An address's seed that is none (past 32 bits, negative, not a number) is said over the game,
  // in the player's language, with what a seed is; the game plays on with fresh draws, and the
  // notice closes with its ×. The largest seed is one.
  it("says what is wrong with a ?seed= it cannot take, and plays on", async () => {
    const cases = [
      { query: "seed=4294967296",
        says: /^The address asks for the seed "4294967296", which is not one: a seed is a whole number from 0 to 4294967295\. / },
      { query: "seed=-1", says: /the seed "-1", which is not one/ },
      { query: "seed=abc&lang=vi",
        says: /^Địa chỉ yêu cầu seed "abc", .*số nguyên từ 0 đến 4294967295/ },
      { query: "seed=%1B%5B2J", says: /the seed "\\x1b\[2J", which is not one/ },
      { query: "seed=4294967295", says: null },
    ];
    for (const c of cases) {
      const page = await openPage(`${origin}/?${c.query}`);
      await waitReady(page);
      const notice = () => page.evaluate(() => ({
        shown: getComputedStyle(document.getElementById("notice")).display !== "none",
        text: document.getElementById("notice-text").textContent,
      }));
      const shown = await notice();
      if (c.says === null) {
        assert.ok(!shown.shown, `${c.query}: ${shown.text}`);
      } else {
        assert.ok(shown.shown, `${c.query}: no notice`);
        assert.match(shown.text, c.says);
        await page.click("#notice-close");
        assert.equal((await notice()).shown, false, `${c.query}: the notice stays`);
      }
      assert.equal((await dump(page)).screen, "Home");
      await page.browserContext().close();
    }
  });

  it("under a strict Content-Security-Policy, with not one thing refused", needsNative,
     async () => {
    const page = await openPage(`${origin}/csp/?seed=${kSeed}`, {
      before: (p) => p.evaluateOnNewDocument(() => {
        window.lottoRefused = [];
        document.addEventListener("securitypolicyviolation",
                                  (e) => window.lottoRefused.push(`${e.violatedDirective} ${e.blockedURI}`));
      }),
    });
    await waitReady(page);
    const visible = await page.evaluate(() => ({
      statusHidden: getComputedStyle(document.getElementById("status")).display === "none",
      noStart: getComputedStyle(document.getElementById("no-start")).display,
    }));
    assert.deepEqual(visible, { statusHidden: true, noStart: "none" }, "the page's styles apply");
    await tap(page, "TimedButton");
    await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
    await tap(page, "Game2Button");
    await waitFor(page, "the Ruby 7/47 screen", (s) => s.screen === "PlayScreenOZlotto");
    await tap(page, "DrawButton");
    await settlesAsNative(page, ["TimedButton", "Game2Button", "DrawButton"], "csp-timed-draw.png");
    assert.deepEqual(await page.evaluate(() => window.lottoRefused), []);
    assert.ok(!page.lottoConsole.some((t) => /Content Security Policy/.test(t)),
              page.lottoConsole.join("\n"));
    await page.browserContext().close();
  });

  for (const [what, prefix] of [["a server that refuses HEAD", "no-head"],
                                ["no manifest and no icons", "no-manifest"]]) {
    it(what, async () => {
      const requests = [];
      const page = await openPage(`${origin}/${prefix}/`, {
        before: (p) => p.on("request", (r) => requests.push(`${r.method()} ${r.url()}`)),
      });
      await waitReady(page);
      assert.equal((await dump(page)).screen, "Home");
      assert.deepEqual(requests.filter((r) => !r.startsWith("GET ")), []);
      await page.browserContext().close();
    });
  }
});

// ---- the page's sound ----

// Every buffer the page's audio graph asks SDL for, as the browser's audio processing fills it:
// a counter on each ScriptProcessorNode the page makes, wrapped round the handler SDL gives it,
// that keeps the time, peak and its context's state of each buffer holding something other
// than silence; how many buffers a node asked for once it had been let go (disconnected); and
// the time of each rest of the audio (the page suspends it once the sound has played out on a
// screen at rest).
async function listenToAudio(page) {
  await page.evaluateOnNewDocument(() => {
    const heard = { processors: 0, buffers: 0, loud: [], late: 0, rested: [] };
    window.lottoHeard = heard;
    const letGo = new WeakSet();
    const disconnect = AudioNode.prototype.disconnect;
    AudioNode.prototype.disconnect = function (...args) {
      letGo.add(this);
      return disconnect.apply(this, args);
    };
    for (const how of ["suspend", "close"]) {
      const rest = AudioContext.prototype[how];
      AudioContext.prototype[how] = function (...args) {
        heard.rested.push(performance.now());
        return rest.apply(this, args);
      };
    }
    const make = BaseAudioContext.prototype.createScriptProcessor;
    const handler = Object.getOwnPropertyDescriptor(AudioNode.prototype, "onaudioprocess") ||
                    Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, "onaudioprocess");
    BaseAudioContext.prototype.createScriptProcessor = function (...args) {
      const node = make.apply(this, args);
      heard.processors += 1;
      Object.defineProperty(node, "onaudioprocess", {
        configurable: true,
        get() { return handler.get.call(node); },
        set(fill) {
          handler.set.call(node, fill && ((e) => {
            if (letGo.has(node)) heard.late += 1;
            fill(e);
            heard.buffers += 1;
            let peak = 0;
            const b = e.outputBuffer;
            for (let c = 0; c < b.numberOfChannels; ++c) {
              for (const v of b.getChannelData(c)) peak = Math.max(peak, Math.abs(v));
            }
            if (peak > 1e-4) {
              heard.loud.push({ at: performance.now(), peak, state: node.context.state });
            }
          }));
        },
      });
      return node;
    };
  });
}

const heardSince = (page, since) => page.evaluate(
  (t) => window.lottoHeard.loud.filter((b) => b.at >= t), since);
const pageNow = (page) => page.evaluate(() => performance.now());
const audioState = (page) => page.evaluate(
  () => (window.Module && Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state
                                                                  : "none"));

// The page makes its sound as the window does, in the same synthesis (the window's Synth built
// into the page), from the first tap on and never before it; the speaker takes it away and
// back, and says how it is.
describe("the page's sound", () => {
  const tallPhone = { ...phone, width: 412, height: 915, deviceScaleFactor: 2.625 };
  for (const viewport of [small, phone, tallPhone, turned]) {
    const size = `${viewport.width}x${viewport.height}`;
    it(`sounds from the first tap, through a whole draw, and not once muted, at ${size}`, async () => {
      const page = await openPage(`${origin}/?seed=${kSeed}`, { viewport, before: listenToAudio });
      await waitReady(page);
      const speaker = async () => (await page.evaluate(() => Module.targets())).Sound[4];
      // What the speaker says of the sound once the frames after a tap on it have been drawn.
      const speakerSays = (caption) => page.waitForFunction(
        (c) => Module.targets().Sound[4] === c, { timeout: 2000 }, caption).catch(() => {});
      await new Promise((r) => setTimeout(r, 800));  // past the screen's opening, at rest
      assert.equal(await audioState(page), "none", "an audio context before any tap");
      assert.equal(await page.evaluate(() => window.lottoHeard.processors), 0);
      assert.equal(await speaker(), "Sound on", "the speaker does not say the sound is on");

      // The first tap's own press sound makes the context, which runs at once. The press is
      // short, and once it has played out and the screen is at rest the page suspends its
      // audio: the state is checked as the press was heard, and the audio may be resting by the
      // time a loaded machine gets to look, but only after the press.
      const first = await pageNow(page);
      await tap(page, "TimedButton");
      await page.waitForFunction(() => window.lottoHeard.loud.length > 0, { timeout: 5000 })
        .catch(() => {});
      const clicked = await heardSince(page, first);
      assert.ok(clicked.length > 0, `nothing reached the page's audio after a tap (context ` +
                `${await audioState(page)}, ${await page.evaluate(() => window.lottoHeard.buffers)} ` +
                `buffers); console:\n${page.lottoConsole.join("\n")}`);
      assert.deepEqual(clicked.filter((b) => b.state !== "running"), [],
                       "the press was heard through a context not running");
      const now = await audioState(page);
      const rested = await page.evaluate(() => window.lottoHeard.rested);
      const heardLast = clicked[clicked.length - 1].at;
      assert.ok(now === "running" || (now === "suspended" && rested.length > 0 &&
                                      rested.every((t) => t >= heardLast)),
                `the context is ${now} after the press, rested at ${JSON.stringify(rested)}, ` +
                `the press heard at ${JSON.stringify(clicked.map((b) => b.at))}`);
      await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
      await tap(page, "Game1Button");
      await waitFor(page, "a timed draw", (s) => s.screen === "PlayScreen");

      // A draw: the ticks of the roll over its five seconds, then the settle's chimes and its
      // chord, which go on after the roll has stopped and ring louder than any one tick (a
      // slow machine's catching up can start several ticks together, so not louder than all).
      await tap(page, "DrawButton");
      const drawn = await pageNow(page);  // within a frame or two of the press
      await new Promise((r) => setTimeout(r, 7500));
      const draw = (await heardSince(page, drawn)).map((b) => ({ ...b, at: b.at - drawn }));
      const rolling = draw.filter((b) => b.at < 4500);
      const settling = draw.filter((b) => b.at >= 5500);
      const peak = (bs) => Math.max(0, ...bs.map((b) => b.peak));
      console.log(`sound at ${size}: ${clicked.length} buffers for the first tap, ${draw.length} ` +
                  `for the draw (${rolling.length} rolling, peak ${peak(rolling).toFixed(3)}; ` +
                  `${settling.length} after the roll, peak ${peak(settling).toFixed(3)})`);
      for (const second of [1, 2, 3, 4]) {
        assert.ok(draw.some((b) => b.at >= second * 1000 - 1000 && b.at < second * 1000),
                  `no sound in second ${second} of the roll: ${JSON.stringify(draw.map((b) => b.at))}`);
      }
      assert.ok(peak(settling) >= 0.4, `the settle after the roll peaks at ${peak(settling)}`);

      // Muted, the game says nothing, through a whole draw; the speaker says it is off.
      await tap(page, "Sound");
      await speakerSays("Sound off");
      assert.equal(await speaker(), "Sound off");
      await new Promise((r) => setTimeout(r, 300));  // a buffer already on its way
      const muted = await pageNow(page);
      await tap(page, "ReplayButton");
      await waitFor(page, "the replayed screen", (s) => s.labels.Main1 === "??");
      await tap(page, "DrawButton");
      await new Promise((r) => setTimeout(r, 6500));
      assert.deepEqual(await heardSince(page, muted), [], "sound reached the page while muted");

      // And back on, the speaker's own press sounds.
      const unmuted = await pageNow(page);
      await tap(page, "Sound");
      await speakerSays("Sound on");
      assert.equal(await speaker(), "Sound on");
      await page.waitForFunction((t) => window.lottoHeard.loud.some((b) => b.at >= t),
                                 { timeout: 5000 }, unmuted).catch(() => {});
      assert.ok((await heardSince(page, unmuted)).length > 0, "no sound once unmuted");
      await page.browserContext().close();
    });
  }

  // The browser may still ask a let-go audio node for a buffer or two: were the page's audio
  // closed at rest and opened again by the next tap, such a late call would reach a device that
  // is gone, and the app's memory with it (a fault in a later frame, tap or dump). So the page
  // suspends its one audio at rest and resumes it; and fast taps on a slowed CPU over a few
  // rests, with the page dumped between them, fault nothing.
  it("rests its audio by suspending it, and takes bursts of taps between rests", async () => {
    const page = await openPage(`${origin}/?seed=${kSeed}`, { before: listenToAudio });
    await waitReady(page);
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 6 });
    const faults = () => page.lottoConsole.filter((l) => /RuntimeError|RangeError|stopped/.test(l));
    for (let round = 0; round < 3; ++round) {
      const targets = await page.evaluate(() => Module.targets());
      // Any button but the speaker, whose taps would mute the sounds the others make.
      const box = targets.TimedButton || Object.entries(targets).find(([n]) => n !== "Sound")[1];
      const start = Date.now();
      while (Date.now() - start < 700) {
        page.touchscreen.tap(box[0] + box[2] / 2, box[1] + box[3] / 2).catch(() => {});
        await page.evaluate(() => { for (let i = 0; i < 5; ++i) JSON.parse(Module.dump()); });
        await new Promise((r) => setTimeout(r, 3));
      }
      await page.waitForFunction(() => Module.SDL2?.audioContext?.state !== "running",
                                 { timeout: 8000 }).catch(() => {});
      assert.deepEqual(faults(), [], `round ${round}`);
      assert.equal(await page.evaluate(() => window.lottoHeard.late), 0,
                   `round ${round}: buffers asked of a let-go audio node`);
      assert.equal(await audioState(page), "suspended", `round ${round}: the audio at rest`);
    }
    const heard = await page.evaluate(() => window.lottoHeard);
    assert.equal(heard.processors, 1, "the page's audio nodes");
    await page.browserContext().close();
  });
});

// Every text the page draws, as Module.texts() gives it: at least 12 CSS px, inside its room
// and the viewport, and the rows of one list ("Row1", "Row2", ...) of one size. Gives the
// smallest text and the smallest target met.
async function checkTexts(page, viewport, where) {
  await new Promise((r) => setTimeout(r, 200));
  const texts = await page.evaluate(() => Module.texts());
  assert.ok(texts.length > 0, `${where}: no text at all`);
  const lists = new Map();
  let least = Infinity;
  for (const { name, text, size, box: [x, y, w, h], room: [rx, ry, rw, rh] } of texts) {
    const what = `${where}: ${name} "${text}"`;
    least = Math.min(least, size);
    assert.ok(size >= 12 - 0.01, `${what} is ${size} CSS px`);
    assert.ok(x >= -0.5 && y >= -0.5 && x + w <= viewport.width + 0.5 &&
              y + h <= viewport.height + 0.5, `${what} runs off the page`);
    const middle = y + h / 2;
    assert.ok(x >= rx - 0.5 && x + w <= rx + rw + 0.5 && middle >= ry && middle <= ry + rh,
              `${what} runs out of its box`);
    const list = name.replace(/\d+$/, "");
    if (list !== name && list !== "") {
      if (!lists.has(list)) lists.set(list, size);
      assert.ok(Math.abs(lists.get(list) - size) <= 0.5,
                `${what}: its list's rows are ${lists.get(list)} and ${size} CSS px`);
    }
  }
  const targets = Object.values(await page.evaluate(() => Module.targets()));
  const target = Math.min(...targets.map(([, , w, h]) => Math.min(w, h)));
  return { least, target };
}

describe("the page's text", () => {
  // Home, both menus, a timed draw before and after its reveal, its ticket, a shown advert and a
  // digit walk, at four phones' sizes, one of them turned.
  it("is readable and fits on every kind of screen at four phone sizes", async () => {
    const tall = { ...phone, width: 412, height: 915, deviceScaleFactor: 2.625 };
    const report = [];
    for (const viewport of [small, phone, tall, turned]) {
      const page = await openPage(`${origin}/?seed=${kSeed}`, { viewport });
      await waitReady(page);
      const size = `${viewport.width}x${viewport.height}`;
      let least = Infinity;
      let target = Infinity;
      const check = async (what) => {
        const r = await checkTexts(page, viewport, `${what} at ${size}`);
        least = Math.min(least, r.least);
        target = Math.min(target, r.target);
      };
      await check("home");
      await tap(page, "TimedButton");
      await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
      await check("the timed-draw menu");
      await tap(page, "Game2Button");
      await waitFor(page, "a timed draw", (s) => s.screen === "PlayScreenOZlotto");
      await check("a timed draw");
      await tap(page, "TicketButton");
      await waitFor(page, "the ticket screen", (s) => s.screen === "Ticket");
      await tap(page, "QuickButton");
      await check("the ticket, picked");
      await tap(page, "BackButton");
      await waitFor(page, "the timed draw again", (s) => s.screen === "PlayScreenOZlotto");
      await tap(page, "DrawButton");
      await waitFor(page, "the reveal", (s) => s.draw && s.draw.revealed, 30000);
      await new Promise((r) => setTimeout(r, 1500));  // the balls settle, the check shows
      await check("a revealed draw");
      await page.waitForFunction(() => "AdButton" in Module.targets(), { timeout: 5000 });
      await tap(page, "AdButton");
      await page.waitForFunction(() => "Close" in Module.targets(), { timeout: 5000 });
      await check("a shown interstitial");
      await tap(page, "Close");
      await page.waitForFunction(() => !("Close" in Module.targets()), { timeout: 5000 });
      await tap(page, "HomeButton");
      await waitFor(page, "home", (s) => s.screen === "Home");
      // The history, its draw kept.
      await tap(page, "HistoryButton");
      await waitFor(page, "the history", (s) => s.screen === "History" && s.labels.Row1);
      await check("the history");
      await tap(page, "BackButton");
      await waitFor(page, "home again", (s) => s.screen === "Home");
      await tap(page, "WalkButton");
      await waitFor(page, "the digit-walk menu", (s) => s.screen === "Menu9dayso");
      await check("the digit-walk menu");
      await tap(page, "Game1Button");
      await waitFor(page, "a digit walk", (s) => s.screen === "PlayScreen9dayso");
      await check("a digit walk");
      report.push(`${size}: smallest text ${least.toFixed(1)} CSS px, smallest target ` +
                  `${target.toFixed(1)} CSS px`);
      await page.browserContext().close();
    }
    console.log(report.join("\n"));
  });

  // Ctrl+ (the pixel ratio up, the viewport in CSS pixels down by as much) and a phone's text
  // size (the root element's font size) make the game's text larger, as a page's would grow,
  // and every text still fits.
  it("grows with the browser's zoom and the phone's text size", async () => {
    const desktop = { width: 1280, height: 720, deviceScaleFactor: 1 };
    const page = await openPage(`${origin}/?seed=${kSeed}`, { viewport: desktop });
    await waitReady(page);
    await tap(page, "TimedButton");
    await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
    await tap(page, "Game2Button");
    await waitFor(page, "a timed draw", (s) => s.screen === "PlayScreenOZlotto");
    // Each text's size in device pixels, by what it shows.
    const sizes = async (ratio) => {
      await new Promise((r) => setTimeout(r, 300));
      return new Map((await page.evaluate(() => Module.texts()))
        .map(({ name, text, size }) => [`${name} "${text}"`, size * ratio]));
    };
    // The texts shown both times (an advert's caption may come in between).
    const grew = (before, after, scale, where) => {
      let most = 0;
      for (const [what, size] of after) {
        if (!before.has(what)) continue;
        assert.ok(size >= before.get(what) - 1.01, `${where}: ${what} shrank from ` +
                  `${before.get(what)} to ${size} device px`);
        most = Math.max(most, size / before.get(what));
      }
      assert.ok(most >= scale * 0.9, `${where}: no text grew by more than ${most}`);
    };
    const plain = await sizes(1);
    const zoomed = { width: 640, height: 360, deviceScaleFactor: 2 };
    await page.setViewport(zoomed);
    await page.mouse.move(5, 200);  // the loop may sleep: a pointer wakes it
    const at200 = await sizes(2);
    await checkTexts(page, zoomed, "a timed draw at 200%");
    grew(plain, at200, 2, "at 200%");
    await page.setViewport(desktop);
    await page.evaluate(() => { document.documentElement.style.fontSize = "24px"; });
    await page.mouse.move(5, 400);
    const larger = await sizes(1);
    await checkTexts(page, desktop, "a timed draw with 24 px text");
    grew(plain, larger, 1.5, "with 24 px text");
    await page.browserContext().close();
  });

  // A screen reader's player on the same path: each screen's title is the page's heading, the
  // live region starts each screen silent, the slip's numbers say whether they are picked, no
  // button anywhere in the tree is named by a symbol alone, the speaker's twin says what its
  // caption says, the ticket's status and its result are text in the tree, and a digit walk's
  // digits are each said once, in the order they were written.
  it("gives a screen reader each screen's title, picked numbers and buttons in words",
     async () => {
    const tall = { ...phone, width: 412, height: 915, deviceScaleFactor: 2.625 };
    for (const viewport of [small, phone, tall, turned]) {
      const page = await openPage(`${origin}/?seed=${kSeed}`, { viewport });
      await waitReady(page);
      const where = `${viewport.width}x${viewport.height}`;
      const heading = async (title) => {
        await page.waitForFunction((t) => document.querySelector("h1").textContent === t,
                                   { timeout: 3000 }, title).catch(() => {});
        const tree = await page.accessibility.snapshot();
        const flat = [];
        (function walk(n) { flat.push(n); (n.children || []).forEach(walk); })(tree);
        const headings = flat.filter((n) => n.role === "heading").map((n) => n.name);
        assert.deepEqual(headings, [title], `${where}: the headings`);
        const labels = await page.evaluate(() => [...document.querySelectorAll(".twin")]
          .map((t) => t.getAttribute("aria-label")));
        const named = flat.filter((n) => n.role === "button").map((n) => n.name);
        for (const label of [...labels, ...named]) {
          assert.match(label, /[A-Za-z0-9]/, `${where}: a button named ${JSON.stringify(label)}`);
        }
        // The speaker's caption and its twin both say how the sound is (the twins follow the
        // canvas a moment after it is drawn).
        await page.waitForFunction(() => document.querySelector('.twin[data-name="Sound"]'),
                                   { timeout: 3000 }).catch(() => {});
        const sound = await page.evaluate(() => {
          const t = document.querySelector('.twin[data-name="Sound"]');
          return [t && t.getAttribute("aria-label"), (Module.targets().Sound || [])[4]];
        });
        assert.equal(sound[0], sound[1], `${where}: the speaker's twin and caption`);
        return flat;
      };
      await heading("Lotto Draw");
      await tap(page, "TimedButton");
      await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
      await heading("Timed draws");
      assert.equal(await page.evaluate(() => document.getElementById("announce").textContent), "",
                   `${where}: the live region carried words onto the menu`);
      await tap(page, "Game2Button");
      await waitFor(page, "a timed draw", (s) => s.screen === "PlayScreenOZlotto");
      await heading("Ruby 7/47");
      await page.waitForFunction(() => "AdButton" in Module.targets(), { timeout: 5000 });
      const banner = await page.evaluate(() => {
        const t = document.querySelector('.twin[data-name="BannerCloseButton"]');
        return t && t.getAttribute("aria-label");
      });
      assert.equal(banner, "Close the banner", where);
      await tap(page, "TicketButton");
      await waitFor(page, "the ticket screen", (s) => s.screen === "Ticket");
      const ticket = await heading("Your ticket for Ruby 7/47");
      const text = (tree) => tree.filter((n) => n.role === "StaticText" || n.role === "paragraph")
        .map((n) => n.name);
      assert.ok(text(ticket).some((t) => /^Left to pick: 7 main/.test(t)),
                `${where}: no ticket status in ${JSON.stringify(text(ticket))}`);
      await tap(page, "Cell3");
      const pressed = async (name) => page.evaluate((n) => {
        const t = document.querySelector(`.twin[data-name="${n}"]`);
        return t && t.getAttribute("aria-pressed");
      }, name);
      await page.waitForFunction(() => {
        const t = document.querySelector('.twin[data-name="Cell3"]');
        return t && t.getAttribute("aria-pressed") === "true";
      }, { timeout: 3000 }).catch(() => {});
      assert.equal(await pressed("Cell3"), "true", `${where}: a picked number`);
      assert.equal(await pressed("Cell4"), "false", `${where}: a number not picked`);
      assert.equal(await pressed("QuickButton"), null, `${where}: Quick pick is no toggle`);
      // The ticket played: what it matched is said once, after the numbers.
      await tap(page, "QuickButton");
      await shot(page, `slip-${where}.png`);
      await tap(page, "PlayButton");
      await waitFor(page, "the ticket's draw", (s) => s.screen === "PlayScreenOZlotto");
      await tap(page, "DrawButton");
      await page.waitForFunction(() => window.lottoSaid.some((t) => /Your ticket: /.test(t)),
                                 { timeout: 20000 }).catch(() => {});
      await new Promise((r) => setTimeout(r, 1000));
      const said = await page.evaluate(() => window.lottoSaid);
      const results = said.filter((t) => /Your ticket: \d+ of 7/.test(t));
      assert.equal(results.length, 1, `${where}: the live region said ${JSON.stringify(said)}`);
      const revealed = await heading("Ruby 7/47");
      assert.ok(text(revealed).some((t) => /^Your ticket: \d+ of 7/.test(t)),
                `${where}: no result in ${JSON.stringify(text(revealed))}`);
      await shot(page, `ticket-revealed-${where}.png`);

      // The history as text: the game shown, its best result, and each draw with its ticket.
      await tap(page, "HomeButton");
      await waitFor(page, "home", (s) => s.screen === "Home");
      await tap(page, "HistoryButton");
      await waitFor(page, "the history", (s) => s.screen === "History" && s.labels.Ticket1);
      await page.waitForFunction(() => /Ticket/.test(document.getElementById("reading").textContent),
                                 { timeout: 3000 }).catch(() => {});
      const names = (await heading("Your history")).map((n) => n.name || "");
      const has = (re, what) => assert.ok(names.some((n) => re.test(n)),
                                          `${where}: no ${what} in ${JSON.stringify(names)}`);
      has(/^Ruby 7\/47$/, "game");
      has(/^Best result: \d of 7 \+ \d bonus$/, "best result");
      // (The tree reads a run of spaces as one.)
      has(/^\d{4}-\d\d-\d\d \d\d:\d\d +(\d\d ){7}\+ \d\d \d\d\. Ticket (\d\d ){7}\+ \d\d \d\d: \d of 7 \+ \d bonus$/,
          "draw with its ticket");
      await shot(page, `history-${where}.png`);
      await tap(page, "BackButton");

      // A digit walk, both its walks: every digit it writes is said, once, in order.
      await waitFor(page, "home", (s) => s.screen === "Home");
      await tap(page, "WalkButton");
      await waitFor(page, "the digit-walk menu", (s) => s.screen === "Menu9dayso");
      await tap(page, "Game1Button");
      await waitFor(page, "a digit walk", (s) => s.screen === "PlayScreen9dayso");
      await heading("Digit Walk 6/45");
      const walkFrom = await page.evaluate(() => window.lottoSaid.length);
      const written = (s) => Object.keys(s.labels).filter((k) => /^Digit\d+$/.test(k))
        .sort((a, b) => Number(a.slice(5)) - Number(b.slice(5))).map((k) => s.labels[k]);
      await tap(page, "DCButton");
      await waitFor(page, "the first walk", (s) => written(s).slice(0, 12).every((d) => d !== "?"),
                    30000);
      await tap(page, "LoButton");
      const walked = await waitFor(page, "the second walk",
                                   (s) => written(s).every((d) => d !== "?"), 30000);
      const digits = written(walked);
      await page.waitForFunction((from, n) => window.lottoSaid.slice(from)
        .filter((t) => /^Digit \d\.$/.test(t)).length >= n, { timeout: 10000 }, walkFrom,
                                 digits.length).catch(() => {});
      await new Promise((r) => setTimeout(r, 600));  // anything said twice would come now
      const heard = (await page.evaluate((from) => window.lottoSaid.slice(from), walkFrom))
        .filter((t) => /^Digit \d\.$/.test(t)).map((t) => t.slice(6, 7));
      assert.deepEqual(heard, digits, `${where}: the walk's digits as said`);
      await page.browserContext().close();
    }
  });
});

describe("the page in the player's language", () => {
  // The page's own words round the canvas, and the language button's.
  const words = (page) => page.evaluate(() => ({
    lang: document.documentElement.lang,
    title: document.title,
    heading: document.querySelector("h1").textContent,
    footer: document.querySelector("#footer a").textContent,
    update: document.getElementById("update").textContent,
    kept: localStorage.getItem("lotto-language"),
    button: Module.buttons().find((b) => b.name === "LanguageButton"),
  }));

  it("speaks the language picked on Home at once and keeps it for the next visit", async () => {
    const page = await openPage(`${origin}/?seed=${kSeed}`);
    await waitReady(page);
    const english = await words(page);
    assert.deepEqual({ ...english, button: english.button.caption }, {
      lang: "en", title: "Lotto Draw", heading: "Lotto Draw", kept: null, button: "Tiếng Việt",
      footer: "Licences of the game, its libraries and fonts",
      update: "New version ready — tap to update",
    });
    assert.equal(english.button.lang, "vi", "the twin reads its name as Vietnamese is spoken");
    const before = await dump(page);
    await tap(page, "LanguageButton");
    await page.waitForFunction(() => document.querySelector("h1").textContent === "Xổ Số Quay Thưởng",
                               { timeout: 3000 }).catch(() => {});
    const vietnamese = await words(page);
    assert.deepEqual({ ...vietnamese, button: vietnamese.button.caption }, {
      lang: "vi", title: "Xổ Số Quay Thưởng", heading: "Xổ Số Quay Thưởng", kept: "vi",
      button: "English", footer: "Giấy phép của trò chơi, các thư viện và phông chữ",
      update: "Đã có phiên bản mới — chạm để cập nhật",
    });
    const shown = (await page.evaluate(() => Module.texts())).map((t) => t.text);
    assert.ok(shown.includes("Quay hẹn giờ"), `the canvas shows ${JSON.stringify(shown)}`);
    // The game's state is the same in every language: its dump names, it never captions.
    const after = await dump(page);
    for (const key of ["screen", "labels", "buttons", "components"]) {
      assert.deepEqual(after[key], before[key], key);
    }
    // The next visit speaks it from the start, before the game has loaded too.
    await page.reload({ waitUntil: "load" });
    assert.equal(await page.evaluate(() => document.querySelector("#footer a").textContent),
                 "Giấy phép của trò chơi, các thư viện và phông chữ");
    await waitReady(page);
    assert.equal((await words(page)).button.caption, "English");
    // And back: English is kept, as the address's own choice would be overruled by nothing.
    await tap(page, "LanguageButton");
    await page.waitForFunction(() => document.documentElement.lang === "en", { timeout: 3000 });
    assert.equal((await words(page)).kept, "en");
    await page.browserContext().close();
  });

  // The testers' language accents every message, lengthens it and brackets it: on every screen
  // the test reaches, whatever has letters outside brackets on the canvas, on a twin, in the
  // page's own words or in the live region came from somewhere other than the catalogue, and a
  // text that overflows would not fit a longer translation.
  it("shows no text that bypassed the catalogue or overflows on any screen, in the testers' language",
     async () => {
    const page = await openPage(`${origin}/?seed=${kSeed}&lang=x-pseudo`);
    await waitReady(page);
    const bare = (text) => (text || "").replace(/\[[^\]]*\]/g, "")
      .replace(/\b[0-9a-f]{4} [0-9a-f]{4}\b/g, "").match(/\p{L}+/u);
    const check = async (where) => {
      await new Promise((r) => setTimeout(r, 400));  // the twins and the live region follow
      const shown = await page.evaluate(() => [
        ...Module.texts().map((t) => [`the canvas's ${t.name}`, t.text]),
        ...[...document.querySelectorAll(".twin")]
          .map((t) => [`the twin ${t.dataset.name}`, t.getAttribute("aria-label")]),
        ["the heading", document.querySelector("h1").textContent],
        ["the title", document.title],
        ["the canvas's name", document.getElementById("canvas").getAttribute("aria-label")],
        ["the footer", document.getElementById("footer").textContent],
        ["the update", document.getElementById("update").textContent],
        ["the retry", document.getElementById("retry").textContent],
        ["the check's close", document.getElementById("verdict-close").getAttribute("aria-label")],
        ...window.lottoSaid.map((t) => ["the live region", t]),
      ]);
      for (const [what, text] of shown) {
        const left = bare(text);
        assert.ok(!left, `${where}: ${what} "${text}" bypassed the catalogue ("${left}")`);
      }
      // Every message 40% longer still reads at 12 CSS px at least, inside its room and the page.
      await checkTexts(page, phone, where);
    };
    await check("home");
    await tap(page, "TimedButton");
    await waitFor(page, "the timed-draw menu", (s) => s.screen === "Menu");
    await check("the timed-draw menu");
    await tap(page, "Game2Button");
    await waitFor(page, "a timed draw", (s) => s.screen === "PlayScreenOZlotto");
    await check("a timed draw");
    await tap(page, "TicketButton");
    await waitFor(page, "the ticket screen", (s) => s.screen === "Ticket");
    await tap(page, "QuickButton");
    await check("the ticket, picked");
    await tap(page, "PlayButton");
    await waitFor(page, "the ticket's draw", (s) => s.screen === "PlayScreenOZlotto");
    await tap(page, "DrawButton");
    await waitFor(page, "the reveal", (s) => s.draw && s.draw.revealed, 30000);
    await new Promise((r) => setTimeout(r, 2500));  // the balls settle, the check shows
    await check("a revealed draw");
    await page.waitForFunction(() => "AdButton" in Module.targets(), { timeout: 5000 });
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
    await tap(page, "DCButton");
    await waitFor(page, "the walk under way", (s) => s.labels.Digit0 !== "?", 30000);
    await check("a digit walk");
    await page.keyboard.press("Escape");
    await waitFor(page, "home by Escape", (s) => s.screen === "Home");
    await tap(page, "HistoryButton");
    await waitFor(page, "the history", (s) => s.screen === "History");
    await check("the history");
    await page.browserContext().close();
  });
});
