// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The crew of a page's worker: helpers, workers made from the worker's own script with modules
// of their own, that judge shares of a job's chunks while the worker takes the verdicts in
// order. The core decides who judges what (sim/engine/MessageCrew.h, bound as CrewedJob); this
// script carries the messages and gives a job its slices, a few milliseconds each, between
// which the worker hears its helpers and the page. A helper that fails is ended and its shares
// go to the others; the core waits for one that falls silent no longer than its patience. So
// a job never hangs on a helper, and with no helper it runs on the worker alone.
//
//   to a helper:   { module, helper: true }, then { judge: { job, plan, first, count } }, { drop: job }
//   from a helper: { joined: true } once it has its module, { judged: { job, first, count, words } }

// Serves a worker's messages as serveOnceLoaded (load.js) does. A worker started as a helper
// serves its shares; any other is given its crew, of the page's workers less itself.
function serveWithCrew(ready, handle) {
  let shares = null;
  serveOnceLoaded((module, first) => {
    if (first.helper) shares = serveShares(module);
    else ready(module, new Crew(first.module, (first.workers ?? 1) - 1));
  }, (message) => (shares ?? handle)(message));
}

// A helper judges one share a task, so that a job's drop, which comes behind its shares, is
// heard before the shares left of it are judged.
function serveShares(rosoj) {
  let queue = [];
  let dropped = 0; // the jobs up to this one are over
  let due = false;
  const turns = new MessageChannel();
  const take = () => {
    if (due || queue.length === 0) return;
    due = true;
    turns.port2.postMessage(null);
  };
  turns.port1.onmessage = () => {
    due = false;
    const share = queue.shift();
    if (share !== undefined) {
      const words = rosoj.judgeShare(share.plan, share.first, share.count);
      self.postMessage({ judged: { job: share.job, first: share.first, count: share.count, words } }, [words.buffer]);
    }
    take();
  };
  self.postMessage({ joined: true });
  return (message) => {
    if (message.judge && message.judge.job > dropped) {
      queue.push(message.judge);
      take();
    } else if (message.drop) {
      dropped = message.drop;
      queue = queue.filter((share) => share.job > dropped);
    }
  };
}

class Crew {
  constructor(module, size) {
    this.module = module;
    this.size = Math.max(size, 0);
    this.helpers = null; // started with the first job: { worker, joined }, a lost one's worker null
    this.jobs = 0;
    this.current = null; // { number, job, ended }
    this.due = false;
    this.held = false;
    this.timer = null;
    this.turns = new MessageChannel(); // not a timer, which would add its minimum delay to every slice
    this.turns.port1.onmessage = () => this.slice();
  }

  // Starts the job that `make(mail)` makes with the crew's mail, in place of the one going, if
  // any; `ended` gets what it ended with. Returns the job, which the crew deletes at its end.
  run(make, ended) {
    this.hire();
    if (this.current !== null) this.finish();
    const number = ++this.jobs;
    const mail = {
      helpers: this.helpers.length,
      deal: (helper, plan, first, count) => this.helpers[helper].worker?.postMessage({ judge: { job: number, plan, first, count } }),
    };
    const job = make(mail);
    this.current = { number, job, ended };
    this.held = false;
    this.helpers.forEach((helper, i) => {
      if (helper.joined) job.joined(i);
    });
    this.wake();
    return job;
  }

  // The job waits between slices while `on`, as for a reader that has not taken what it made;
  // the helpers' verdicts still come in meanwhile.
  hold(on) {
    this.held = on;
    if (!on) this.wake();
  }

  // The job goes on at once, rather than when its helpers' patience ends.
  wake() {
    clearTimeout(this.timer);
    this.timer = null;
    if (this.due || this.held || this.current === null) return;
    this.due = true;
    this.turns.port2.postMessage(null);
  }

  slice() {
    this.due = false;
    const current = this.current;
    if (current === null || this.held) return;
    const result = current.job.advance();
    if (result === null) {
      const wait = current.job.wait();
      if (wait > 0) this.timer = setTimeout(() => this.wake(), wait);
      else this.wake();
      return;
    }
    this.finish();
    current.ended(result);
  }

  // The job is over: the helpers drop what they still hold of it.
  finish() {
    clearTimeout(this.timer);
    this.timer = null;
    this.current.job.delete();
    for (const helper of this.helpers) helper.worker?.postMessage({ drop: this.current.number });
    this.current = null;
  }

  hire() {
    if (this.helpers !== null) return;
    this.helpers = [];
    for (let i = 0; i < this.size; ++i) {
      let worker;
      try {
        worker = new Worker(self.location.href, { name: `helper ${i + 1}` });
      } catch {
        break; // the run goes on with those there are
      }
      this.helpers.push({ worker, joined: false });
      worker.onmessage = (event) => this.heard(i, event.data);
      worker.onerror = (event) => {
        event.preventDefault(); // the helper's failure, not the worker's
        this.lose(i);
      };
      worker.onmessageerror = () => this.lose(i);
      worker.postMessage({ module: this.module, helper: true });
    }
  }

  heard(i, message) {
    const current = this.current;
    if (message.joined) {
      this.helpers[i].joined = true;
      current?.job.joined(i);
    } else if (message.judged && current !== null && message.judged.job === current.number) {
      const { first, count, words } = message.judged;
      current.job.judged(i, first, count, words);
    }
    this.wake();
  }

  lose(i) {
    const helper = this.helpers[i];
    if (helper.worker === null) return;
    helper.worker.terminate();
    helper.worker = null;
    helper.joined = false;
    this.current?.job.lost(i);
    this.wake();
  }
}
