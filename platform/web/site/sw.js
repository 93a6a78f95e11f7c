// Keeps the site's files so that, after one visit, it loads without the
// network: each file from the network while it answers (so a new build is
// taken at once), else as kept from the last time it did.
'use strict';

var KEPT = 'tumbravu-site';
var FILES = ['./', 'index.html', 'tumbravu.js', 'tumbravu.wasm', 'manifest.webmanifest',
  'favicon.ico', 'icon_32.png', 'icon_128.png', 'icon_256.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(KEPT).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(KEPT).then(function (cache) {
        cache.put(request, copy);
      });
    }
    return response;
  }).catch(function () {
    return caches.match(request, {ignoreSearch: true}).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
