// Once loaded, the page works without the network and can be installed: a service worker
// (sw.js) keeps this version's files. Where there is none (a page opened from a file, an old
// browser), the page simply works online.
export function workOffline() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('./sw.js').catch((error) => {
    console.warn(`The page will not work offline: ${error.message || error}`);
  });
}
