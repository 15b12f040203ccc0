// The page's service worker: every file of one build in one cache, named for the version and a
// hash of the files (web/finish_site.py writes both lines below), so that the page plays with
// the network gone and a new build replaces an old one whole. The new cache is filled from the
// network before this worker takes over; a file that fails leaves the old build in place. A new
// build waits, cached, until the player takes it (the page offers it); and a build still running
// in some window keeps its cache until that window has gone.
"use strict";
const CACHE = "{{CACHE}}";
const FILES = {{FILES}};

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // From the server, past any HTTP cache: a mix of builds must never land in one cache.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: "no-store" })));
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

// From this build's cache, else from the network; a navigation with the network gone gets the
// cached page. A cache that lost files (a browser may evict) falls back to the network, and a
// failing network then says so in the page's own words rather than the browser's.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: true }) ||
                (request.mode === "navigate" ? await cache.match("./") : undefined);
    if (hit) return hit;
    return fetch(request);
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
