// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The main window of РОС-ОЖ in the page. The core's run control (rosoj.wasm, bound as Page)
// makes every decision; this script gives it what the desktop window gives it: the inputs'
// texts, a timer with Enabled and Interval, the buttons' states, the trace cells, the progress
// bar, the results dialog, the error box, a way to post work to the page's main thread, and the
// Web Worker where experiments run. It also gives the page the keys of a desktop window: Enter
// clicks Start unless a button has the focus, Esc clicks Stop while Stop is enabled.

const $ = (id) => document.getElementById(id);
const Input = ['NEdit', 'pComboBox', 'kEdit']; // run control's Input: BlockCount, ErrorParameter, DataLength

// The results dialog and the error box are modal, but a page cannot wait in a nested loop the
// way the desktop's modal dialog does. Run control goes on after the report as if the dialog
// had been closed, so whatever it does next is held here and done, in order, in the same task as
// the dialog's closing: as on the desktop, where the modal loop returns and the action goes on
// at once, no frame shows the closed dialog over the run it reported. The error box holds back
// only another box or report behind it: a demonstration's ticks go on behind an error box, as
// on the desktop.
class Modals {
  constructor(results) {
    this.results = results;
    this.open = null; // the open dialog: the results dialog, the error box or none
    this.held = [];
  }
  // kind: 'plain' for a change to the window, 'modal' for a report or an error box.
  perform(kind, action) {
    if (this.held.length > 0 || this.holdsBack(kind)) this.held.push({ kind, action });
    else action();
  }
  // Whether the open dialog holds back work of this kind.
  holdsBack(kind) {
    return this.open === this.results || (kind === 'modal' && this.open !== null);
  }
  show(dialog) {
    this.open = dialog;
    dialog.showModal();
  }
  // The window is closing: nothing held is done any more.
  clear() {
    this.held = [];
  }
  // Every way the page closes a dialog.
  close(dialog) {
    dialog.close();
    this.closed(dialog);
  }
  // The dialog is closed, by the page or by the browser itself (its close event, a task later).
  // Only the first of the two does the held work: by the second the dialog is no longer the open
  // one, or the held work has opened it again.
  closed(dialog) {
    if (dialog !== this.open || dialog.open) return;
    this.open = null;
    while (this.held.length > 0 && !this.holdsBack(this.held[0].kind)) this.held.shift().action();
  }
}

// The experiment's Web Worker. It is built from texts fetched while the page loaded and given
// the compiled module, so a new worker needs no network: the page goes on working offline. It
// judges a run on as many workers as the page's device offers (crew.js). A worker that fails is
// replaced, and its run ends with the failure.
class Workers {
  constructor(scripts, module, onMessage, onFailure) {
    this.source = URL.createObjectURL(new Blob([scripts.join('\n')], { type: 'text/javascript' }));
    this.module = module;
    this.onMessage = onMessage;
    this.onFailure = onFailure;
    this.spawn();
  }
  spawn() {
    this.worker = new Worker(this.source);
    this.worker.onmessage = (event) => this.onMessage(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.terminate();
      this.onFailure(event.message);
    };
    this.worker.postMessage({ module: this.module, workers: judgingWorkers() });
  }
  launch(start) { this.worker.postMessage({ start }); }
  stop() { this.worker.postMessage({ stop: true }); }
  terminate() {
    this.worker.terminate();
    this.spawn();
  }
  end() {
    this.worker.terminate();
  }
}

// The correspondence table's rows, from the core's list of p.
function fillCorrespondence(rows) {
  const body = $('PGrid').tBodies[0];
  for (const texts of rows) {
    const row = body.insertRow();
    for (const text of texts) row.insertCell().textContent = text;
  }
}

// The station grids' rows: the role labels in column 0 from the core's layout, column 1 empty.
function prepareStationGrids(rosoj) {
  ['SenderGrid', 'RecieverGrid'].forEach((id, station) => {
    const body = $(id).tBodies[0];
    for (let row = 0; row < rosoj.traceRows; ++row) {
      const cells = body.insertRow();
      cells.insertCell().textContent = rosoj.roleLabel(station, row);
      cells.insertCell();
    }
  });
}

function showProgress(progress) {
  const bar = $('ProgressBar1');
  bar.max = Math.max(progress.maximum, 1);
  bar.value = progress.position;
}

// What run control calls: the window interfaces of the core, whose methods PageWindow calls by
// the names in its list kPageCalls (web/PageWindow.h). Its methods are exactly those calls.
// Once the window is closed it has no page, and whatever was still due to reach it is dropped.
class MainWindow {
  constructor(workers, scale) {
    this.workers = workers;
    this.scale = scale;
    this.page = null;
    this.modals = new Modals($('StopForm'));
    this.timer = new Timer(() => this.page?.tick());
    this.progress = { maximum: 100, position: 0 };
    this.cells = ['SenderGrid', 'RecieverGrid'].map((id) => [...$(id).rows].map((row) => row.cells[1]));
    this.posts = new MessageChannel();
    this.posts.port1.onmessage = () => this.page?.runPosted();
  }

  inputText(input) { return $(Input[input]).value; }
  demonstrationSelected() { return $('DemoRB').checked; }
  setTimerEnabled(enabled) { this.modals.perform('plain', () => this.timer.setEnabled(enabled)); }
  setTimerInterval(milliseconds) { this.modals.perform('plain', () => this.timer.setInterval(milliseconds)); }
  setPauseEnabled(enabled) { this.modals.perform('plain', () => { $('Pause').disabled = !enabled; }); }
  pauseCaption() { return $('Pause').textContent; }
  setPauseCaption(caption) { this.modals.perform('plain', () => { $('Pause').textContent = caption; }); }
  setStopEnabled(enabled) { this.modals.perform('plain', () => { $('Stop').disabled = !enabled; }); }
  progressPosition() { return this.progress.position; }
  setProgressMaximum(maximum) {
    this.modals.perform('plain', () => {
      this.progress.maximum = maximum;
      showProgress(this.progress);
    });
  }
  setProgressPosition(position) {
    this.modals.perform('plain', () => {
      this.progress.position = Math.min(Math.max(position, 0), this.progress.maximum); // the bar stops at its ends
      showProgress(this.progress);
    });
  }
  setTraceCell(station, row, text) {
    this.modals.perform('plain', () => { this.cells[station][row].textContent = text; });
  }
  traceCellRoom() { return this.cells[0][0].clientWidth; }

  report(texts) {
    this.modals.perform('modal', () => {
      $('NrecEdit').value = texts.delivered;
      $('NrepEdit').value = texts.rerequests;
      $('Panel0').textContent = texts.deliveredPanel;
      $('Panel1').textContent = texts.rerequestsPanel;
      const dialog = $('StopForm');
      this.modals.show(dialog);
      placeResults(dialog, this.scale);
      $('NrecEdit').focus();
    });
  }
  showError(message) {
    this.modals.perform('modal', () => {
      $('ErrorBoxMessage').textContent = message;
      this.modals.show($('ErrorBox'));
      $('ErrorBoxOK').focus();
    });
  }

  postToUi() { this.posts.port2.postMessage(null); }
  postToUiAfter(milliseconds, id) { setTimeout(() => this.page?.runDelayed(id), milliseconds); }

  launchWorker(start) { this.workers.launch(start); }
  stopWorker() { this.workers.stop(); }
  terminateWorker() { this.workers.terminate(); }
}

function wireDialogs(modals, scale) {
  const stopForm = $('StopForm');
  const box = $('ErrorBox');
  $('OK').addEventListener('click', () => modals.close(stopForm));
  $('StopFormClose').addEventListener('click', () => modals.close(stopForm));
  $('ErrorBoxOK').addEventListener('click', () => modals.close(box));
  // The dialog has no cancel button: Esc leaves it open. The error box's Esc is its OK.
  stopForm.addEventListener('cancel', (event) => event.preventDefault());
  stopForm.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') event.preventDefault();
  });
  box.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    modals.close(box);
  });
  dragByCaption(stopForm, scale);
  for (const dialog of [stopForm, box]) {
    dialog.addEventListener('close', () => modals.closed(dialog));
    dialog.addEventListener('keydown', (event) => {
      if (event.key === 'Tab') wrapTabOrder(dialog.querySelector('.client'), event);
    });
  }
}

// File > Exit and the close box: the run ends and the window closes, as the desktop program's
// does; the page keeps nothing of it.
function closeWindow(form) {
  const page = form.page;
  form.page = null;
  form.modals.clear();
  form.timer.setEnabled(false);
  for (const dialog of document.querySelectorAll('dialog[open]')) form.modals.close(dialog);
  page.delete(); // run control ends a running experiment's worker
  form.workers.end();
}

function wireControls(page, form) {
  $('Start').addEventListener('click', () => page.start());
  $('Pause').addEventListener('click', () => page.pause());
  $('Stop').addEventListener('click', () => page.stop());
  $('TrackBar').addEventListener('input', () => page.sliderMoved(Number($('TrackBar').value)));
  document.addEventListener('keydown', (event) => {
    if (form.modals.open !== null || event.defaultPrevented || $('Frame').hidden) return;
    const onButton = event.target instanceof HTMLButtonElement;
    if (event.key === 'Tab') {
      wrapTabOrder($('ROSOJForm'), event);
    } else if (event.key === 'Enter' && !onButton) {
      event.preventDefault();
      $('Start').click();
    } else if (event.key === 'Escape' && !$('Stop').disabled) {
      event.preventDefault();
      $('Stop').click();
    }
  });
}

async function main() {
  const scale = new WindowScale();
  // Offline after the first visit, and the page's files renewed when a new build is served.
  navigator.serviceWorker?.register('sw.js');
  const errorParameter = new ErrorParameterBox();
  const [glue, loader, crew, script, module] = await Promise.all([
    fetchOk('rosoj.js').then((r) => r.text()),
    fetchOk('load.js').then((r) => r.text()),
    fetchOk('crew.js').then((r) => r.text()),
    fetchOk('worker.js').then((r) => r.text()),
    fetchOk('rosoj.wasm').then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)),
  ]);
  const loadRosoj = new Function(`${glue}\n${loader}\nreturn loadRosoj;`)();
  const rosoj = await loadRosoj(module);
  const correspondence = rosoj.correspondence();
  fillCorrespondence(correspondence);
  errorParameter.fill(correspondence.map(([, p]) => p));
  prepareStationGrids(rosoj);
  let form = null;
  const workers = new Workers([glue, loader, crew, script], module, (message) => {
    if (message.display) form.page?.workerDisplayed(message.display);
    else if (message.ended) form.page?.workerEnded(message.ended);
  }, (failure) => form.page?.workerFailed(failure));
  form = new MainWindow(workers, scale);
  checkCalls(rosoj.pageCalls(), form);
  const page = new rosoj.Page(form);
  form.page = page;
  wireDialogs(form.modals, scale);
  wireControls(page, form);
  wireFrame(() => closeWindow(form));
  document.body.dataset.ready = 'yes';
}

main();
