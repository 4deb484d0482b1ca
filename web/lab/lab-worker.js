// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The lab's Web Worker, for one job: a full run at the engine's speed, or a run's log written
// again from its seed. The page builds it from the module's glue, load.js, crew.js and this
// script, and hands it the compiled module first, with the number of workers a job may have.
// The job goes in slices on the worker's crew (crew.js); the page stops it by ending the worker,
// which ends its helpers with it.

let rosoj = null;
let crew = null;

// Marks travel as their buffer, handed over rather than copied.
function post(run, message) {
  const recent = message.progress?.recent ?? message.ended?.recent;
  self.postMessage({ run, ...message }, recent ? [recent.buffer] : []);
}

function handle(message) {
  if (message.full) {
    const { run, setup } = message.full;
    crew.run((mail) => new rosoj.FullRunJob(setup, (progress) => post(run, progress), mail),
      (ended) => post(run, { ended }));
  } else if (message.log) {
    const { run, setup, transmissions } = message.log;
    crew.run((mail) => new rosoj.LogJob(setup, transmissions, (chunk) => self.postMessage({ run, ...chunk }), mail),
      (logged) => self.postMessage({ run, logged }));
  }
}

serveWithCrew((module, workerCrew) => {
  rosoj = module;
  crew = workerCrew;
}, handle);
