// Headless Chromium for the browser test and the benchmark: the machine's own chromium through playwright-core.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';

// Chromium as it is found on PATH (Debian's /usr/bin/chromium), or $CHROMIUM.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// A closed network refuses what Chromium reaches out for on its own; these
// keep it to the page on 127.0.0.1. Playwright gives each launch a fresh
// profile, and passes --no-sandbox itself where it must (as root).
export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}
