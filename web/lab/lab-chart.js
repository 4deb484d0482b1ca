// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The lab's chart in SVG, from the core's series: throughput against k (a log scale) for the
// three methods at the inputs' rule, p and R, each method's best k marked, and the finished
// runs' measured points. Each method has its colour and its line, as the core gives them, and
// its point shape, so no reader needs the colour. Styles are attributes, so the exported file
// draws alike.

const kSvg = 'http://www.w3.org/2000/svg';
const kDash = { solid: '', dashed: '7 4', dotted: '2 3' };
const kShape = { wait: 'circle', goback: 'square', selective: 'triangle' };
const kPlot = { left: 58, right: 540, top: 16, bottom: 250 };

function svgElement(name, attributes, text) {
  const element = document.createElementNS(kSvg, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  if (text !== undefined) element.textContent = text;
  return element;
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
function drawAxes(svg, x, y, chart, texts) {
  const axis = { stroke: '#000', 'stroke-width': 1 };
  svg.append(svgElement('line', { x1: kPlot.left, y1: kPlot.bottom, x2: kPlot.right, y2: kPlot.bottom, ...axis }),
    svgElement('line', { x1: kPlot.left, y1: kPlot.top, x2: kPlot.left, y2: kPlot.bottom, ...axis }));
  const label = { 'font-size': 11, 'font-family': 'Liberation Sans, Arial, sans-serif', fill: '#000' };
  for (let k = 1; k <= chart.largestK; k *= 10) {
    svg.append(svgElement('line', { x1: x(k), y1: kPlot.bottom, x2: x(k), y2: kPlot.bottom + 4, ...axis }),
      svgElement('text', { x: x(k), y: kPlot.bottom + 16, 'text-anchor': 'middle', ...label }, String(k)));
  }
  const steps = Math.round(chart.top / chart.step);
  for (let i = 0; i <= steps; ++i) {
    const value = i * chart.step;
    svg.append(svgElement('line', { x1: kPlot.left - 4, y1: y(value), x2: kPlot.left, y2: y(value), ...axis }),
      svgElement('text', { x: kPlot.left - 6, y: y(value) + 4, 'text-anchor': 'end', ...label }, value.toFixed(chart.decimals)));
  }
  svg.append(svgElement('text', { x: (kPlot.left + kPlot.right) / 2, y: kPlot.bottom + 32, 'text-anchor': 'middle', ...label },
    texts.text('chart.x')),
  svgElement('text', { x: 12, y: (kPlot.top + kPlot.bottom) / 2, 'text-anchor': 'middle',
    transform: `rotate(-90 12 ${(kPlot.top + kPlot.bottom) / 2})`, ...label }, texts.text('chart.y')));
}

function drawSeries(svg, series, x, y, texts) {
  const shape = kShape[series.method];
  const group = svgElement('g', { 'data-method': series.method });
  group.append(svgElement('polyline', {
    points: series.theory.map(([k, eta]) => `${x(k).toFixed(1)},${y(eta).toFixed(1)}`).join(' '),
    fill: 'none', stroke: series.colour, 'stroke-width': 2, 'stroke-dasharray': kDash[series.line],
  }));
  if (series.best) {
    const [k, eta] = series.best;
    const best = svgElement('g', { 'data-kopt': k });
    best.append(svgElement('line', { x1: x(k), y1: y(eta), x2: x(k), y2: kPlot.bottom, stroke: series.colour,
      'stroke-width': 1, 'stroke-dasharray': '1 2' }), pointMark(shape, x(k), y(eta), '#fff', 4),
    svgElement('text', { x: x(k) + 5, y: y(eta) - 6, 'font-size': 10, 'font-family': 'Liberation Sans, Arial, sans-serif',
      fill: '#000' }, `${texts.text('chart.kopt')} ${k}`));
    group.append(best);
  }
  for (const [k, eta] of series.measured) {
    const point = pointMark(shape, x(k), y(eta), series.colour, 4);
    point.setAttribute('data-measured', `${k} ${eta}`);
    point.append(svgElement('title', {}, `${texts.text('chart.measured')}: k = ${k}, η = ${eta.toFixed(4)}`));
    group.append(point);
  }
  svg.append(group);
}

function drawLegend(svg, series, texts) {
  series.forEach((one, i) => {
    const y = 302 + i * 16;
    svg.append(svgElement('line', { x1: kPlot.left, y1: y, x2: kPlot.left + 28, y2: y, stroke: one.colour, 'stroke-width': 2,
      'stroke-dasharray': kDash[one.line] }), pointMark(kShape[one.method], kPlot.left + 14, y, one.colour, 3.5),
    svgElement('text', { x: kPlot.left + 36, y: y + 4, 'font-size': 11, 'font-family': 'Liberation Sans, Arial, sans-serif',
      fill: '#000' }, texts.text(`method.${one.method}`)));
  });
}

function drawChart(svg, chart, texts) {
  svg.replaceChildren(svgElement('rect', { x: 0, y: 0, width: 560, height: 350, fill: '#fff' }),
    svgElement('title', {}, texts.text('chart')));
  svg.dataset.delay = chart.delay;
  svg.dataset.p = chart.p;
  const top = chart.top;
  const logLargest = Math.log10(Math.max(chart.largestK, 2));
  const x = (k) => kPlot.left + (Math.log10(Math.max(k, 1)) / logLargest) * (kPlot.right - kPlot.left);
  const y = (eta) => kPlot.bottom - (eta / top) * (kPlot.bottom - kPlot.top);
  drawAxes(svg, x, y, chart, texts);
  for (const series of chart.series) drawSeries(svg, series, x, y, texts);
  drawLegend(svg, chart.series, texts);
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
