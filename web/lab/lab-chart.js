// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The lab's chart in SVG, from the core's series: throughput against k (a log scale) for the
// three methods at the inputs' rule, p and R, each method's best k marked, and the finished
// runs' measured points, under a title that says what it shows. Each method has its colour and
// its line, as the core gives them, and its point shape, so no reader needs the colour. Where the
// theory has no closed form for the setting, the curve is the textbook's approximation, drawn
// thin and light, which the legend says. The page
// draws it at its own width, so that its text is 12 px on any screen; its files are drawn at the
// chart's own size. Styles are attributes, so the exported file draws alike.

const kSvg = 'http://www.w3.org/2000/svg';
const kDash = { solid: '', dashed: '7 4', dotted: '2 3' };
const kShape = { wait: 'circle', goback: 'square', selective: 'triangle' };
const kChartText = { size: 12, line: 16, family: 'Liberation Sans, Arial, sans-serif' };
const kLabel = { 'font-size': kChartText.size, 'font-family': kChartText.family, fill: '#000' };

function svgElement(name, attributes, text) {
  const element = document.createElementNS(kSvg, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  if (text !== undefined) element.textContent = text;
  return element;
}

let measurer = null;
function textWidth(text) {
  measurer ??= new OffscreenCanvas(1, 1).getContext('2d');
  measurer.font = `${kChartText.size}px ${kChartText.family}`;
  return measurer.measureText(text).width;
}

// The lines of `text` broken between words to fit `width` at the chart's size of text; an
// equation such as "p = 99" stays on one line.
function wrapped(text, width) {
  const lines = [];
  for (const word of text.replace(/ = /g, '\u00a0=\u00a0').split(' ')) {
    const longer = lines.length > 0 ? `${lines.at(-1)} ${word}` : word;
    if (lines.length > 0 && textWidth(longer) <= width) lines[lines.length - 1] = longer;
    else lines.push(word);
  }
  return lines;
}

// Lines of text, one under another from `y`.
function textLines(lines, x, y, attributes) {
  return lines.map((line, i) => svgElement('text', { x, y: y + i * kChartText.line, ...kLabel, ...attributes }, line));
}

function pointMark(shape, x, y, colour, size) {
  const common = { fill: colour, stroke: '#000', 'stroke-width': 0.8 };
  if (shape === 'circle') return svgElement('circle', { cx: x, cy: y, r: size, ...common });
  if (shape === 'square') {
    return svgElement('rect', { x: x - size, y: y - size, width: 2 * size, height: 2 * size, ...common });
  }
  return svgElement('polygon', { points: `${x},${y - size * 1.2} ${x - size},${y + size} ${x + size},${y + size}`, ...common });
}

// Ticks at powers of ten on k, at round steps on η.
function drawAxes(svg, plot, x, y, { chart, texts, number }) {
  const axis = { stroke: '#000', 'stroke-width': 1 };
  svg.append(svgElement('line', { x1: plot.left, y1: plot.bottom, x2: plot.right, y2: plot.bottom, ...axis }),
    svgElement('line', { x1: plot.left, y1: plot.top, x2: plot.left, y2: plot.bottom, ...axis }));
  for (let k = 1; k <= chart.largestK; k *= 10) {
    svg.append(svgElement('line', { x1: x(k), y1: plot.bottom, x2: x(k), y2: plot.bottom + 4, ...axis }),
      svgElement('text', { x: x(k), y: plot.bottom + 16, 'text-anchor': 'middle', ...kLabel }, String(k)));
  }
  const steps = Math.round(chart.top / chart.step);
  for (let i = 0; i <= steps; ++i) {
    const value = i * chart.step;
    svg.append(svgElement('line', { x1: plot.left - 4, y1: y(value), x2: plot.left, y2: y(value), ...axis }),
      svgElement('text', { x: plot.left - 6, y: y(value) + 4, 'text-anchor': 'end', ...kLabel }, number(value, chart.decimals)));
  }
  const middle = (plot.top + plot.bottom) / 2;
  svg.append(svgElement('text', { x: (plot.left + plot.right) / 2, y: plot.bottom + 32, 'text-anchor': 'middle', ...kLabel },
    texts.text('chart.x')),
  svgElement('text', { x: 12, y: middle, 'text-anchor': 'middle', transform: `rotate(-90 12 ${middle})`, ...kLabel },
    texts.text('chart.y')));
}

const kApproximate = { 'stroke-width': 1.2, 'stroke-opacity': 0.45 };

// A curve's points in stretches, exact or approximate, each stretch from where the one before ends.
function stretches(points) {
  if (points.length === 1) return [{ approximate: points[0][2], points }];
  const parts = [];
  for (let i = 1; i < points.length; ++i) {
    const approximate = points[i - 1][2] || points[i][2];
    if (parts.length === 0 || parts.at(-1).approximate !== approximate) parts.push({ approximate, points: [points[i - 1]] });
    parts.at(-1).points.push(points[i]);
  }
  return parts;
}

function drawSeries(svg, plot, series, x, y, { texts, number }) {
  const shape = kShape[series.method];
  const group = svgElement('g', { 'data-method': series.method });
  for (const { approximate, points } of stretches(series.theory)) {
    const line = svgElement('polyline', {
      points: points.map(([k, eta]) => `${x(k).toFixed(1)},${y(eta).toFixed(1)}`).join(' '),
      fill: 'none', stroke: series.colour, 'stroke-width': 2, 'stroke-dasharray': kDash[series.line],
      ...(approximate ? { ...kApproximate, 'data-approximate': '' } : {}),
    });
    group.append(line);
  }
  if (series.best) {
    const [k, eta] = series.best;
    const best = svgElement('g', { 'data-kopt': k });
    best.append(svgElement('line', { x1: x(k), y1: y(eta), x2: x(k), y2: plot.bottom, stroke: series.colour,
      'stroke-width': 1, 'stroke-dasharray': '1 2' }), pointMark(shape, x(k), y(eta), '#fff', 4),
    svgElement('text', { x: x(k) + 5, y: y(eta) - 6, ...kLabel }, `${texts.text('chart.kopt')} = ${k}`));
    group.append(best);
  }
  for (const [k, eta] of series.measured) {
    const point = pointMark(shape, x(k), y(eta), series.colour, 4);
    point.setAttribute('data-measured', `${k} ${eta}`);
    point.append(svgElement('title', {}, `${texts.text('chart.measured')}: k = ${k}, η = ${number(eta, 4)}`));
    group.append(point);
  }
  svg.append(group);
}

// The legend's entries, each a method's line and shape beside its name, and the approximation's
// thin light line when a curve has one.
function drawLegend(svg, entries, top) {
  let y = top;
  for (const { series, lines, x, approximate } of entries) {
    if (approximate) {
      svg.append(svgElement('line', { x1: x, y1: y - 4, x2: x + 28, y2: y - 4, stroke: '#000', ...kApproximate,
        'data-legend': 'approximate' }), ...textLines(lines, x + 36, y, {}));
    } else {
      svg.append(svgElement('line', { x1: x, y1: y - 4, x2: x + 28, y2: y - 4, stroke: series.colour, 'stroke-width': 2,
        'stroke-dasharray': kDash[series.line] }), pointMark(kShape[series.method], x + 14, y - 4, series.colour, 3.5),
      ...textLines(lines, x + 36, y, {}));
    }
    y += lines.length * kChartText.line;
  }
}

// The title on one line where it fits, else each of its parts on lines of its own, the mark
// that joins a part to the one before ending that one's line.
function titleLines(parts, width) {
  const whole = parts.join('');
  if (textWidth(whole) <= width) return [whole];
  const lines = [];
  for (const part of parts) {
    const [, mark, rest] = part.match(/^([;,:]?) *(.*)$/s);
    if (lines.length > 0) lines[lines.length - 1] += mark;
    lines.push(...wrapped(lines.length > 0 ? rest : part, width));
  }
  return lines;
}

// Draws `chart` into `svg` at `size` (in CSS pixels, its viewBox): the title's lines at the top,
// the legend's at the bottom, the plot in between.
function drawChart(svg, data, { width, height }) {
  const { chart, title, texts } = data;
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.replaceChildren(svgElement('rect', { x: 0, y: 0, width, height, fill: '#fff' }),
    svgElement('title', {}, title.join('')));
  svg.dataset.delay = chart.delay;
  svg.dataset.p = chart.p;
  const heading = titleLines(title, width - 16);
  svg.append(...textLines(heading, width / 2, kChartText.line, { 'text-anchor': 'middle', 'data-title': '' }));
  const legendX = Math.min(58, width * 0.08);
  const entries = chart.series.map((series) => ({ series, x: legendX,
    lines: wrapped(texts.text(`method.${series.method}`), width - legendX - 44) }));
  if (chart.series.some((series) => series.theory.some(([, , approximate]) => approximate))) {
    entries.push({ approximate: true, x: legendX, lines: wrapped(texts.text('chart.approximate'), width - legendX - 44) });
  }
  const legendLines = entries.reduce((sum, entry) => sum + entry.lines.length, 0);
  const plot = { left: 58, right: width - 20, top: (heading.length + 1) * kChartText.line,
    bottom: height - legendLines * kChartText.line - 48 };
  const logLargest = Math.log10(Math.max(chart.largestK, 2));
  const x = (k) => plot.left + (Math.log10(Math.max(k, 1)) / logLargest) * (plot.right - plot.left);
  const y = (eta) => plot.bottom - (eta / chart.top) * (plot.bottom - plot.top);
  drawAxes(svg, plot, x, y, data);
  for (const series of chart.series) drawSeries(svg, plot, series, x, y, data);
  drawLegend(svg, entries, plot.bottom + 52);
}

function chartSvg(svg) {
  const text = new XMLSerializer().serializeToString(svg);
  return new Blob([`<?xml version="1.0" encoding="UTF-8"?>\n${text}\n`], { type: 'image/svg+xml' });
}

// The chart drawn at twice its size, as PNG.
function chartPng(svg) {
  const [, , width, height] = svg.getAttribute('viewBox').split(' ').map(Number);
  const url = URL.createObjectURL(chartSvg(svg));
  const image = new Image();
  return new Promise((resolve, reject) => {
    image.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = width * 2;
      canvas.height = height * 2;
      canvas.getContext('2d').drawImage(image, 0, 0, canvas.width, canvas.height);
      URL.revokeObjectURL(url);
      canvas.toBlob(resolve, 'image/png');
    };
    image.onerror = reject;
    image.src = url;
  });
}
