// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The experiment's Web Worker. The page builds it from the module's glue, load.js and this
// script, and hands it the compiled module first. A run goes in slices of a few milliseconds
// (see ExperimentWorker), so a stop request from the page is heard between two slices.

let rosoj = null;
let run = null;
let sliceDue = false;
const slices = new MessageChannel(); // not a timer: a timer would add its minimum delay to every slice

function scheduleSlice() {
  if (!sliceDue) {
    sliceDue = true;
    slices.port2.postMessage(null);
  }
}

slices.port1.onmessage = () => {
  sliceDue = false;
  if (run === null) return;
  const ended = run.advance();
  if (ended === null) {
    scheduleSlice();
    return;
  }
  run.delete();
  run = null;
  self.postMessage({ ended });
};

function handle(message) {
  if (message.start) {
    const s = message.start;
    if (run !== null) run.delete();
    run = new rosoj.ExperimentWorker((display) => self.postMessage({ display }), s.run, s.n, s.k, s.p, s.seconds,
      s.progressBase);
    scheduleSlice();
  } else if (message.stop && run !== null) {
    run.requestStop();
  }
}

serveOnceLoaded((module) => {
  rosoj = module;
}, handle);
