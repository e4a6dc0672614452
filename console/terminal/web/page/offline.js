// After one visit the page starts without a network: the service worker
// keeps its files. When a new release takes over from the one this page was
// loaded from, this page's program must not be started on the new files: the
// page loads afresh instead, at once if its program has not drawn anything.
export function offline({ written }) {
  let replaced = false;
  let keep = () => {};
  if ('serviceWorker' in navigator && window.isSecureContext) {
    // A page loaded before any worker was in charge sees the first one
    // claim it: that is this build's own, not a new one.
    let claimed = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (!claimed) {
        claimed = true;
        return;
      }
      replaced = true;
      if (!written()) window.location.reload();
    });
    keep = () => {
      keep = () => {};
      navigator.serviceWorker.register('sw.js').catch(() => {});
    };
  }
  return {
    // The worker is registered once the program first waits for a key: its
    // fetching every file would otherwise slow a first visit's title.
    keep: () => keep(),
    // Whether a newer build now serves the page's files.
    replaced: () => replaced,
  };
}
