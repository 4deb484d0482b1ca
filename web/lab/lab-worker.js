// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The lab's Web Worker, for one job: a full run at the engine's speed, or a run's log written
// again from its seed. The page builds it from the module's glue, load.js, crew.js and this
// script, and hands it the compiled module first, with the number of workers a job may have.
// The job goes in slices on the worker's crew (crew.js); the page stops it by ending the worker,
// which ends its helpers with it.

let rosoj = null;
let crew = null;
let outbox = null; // the log's going out

// A log's chunks go to the page as it grants them, { credit: n } n chunks more, and the log's
// end behind the last; the job waits while any are left, so that a download taken slowly holds
// the log back instead of piling it up in the page or here.
class Outbox {
  constructor(run, credit) {
    this.run = run;
    this.credit = credit;
    this.chunks = [];
    this.logged = null;
  }
  put(chunk) {
    this.chunks.push(chunk);
    this.send();
  }
  grant(credit) {
    this.credit += credit;
    this.send();
  }
  end(logged) {
    this.logged = logged;
    this.send();
  }
  send() {
    for (; this.credit > 0 && this.chunks.length > 0; --this.credit) {
      const chunk = this.chunks.shift();
      self.postMessage({ run: this.run, chunk }, [chunk.buffer]);
    }
    crew.hold(this.chunks.length > 0);
    if (this.chunks.length === 0 && this.logged !== null) {
      self.postMessage({ run: this.run, logged: this.logged });
      this.logged = null;
    }
  }
}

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
    const { run, setup, transmissions, credit } = message.log;
    const box = new Outbox(run, credit);
    outbox = box;
    crew.run((mail) => new rosoj.LogJob(setup, transmissions, ({ chunk }) => box.put(chunk), mail),
      (logged) => box.end(logged));
  } else if (message.credit) {
    outbox?.grant(message.credit);
  }
}

serveWithCrew((module, workerCrew) => {
  rosoj = module;
  crew = workerCrew;
}, handle);
