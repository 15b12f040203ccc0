// The page's service worker: every file of one build in one cache, named for the version and a
// hash of the files (web/finish_site.py writes both lines below), so that the page plays with
// the network gone and a new build replaces an old one whole. The new cache is filled from the
// network before this worker takes over; a file that fails leaves the old build in place.
"use strict";
const CACHE = "{{CACHE}}";
const FILES = {{FILES}};

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // From the server, past any HTTP cache: a mix of builds must never land in one cache.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: "no-store" })));
    await self.skipWaiting();
  })().catch(async (e) => {
    await caches.delete(CACHE);  // half a build is no build
    throw e;
  }));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== CACHE && name.startsWith("lotto-")) await caches.delete(name);
    }
    await self.clients.claim();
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

// The page asks which build this worker holds, to tell an update apart from a first install.
self.addEventListener("message", (event) => {
  if (event.data === "build") event.source?.postMessage({ build: CACHE });
});
