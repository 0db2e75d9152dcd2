// The page offline: every file of the page is kept on the first visit, and
// each request asks the network first, falling back to the kept file. The
// build's stamp (put here at build time from the built files) names the
// cache, so that a new build replaces the old one on the next visit.
'use strict';

var BUILD = '@VOSTREL_BUILD@';
var CACHE = 'vostrel-' + BUILD;
// The page's files, as cmake/Web.cmake lists them.
var FILES = ['./', '@VOSTREL_FILES@'];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES.map(function(file) { return new Request(file, {cache: 'reload'}); }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('vostrel-') === 0 && name !== CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

// The build that serves the page, for whoever asks (the offline test).
self.addEventListener('message', function(event) {
  if (event.data === 'build' && event.ports[0]) event.ports[0].postMessage(BUILD);
});

// The query (?seed=, ?replay=) picks a game, not a file.
self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request, {cache: 'no-cache'}).then(function(response) {
    if (response.ok && response.type === 'basic') {
      var copy = response.clone();
      caches.open(CACHE).then(function(cache) {
        var url = new URL(request.url);
        url.search = '';
        return cache.put(url.href, copy);
      });
    }
    return response;
  }).catch(function() {
    return caches.match(request, {ignoreSearch: true}).then(function(kept) {
      return kept || Response.error();
    });
  }));
});
