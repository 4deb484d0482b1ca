// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// What the stations hold between two steps, beside the diagram, from the core's view of them:
// A's cells from its base, its queue of blocks to send again (selective), B's expected block and
// its cells, each cell numbered by the name its block carries and coloured by its state, with a
// border of its state's own, so that no reader needs the colour; a screen reader hears each cell
// by its block, its name and its state. Side by side, one such view a lane. And the faults chosen
// for the run, as a list.

const kCellStates = ['out', 'known', 'queued', 'room', 'expected', 'held', 'empty'];

function element(name, attributes = {}, text = undefined) {
  const made = document.createElement(name);
  for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, value);
  if (text !== undefined) made.textContent = text;
  return made;
}

class StationsView {
  constructor(box, texts) {
    this.box = box;
    this.panel = box.closest('section');
    this.texts = texts;
    this.shown = null; // what the view shows: it is made again only when that changes
  }
  // `views` from Lab.stations(): none hides the panel (a full run, no run yet).
  show(views, sideBySide) {
    const shown = JSON.stringify([views, sideBySide, this.texts.language]);
    if (shown === this.shown) return;
    this.shown = shown;
    this.panel.hidden = views.length === 0;
    this.box.replaceChildren(...views.map((view, lane) => this.station(view, lane, sideBySide)));
  }
  station(view, lane, sideBySide) {
    const texts = this.texts;
    const section = element('section', { class: 'stations', 'data-method': view.method });
    if (sideBySide) section.append(element('h3', {}, texts.text(`method.${view.method}`)));
    const sender = texts.format('stations.sender', view.base, view.next)
      + (view.window === null ? '' : `; ${texts.format('stations.sender.window', view.window)}`);
    section.append(...this.row(lane, 'sender', sender, view.sender));
    if (view.method === 'selective') section.append(...this.row(lane, 'queue', texts.text('stations.queue'), view.queue));
    const receiver = texts.format('stations.receiver', view.expected)
      + (view.dropping ? `; ${texts.format('stations.dropping', view.expected)}` : '');
    section.append(...this.row(lane, 'receiver', receiver, view.receiver));
    return section;
  }
  // A row's caption and its cells, the list named by the caption.
  row(lane, name, caption, { cells, more }) {
    const texts = this.texts;
    const title = element('p', { id: `Stations-${lane}-${name}`, 'data-row': name }, caption);
    const list = element('ul', { class: 'cells', 'data-row': name, 'aria-labelledby': title.id });
    for (const { block, name: carried, state } of cells) {
      const label = `${texts.format('cell.name', block, carried)}: ${texts.text(`cell.${state}`)}`;
      list.append(element('li', { class: `cell ${state}`, 'data-block': block, 'data-state': state, 'aria-label': label,
        title: label }, String(carried)));
    }
    if (more) list.append(element('li', { class: 'more' }, texts.text('stations.more')));
    return [title, list];
  }
}

// The legend of the cells' states, each its swatch and its name from the catalogue.
function fillStationsLegend(list) {
  list.replaceChildren(...kCellStates.map((state) => {
    const item = element('li');
    item.append(element('span', { class: `cell ${state}`, 'aria-hidden': 'true' }), element('span', { 'data-text': `cell.${state}` }));
    return item;
  }));
}

// The chosen faults as the list «Выбранные сбои» says them, or that none is chosen.
function showFaults({ corrupt, lose }, texts) {
  const list = document.getElementById('FaultList');
  const items = [...corrupt.map((number) => texts.format('fault.corrupt', number)),
    ...lose.map((number) => texts.format('fault.lose', number))];
  const shown = items.length > 0 ? items : [texts.text('faults.none')];
  if (JSON.stringify([...list.children].map((item) => item.textContent)) === JSON.stringify(shown)) return;
  list.replaceChildren(...shown.map((text) => element('li', {}, text)));
  list.dataset.faults = items.length;
}
