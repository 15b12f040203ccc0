// The page's service worker: one build's files in one cache, named for the version and a hash of
// the files (web/finish_site.py writes the lines below), so that the page plays with the network
// gone and a new build replaces an old one whole. Every file but the page itself is named for
// its content, so a copy of it in the browser's HTTP cache is this build's: installing takes
// what the page has just loaded from there rather than downloading it again, and a new build
// downloads only the files that changed. The page, whose name stays, must carry this build's
// name, or it is fetched afresh. A file that fails leaves the old build in place. A new build
// waits, cached, until the player takes it (the page offers it); and a build still running in
// some window keeps its cache until that window has gone.
"use strict";
const CACHE = "{{CACHE}}";
// What the first screen loads, cached as this worker installs.
const FILES = {{FILES}};
// The rest of the build's files named for their content (the icons an install takes), cached
// as first asked for.
const LATER = new Set({{LATER}});

async function thisBuildsPage() {
  const isThisBuild = (text) => text.includes(`<meta name="lotto-build" content="${CACHE}">`);
  for (const mode of ["force-cache", "no-cache"]) {
    const response = await fetch(new Request("./", { cache: mode }));
    if (!response.ok) throw new Error(`the page: HTTP ${response.status}`);
    const copy = response.clone();
    if (isThisBuild(await response.text())) return copy;
  }
  throw new Error(`the server's page is not build ${CACHE}`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.put("./", await thisBuildsPage());
    await cache.addAll(FILES.filter((f) => f !== "./")
      .map((f) => new Request(f, { cache: "force-cache" })));
  })().catch(async (e) => {
    await caches.delete(CACHE);  // half a build is no build
    throw e;
  }));
});

// The builds the open windows run, as each page says (a page that does not answer within a
// second is taken to run none).
async function buildsRunning() {
  const windows = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  return new Set(await Promise.all(windows.map((w) => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = (e) => resolve(e.data && e.data.running);
    w.postMessage("which-build", [channel.port2]);
    setTimeout(() => resolve(null), 1000);
  }))));
}

// Every other build's cache that no window runs any more.
async function tidy() {
  const running = await buildsRunning();
  for (const name of await caches.keys()) {
    if (name !== CACHE && name.startsWith("lotto-") && !running.has(name)) await caches.delete(name);
  }
}

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    await self.clients.claim();
    await tidy();
  })());
});

// From this build's cache, else from the network (a file of this build that comes so is kept);
// a navigation to the page, or to any address here with the network gone, gets the cached page.
// A cache that lost files (a browser may evict) falls back to the network, and a failing
// network then says so in the page's own words rather than the browser's.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const scope = new URL("./", self.location).pathname;
    const page = request.mode === "navigate" &&
                 (url.pathname === scope || url.pathname === `${scope}index.html`);
    const hit = await cache.match(page ? "./" : request, { ignoreSearch: true });
    if (hit) return hit;
    const name = url.pathname.slice(scope.length);
    try {
      const response = await fetch(request);
      if (response.ok && LATER.has(name)) await cache.put(name, response.clone());
      return response;
    } catch (e) {
      const fallback = request.mode === "navigate" ? await cache.match("./") : undefined;
      if (fallback) return fallback;
      throw e;
    }
  })());
});

// The page asks which build this worker holds, to tell an update apart from a first install;
// takes a waiting build when the player does; and, once it runs, has the caches of builds no
// window runs any more let go.
self.addEventListener("message", (event) => {
  if (event.data === "build") event.source?.postMessage({ build: CACHE });
  if (event.data === "take-over") self.skipWaiting();
  if (event.data === "tidy") event.waitUntil(tidy());
});
