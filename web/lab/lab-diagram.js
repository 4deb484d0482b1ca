// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The lab's time-sequence diagram and its text twin, painted from the core's frame: time runs
// down, station A on the left, station B on the right; only the frame's marks are drawn, so a
// repaint costs the same at any N and any k. Colours are from Okabe and Ito's palette, which
// readers with any common colour-vision deficiency tell apart, and every mark has a second,
// non-colour sign: "*" on a corrupted block, hatching on a discarded one, a dashed re-request.

const kPalette = {
  delivered: '#0072B2', // blue
  corrupted: '#E69F00', // orange
  discarded: '#999999',
  receipt: '#009E73', // bluish green
  rerequest: '#D55E00', // vermillion
  idle: '#CC79A7', // reddish purple
  line: '#000000',
};
const kLabelHeight = 11; // px: a band or an answer is labelled when it has this much room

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
  draw(frame, top, span, texts) {
    const { context, width, height } = this.fit();
    const head = 24;
    const a = 70;
    const b = width - 120; // room for the answers' labels
    const y = (time) => head + ((time - top) / span) * (height - head - 4);
    context.clearRect(0, 0, width, height);
    context.font = '11px "Liberation Sans", Arial, sans-serif';
    context.textBaseline = 'middle';
    context.save();
    context.beginPath();
    context.rect(0, head, width, height - head);
    context.clip();
    for (const [from, to] of frame.idle) drawIdle(context, a, y(from), y(to), texts);
    for (const band of frame.bands) drawBand(context, band, a, b, y(band.sent), y(band.arrived));
    let lastLabel = -Infinity;
    for (const answer of frame.answers) {
      const labelled = y(answer.from) - lastLabel >= kLabelHeight;
      if (labelled) lastLabel = y(answer.from);
      drawAnswer(context, answer, b, a, y(answer.from), y(answer.reaches), labelled ? texts : null);
    }
    context.restore();
    context.strokeStyle = kPalette.line;
    context.lineWidth = 2;
    context.fillStyle = kPalette.line;
    context.textAlign = 'center';
    for (const [x, key] of [[a, 'station.a'], [b, 'station.b']]) {
      context.beginPath();
      context.moveTo(x, head);
      context.lineTo(x, height);
      context.stroke();
      context.fillText(texts.text(key), x, 10);
    }
    context.textAlign = 'left';
    context.fillText(String(top), 2, head + 6);
    context.fillText(String(top + span), 2, height - 8);
  }
}

function drawBand(context, band, a, b, top, bottom) {
  const height = Math.max(bottom - top, 1);
  const discarded = band.fate === 'discarded';
  // Go-back's discarded blocks are drawn apart: narrower, hatched, stopping short of B.
  const right = discarded ? a + (b - a) * 0.6 : b;
  context.globalAlpha = 0.35;
  context.fillStyle = discarded ? hatch(context) : band.intact ? kPalette.delivered : kPalette.corrupted;
  context.fillRect(a, top, right - a, height);
  context.globalAlpha = 1;
  context.strokeStyle = discarded ? kPalette.discarded : band.intact ? kPalette.delivered : kPalette.corrupted;
  context.lineWidth = 1;
  context.strokeRect(a + 0.5, top + 0.5, right - a - 1, Math.max(height - 1, 0));
  if (height < kLabelHeight) return;
  context.fillStyle = kPalette.line;
  context.textAlign = 'left';
  const label = `${band.block}${band.intact ? '' : '*'}${discarded ? ' ×' : ''}`;
  context.fillText(label, a + 4, top + height / 2);
  if (band.received !== undefined && !discarded) {
    context.textAlign = 'right';
    context.font = '11px "Liberation Mono", monospace';
    context.fillText(band.received, b - 4, top + height / 2);
    context.font = '11px "Liberation Sans", Arial, sans-serif';
  }
}

function drawAnswer(context, answer, from, to, start, end, texts) {
  const colour = answer.receipt ? kPalette.receipt : kPalette.rerequest;
  context.strokeStyle = colour;
  context.fillStyle = colour;
  context.lineWidth = 1.5;
  context.setLineDash(answer.receipt ? [] : [5, 3]);
  context.beginPath();
  context.moveTo(from, start);
  context.lineTo(to, end);
  context.stroke();
  context.setLineDash([]);
  // The head at A: filled for a receipt, open for a re-request.
  const angle = Math.atan2(end - start, to - from);
  context.beginPath();
  context.moveTo(to, end);
  context.lineTo(to - 8 * Math.cos(angle - 0.4), end - 8 * Math.sin(angle - 0.4));
  context.lineTo(to - 8 * Math.cos(angle + 0.4), end - 8 * Math.sin(angle + 0.4));
  context.closePath();
  if (answer.receipt) context.fill();
  else context.stroke();
  if (texts) {
    context.textAlign = 'left';
    context.fillText(`${texts.text(answer.receipt ? 'receipt' : 'rerequest')} ${answer.block}`, from + 4, start);
  }
}

function drawIdle(context, a, top, bottom, texts) {
  context.strokeStyle = kPalette.idle;
  context.fillStyle = kPalette.idle;
  context.lineWidth = 2;
  context.beginPath();
  context.moveTo(a - 6, top);
  context.lineTo(a - 10, top);
  context.lineTo(a - 10, bottom);
  context.lineTo(a - 6, bottom);
  context.stroke();
  if (bottom - top >= kLabelHeight) {
    context.textAlign = 'right';
    context.fillText(texts.text('idle'), a - 14, (top + bottom) / 2);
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

// The diagram's twin for screen readers: the same transmissions, the runner's log columns. Rows
// are kept and only their changed cells rewritten, so that the page lays out little per frame.
function fillTable(body, bands, texts) {
  while (body.rows.length > bands.length) body.deleteRow(-1);
  bands.forEach((band, i) => {
    const row = body.rows[i] ?? body.insertRow();
    const cells = [band.slot, band.block, texts.text(band.intact ? 'yes' : 'no'), texts.text(`fate.${band.fate}`)];
    cells.forEach((text, column) => {
      const cell = row.cells[column] ?? row.insertCell();
      if (cell.textContent !== String(text)) cell.textContent = text;
    });
  });
}

const kFigureFormat = {
  fDelivered: (f) => f.delivered,
  fRerequests: (f) => f.rerequests,
  fDiscarded: (f) => f.discarded,
  fSent: (f) => f.sent,
  fTime: (f) => f.time,
  fThroughput: (f) => fixed(f.throughput, 4),
  fTheory: (f) => fixed(f.theoryThroughput, 4),
  fExpected: (f) => `${fixed(f.expected, 2)} ± ${fixed(f.sd, 2)}`,
  fZ: (f) => (f.z === null ? '—' : fixed(f.z, 2)),
  fKopt: (f) => (f.kOpt === null ? '—' : String(f.kOpt)),
};

function fixed(value, digits) {
  return Number.isFinite(value) ? value.toFixed(digits) : '—';
}

// Paints what changed: the core says when. A going run is drawn once a frame at most, at the
// browser's pace; a new state, a step, a pause or the end shows at once, as on the desktop.
class Painter {
  constructor(texts, methods) {
    this.texts = texts;
    this.methods = methods;
    this.lab = null;
    this.due = new Set(); // the paints asked for: with the next frame, before the task ends
    this.going = false; // a run goes on by itself: running or in full
    this.chartDue = true;
    this.follow = true; // the diagram keeps to the newest transmissions until scrolled back
    this.top = 0;
    this.drawn = null; // what the diagram shows: it is drawn again only when that changes
    this.runs = 0; // runs begun, each shown afresh
    this.diagram = new Diagram(document.getElementById('Diagram'));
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
  paint() {
    const figures = this.lab.figures();
    for (const [id, format] of Object.entries(kFigureFormat)) document.getElementById(id).value = format(figures);
    this.paintDiagram();
    if (this.chartDue) {
      this.chartDue = false;
      drawChart(document.getElementById('Chart'), this.lab.chart(), this.texts);
    }
  }
  paintDiagram() {
    const range = this.lab.range();
    const scroll = document.getElementById('Scroll');
    if (range === null) {
      if (this.drawn === null) this.diagram.draw({ bands: [], answers: [], idle: [] }, 0, 1, this.texts);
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
    const drawn = [this.runs, range.newest, range.span, this.top, this.texts.language, this.diagram.canvas.clientWidth].join();
    if (drawn === this.drawn) return;
    this.drawn = drawn;
    const frame = this.lab.frame(this.top, range.span);
    this.diagram.draw(frame, this.top, range.span, this.texts);
    fillTable(document.querySelector('#Transmissions tbody'), frame.bands, this.texts);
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

function wireScroll(painter) {
  const scroll = document.getElementById('Scroll');
  scroll.addEventListener('input', () => painter.scrollTo(Number(scroll.value)));
  document.getElementById('Diagram').addEventListener('wheel', (event) => {
    event.preventDefault();
    painter.scrollTo(Number(scroll.value) + Math.sign(event.deltaY) * 3);
  }, { passive: false });
}
