// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The experiment's Web Worker. The page builds it from the module's glue, load.js, crew.js and
// this script, and hands it the compiled module first, with the number of workers a run may
// have. A run goes in slices of a few milliseconds on the worker's crew (crew.js), so a stop
// request from the page is heard between two slices.

let rosoj = null;
let crew = null;
let run = null; // the experiment going, if any

function handle(message) {
  if (message.start) {
    const s = message.start;
    run = crew.run((mail) => new rosoj.ExperimentWorker((display) => self.postMessage({ display }), s.run, s.n, s.k,
      s.p, s.seconds, s.progressBase, mail), (ended) => {
      run = null;
      self.postMessage({ ended });
    });
  } else if (message.stop && run !== null) {
    run.requestStop();
    crew.wake();
  }
}

serveWithCrew((module, workerCrew) => {
  rosoj = module;
  crew = workerCrew;
}, handle);
