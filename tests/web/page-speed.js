// SPDX-License-Identifier: GPL-3.0-or-later
// The pages' speed on one worker and on the device's workers, in Debian's Chromium, headless,
// from the built pages (build/web, or ROSOJ_WEB_DIR):
//   node tests/web/page-speed.js [ROUNDS [CORES]]
// Characters judged a second (the k + 6 of every transmission) by the simulator's experiment at
// (k, p) = (50, 99), (50, 9999) and (5, 99), and by the lab's full run (go-back, R = 500), timed
// in the page from the click to the report; each on one worker (the device made to say it has
// one core) and on as many as the page takes on this device (or on a device made to say it has
// CORES), in turns, ROUNDS times (5 unless given), the best of each. Prints a table with the
// ratio and the machine's load before and after.
const os = require('node:os');
const path = require('node:path');
const { inBrowser } = require('./site');

const kWebDir = path.resolve(process.env.ROSOJ_WEB_DIR || path.join(__dirname, '../../build/web'));

const kCases = [
  { name: 'experiment k=50 p=99', page: 'simulator', k: 50, p: '99', n: 1000000 },
  { name: 'experiment k=50 p=9999', page: 'simulator', k: 50, p: '9999', n: 40000000 },
  { name: 'experiment k=5 p=99', page: 'simulator', k: 5, p: '99', n: 100000000 },
  { name: 'lab full run goback k=50 p=9999 R=500', page: 'lab', k: 50, p: '9999', n: 40000000, delay: 500 },
];

// A page whose device says it has `cores` cores (the browser's own count when null).
async function open(browser, url, cores) {
  const context = await browser.newContext({ locale: 'en-US' });
  if (cores !== null) {
    await context.addInitScript((count) => {
      Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => count });
    }, cores);
  }
  const page = await context.newPage();
  await page.goto(url);
  await page.locator('body[data-ready="yes"]').waitFor({ state: 'attached' });
  return page;
}

// Clicks `button` in the page and gives the milliseconds until an element matches `selector`, as
// the page's clock measures them.
function timeInPage(page, button, selector) {
  return page.evaluate(([id, wanted]) => new Promise((resolve) => {
    const begun = performance.now();
    new MutationObserver((records, observer) => {
      if (document.querySelector(wanted) === null) return;
      observer.disconnect();
      resolve(performance.now() - begun);
    }).observe(document.body, { attributes: true, subtree: true });
    document.getElementById(id).click();
  }), [button, selector]);
}

async function simulatorRun(page, c) {
  const type = async (id, text) => {
    await page.locator(`#${id}`).focus();
    await page.keyboard.press('Control+A');
    await page.keyboard.type(text);
  };
  await type('kEdit', String(c.k));
  await type('NEdit', String(c.n));
  await page.locator('#pDrop').dispatchEvent('mousedown');
  await page.getByRole('option', { name: c.p, exact: true }).dispatchEvent('mousedown');
  await page.getByLabel('Эксперимент').check();
  const milliseconds = await timeInPage(page, 'Start', '#StopForm[open]');
  const steps = Number(await page.locator('#NrecEdit').inputValue()) + Number(await page.locator('#NrepEdit').inputValue());
  await page.locator('#OK').click();
  return { milliseconds, characters: steps * (c.k + 6) };
}

async function labRun(page, c) {
  await page.locator('input[name="method"][value="goback"]').check();
  await page.locator('input[name="rule"][value="experiment"]').check();
  for (const [id, value] of [['k', c.k], ['blocks', c.n], ['delay', c.delay], ['seed', 1]]) {
    await page.locator(`#${id}`).fill(String(value));
  }
  await page.locator('#p').selectOption(c.p);
  const milliseconds = await timeInPage(page, 'Full', '#State[data-state="completed"]');
  // The figures are painted in the frame after the end.
  const sent = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
    const label = [...document.querySelectorAll('#RunFigures dt')].find((term) => term.textContent === 'Transmissions');
    resolve(Number(document.querySelector(`#RunFigures dd[aria-labelledby="${label.id}"] .value`).textContent));
  }))));
  return { milliseconds, characters: sent * (c.k + 6) };
}

async function main(browser, site, [rounds = '5', cores]) {
  const load = () => os.loadavg().map((figure) => figure.toFixed(2)).join(' ');
  const loadBefore = load();
  const deviceCores = cores === undefined ? null : Number(cores);
  const device = await open(browser, site, deviceCores);
  const workers = await device.evaluate(() => judgingWorkers());
  await device.context().close();
  const rows = [];
  for (const c of kCases) {
    const url = c.page === 'lab' ? `${site}lab.html` : site;
    const run = c.page === 'lab' ? labRun : simulatorRun;
    const pages = [await open(browser, url, 1), await open(browser, url, deviceCores)];
    const best = [0, 0];
    for (let round = 0; round < Number(rounds); ++round) {
      for (const [i, page] of pages.entries()) {
        const { milliseconds, characters } = await run(page, c);
        best[i] = Math.max(best[i], characters / (milliseconds / 1000));
      }
    }
    rows.push([c.name, best[0], best[1]]);
    await Promise.all(pages.map((page) => page.context().close()));
  }
  const giga = (rate) => `${(rate / 1e9).toFixed(2)} G/s`;
  console.log(`characters judged a second, best of ${rounds}; ${workers} workers on a device of ${cores ?? os.cpus().length} cores`);
  console.log(['case', '1 worker', `${workers} workers`, 'ratio'].join('\t'));
  for (const [name, one, many] of rows) console.log([name, giga(one), giga(many), (many / one).toFixed(2)].join('\t'));
  console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${load()} after`);
}

inBrowser(kWebDir, (browser, site) => main(browser, site, process.argv.slice(2)));
