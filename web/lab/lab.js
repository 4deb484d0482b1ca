// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The lab's page. The lab's run control (rosoj-lab.wasm, bound as Lab) makes every decision;
// this script gives it what the desktop's window gives it: the inputs' texts, a timer, where
// the state, the seed, errors and the journal show, and Web Workers for full runs. It paints
// what the core hands it (the panels, the diagram's frame and its table, the stations, the chart,
// the journal; side by side, three lanes), a going run's once a frame at most, and writes the
// exports and the scenarios. The browser keeps the inputs and the journal across a reload.
// Keys: Enter starts (unless a button has the focus), Esc stops, Alt+P pauses or resumes, Alt+N
// steps, Alt+F starts a full run.

const $ = (id) => document.getElementById(id);
const kKept = { inputs: 'rosoj-lab.inputs', journal: 'rosoj-lab.journal' };

// The catalogue: Russian by key from the core, English by Russian source from the .ts file.
class Texts {
  constructor(sources, english) {
    this.sources = new Map(sources);
    this.english = english;
    this.language = 'ru';
  }
  text(key) {
    const source = this.sources.get(key);
    if (source === undefined) throw new Error(`no text under the key ${key}`);
    const russian = source.split('\u0004')[0]; // a comment after it tells two meanings apart
    return this.language === 'en' ? (this.english[source] ?? russian) : russian;
  }
  // The text under `key`, %1, %2… replaced by the arguments.
  format(key, ...args) {
    return this.text(key).replace(/%(\d)/g, (all, n) => args[Number(n) - 1] ?? all);
  }
  // A message of the core's, { key, arguments }.
  message({ key, arguments: args }) {
    return this.format(key, ...args);
  }
}

// A message ends with a full stop unless it ends with a mark of its own (as sim::WithFullStop).
function withFullStop(text) {
  return text !== '' && text.at(-1) > '.' ? `${text}.` : text;
}

// The browser's storage, where a browser that keeps nothing leaves the page working without it.
const kept = {
  read(name) {
    try {
      return localStorage.getItem(name);
    } catch {
      return null;
    }
  },
  write(name, text) {
    try {
      localStorage.setItem(name, text);
    } catch {
      // kept for this visit only
    }
  },
};

// One worker a job, built from texts fetched while the page loaded and given the compiled
// module. One is kept ready, so a job starts without waiting for a module to instantiate; a
// worker whose job has ended is kept as that one, with the helpers it has started (crew.js).
class Workers {
  constructor(scripts, module) {
    this.source = URL.createObjectURL(new Blob([scripts.join('\n')], { type: 'text/javascript' }));
    this.module = module;
    this.spare = this.spawn();
  }
  spawn() {
    const worker = new Worker(this.source);
    worker.postMessage({ module: this.module, workers: judgingWorkers() });
    return worker;
  }
  // A worker for a job, whose messages go to `onMessage` until it is ended; `onFailure` gets the
  // message of a failure that ended it.
  take(onMessage, onFailure) {
    const worker = this.spare;
    this.spare = this.spawn();
    worker.onmessage = (event) => onMessage(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      onFailure(event.message);
    };
    return worker;
  }
  // The job of `worker` has ended: it is the one kept ready now.
  release(worker) {
    worker.onmessage = null;
    worker.onerror = null;
    this.spare.terminate();
    this.spare = worker;
  }
}

function download(name, blob) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The inputs typed or chosen as texts, by their fields' ids (an empty one: the setting's default).
const kTyped = ['k', 'blocks', 'p', 'delay', 'seed', 'window', 'modulo', 'answerP', 'timer'];

// The inputs as the page keeps them, with the side-by-side switch, the pace and the language.
function inputsNow() {
  return {
    method: document.querySelector('input[name="method"]:checked').value,
    rule: document.querySelector('input[name="rule"]:checked').value,
    ...Object.fromEntries(kTyped.map((id) => [id, $(id).value])),
    sideBySide: $('SideBySide').checked, pace: $('Pace').value, language: $('Language').value,
  };
}

function keepInputs() {
  kept.write(kKept.inputs, JSON.stringify(inputsNow()));
}

// The inputs kept from before or loaded with a scenario, where they are among the page's choices.
function setInputs(inputs) {
  const check = (name, value) => {
    const radio = document.querySelector(`input[name="${name}"][value="${CSS.escape(String(value))}"]`);
    if (radio) radio.checked = true;
  };
  check('method', inputs.method);
  check('rule', inputs.rule);
  for (const id of kTyped) {
    if (typeof inputs[id] !== 'string') continue;
    const field = $(id);
    if (!(field instanceof HTMLSelectElement) || [...field.options].some((option) => option.value === inputs[id])) {
      field.value = inputs[id];
    }
  }
}

function restoreInputs(saved) {
  setInputs(saved);
  $('SideBySide').checked = saved.sideBySide === true;
  if (saved.pace !== undefined) $('Pace').value = saved.pace;
  if (saved.language === 'ru' || saved.language === 'en') $('Language').value = saved.language;
}

function keptInputs() {
  try {
    return JSON.parse(kept.read(kKept.inputs)) ?? {};
  } catch {
    return {}; // not the page's own text: the defaults
  }
}

// While a run goes its inputs cannot change it: the fields are read-only, the choices disabled.
function enableInputs(on) {
  for (const element of $('Inputs').elements) {
    if (element instanceof HTMLFieldSetElement) continue;
    if (element.type === 'text') element.readOnly = !on;
    else element.disabled = !on;
  }
}

const kButtons = { Start: 'start', Pause: 'pause', Step: 'step', Stop: 'stop', Full: 'full', ExportLog: 'exportLog',
  CorruptNext: 'corruptNext', LoseNext: 'loseNext', ClearFaults: 'clearFaults', ScenarioSave: 'saveScenario' };

// What the lab's run control calls: the methods of its list kLabCalls (web/lab/LabPage.h), exactly.
class LabWindow {
  constructor(texts, workers, painter, journal) {
    this.texts = texts;
    this.workers = workers;
    this.painter = painter;
    this.journal = journal;
    this.lab = null;
    this.timer = new Timer(() => this.lab?.tick());
    this.fullRun = null;
    this.errorField = null;
  }
  readInputs() {
    const { method, rule: mode, ...typed } = inputsNow();
    return { method, mode, ...Object.fromEntries(kTyped.map((id) => [id, typed[id]])) };
  }
  // A scenario was loaded: the controls take its inputs, which the browser keeps as typed ones.
  showInputs({ mode: rule, ...inputs }) {
    setInputs({ rule, ...inputs });
    keepInputs();
    this.painter.chartDue = true;
  }
  setTicking(on, milliseconds) {
    this.timer.setInterval(milliseconds);
    this.timer.setEnabled(on);
  }
  showState(state) {
    $('State').dataset.state = state;
    $('State').textContent = this.texts.text(`state.${state}`);
    const controls = this.lab.controls();
    enableInputs(controls.inputs);
    // After the inputs: saving the scenario sits among them, and may be used while a run goes.
    for (const [id, control] of Object.entries(kButtons)) $(id).disabled = !controls[control];
    $('Pause').dataset.text = state === 'paused' ? 'resume' : 'pause';
    $('Pause').textContent = this.texts.text($('Pause').dataset.text);
    this.painter.stateChanged(state);
  }
  // The seed a run took from the clock goes into its empty field, so that the inputs show the run.
  showSeed(seed) {
    if ($('seed').value.trim() === '') {
      $('seed').value = seed;
      keepInputs();
    }
    this.painter.runs += 1; // a new run begins
  }
  showInputError(error) {
    this.errorField = $(error.field);
    this.showError(withFullStop(this.texts.format(error.key, error.argument, this.texts.text(error.caption))));
  }
  showMessage(message) {
    this.showError(withFullStop(this.texts.message(message)));
  }
  showError(message) {
    $('ErrorBoxMessage').textContent = message;
    if (!$('ErrorBox').open) $('ErrorBox').showModal();
    $('ErrorBoxOK').focus();
  }
  runChanged() { this.painter.runChanged(); }
  journalChanged() {
    this.journal.show();
    kept.write(kKept.journal, this.lab.journalCsv());
  }
  launchFullRun(run, setup) {
    this.fullRun = this.workers.take((message) => {
      if (message.progress) this.lab?.workerProgress(message.run, message.progress);
      else if (message.ended) {
        this.workers.release(this.fullRun);
        this.fullRun = null;
        this.lab?.workerEnded(message.run, message.ended);
      }
    }, (failed) => {
      this.fullRun = null;
      this.lab?.workerEnded(run, { failed });
    });
    this.fullRun.postMessage({ full: { run, setup } });
  }
  terminateFullRun() {
    this.fullRun?.terminate();
    this.fullRun = null;
  }
}

// The journal of runs as a table, in the catalogue's words, and its exports: a tab-separated
// table for the clipboard, the CSV as a file.
class JournalView {
  constructor(texts) {
    this.texts = texts;
    this.lab = null;
    this.table = $('Journal');
  }
  show() {
    const { captions, rows } = this.lab.journal();
    const head = this.table.tHead.rows[0];
    head.replaceChildren(...captions.map((caption) => {
      const cell = document.createElement('th');
      cell.scope = 'col';
      cell.textContent = this.texts.text(caption);
      return cell;
    }));
    this.table.tBodies[0].replaceChildren(...rows.map((cells) => {
      const row = document.createElement('tr');
      for (const { text, key } of cells) row.insertCell().textContent = key === null ? text : this.texts.text(key);
      return row;
    }));
  }
  copy() {
    return navigator.clipboard.writeText(this.lab.journalTable());
  }
  save() {
    download('rosoj-lab-journal.csv', new Blob([this.lab.journalCsv()], { type: 'text/csv' }));
  }
}

// The error box closed: an input's error leaves the focus in its field.
function errorClosed(face) {
  face.errorField?.focus();
  face.errorField?.select?.();
  face.errorField = null;
}

// The box's OK and Esc close it and put the focus in the same task, so that no frame shows the
// focus on the control that was pressed; a close of the browser's own comes by the close event.
function closeErrorBox(face) {
  $('ErrorBox').close();
  errorClosed(face);
}

// A file kept whole and downloaded once it is made: where no service worker controls the page
// (a first visit, a browser without them, a page opened from a file).
class WholeFile {
  constructor(name, type) {
    this.name = name;
    this.type = type;
    this.parts = [];
  }
  get credit() {
    return Infinity;
  }
  write(chunk) {
    this.parts.push(chunk);
  }
  end() {
    download(this.name, new Blob(this.parts, { type: this.type }));
  }
  fail() {
    this.parts = [];
  }
}

// A file streamed to the browser's downloads through the page's service worker (sw.js) as the
// download takes it: its maker is granted this many chunks ahead, and one more for each that goes
// on, so the page holds no more than these whatever the file's length.
const kStreamedCredit = 8;
// The service worker is woken this often while it streams, as the browser would end an idle one.
const kStreamedAlive = 10000;

class StreamedFile {
  // `maker`: { grant(credit), cancelled() }, how the file's maker is granted more and told the
  // download has stopped.
  constructor(serviceWorker, name, type, maker) {
    this.maker = maker;
    this.queue = []; // { chunk } and at last { end: true }, waiting to be asked for
    this.wanted = 0;
    const channel = new MessageChannel();
    this.port = channel.port1;
    this.port.onmessage = ({ data }) => this.heard(data);
    serviceWorker.postMessage({ download: { name, type } }, [channel.port2]);
    this.alive = setInterval(() => serviceWorker.postMessage({ alive: true }), kStreamedAlive);
  }
  get credit() {
    return kStreamedCredit;
  }
  heard({ url, pull, cancelled }) {
    if (url) {
      openHidden(url);
    } else if (pull) {
      this.wanted += 1;
      this.send();
    } else if (cancelled) {
      this.close();
      this.maker.cancelled();
    }
  }
  write(chunk) {
    this.queue.push({ chunk });
    this.send();
  }
  end() {
    this.queue.push({ end: true });
    this.send();
  }
  fail() {
    this.port.postMessage({ failed: true });
    this.close();
  }
  send() {
    for (; this.wanted > 0 && this.queue.length > 0; this.wanted -= 1) {
      const message = this.queue.shift();
      if (message.end) {
        this.port.postMessage(message);
        this.close();
        return;
      }
      this.port.postMessage(message, [message.chunk.buffer]);
      this.maker.grant(1);
    }
  }
  close() {
    clearInterval(this.alive);
    this.port.close();
  }
}

// Opens a download's address in a hidden frame, where one answered other than as a download
// shows nowhere and the page stays. The frame is kept for the next: a download whose file was
// made before the browser began it would end with its frame.
function openHidden(url) {
  let frame = document.getElementById('Downloads');
  if (frame === null) {
    frame = document.createElement('iframe');
    frame.id = 'Downloads';
    frame.hidden = true;
    document.body.append(frame);
  }
  frame.src = url;
}

// The shown run's transmissions as the runner's CSV, written in a worker so that the page
// never waits for a long run's text, and streamed to the download where the page can.
function exportLog(lab, face) {
  const job = lab.logJob();
  if (job === null) return;
  const name = `rosoj-lab-${face.painter.methods[job.setup.method]}-${job.setup.seed}.csv`;
  let going = true;
  const failed = (reason) => {
    going = false;
    file.fail();
    face.showError(face.texts.format('error.write', 'CSV', reason));
  };
  const worker = face.workers.take((message) => {
    if (message.chunk !== undefined) {
      file.write(message.chunk);
    } else if (message.logged) {
      face.workers.release(worker);
      if (message.logged.failed) {
        failed(message.logged.failed);
        return;
      }
      going = false;
      file.end();
    }
  }, failed);
  const streaming = navigator.serviceWorker?.controller;
  const file = streaming ? new StreamedFile(streaming, name, 'text/csv', {
    grant: (credit) => worker.postMessage({ credit }),
    cancelled: () => {
      if (going) worker.terminate();
      going = false;
      face.showError(withFullStop(face.texts.format('error.download', name)));
    },
  }) : new WholeFile(name, 'text/csv');
  worker.postMessage({ log: { run: 0, ...job, credit: file.credit } });
}

function fillMethods(names) {
  const box = $('Method');
  names.forEach((name, i) => {
    const label = document.createElement('label');
    label.innerHTML = `<input type="radio" name="method" value="${name}"${i === 0 ? ' checked' : ''}
      aria-describedby="About-${name}"><span data-text="method.${name}"></span>`;
    const about = document.createElement('small');
    about.id = `About-${name}`;
    about.dataset.text = `method.${name}.about`;
    box.append(label, about);
  });
}

// The list of p, and the same values for pa after its «нет».
function fillP(rows) {
  for (const [probability, p] of rows) {
    for (const [list, chosen] of [[$('p'), p === '99'], [$('answerP'), false]]) {
      const option = new Option(p, p, chosen, chosen);
      option.dataset.probability = probability;
      list.add(option);
    }
  }
}

function fillScenarios(scenarios) {
  for (const { name, title } of scenarios) {
    const option = new Option('', name);
    option.dataset.text = title;
    $('Scenarios').add(option);
  }
}

// The lanes' places, each its method's diagram above its figures.
function fillLanes(methods) {
  $('Lanes').replaceChildren(...methods.map((method) => {
    const lane = document.createElement('section');
    lane.className = 'lane';
    lane.dataset.method = method;
    lane.setAttribute('aria-labelledby', `LaneTitle-${method}`);
    lane.innerHTML = `<h3 id="LaneTitle-${method}" data-text="method.${method}"></h3>
      <canvas id="Lane-${method}" role="img"></canvas>
      <dl id="LaneFigures-${method}" class="figures"></dl>`;
    return lane;
  }));
}

// Every text of the page in the chosen language.
function applyTexts(texts) {
  document.documentElement.lang = texts.language;
  document.title = texts.text('title');
  for (const element of document.querySelectorAll('[data-text]')) element.textContent = texts.text(element.dataset.text);
  for (const element of document.querySelectorAll('[data-label]')) {
    element.setAttribute('aria-label', texts.text(element.dataset.label));
  }
  for (const option of [...$('p').options, ...$('answerP').options]) {
    if (option.dataset.probability) option.textContent = `${option.value} (${texts.format('p.bits', option.dataset.probability)})`;
  }
  $('State').textContent = texts.text(`state.${$('State').dataset.state || 'idle'}`);
}

// The shown run as a scenario's file, named by its method and seed.
function saveScenario(lab) {
  const scenario = lab.scenario();
  if (scenario === null) return;
  download(`rosoj-scenario-${scenario.method}-${scenario.seed}.json`,
    new Blob([scenario.text], { type: 'application/json' }));
}

// A scenario's file chosen by the reader, or why it could not be read.
async function openScenario(lab, face, file) {
  let text;
  try {
    text = await file.text();
  } catch (error) {
    face.showError(withFullStop(face.texts.format('error.read', file.name, error.message)));
    return;
  }
  lab.loadScenario(text);
}

async function showTheory(texts) {
  const view = $('Theory');
  const response = await fetch(`theory.${texts.language}.html`);
  view.innerHTML = response.ok ? await response.text() : '';
}

function wireControls(lab, face, painter) {
  const texts = face.texts;
  $('Start').addEventListener('click', () => lab.start());
  $('Pause').addEventListener('click', () => lab.pauseOrResume());
  $('Step').addEventListener('click', () => lab.step());
  $('Stop').addEventListener('click', () => lab.stop());
  $('Full').addEventListener('click', () => lab.full());
  $('Pace').addEventListener('input', () => {
    lab.setPace(Number($('Pace').value));
    $('PaceValue').textContent = $('Pace').value;
    keepInputs();
  });
  $('Inputs').addEventListener('input', () => {
    lab.inputsChanged();
    painter.chartDue = true;
    painter.schedule();
    keepInputs();
  });
  $('ExportLog').addEventListener('click', () => exportLog(lab, face));
  $('CorruptNext').addEventListener('click', () => lab.corruptNext());
  $('LoseNext').addEventListener('click', () => lab.loseNext());
  $('ClearFaults').addEventListener('click', () => lab.clearFaults());
  $('SideBySide').addEventListener('input', () => lab.setSideBySide($('SideBySide').checked));
  $('Scenarios').addEventListener('change', () => {
    const name = $('Scenarios').value;
    $('Scenarios').value = ''; // the list offers every lesson again, the one just loaded too
    if (name !== '') lab.loadShippedScenario(name);
  });
  $('ScenarioOpen').addEventListener('click', () => $('ScenarioFile').click());
  $('ScenarioFile').addEventListener('change', () => {
    const [file] = $('ScenarioFile').files;
    $('ScenarioFile').value = ''; // the same file can be opened again
    if (file) openScenario(lab, face, file);
  });
  $('ScenarioSave').addEventListener('click', () => saveScenario(lab));
  $('ExportSvg').addEventListener('click', () => download('rosoj-lab-chart.svg', chartSvg(painter.chartFile())));
  $('ExportPng').addEventListener('click', () => chartPng(painter.chartFile()).then((blob) => download('rosoj-lab-chart.png', blob)));
  $('JournalClear').addEventListener('click', () => lab.clearJournal());
  $('JournalCopy').addEventListener('click', () => face.journal.copy());
  $('JournalExport').addEventListener('click', () => face.journal.save());
  $('Language').addEventListener('change', () => {
    texts.language = $('Language').value;
    applyTexts(texts);
    keepInputs();
    painter.languageChanged();
    lab.setLanguage(texts.language); // the panels, the diagram and the chart in the language the rest shows
    face.journal.show();
    if (!$('Theory').hidden) showTheory(texts);
  });
  $('Help').addEventListener('click', () => {
    const view = $('Theory');
    view.hidden = !view.hidden;
    $('Help').setAttribute('aria-expanded', String(!view.hidden));
    if (!view.hidden) showTheory(texts);
  });
  $('ErrorBoxOK').addEventListener('click', () => closeErrorBox(face));
  $('ErrorBox').addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    closeErrorBox(face);
  });
  $('ErrorBox').addEventListener('close', () => {
    if (!$('ErrorBox').open) errorClosed(face); // unless it has been opened again since
  });
  const keys = { p: 'Pause', n: 'Step', f: 'Full' };
  document.addEventListener('keydown', (event) => {
    if ($('ErrorBox').open || event.defaultPrevented) return;
    const button = event.altKey && !event.ctrlKey && !event.metaKey ? keys[event.key.toLowerCase()] : null;
    if (button) {
      event.preventDefault();
      $(button).click();
    } else if (event.key === 'Enter' && !event.altKey && !(event.target instanceof HTMLButtonElement)) {
      event.preventDefault();
      $('Start').click();
    } else if (event.key === 'Escape' && !$('Stop').disabled) {
      event.preventDefault();
      $('Stop').click();
    }
  });
}

async function main() {
  navigator.serviceWorker?.register('sw.js');
  const [glue, loader, crew, script, english, module] = await Promise.all([
    fetchOk('rosoj-lab.js').then((r) => r.text()),
    fetchOk('load.js').then((r) => r.text()),
    fetchOk('crew.js').then((r) => r.text()),
    fetchOk('lab-worker.js').then((r) => r.text()),
    fetchOk('lab-en.json').then((r) => r.json()),
    fetchOk('rosoj-lab.wasm').then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)),
  ]);
  const loadRosoj = new Function(`${glue}\n${loader}\nreturn loadRosoj;`)();
  const rosoj = await loadRosoj(module);
  const texts = new Texts(rosoj.texts(), english);
  $('Language').value = (navigator.language || '').toLowerCase().startsWith('ru') ? 'ru' : 'en';
  const methods = rosoj.methods();
  fillMethods(methods);
  fillP(rosoj.correspondence());
  fillScenarios(rosoj.shippedScenarios());
  fillLanes(methods);
  fillStationsLegend($('StationsLegend'));
  restoreInputs(keptInputs());
  texts.language = $('Language').value;
  $('PaceValue').textContent = $('Pace').value;
  applyTexts(texts);
  const painter = new Painter(texts, methods, rosoj.markNames());
  const journal = new JournalView(texts);
  const face = new LabWindow(texts, new Workers([glue, loader, crew, script], module), painter, journal);
  checkCalls(rosoj.labCalls(), face);
  const lab = new rosoj.Lab(face);
  face.lab = lab;
  painter.lab = lab;
  journal.lab = lab;
  lab.setLanguage(texts.language);
  lab.setPace(Number($('Pace').value));
  lab.restoreJournal(kept.read(kKept.journal) ?? '');
  lab.setSideBySide($('SideBySide').checked);
  face.showState(lab.state());
  wireControls(lab, face, painter);
  wireScroll(painter);
  document.body.dataset.ready = 'yes';
}

main();
