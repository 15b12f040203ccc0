// The page's idle cost, for scripts/perf-report: the game on its home screen beside a static page
// of text, both open at a phone's viewport in one headless chromium over the same seconds, each
// pair measured together. The cost is Chromium's own count of the page's main-thread task time
// (Performance.getMetrics, TaskDuration) over the seconds; AudioHandlers says whether the page
// holds any audio at the end.
//
//   node web/idle_page.mjs SITE PAIRS SECONDS   ->  one JSON line

import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [site, pairsText, secondsText] = process.argv.slice(2);
const pairs = Number(pairsText || 15);
const seconds = Number(secondsText || 10);
const chromium = process.env.LOTTO_CHROMIUM || "/usr/bin/chromium";
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                ".wasm": "application/wasm", ".data": "application/octet-stream" };
const staticPage = "<!doctype html><meta name=viewport content='width=device-width'>" +
                   "<title>static</title><h1>Lotto Draw</h1><p>A page that does nothing.</p>";

const server = http.createServer((request, response) => {
  const name = path.basename(new URL(request.url, "http://x").pathname) ||
               (fs.existsSync(path.join(site, "index.html")) ? "index.html" : "lotto.html");
  if (name === "static.html") {
    response.writeHead(200, { "Content-Type": types[".html"] }).end(staticPage);
    return;
  }
  const file = path.join(site, name);
  if (!fs.existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { "Content-Type": types[path.extname(name)] || "application/octet-stream" });
  response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lotto-idle-"));
const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: chromium, args, headless: true,
                                         userDataDir: profile });

async function open(url, ready) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(phone);
  await page.goto(url);
  if (ready) await page.waitForFunction(ready, { timeout: 20000 });
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  return { page, cdp, context };
}
const metrics = async (p) => Object.fromEntries(
  (await p.cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));

const out = [];
for (let i = 0; i < pairs; ++i) {
  const game = await open(`${origin}/`, () => window.lottoFirstFrame !== undefined);
  const plain = await open(`${origin}/static.html`);
  await new Promise((r) => setTimeout(r, 1500));  // the home screen's first moments
  const [g0, s0] = [await metrics(game), await metrics(plain)];
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const [g1, s1] = [await metrics(game), await metrics(plain)];
  out.push({ game_ms: (g1.TaskDuration - g0.TaskDuration) * 1000,
             static_ms: (s1.TaskDuration - s0.TaskDuration) * 1000,
             game_audio: g1.AudioHandlers ?? 0 });
  await game.context.close();
  await plain.context.close();
}
await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
console.log(JSON.stringify(out));
