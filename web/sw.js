// The page's service worker: it keeps one version of the page's files (index.html and the
// files it names, which carry a hash of their content in their names) and serves them from
// there, so that once loaded the page works offline and every file of a page comes from the
// same version. A new version (a new sw.js, since it lists the files) fetches all its files
// before it takes over, once no page of the old one is open.
/* eslint-env serviceworker */
'use strict';

// The build fills this in (web/build_site.py): the version and the files, relative to here.
const kSite = {version: 'unbuilt', files: []};
const kCache = `wiredemo-${kSite.version}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kSite.files)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
      names.filter((name) => name.startsWith('wiredemo-') && name !== kCache)
          .map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const kept = await cache.match(request, {ignoreSearch: request.mode === 'navigate'});
    return kept || fetch(request);
  }));
});
