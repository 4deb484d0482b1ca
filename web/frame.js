// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The window's frame on whatever device shows the page: the window scaled to the width there is,
// the results dialog at its place and on screen, Tab kept inside the window or the open dialog,
// the title bars' buttons and the File menu. What the window's controls do is page.js's.

const byId = (id) => document.getElementById(id);
const kMargin = 16; // around the window where there is room for it
const kDialogPlace = { left: 532 - 323, top: 361 - 8 }; // the dialog's designed place, from the window's

// The window keeps its layout in CSS pixels and is scaled as a whole to the width that the
// device offers, never enlarged: on a phone it fills the width, on a wide screen nothing changes.
class WindowScale {
  constructor() {
    this.frame = byId('Frame');
    this.width = this.frame.offsetWidth; // before any scaling
    this.value = 1;
    this.fit();
    window.addEventListener('resize', () => this.fit());
  }
  fit() {
    const room = document.documentElement.clientWidth;
    const margin = Math.max(0, Math.min(kMargin, (room - this.width) / 2));
    document.body.style.padding = `${margin}px`;
    this.apply(Math.min(1, room / this.width));
    // The frame's lines stay whole device pixels, which can make it a fraction wider than scaled.
    const width = this.frame.getBoundingClientRect().width;
    if (width > room) this.apply(this.value * room / width);
    const dialog = byId('StopForm');
    if (dialog.open) keepOnScreen(dialog, this.value);
  }
  apply(value) {
    this.value = value;
    document.documentElement.style.setProperty('--scale', String(value));
  }
}

// The dialog's box, scaled from its top left corner, moved as little as needed to lie wholly
// in the visible area (its top left corner first, should it be larger than the area).
function keepOnScreen(dialog, scale) {
  const room = { width: document.documentElement.clientWidth, height: window.innerHeight };
  const clamp = (at, size, limit) => Math.max(0, Math.min(at, limit - size * scale));
  dialog.style.left = `${clamp(dialog.offsetLeft, dialog.offsetWidth, room.width)}px`;
  dialog.style.top = `${clamp(dialog.offsetTop, dialog.offsetHeight, room.height)}px`;
}

// Where the results dialog opens: at its designed place from the window's, unless the user has
// moved it, where it was left; on screen either way. Called once it is shown.
function placeResults(dialog, scale) {
  if (!dialog.dataset.moved) {
    const frame = byId('Frame').getBoundingClientRect();
    dialog.style.left = `${frame.left + kDialogPlace.left * scale.value}px`;
    dialog.style.top = `${frame.top + kDialogPlace.top * scale.value}px`;
  }
  keepOnScreen(dialog, scale.value);
}

// The results dialog can be moved by its caption, and the next report shows it where it was left.
function dragByCaption(dialog, scale) {
  const caption = dialog.querySelector('.caption');
  caption.addEventListener('pointerdown', (down) => {
    if (down.target.closest('button')) return; // the title bar's buttons are clicked, not dragged
    const start = { x: down.clientX, y: down.clientY, left: dialog.offsetLeft, top: dialog.offsetTop };
    caption.setPointerCapture(down.pointerId);
    const move = (event) => {
      dialog.style.left = `${start.left + event.clientX - start.x}px`;
      dialog.style.top = `${start.top + event.clientY - start.y}px`;
      dialog.dataset.moved = 'yes';
    };
    caption.addEventListener('pointermove', move);
    caption.addEventListener('pointerup', () => {
      caption.removeEventListener('pointermove', move);
      keepOnScreen(dialog, scale.value);
    }, { once: true });
  });
}

// Tab and Shift+Tab go round the controls of a window or of a modal dialog, as on a desktop,
// instead of leaving it for the page's other controls or the browser's.
function wrapTabOrder(container, event) {
  const stops = [...container.querySelectorAll('input, button')].filter((control) =>
    !control.disabled && control.tabIndex >= 0 && (control.type !== 'radio' || control.checked));
  const first = stops[0];
  const last = stops[stops.length - 1];
  if (!event.shiftKey && document.activeElement === last) first.focus();
  else if (event.shiftKey && document.activeElement === first) last.focus();
  else if (!container.contains(document.activeElement)) first.focus();
  else return;
  event.preventDefault();
}

// The File menu with its one command, Exit: opened by a click on File or by F10, closed by Esc,
// a click elsewhere or its command; E or Enter gives the command.
class FileMenu {
  constructor(onExit) {
    this.title = byId('File1');
    this.menu = byId('File1Menu');
    this.command = byId('Exit1');
    this.returnFocus = null;
    this.title.addEventListener('mousedown', (event) => event.preventDefault()); // a menu takes no focus from a click
    this.title.addEventListener('click', () => this.toggle(this.menu.hidden));
    this.command.addEventListener('click', () => {
      this.toggle(false);
      onExit();
    });
    this.menu.addEventListener('keydown', (event) => this.onKey(event));
    document.addEventListener('pointerdown', (event) => {
      if (!this.menu.hidden && !byId('MainMenu1').contains(event.target)) this.toggle(false);
    });
  }
  toggle(open) {
    if (open === !this.menu.hidden) return;
    if (open) this.returnFocus = document.activeElement;
    this.menu.hidden = !open;
    this.title.setAttribute('aria-expanded', String(open));
    if (open) this.command.focus();
    else this.returnFocus?.focus();
  }
  onKey(event) {
    if (event.key === 'Escape') this.toggle(false);
    else if (event.key === 'Enter' || event.key.toLowerCase() === 'e') this.command.click();
    else if (event.key !== 'Tab' && !event.key.startsWith('Arrow')) return;
    event.preventDefault();
    event.stopPropagation();
  }
}

// The main window's title bar and menu: Exit and the close box end the run and close the window,
// which the desktop icon opens again as a program is started again; minimise hides the window
// while its run goes on, and the icon shows it again. The window cannot be maximised.
function wireFrame(onExit) {
  const frame = byId('Frame');
  const desktop = byId('Desktop');
  let closed = false;
  const exit = () => {
    closed = true;
    frame.hidden = true;
    desktop.hidden = false;
    onExit();
    byId('Reopen').focus();
  };
  new FileMenu(exit);
  byId('FrameClose').addEventListener('click', exit);
  byId('FrameMinimise').addEventListener('click', () => {
    frame.hidden = true;
    desktop.hidden = false;
    byId('Reopen').focus();
  });
  byId('Reopen').addEventListener('click', () => {
    if (closed) {
      window.location.reload();
      return;
    }
    desktop.hidden = true;
    frame.hidden = false;
    byId('kEdit').focus();
  });
  document.addEventListener('keydown', (event) => {
    if (event.key === 'F10' && !frame.hidden && !document.querySelector('dialog[open]')) {
      event.preventDefault();
      byId('File1').click();
    }
  });
}
