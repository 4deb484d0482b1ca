// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The lab's time-sequence diagram and its text twin, painted from the core's frame: time runs
// down, station A on the left, station B on the right; only the frame's marks are drawn, so a
// repaint costs the same at any N and any k. Colours are from Okabe and Ito's palette, which
// readers with any common colour-vision deficiency tell apart, and every mark has a second,
// non-colour sign: "*" on a corrupted block, hatching and its name on a dropped one, a dashed
// re-request, a cross where a lost answer stops, a clock where a timer runs out, a copy's and a
// misdelivered block's words on their bands; the legend below the diagram names them all, and
// the canvas's accessible name names the marks it shows. Beside it, the stations' cells.

const kPalette = {
  delivered: '#0072B2', // blue
  corrupted: '#E69F00', // orange
  discarded: '#999999',
  receipt: '#009E73', // bluish green
  rerequest: '#D55E00', // vermillion
  idle: '#CC79A7', // reddish purple
  copy: '#56B4E9', // sky blue
  misdelivered: '#F0E442', // yellow
  line: '#000000',
};
const kLostAt = 0.35; // of the way from B to A, where a lost answer's arrow stops
const kFont = '11px "Liberation Sans", Arial, sans-serif';
const kMonoFamily = '"Liberation Mono", monospace';
const kTextSize = 11; // px
const kLabelHeight = 10; // px: a band or an answer is labelled when it has this much room
const kHead = 20; // px above the plot: the stations' names
const kFoot = 16; // px below it: the time at its bottom

class Diagram {
  constructor(canvas) {
    this.canvas = canvas;
  }
  // Fits the canvas to its box at the device's pixel ratio; returns its size in CSS pixels.
  fit() {
    const ratio = globalThis.devicePixelRatio || 1;
    const width = Math.max(this.canvas.clientWidth, 200);
    const height = Math.max(this.canvas.clientHeight, 200);
    if (this.canvas.width !== Math.round(width * ratio) || this.canvas.height !== Math.round(height * ratio)) {
      this.canvas.width = Math.round(width * ratio);
      this.canvas.height = Math.round(height * ratio);
    }
    const context = this.canvas.getContext('2d');
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    return { context, width, height };
  }
  // Where the parts go: the answers' and the idle stretches' names left of A, the characters B
  // received right of B, each in a margin of its own, so that no text lies over another. The
  // margins hold the widest of the run's names, so that they stay put while it goes.
  layout(context, frame, width, texts) {
    const number = '0'.repeat(String(frame.blocks).length);
    const named = ['receipt', 'rerequest'].map((key) => `${texts.text(key)} ${number}`)
      .concat(texts.text(frame.method === 'wait' ? 'wait.idle' : 'idle'));
    const left = Math.max(...named.map((text) => context.measureText(text).width)) + 20;
    const a = Math.min(left, width * 0.34);
    // B's name, centred on its line, within the canvas.
    let b = width - Math.max(12, context.measureText(texts.text('station.b')).width / 2 + 2);
    let characters = kTextSize;
    if (frame.characters > 0) {
      context.font = `${kTextSize}px ${kMonoFamily}`;
      const written = context.measureText('Ф'.repeat(frame.characters)).width;
      const room = Math.min(written + 10, width * 0.5);
      characters = Math.max(6, Math.floor((kTextSize * (room - 10)) / written));
      b = width - room;
      context.font = kFont;
    }
    return { a, b, characters };
  }
  draw(frame, top, span, texts) {
    this.canvas.setAttribute('aria-label', describe(frame, texts));
    const { context, width, height } = this.fit();
    context.clearRect(0, 0, width, height);
    context.font = kFont;
    context.textBaseline = 'middle';
    const { a, b, characters } = this.layout(context, frame, width, texts);
    const bottom = height - kFoot;
    const y = (time) => kHead + ((time - top) / span) * (bottom - kHead);
    context.save();
    context.beginPath();
    context.rect(0, kHead, width, bottom - kHead);
    context.clip();
    for (const [from, to] of frame.idle) drawIdle(context, a, y(from), y(to), texts.text('idle'));
    for (const [from, to] of frame.waits) drawIdle(context, a, y(from), y(to), texts.text('wait.idle'));
    for (const band of frame.bands) drawBand(context, band, { a, b, characters }, y(band.sent), y(band.arrived), texts);
    let lastLabel = -Infinity;
    for (const answer of frame.answers) {
      const end = answer.lost ? answer.from + (answer.reaches - answer.from) * kLostAt : answer.reaches;
      const labelled = y(end) - lastLabel >= kLabelHeight;
      if (labelled) lastLabel = y(end);
      drawAnswer(context, answer, { b, a, start: y(answer.from), end: y(answer.reaches) }, labelled ? texts : null);
    }
    for (const [at] of frame.timers) drawTimer(context, a, y(at));
    context.restore();
    context.strokeStyle = kPalette.line;
    context.lineWidth = 2;
    context.fillStyle = kPalette.line;
    context.textAlign = 'center';
    for (const [x, key] of [[a, 'station.a'], [b, 'station.b']]) {
      context.beginPath();
      context.moveTo(x, kHead);
      context.lineTo(x, bottom);
      context.stroke();
      context.fillText(texts.text(key), x, kHead / 2);
    }
    context.textAlign = 'left';
    context.fillText(String(top), 2, kHead / 2);
    context.fillText(String(top + span), 2, height - kFoot / 2);
  }
}

// How a band is drawn: its fill, its outline, and the word its name is said with.
function bandLook(band, context) {
  if (band.copy) return { fill: kPalette.copy, alpha: 0.5, stroke: kPalette.copy, width: 1, word: 'mark.copy' };
  if (band.fate === 'discarded') {
    return { fill: hatch(context), alpha: 0.35, stroke: kPalette.discarded, width: 1, word: 'fate.discarded' };
  }
  if (band.fate === 'misdelivered') {
    return { fill: kPalette.misdelivered, alpha: 0.7, stroke: kPalette.line, width: 2, word: 'mark.misdelivered' };
  }
  const colour = band.intact ? kPalette.delivered : kPalette.corrupted;
  return { fill: colour, alpha: 0.35, stroke: colour, width: 1, word: null };
}

function drawBand(context, band, { a, b, characters }, top, bottom, texts) {
  const height = Math.max(bottom - top, 1);
  const look = bandLook(band, context);
  // Dropped blocks, copies among them, are drawn apart: narrower, stopping short of B.
  const right = band.fate === 'discarded' ? a + (b - a) * 0.6 : b;
  context.globalAlpha = look.alpha;
  context.fillStyle = look.fill;
  context.fillRect(a, top, right - a, height);
  context.globalAlpha = 1;
  context.strokeStyle = look.stroke;
  context.lineWidth = look.width;
  const inset = look.width / 2;
  context.strokeRect(a + inset, top + inset, right - a - look.width, Math.max(height - look.width, 0));
  if (height < kLabelHeight) return; // too thin to carry a text: the table beside says the same
  context.fillStyle = kPalette.line;
  context.textAlign = 'center';
  const label = `${band.name}${band.intact ? '' : ' *'}`;
  const named = look.word ? `${label} ${texts.text(look.word)}` : label;
  const room = b - a - 8;
  const shown = [named, label].find((text) => context.measureText(text).width <= room);
  if (shown !== undefined) context.fillText(shown, (a + b) / 2, top + height / 2);
  if (band.received !== undefined) {
    context.textAlign = 'left';
    context.font = `${characters}px ${kMonoFamily}`;
    context.fillText(band.received, b + 5, top + height / 2);
    context.font = kFont;
  }
}

// An answer from B back to A; a lost one stops short, a cross where it was lost.
function drawAnswer(context, answer, { b: from, a: to, start, end }, texts) {
  const colour = answer.receipt ? kPalette.receipt : kPalette.rerequest;
  const stop = answer.lost ? kLostAt : 1;
  const [x, y] = [from + (to - from) * stop, start + (end - start) * stop];
  context.strokeStyle = colour;
  context.fillStyle = colour;
  context.lineWidth = 1.5;
  context.setLineDash(answer.receipt ? [] : [5, 3]);
  context.beginPath();
  context.moveTo(from, start);
  context.lineTo(x, y);
  context.stroke();
  context.setLineDash([]);
  if (answer.lost) {
    drawCross(context, x, y);
  } else {
    // The head at A: filled for a receipt, open for a re-request.
    const angle = Math.atan2(end - start, to - from);
    context.beginPath();
    context.moveTo(to, end);
    context.lineTo(to - 8 * Math.cos(angle - 0.4), end - 8 * Math.sin(angle - 0.4));
    context.lineTo(to - 8 * Math.cos(angle + 0.4), end - 8 * Math.sin(angle + 0.4));
    context.closePath();
    if (answer.receipt) context.fill();
    else context.stroke();
  }
  if (texts) {
    context.fillStyle = colour;
    context.textAlign = 'right';
    // Clear of the idle stretches' bracket beside A, at the height where it arrives or stops.
    context.fillText(`${texts.text(answer.receipt ? 'receipt' : 'rerequest')} ${answer.named}`, to - 14, y - kLabelHeight / 2);
  }
}

// On a white halo, so that it reads over a band and its name.
function drawCross(context, x, y) {
  context.beginPath();
  context.moveTo(x - 4, y - 4);
  context.lineTo(x + 4, y + 4);
  context.moveTo(x + 4, y - 4);
  context.lineTo(x - 4, y + 4);
  for (const [colour, width] of [['#ffffff', 4], [kPalette.line, 2]]) {
    context.strokeStyle = colour;
    context.lineWidth = width;
    context.stroke();
  }
}

// A timer that ran out: a clock on A's line at its moment.
function drawTimer(context, a, y) {
  context.fillStyle = '#ffffff';
  context.strokeStyle = kPalette.line;
  context.lineWidth = 1.5;
  context.beginPath();
  context.arc(a, y, 6, 0, 2 * Math.PI);
  context.fill();
  context.stroke();
  context.beginPath();
  context.moveTo(a, y);
  context.lineTo(a, y - 4);
  context.moveTo(a, y);
  context.lineTo(a + 3, y);
  context.stroke();
}

// The diagram's accessible name: what it is, and each mark of its stretch by the block it concerns.
function describe(frame, texts) {
  const marks = [];
  for (const band of frame.bands) {
    const block = texts.format('cell.name', band.block, band.name);
    if (band.timers > 0) marks.push(`${texts.text('mark.timer')}: ${block}`);
    if (band.copy) marks.push(`${texts.text('mark.copy')}: ${block}`);
    if (band.fate === 'misdelivered') marks.push(`${texts.text('mark.misdelivered')}: ${block}`);
    if (band.answerLost) marks.push(`${texts.text('mark.lost')}: ${block}`);
  }
  return [texts.text('diagram'), ...marks].join('; ');
}

// A stretch in which A sends nothing: a bracket beside A's line, named where it has the room.
function drawIdle(context, a, top, bottom, name) {
  context.strokeStyle = kPalette.idle;
  context.fillStyle = kPalette.idle;
  context.lineWidth = 2;
  context.beginPath();
  context.moveTo(a - 6, top);
  context.lineTo(a - 10, top);
  context.lineTo(a - 10, bottom);
  context.lineTo(a - 6, bottom);
  context.stroke();
  if (bottom - top >= 2 * kLabelHeight && context.measureText(name).width <= a - 16) {
    context.textAlign = 'right';
    context.fillText(name, a - 14, (top + bottom) / 2);
  }
}

let hatchPattern = null;
function hatch(context) {
  if (hatchPattern === null) {
    const tile = new OffscreenCanvas(6, 6);
    const pen = tile.getContext('2d');
    pen.strokeStyle = kPalette.discarded;
    pen.lineWidth = 2;
    pen.beginPath();
    pen.moveTo(0, 6);
    pen.lineTo(6, 0);
    pen.stroke();
    hatchPattern = context.createPattern(tile, 'repeat');
  }
  return hatchPattern;
}

const kMarkFields = 12; // a mark's numbers, as web/lab/LabMessages.h lays them out
const kMark = { number: 0, slot: 1, block: 2, intact: 3, fate: 4, answer: 5, named: 6, lost: 7, cause: 8, copy: 10,
  timers: 11 };

// The worded cells of a row, from what the row keeps of its mark: whether the block was intact,
// what B did with it (a copy by its mark's word), what B answered (a lost answer said so), why A
// sent it (a timer that ran out as it left said so).
function wordedCells(mark, texts) {
  const answer = mark.answer === 'none' ? texts.text('answer.none')
    : `${texts.text(mark.answer)} ${mark.named}${mark.lost === 'yes' ? `, ${texts.text('answer.lost')}` : ''}`;
  const timer = mark.timers > 0 && mark.cause !== 'timer' ? `, ${texts.text('mark.timer')}` : '';
  return {
    intact: texts.text(mark.intact),
    fate: texts.text(mark.copy === 'yes' ? 'mark.copy' : `fate.${mark.fate}`),
    answer,
    cause: `${texts.text(`cause.${mark.cause}`)}${timer}`,
  };
}

const kColumns = ['slot', 'block', 'name', 'intact', 'fate', 'answer', 'cause'];

// The diagram's twin for screen readers: the run's kept transmissions in the runner's log
// columns, the stretch the diagram shows marked, each mark of the diagram in the cell it concerns
// with the mark's colour. Rows are appended as the run makes them and dropped as the history lets
// them go, so a frame lays out only what changed.
class TransmissionTable {
  constructor(body, names, texts) {
    this.body = body;
    this.box = body.closest('.table');
    this.names = names;
    this.texts = texts;
    this.run = -1;
    this.first = 0; // the number of the transmission in the first row
    this.marked = [0, -1]; // the numbers of the rows marked, first and last
  }
  newest() {
    return this.body.rows.length === 0 ? -1 : this.first + this.body.rows.length - 1;
  }
  // The kept transmissions of run `run` from the core's history.
  follow(lab, run) {
    if (run !== this.run) {
      this.run = run;
      this.body.replaceChildren();
      this.marked = [0, -1];
    }
    const { oldest, marks, names } = lab.history(this.newest());
    if (marks.length > 0) {
      if (this.body.rows.length === 0) this.first = marks[0];
      const rows = document.createDocumentFragment();
      for (let i = 0; i < marks.length; i += kMarkFields) rows.append(this.row(marks, i, names[i / kMarkFields]));
      this.body.append(rows);
    }
    const dropped = Math.min(Math.max(oldest - this.first, 0), this.body.rows.length);
    if (dropped > 0) {
      const range = document.createRange();
      range.setStartBefore(this.body.rows[0]);
      range.setEndAfter(this.body.rows[dropped - 1]);
      range.deleteContents();
      this.first += dropped;
    }
  }
  row(marks, i, name) {
    const row = document.createElement('tr');
    const at = (field) => marks[i + kMark[field]];
    const yes = (field) => (at(field) ? 'yes' : 'no');
    Object.assign(row.dataset, {
      intact: yes('intact'), fate: this.names.fates[at('fate')], answer: this.names.answers[at('answer')],
      named: at('named'), lost: yes('lost'), cause: this.names.causes[at('cause')], copy: yes('copy'),
      timers: at('timers'),
    });
    const cells = { slot: at('slot'), block: at('block'), name, ...wordedCells(row.dataset, this.texts) };
    for (const column of kColumns) {
      const cell = row.insertCell();
      cell.dataset.column = column;
      cell.textContent = cells[column];
    }
    const mark = (column, on, kind) => { if (on) row.cells[kColumns.indexOf(column)].classList.add(kind); };
    mark('fate', row.dataset.copy === 'yes', 'copy');
    mark('fate', row.dataset.fate === 'misdelivered', 'misdelivered');
    mark('answer', row.dataset.lost === 'yes', 'lost');
    mark('cause', row.dataset.timers > 0, 'timer');
    return row;
  }
  retranslate() {
    for (const row of this.body.rows) {
      const worded = wordedCells(row.dataset, this.texts);
      for (const [column, text] of Object.entries(worded)) row.cells[kColumns.indexOf(column)].textContent = text;
    }
  }
  // Marks the rows of the transmissions numbered `from` to `to`, and scrolls them into the
  // table's view: its end when the diagram follows the newest, else its start.
  mark(from, to, following) {
    const rows = this.body.rows;
    const set = (number, on) => {
      const row = rows[number - this.first];
      if (!row) return;
      row.classList.toggle('in-view', on);
      if (on) row.setAttribute('aria-current', 'true');
      else row.removeAttribute('aria-current');
    };
    const [was, wasTo] = this.marked;
    for (let number = was; number <= wasTo; ++number) if (number < from || number > to) set(number, false);
    for (let number = from; number <= to; ++number) if (number < was || number > wasTo) set(number, true);
    this.marked = [from, to];
    const first = rows[from - this.first];
    const last = rows[to - this.first];
    if (!first || !last) return;
    const head = this.body.parentElement.tHead.offsetHeight;
    const view = this.box.clientHeight - head;
    const above = first.offsetTop - head;
    const below = last.offsetTop + last.offsetHeight - head;
    if (above >= this.box.scrollTop && below <= this.box.scrollTop + view) return;
    this.box.scrollTop = following && below - above <= view ? below - view : above;
  }
}

// A panel's lines from the core: a term and its value a line, the value's note beside it. The
// lines are made again only when the panel's list of them changes; else only changed texts.
function fillLines(list, lines, texts) {
  const ids = lines.map((line) => line.id).join();
  if (list.dataset.ids !== ids) {
    list.dataset.ids = ids;
    list.replaceChildren(...lines.flatMap((line) => {
      const term = document.createElement('dt');
      term.id = `${list.id}-${line.id}`;
      const value = document.createElement('dd');
      value.dataset.id = line.id;
      value.setAttribute('aria-labelledby', term.id);
      value.append(Object.assign(document.createElement('span'), { className: 'value' }),
        Object.assign(document.createElement('small'), { className: 'note' }));
      return [term, value];
    }));
  }
  const setText = (element, text) => {
    if (element.textContent !== text) element.textContent = text;
  };
  lines.forEach((line, i) => {
    const [term, value] = [list.children[2 * i], list.children[2 * i + 1]];
    setText(term, texts.text(line.label));
    setText(value.firstChild, line.valueKey === null ? line.value : texts.text(line.valueKey));
    setText(value.lastChild, line.note === null ? '' : texts.text(line.note));
    value.lastChild.hidden = line.note === null;
  });
}

const kChartFile = { width: 560, height: 350 }; // the chart's own size, in which its files are drawn

// Side by side, the three lanes' ranges as one: the same stretch of line time for all, as long
// as the continuous methods' own, ending with the latest answer of any.
function lanesRange(ranges) {
  const span = Math.min(...ranges.map((range) => range.span));
  return { span, slot: Math.min(...ranges.map((range) => range.slot)),
    earliest: Math.min(...ranges.map((range) => range.earliest)),
    latest: Math.max(0, ...ranges.map((range) => range.end - span)), newest: ranges.map((range) => range.newest).join('/') };
}

// Paints what changed: the core says when. A going run is drawn once a frame at most, at the
// browser's pace; a new state, a step, a pause or the end shows at once, as on the desktop.
class Painter {
  constructor(texts, methods, names) {
    this.texts = texts;
    this.methods = methods;
    this.lab = null;
    this.due = new Set(); // the paints asked for: with the next frame, before the task ends
    this.going = false; // a run goes on by itself: running or in full
    this.chartDue = true;
    this.follow = true; // the diagram keeps to the newest transmissions until scrolled back
    this.top = 0;
    this.drawn = null; // what the diagrams show: they are drawn again only when that changes
    this.runs = 0; // runs begun, each shown afresh
    this.diagram = new Diagram(document.getElementById('Diagram'));
    this.lanes = methods.map((method) => new Diagram(document.getElementById(`Lane-${method}`)));
    this.table = new TransmissionTable(document.querySelector('#Transmissions tbody'), names, texts);
    this.stations = new StationsView(document.getElementById('Stations'), texts);
    const resized = new ResizeObserver(() => {
      this.chartDue = true;
      this.schedule();
    });
    for (const diagram of [this.diagram, ...this.lanes]) resized.observe(diagram.canvas);
    resized.observe(document.getElementById('ChartPanel'));
  }
  schedule() {
    this.paintBy(requestAnimationFrame);
  }
  // Painted before the task that made the change ends, so that nothing shows a part of it
  // without the rest: the state that a run ended without its last figures, say.
  paintAtOnce() {
    this.paintBy(queueMicrotask);
  }
  // One paint when `when` calls back, however often it is asked for before.
  paintBy(when) {
    if (this.due.has(when)) return;
    this.due.add(when);
    when(() => {
      this.due.delete(when);
      this.paint();
    });
  }
  // The run's state has changed; it shows at once with the figures and the chart it goes with.
  stateChanged(state) {
    this.going = state === 'running' || state === 'full';
    this.chartDue = true;
    this.paintAtOnce();
  }
  runChanged() {
    if (this.going) this.schedule();
    else this.paintAtOnce();
  }
  languageChanged() {
    this.table.retranslate();
    this.chartDue = true;
  }
  paint() {
    const sideBySide = this.lab.lanes().length > 0;
    document.querySelector('main').classList.toggle('side-by-side', sideBySide);
    document.getElementById('LanesPanel').hidden = !sideBySide;
    fillLines(document.getElementById('RunFigures'), this.lab.runPanel(), this.texts);
    fillLines(document.getElementById('PreviewFigures'), this.lab.previewPanel(), this.texts);
    if (sideBySide) {
      this.methods.forEach((method, lane) => fillLines(document.getElementById(`LaneFigures-${method}`),
        this.lab.lanePanel(lane), this.texts));
    }
    const stale = this.lab.stale();
    for (const note of document.querySelectorAll('#Stale, #LanesPanel .stale')) note.hidden = !stale;
    document.getElementById('Figures').classList.toggle('stale-figures', stale);
    this.paintDiagram(sideBySide);
    this.stations.show(this.lab.stations(), sideBySide);
    showFaults(this.lab.chosenFaults(), this.texts);
    this.paintChart();
  }
  // The one run's diagram and its table, or the three lanes' diagrams on one stretch of time.
  paintDiagram(sideBySide) {
    const range = sideBySide ? lanesRange(this.methods.map((method, lane) => this.lab.range(lane))) : this.lab.range(-1);
    const scroll = document.getElementById(sideBySide ? 'LanesScroll' : 'Scroll');
    if (range === null) {
      if (this.drawn === null) this.diagram.draw(this.lab.frame(-1, 0, 1), 0, 1, this.texts);
      this.drawn = '';
      return;
    }
    const step = Math.max(range.slot, 1);
    scroll.min = 0;
    scroll.max = Math.ceil((range.latest - range.earliest) / step);
    if (this.follow) this.top = range.latest;
    this.top = Math.min(Math.max(this.top, range.earliest), range.latest);
    scroll.value = Math.round((this.top - range.earliest) / step);
    this.range = range;
    const diagrams = sideBySide ? this.lanes : [this.diagram];
    const drawn = [this.runs, range.newest, range.span, this.top, this.texts.language,
      ...diagrams.flatMap(({ canvas }) => [canvas.clientWidth, canvas.clientHeight])].join();
    if (drawn === this.drawn) return;
    this.drawn = drawn;
    this.table.follow(this.lab, this.runs); // side by side it has no run of its own: empty
    if (sideBySide) {
      // Too narrow for the characters B received.
      this.lanes.forEach((diagram, lane) => diagram.draw({ ...this.lab.frame(lane, this.top, range.span), characters: 0 },
        this.top, range.span, this.texts));
      return;
    }
    const frame = this.lab.frame(-1, this.top, range.span);
    this.diagram.draw(frame, this.top, range.span, this.texts);
    const numbers = frame.bands.map((band) => band.number);
    if (numbers.length > 0) this.table.mark(Math.min(...numbers), Math.max(...numbers), this.follow);
  }
  paintChart() {
    if (!this.chartDue) return; // a new setting, a run measured, a new language or size
    this.chartDue = false;
    const svg = document.getElementById('Chart');
    const width = Math.round(svg.clientWidth);
    const size = { width: Math.max(width, 280), height: Math.round(Math.min(Math.max(width * 0.7, 340), 460)) };
    drawChart(svg, this.chartData(), size);
  }
  chartData() {
    return { chart: this.lab.chart(), title: this.lab.chartTitle().map((part) => this.texts.message(part)),
      texts: this.texts, number: (value, decimals) => this.lab.fixed(value, decimals) };
  }
  // The chart as its files carry it: drawn at its own size, whatever the screen's.
  chartFile() {
    const svg = document.createElementNS(kSvg, 'svg');
    drawChart(svg, this.chartData(), kChartFile);
    return svg;
  }
  // Scrolled to `position` slots past the earliest kept transmission.
  scrollTo(position) {
    if (!this.range) return;
    const step = Math.max(this.range.slot, 1);
    this.top = this.range.earliest + position * step;
    this.follow = this.top >= this.range.latest;
    this.schedule();
  }
}

// Each diagram scrolls by its slider and by the wheel: the one run's, and the lanes' together.
function wireScroll(painter) {
  for (const [id, canvases] of [['Scroll', [painter.diagram.canvas]], ['LanesScroll', painter.lanes.map((lane) => lane.canvas)]]) {
    const scroll = document.getElementById(id);
    scroll.addEventListener('input', () => painter.scrollTo(Number(scroll.value)));
    for (const canvas of canvases) {
      canvas.addEventListener('wheel', (event) => {
        event.preventDefault();
        painter.scrollTo(Number(scroll.value) + Math.sign(event.deltaY) * 3);
      }, { passive: false });
    }
  }
}
