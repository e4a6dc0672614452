// The page and its program must be one build: a server part-way through an
// upload, or a worker that kept a mixture before it checked what it kept,
// can hand this page another build's program, which then fails to link or
// runs against the wrong page. The check costs a hash of the WebAssembly,
// which the page then gives the program so that it is not fetched twice.
import { BUILD, PROGRAM_SHA256 } from './build.js';

const RELOADED = 'handicap reloaded for another build';

async function sha256(bytes) {
  const digest = await crypto.subtle.digest('SHA-256', bytes);
  return [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The program's WebAssembly, when it is this page's build: {bytes}; or why
// not: {missing} for a file that did not come, {mixed} when it is another
// build's.
export async function programOfThisBuild() {
  if (window.createHandicap === undefined) return { missing: 'handicap.js' };
  if (window.createHandicap.build !== BUILD) return { mixed: 'handicap.js' };
  const response = await fetch('handicap.wasm').catch(() => null);
  if (!response?.ok) return { missing: `handicap.wasm${response ? ` (HTTP ${response.status})` : ''}` };
  const bytes = await response.arrayBuffer();
  // A page over plain HTTP from another machine has no crypto.subtle: its
  // loader's stamp is then the only check.
  if (window.crypto?.subtle && await sha256(bytes) !== PROGRAM_SHA256) return { mixed: 'handicap.wasm' };
  sessionStorage.removeItem(RELOADED);
  return { bytes };
}

// Once, the page and everything it loaded fetched again past every cache and
// every worker; true when that was tried already and did not help.
export async function reloadFromTheNetwork() {
  if (sessionStorage.getItem(RELOADED) !== null) {
    sessionStorage.removeItem(RELOADED);
    return true;
  }
  sessionStorage.setItem(RELOADED, BUILD);
  // The worker comes back at the next start, and checks what it keeps.
  await (await navigator.serviceWorker?.getRegistration())?.unregister().catch(() => {});
  const loaded = performance.getEntriesByType('resource').map((entry) => entry.name)
    .filter((url) => new URL(url).origin === window.location.origin);
  await Promise.all([window.location.href, ...loaded].map((url) => fetch(url, { cache: 'reload' }).catch(() => {})));
  window.location.reload();
  return new Promise(() => {});
}
