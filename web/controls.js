// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// Two controls of the main window that a page has no element for, as page.js uses them: the
// timer and the p list; and what both pages use: the fetch of a page's own files, the check of
// the object that the core calls, and the number of workers a long run is judged on.

// A timer with Enabled and Interval: it ticks while enabled with an interval above 0; changing
// either property starts the period again; assigning the value it already has changes nothing.
// A browser fires a repeating timer at most every 4 ms or so, where the desktop's fires every
// millisecond; so each callback makes the ticks that have come due since the last one, as long
// as they leave the page free for input within kTickBudget ms. Ticks beyond that are dropped, as
// a busy desktop timer drops them, rather than owed.
const kTickBudget = 12;

class Timer {
  constructor(onTick) {
    this.onTick = onTick;
    this.enabled = false;
    this.interval = 0;
    this.handle = null;
    this.due = 0; // when the next tick is due, on performance.now()'s clock
  }
  setEnabled(enabled) {
    if (enabled !== this.enabled) {
      this.enabled = enabled;
      this.restart();
    }
  }
  setInterval(milliseconds) {
    if (milliseconds !== this.interval) {
      this.interval = milliseconds;
      this.restart();
    }
  }
  restart() {
    clearInterval(this.handle);
    this.handle = null;
    if (!this.enabled || this.interval <= 0) return;
    this.due = performance.now() + this.interval;
    const handle = setInterval(() => this.fire(handle), this.interval);
    this.handle = handle;
  }
  fire(handle) {
    const start = performance.now();
    do {
      this.due += this.interval;
      this.onTick(); // may disable the timer or start its period again
    } while (this.handle === handle && this.due <= start && performance.now() - start < kTickBudget);
    if (this.handle === handle) this.due = Math.max(this.due, start);
  }
}

// The p list: typed characters never reach the field (the value is chosen from the list), so
// Backspace and printable keys are dropped; Delete and editing by other means are not. The
// entries are the core's (fill), added once the module is loaded. On a touch screen, where the
// field asks for no on-screen keyboard (inputmode none), a tap on it opens or closes the list.
class ErrorParameterBox {
  constructor() {
    this.field = document.getElementById('pComboBox');
    this.list = document.getElementById('pList');
    this.items = [];
    this.touched = false; // the last press on the field was a finger's or a pen's
    this.chosen = -1; // no entry chosen at start, though the field reads 99
    this.field.addEventListener('keydown', (event) => this.onKey(event));
    this.field.addEventListener('beforeinput', (event) => {
      if (event.inputType === 'insertText' || event.inputType === 'insertLineBreak') event.preventDefault();
    });
    document.getElementById('pDrop').addEventListener('mousedown', (event) => {
      event.preventDefault();
      this.field.focus();
      this.toggle(this.list.hidden);
    });
    this.field.addEventListener('blur', () => this.toggle(false));
    this.field.addEventListener('pointerdown', (event) => { this.touched = event.pointerType !== 'mouse'; });
    this.field.addEventListener('click', () => {
      if (this.touched) this.toggle(this.list.hidden);
    });
  }
  fill(values) {
    this.items = values.map((value, index) => {
      const item = document.createElement('li');
      item.setAttribute('role', 'option');
      item.id = `pItem${index}`;
      item.textContent = value;
      item.addEventListener('mousedown', (event) => {
        event.preventDefault();
        this.choose(item);
        this.toggle(false);
      });
      return item;
    });
    this.list.replaceChildren(...this.items);
  }
  typed(event) {
    return event.key === 'Backspace' || (event.key.length === 1 && !event.altKey) ||
      ((event.ctrlKey || event.metaKey) && /^[a-z]$/i.test(event.key) && !/^[ac]$/i.test(event.key));
  }
  onKey(event) {
    if (event.altKey && (event.key === 'ArrowDown' || event.key === 'ArrowUp') || event.key === 'F4') {
      event.preventDefault();
      this.toggle(this.list.hidden);
      return;
    }
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      // The next or previous entry; with none chosen yet, the first.
      event.preventDefault();
      const step = event.key === 'ArrowDown' ? 1 : -1;
      const next = this.chosen < 0 ? 0 : Math.min(Math.max(this.chosen + step, 0), this.items.length - 1);
      if (next < this.items.length) this.choose(this.items[next]); // none before the module is loaded
      return;
    }
    if (!this.list.hidden && (event.key === 'Enter' || event.key === 'Escape')) {
      event.preventDefault();
      event.stopPropagation();
      this.toggle(false);
      return;
    }
    if (this.typed(event)) event.preventDefault();
  }
  choose(item) {
    this.chosen = this.items.indexOf(item);
    this.field.value = item.textContent;
    for (const other of this.items) other.setAttribute('aria-selected', String(other === item));
    this.field.setAttribute('aria-activedescendant', item.id);
  }
  toggle(open) {
    this.list.hidden = !open;
    this.field.setAttribute('aria-expanded', String(open));
  }
}

// One of the page's own files; a failed fetch is an error, not an empty answer.
async function fetchOk(name) {
  const response = await fetch(name);
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  return response;
}

// A page stops here, before anything runs, unless the object that the core calls has exactly the
// methods of the core's list (web/PageCalls.h): a name that drifts on either side fails every
// page load, not only the one run that would have made that call.
function checkCalls(calls, object) {
  const methods = Object.getOwnPropertyNames(Object.getPrototypeOf(object)).filter((name) => name !== 'constructor');
  const missing = calls.filter((name) => typeof object[name] !== 'function');
  const uncalled = methods.filter((name) => !calls.includes(name));
  if (missing.length > 0 || uncalled.length > 0) {
    throw new Error(`The page's object does not implement the core's calls: missing [${missing}], not called [${uncalled}]`);
  }
}

// One worker a core of the device, one fewer where there are more than two, so that the page's
// own thread keeps a core; one where the browser does not tell.
function judgingWorkers() {
  const cores = navigator.hardwareConcurrency || 1;
  return cores > 2 ? cores - 1 : cores;
}
