// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests share: the page served from its build folder, opened with the
// browser's clock fixed, driven as a user would, on a device of as many cores as a test says,
// the page's workers and their helpers, and the batch runner to compare with.
const { test: base, expect } = require('@playwright/test');
const { execFileSync } = require('node:child_process');
const os = require('node:os');
const path = require('node:path');
const { serve } = require('./site');

const kRoot = path.resolve(__dirname, '../..');
const kWebDir = path.resolve(process.env.ROSOJ_WEB_DIR || path.join(kRoot, 'build/web'));
const kBatch = path.resolve(process.env.ROSOJ_BATCH || path.join(kRoot, 'build/bin/rosoj-batch'));

// `rosoj-batch run` for the same inputs and seed: its counts and the 15 rows of both grids.
function batchRun({ mode, k, n, p, seed }) {
  const output = execFileSync(kBatch, ['run', '--mode', mode, '--k', k, '--blocks', n, '--p', p, '--seed', String(seed),
    '--trace'], { encoding: 'utf8' });
  const [counts, ...rows] = output.replace(/\n$/, '').split('\n'); // a row may end in an empty text
  const [, delivered, rerequests] = counts.match(/^delivered=(-?\d+) rerequests=(-?\d+)/);
  return { delivered, rerequests, rows: rows.map((line) => line.split('\t').slice(1)) };
}

// The runner's options of the protocol's mechanics, by the names the tests give their values
// (lists of faults as arrays or as the runner writes them).
const kMechanicsOptions = { window: '--window', modulo: '--modulo', answerP: '--answer-p', timer: '--timeout',
  corrupt: '--corrupt', lose: '--lose', maxSteps: '--max-steps' };

function mechanicsOptions(run) {
  return Object.entries(kMechanicsOptions).map(([name, option]) => [option, [].concat(run[name] ?? []).join(',')])
    .filter(([, value]) => value !== '').flat();
}

// `rosoj-batch run --method … --delay … --log -` for the lab's inputs, the mechanics' among them:
// its counts and its CSV.
function batchLog(run) {
  const { method, rule, k, n, p, delay, seed } = run;
  const output = execFileSync(kBatch, ['run', '--mode', rule === 'demonstration' ? 'demo' : 'experiment', '--k', k,
    '--blocks', n, '--p', p, '--method', method, '--delay', delay, '--seed', String(seed), ...mechanicsOptions(run),
    '--log', '-'], { encoding: 'utf8', maxBuffer: 1 << 30 });
  const newline = output.indexOf('\n');
  const counts = Object.fromEntries(output.slice(0, newline).split(' ').map((pair) => pair.split('=')));
  return { counts, csv: output.slice(newline + 1) };
}

// The best k of each method at a rule, p and R, as `rosoj-batch sweep` gives it.
function sweepBest({ rule, p, delay }) {
  const output = execFileSync(kBatch, ['sweep', '--mode', rule === 'demonstration' ? 'demo' : 'experiment', '--k', '5',
    '--p', p, '--blocks', '1', '--runs', '1', '--method', 'wait,goback,selective', '--delay', delay, '--seed', '1',
    '--csv', '-'], { encoding: 'utf8' });
  const [head, ...rows] = output.trim().split('\n').map((line) => line.split(','));
  return Object.fromEntries(rows.map((row) => [row[head.indexOf('method')], row[head.indexOf('k_opt')]]));
}

// The lab's page, driven as a user drives it.
class LabPage {
  constructor(page) {
    this.page = page;
  }
  async open(url, seed) {
    await this.page.clock.setFixedTime(seed * 1000);
    await this.page.goto(`${url}lab.html`);
    await expect(this.page.locator('body[data-ready="yes"]')).toBeAttached();
  }
  async type(id, text) {
    await this.page.locator(`#${id}`).fill(text);
  }
  async setInputs({ method, rule, k, n, p, delay, seed, window, modulo, answerP, timer }) {
    if (method !== undefined) await this.page.locator(`input[name="method"][value="${method}"]`).check();
    if (rule !== undefined) await this.page.locator(`input[name="rule"][value="${rule}"]`).check();
    if (k !== undefined) await this.type('k', k);
    if (n !== undefined) await this.type('blocks', n);
    if (p !== undefined) await this.page.locator('#p').selectOption(p);
    if (delay !== undefined) await this.type('delay', delay);
    if (seed !== undefined) await this.type('seed', seed);
    if (window !== undefined) await this.type('window', window);
    if (modulo !== undefined) await this.type('modulo', modulo);
    if (answerP !== undefined) await this.page.locator('#answerP').selectOption(answerP);
    if (timer !== undefined) await this.type('timer', timer);
  }
  // The inputs as the page's controls show them, by the names setInputs takes.
  async inputs() {
    const value = (id) => this.page.locator(`#${id}`).inputValue();
    const checked = (name) => this.page.locator(`input[name="${name}"]:checked`).getAttribute('value');
    return { method: await checked('method'), rule: await checked('rule'), k: await value('k'), n: await value('blocks'),
      p: await value('p'), delay: await value('delay'), seed: await value('seed'), window: await value('window'),
      modulo: await value('modulo'), answerP: await value('answerP'), timer: await value('timer') };
  }
  // Alt+N, one step a press, until the run has ended.
  async stepToEnd() {
    await this.page.locator('#k').focus();
    do await this.page.keyboard.press('Alt+N');
    while (!['completed', 'stopped'].includes(await this.state()));
  }
  // The faults listed as chosen.
  async faults() {
    return this.page.locator('#FaultList li').allTextContents();
  }
  // The run's figures by their names as the page shows them: name -> value.
  async figures() {
    return this.panel('RunFigures');
  }
  // What the theory says of the inputs, the same way.
  async preview() {
    return this.panel('PreviewFigures');
  }
  // A lane's figures side by side, by its method.
  async lane(method) {
    return this.panel(`LaneFigures-${method}`);
  }
  async panel(id) {
    return this.page.evaluate((list) => Object.fromEntries([...document.querySelectorAll(`#${list} dd`)]
      .map((value) => [document.getElementById(value.getAttribute('aria-labelledby')).textContent,
        value.querySelector('.value').textContent])), id);
  }
  // The notes said beside the run's figures: name -> note.
  async notes() {
    return this.page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#RunFigures dd')]
      .filter((value) => !value.querySelector('.note').hidden)
      .map((value) => [document.getElementById(value.getAttribute('aria-labelledby')).textContent,
        value.querySelector('.note').textContent])));
  }
  async state() {
    return this.page.locator('#State').getAttribute('data-state');
  }
  // The text twin of the diagram: [slot, block, intact, outcome] a row.
  async table() {
    return this.cells('#Transmissions tbody tr', ['slot', 'block', 'intact', 'fate']);
  }
  // The rows marked as the diagram's stretch, as table() gives them.
  async marked() {
    return this.cells('#Transmissions tbody tr[aria-current="true"]', ['slot', 'block', 'intact', 'fate']);
  }
  // Every column of the table, a row as { slot, block, name, intact, fate, answer, cause }.
  async transmissions() {
    const columns = ['slot', 'block', 'name', 'intact', 'fate', 'answer', 'cause'];
    const rows = await this.cells('#Transmissions tbody tr', columns);
    return rows.map((row) => Object.fromEntries(columns.map((column, i) => [column, row[i]])));
  }
  // The texts of the `columns` of the rows that `selector` finds.
  async cells(selector, columns) {
    return this.page.evaluate(([rows, names]) => [...document.querySelectorAll(rows)]
      .map((row) => names.map((name) => row.querySelector(`[data-column="${name}"]`).textContent)), [selector, columns]);
  }
  // The journal as its table shows it: its headings and its rows.
  async journal() {
    return this.page.evaluate(() => {
      const texts = (row) => [...row.cells].map((cell) => cell.textContent);
      const table = document.getElementById('Journal');
      return { head: texts(table.tHead.rows[0]), rows: [...table.tBodies[0].rows].map(texts) };
    });
  }
  // Clicks `button` and returns the text of the file it downloads.
  async download(button) {
    const [file] = await Promise.all([this.page.waitForEvent('download'), this.page.locator(`#${button}`).click()]);
    const stream = await file.createReadStream();
    const chunks = [];
    for await (const chunk of stream) chunks.push(chunk);
    return { name: file.suggestedFilename(), text: Buffer.concat(chunks).toString('utf8') };
  }
}

class RosojPage {
  constructor(page) {
    this.page = page;
  }
  async open(url, seed) {
    await this.page.clock.setFixedTime(seed * 1000);
    await this.page.goto(url);
    await expect(this.page.locator('body[data-ready="yes"]')).toBeAttached();
  }
  // Types into an edit as a user does: select everything, type the new text.
  async type(id, text) {
    const field = this.page.locator(`#${id}`);
    await field.focus();
    await this.page.keyboard.press('Control+A');
    if (text === '') await this.page.keyboard.press('Delete');
    else await this.page.keyboard.type(text);
  }
  async chooseP(text) {
    await this.page.locator('#pDrop').dispatchEvent('mousedown');
    await this.page.getByRole('option', { name: text, exact: true }).dispatchEvent('mousedown');
  }
  async setInputs({ k, n, p }) {
    await this.type('kEdit', k);
    await this.type('NEdit', n);
    if (p !== undefined) await this.chooseP(p);
  }
  async chooseMode(mode) {
    await this.page.getByLabel(mode === 'demo' ? 'Демо режим' : 'Эксперимент').check();
  }
  // Column 1 of both grids, row by row: [SenderGrid, RecieverGrid].
  async rows() {
    return this.page.evaluate(() => [...document.getElementById('SenderGrid').rows].map((row, i) =>
      [row.cells[1].textContent, document.getElementById('RecieverGrid').rows[i].cells[1].textContent]));
  }
  dialog() {
    return this.page.getByRole('dialog', { name: 'Результаты' });
  }
  async report() {
    await expect(this.dialog()).toBeVisible();
    return {
      delivered: await this.page.locator('#NrecEdit').inputValue(),
      rerequests: await this.page.locator('#NrepEdit').inputValue(),
      panels: [await this.page.locator('#Panel0').textContent(), await this.page.locator('#Panel1').textContent()],
    };
  }
  async closeReport() {
    await this.dialog().getByRole('button', { name: 'OK' }).click();
    await expect(this.dialog()).toBeHidden();
  }
}

// The workers of the page's long runs (web/crew.js): the worker that runs a job and takes its
// verdicts in order, and its helpers, which the worker names.
async function pageWorkers(page) {
  const named = await Promise.all(page.workers().map(async (worker) => ({ worker, name: await worker.evaluate(() => self.name) })));
  return {
    runners: named.filter(({ name }) => !name.startsWith('helper')).map(({ worker }) => worker),
    helpers: named.filter(({ name }) => name.startsWith('helper')).map(({ worker }) => worker),
  };
}

// A helper's next share is the last it takes: it throws then, as a worker that fails mid-run,
// or drops it and every message after it, as one that has fallen silent.
function failOnNextShare(helper, how) {
  return helper.evaluate((silent) => {
    const serve = self.onmessage;
    self.onmessage = (event) => {
      if (!event.data.judge) serve(event);
      else if (silent) self.onmessage = () => {};
      else throw new Error('a helper fails');
    };
  }, how === 'silent');
}

const test = base.extend({
  // The cores the device says it has (navigator.hardwareConcurrency): unless a test says, the
  // test's share of this machine's, so that tests run side by side take no more than there are.
  cores: [async ({}, use, testInfo) => {
    await use(Math.max(1, Math.floor(os.cpus().length / testInfo.config.workers)));
  }, { option: true }],
  page: async ({ page, cores }, use) => {
    await page.addInitScript((count) => {
      Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => count });
    }, cores);
    await use(page);
  },
  site: [async ({}, use) => {
    const server = await serve(kWebDir);
    await use(`http://127.0.0.1:${server.address().port}/`);
    server.close();
  }, { scope: 'worker' }],
  rosoj: async ({ page }, use) => {
    await use(new RosojPage(page));
  },
  lab: async ({ page }, use) => {
    await use(new LabPage(page));
  },
});

module.exports = { test, expect, batchRun, batchLog, sweepBest, pageWorkers, failOnNextShare };
