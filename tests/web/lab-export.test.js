// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's export of a long run's log once the page's service worker controls the page: the
// file is streamed to the download exactly as the runner writes it, the page holding no more of
// it at any time than the few chunks it has asked its worker for; a download that stops is said
// in the error box, and the page exports again afterwards. Where no service worker controls the
// page, the log is kept whole and downloaded exact as before. The browser's language is English.
const { test, expect, batchLog } = require('./fixtures');

const kSeed = 1700000000;
const kLong = { method: 'selective', rule: 'experiment', k: '50', p: '999', delay: '1000' };

// Counts in the page the log's chunks it has had from its worker and not yet handed to the
// service worker: the most at any time, by number and by bytes, the chunks handed on, and the
// credit the page gave the worker with the job.
function watchChunks(page) {
  return page.addInitScript(() => {
    const watch = { credit: null, held: 0, heldBytes: 0, most: 0, mostBytes: 0, handed: 0 };
    window.chunkWatch = watch;
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (message, ...rest) {
      if (message?.log) watch.credit = message.log.credit;
      return post.call(this, message, ...rest);
    };
    // Heard before the page's own handler, which is set after the worker is made.
    window.Worker = class extends Worker {
      constructor(...args) {
        super(...args);
        this.addEventListener('message', ({ data }) => {
          if (data.chunk === undefined) return;
          watch.held += 1;
          watch.heldBytes += data.chunk.byteLength;
          watch.most = Math.max(watch.most, watch.held);
          watch.mostBytes = Math.max(watch.mostBytes, watch.heldBytes);
        });
      }
    };
    const send = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (message, ...rest) {
      if (message?.chunk !== undefined) {
        watch.held -= 1;
        watch.heldBytes -= message.chunk.byteLength;
        watch.handed += 1;
      }
      return send.call(this, message, ...rest);
    };
  });
}

// The lab as on a visit after the first: its service worker controls the page.
async function openControlled(lab, page, site) {
  await lab.open(site, kSeed);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await expect(page.locator('body[data-ready="yes"]')).toBeAttached();
  expect(await page.evaluate(() => navigator.serviceWorker.controller !== null)).toBe(true);
}

async function runInFull(lab, page, run) {
  await lab.setInputs(run);
  await page.locator('#Full').click();
  await expect.poll(() => lab.state(), { timeout: 60000 }).toBe('completed');
}

test('a long run\'s export is streamed exact, the page holding no more than its credit', async ({ site, lab, page }) => {
  await watchChunks(page);
  await openControlled(lab, page, site);
  const run = { ...kLong, n: '1000000' };
  await runInFull(lab, page, run);
  const expected = batchLog({ ...run, seed: kSeed });
  expect(expected.csv.length).toBeGreaterThan(40e6);

  const log = await lab.download('ExportLog');
  expect(log.name).toBe(`rosoj-lab-selective-${kSeed}.csv`);
  expect(log.text).toBe(expected.csv);
  const watch = await page.evaluate(() => window.chunkWatch);
  expect(watch.handed).toBeGreaterThan(expected.csv.length / (1 << 17)); // streamed, not kept whole
  expect(watch.credit).toBeGreaterThan(0);
  expect(watch.most).toBeLessThanOrEqual(watch.credit);
  expect(watch.mostBytes).toBeLessThan(expected.csv.length / 50);
  expect([watch.held, watch.heldBytes]).toEqual([0, 0]);
  await expect(page.locator('#ErrorBox')).toBeHidden();
});

test('a download cancelled mid-way is said in the error box, and the page exports again', async ({ site, lab, page }) => {
  await openControlled(lab, page, site);
  await runInFull(lab, page, { ...kLong, n: '10000000' });
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#ExportLog').click()]);
  await download.cancel();
  const box = page.getByRole('alertdialog', { name: 'Error' });
  await expect(box).toBeVisible({ timeout: 60000 }); // the browser may take a while to stop the download
  const name = `rosoj-lab-selective-${kSeed}.csv`;
  await expect(box.locator('#ErrorBoxMessage')).toHaveText(`The download of '${name}' was interrupted: the file is not saved.`);
  expect(await download.failure()).toBe('canceled');
  await box.getByRole('button', { name: 'OK' }).click();
  await expect(box).toBeHidden();

  const run = { ...kLong, n: '2000' };
  await runInFull(lab, page, run);
  const log = await lab.download('ExportLog');
  expect(log.name).toBe(name);
  expect(log.text).toBe(batchLog({ ...run, seed: kSeed }).csv);
  await expect(box).toBeHidden();
});

test.describe('where no service worker controls the page', () => {
  test.use({ serviceWorkers: 'block' });

  test('the export is kept whole and downloaded exact at its end', async ({ site, lab, page }) => {
    await watchChunks(page);
    await lab.open(site, kSeed);
    const run = { ...kLong, n: '20000' };
    await runInFull(lab, page, run);
    const log = await lab.download('ExportLog');
    expect(log.name).toBe(`rosoj-lab-selective-${kSeed}.csv`);
    expect(log.text).toBe(batchLog({ ...run, seed: kSeed }).csv);
    expect((await page.evaluate(() => window.chunkWatch)).handed).toBe(0);
  });
});
