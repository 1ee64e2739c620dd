// Keeps this version of the game in the browser, so it starts without a network after the first visit.
// scripts/web writes the version and the versioned files between the markers.
'use strict';
const VERSION = /*VERSION*/'dev'/*VERSION*/;
const FILES = /*FILES*/['tarmac.js', 'tarmac.wasm', 'tarmac.data']/*FILES*/;
const CACHE = 'tarmac-' + VERSION;
const SHELL = ['./', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-180.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL.concat(FILES))).then(() => self.skipWaiting()));
});

// An older version's files go once this one is in charge.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tarmac-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page itself from the network when there is one (so an update arrives), else the kept copy; the
// versioned files from the kept copy, since their names change with their content.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put('./', copy));
      }
      return response;
    }).catch(() => caches.match('./')));
    return;
  }
  event.respondWith(caches.match(request, { ignoreSearch: true }).then((kept) => kept || fetch(request)));
});
