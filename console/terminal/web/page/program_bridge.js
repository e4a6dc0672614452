// The bridge the program's web back end calls (Module.page): the bytes typed,
// queued until the program takes them; its waits for them; the frames it
// writes; its end.
//
// The bytes typed and not yet taken are kept as UTF-8 pieces in the order
// typed: the program takes them a bounded piece at a time, so a long paste
// waits here and not in its heap.
export function programBridge(term, { drawn, waitingForKey, ended }) {
  const encoder = new TextEncoder();
  let typed = [];
  let takenOfFirst = 0;  // of typed[0], already taken
  let typedCount = 0;
  // While the program waits for a key: {timed, wake}, wake ending the wait.
  let waiting = null;
  let writesInFlight = 0;
  let running = false;
  let written = false;
  // The next frame drawn with no write in flight is the one the program waits on.
  let settleDue = false;

  term.onData((data) => {
    if (!running) return;  // the run has ended: the last screen stays as it was
    const bytes = encoder.encode(data);
    typed.push(bytes);
    typedCount += bytes.length;
    waiting?.wake();
  });

  function takeBytes(most) {
    const bytes = new Uint8Array(Math.min(most, typedCount));
    for (let filled = 0; filled < bytes.length;) {
      const piece = typed[0].subarray(takenOfFirst, takenOfFirst + bytes.length - filled);
      bytes.set(piece, filled);
      filled += piece.length;
      takenOfFirst += piece.length;
      if (takenOfFirst === typed[0].length) {
        typed.shift();
        takenOfFirst = 0;
      }
    }
    typedCount -= bytes.length;
    return bytes;
  }

  function frameDrawn() {
    const settled = settleDue && writesInFlight === 0;
    if (settled) settleDue = false;
    drawn(settled);
  }
  function settle() {
    settleDue = true;
    if (writesInFlight === 0) frameDrawn();
  }

  const page = {
    // At most `most` of the bytes typed, the oldest first.
    takeBytes,
    // A negative timeout waits for the next key however long it takes.
    waitForKeys(timeoutMs) {
      if (typedCount > 0) return Promise.resolve();
      const timed = timeoutMs >= 0;
      // A wait with a deadline is the key decoder's, inside a key.
      if (!timed) {
        settle();
        waitingForKey();
      }
      return new Promise((resolve) => {
        const timer = timed ? setTimeout(() => waiting.wake(), timeoutMs) : null;
        waiting = {
          timed,
          wake() {
            if (timer !== null) clearTimeout(timer);
            waiting = null;
            resolve();
          },
        };
      });
    },
    write(bytes) {
      ++writesInFlight;
      written = true;
      term.write(bytes, () => {
        --writesInFlight;
        frameDrawn();
      });
    },
    ended() {
      running = false;
      ended();
      settle();
    },
  };

  return {
    page,
    // A fresh run: nothing typed, nothing written yet.
    begin() {
      typed = [];
      takenOfFirst = 0;
      typedCount = 0;
      written = false;
      running = true;
    },
    // Whether this run's program has drawn anything yet.
    written: () => written,
    // The program stands waiting for a key with everything typed taken and drawn.
    idle: () => waiting !== null && !waiting.timed && typedCount === 0 && writesInFlight === 0,
    ended: () => !running && writesInFlight === 0,
  };
}
