// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The lab's Web Worker, for one job: a full run at the engine's speed, or a run's log written
// again from its seed. The page builds it from the module's glue, load.js and this script, and
// hands it the compiled module first. The job is one call into the module; the worker hears
// nothing until it returns, so the page stops a job by ending the worker.

let rosoj = null;

// Marks travel as their buffer, handed over rather than copied.
function post(run, message) {
  const recent = message.progress?.recent ?? message.ended?.recent;
  self.postMessage({ run, ...message }, recent ? [recent.buffer] : []);
}

function handle(message) {
  if (message.full) {
    const { run, setup } = message.full;
    const ended = rosoj.runFull(setup, (progress) => post(run, progress));
    post(run, { ended });
  } else if (message.log) {
    const { run, setup, transmissions } = message.log;
    const logged = rosoj.writeLog(setup, transmissions, (chunk) => self.postMessage({ run, ...chunk }));
    self.postMessage({ run, logged });
  }
}

serveOnceLoaded((module) => {
  rosoj = module;
}, handle);
