// SPDX-License-Identifier: GPL-3.0-or-later
// The pages' long runs on the device's cores: as many workers as the device offers, one fewer
// above two cores; a helper that fails or falls silent in the middle of a run leaves the run
// exactly the runner's; a worker that fails ends its run with the error box and the report, and
// the page goes on; Stop ends every worker of the lab's full run.
const { test, expect, batchRun, batchLog, pageWorkers, failOnNextShare } = require('./fixtures');

const kSeed = 1700000000;

// The lab's figures that the runner's counts line has, by their labels.
const kCounted = {
  'Blocks delivered': 'delivered', 'Re-requests': 'rerequests', Discarded: 'discarded', Transmissions: 'sent',
  'Time, characters': 'time',
};

async function experiment(rosoj, page, run) {
  await rosoj.setInputs(run);
  await rosoj.chooseMode('experiment');
  await page.locator('#Start').click();
  await expect(rosoj.dialog()).toBeVisible({ timeout: 60000 }); // on a machine with other work, too
  return rosoj.report();
}

test.describe('the workers a run is judged on', () => {
  for (const [cores, workers] of [[1, 1], [2, 2], [3, 2], [8, 7]]) {
    test.describe(`a device of ${cores} cores`, () => {
      test.use({ cores });

      test(`judges on ${workers} workers`, async ({ site, rosoj, page }) => {
        await rosoj.open(site, kSeed);
        const run = { k: '50', n: '20000', p: '999' };
        const report = await experiment(rosoj, page, run);
        const expected = batchRun({ mode: 'experiment', ...run, seed: kSeed });
        expect([report.delivered, report.rerequests]).toEqual([expected.delivered, expected.rerequests]);
        expect(await rosoj.rows()).toEqual(expected.rows);
        // The helpers join as they start: all of them, in the end.
        await expect.poll(async () => (await pageWorkers(page)).helpers.length).toBe(workers - 1);
        expect((await pageWorkers(page)).runners.length).toBe(1);
      });
    });
  }
});

test.describe('on a device of 8 cores', () => {
  test.use({ cores: 8 });

  for (const how of ['throws', 'silent']) {
    test(`a helper that ${how === 'silent' ? 'falls silent' : 'throws'} mid-run leaves the experiment exact`, async ({ site, rosoj, page }) => {
      await rosoj.open(site, kSeed);
      await experiment(rosoj, page, { k: '5', n: '100', p: '99' }); // the helpers start with the first run
      await rosoj.closeReport();
      await expect.poll(async () => (await pageWorkers(page)).helpers.length).toBe(6);
      const { helpers } = await pageWorkers(page);
      const ended = new Promise((resolve) => helpers[2].once('close', resolve));
      await failOnNextShare(helpers[2], how);
      await failOnNextShare(helpers[4], how);

      const run = { k: '50', n: '100000', p: '99' };
      const report = await experiment(rosoj, page, run);
      const expected = batchRun({ mode: 'experiment', ...run, seed: kSeed });
      expect([report.delivered, report.rerequests]).toEqual([expected.delivered, expected.rerequests]);
      expect(await rosoj.rows()).toEqual(expected.rows);
      await expect(page.locator('#ErrorBox')).toBeHidden();
      if (how === 'throws') await ended; // its worker ends it
    });
  }

  test('a worker that fails ends its run with the error box and the report; the next run goes on', async ({ site, rosoj, page }) => {
    await rosoj.open(site, kSeed);
    await rosoj.setInputs({ k: '50', n: '2147483647', p: '99' });
    await rosoj.chooseMode('experiment');
    await page.locator('#Start').click();
    await expect.poll(() => page.locator('#ProgressBar1').evaluate((bar) => bar.value)).toBeGreaterThan(0);
    const [runner] = (await pageWorkers(page)).runners;
    await runner.evaluate(() => setTimeout(() => {
      throw new Error('the worker fails');
    }));
    await expect(page.locator('#ErrorBox')).toBeVisible();
    await expect(page.locator('#ErrorBoxMessage')).toContainText('the worker fails');
    await page.locator('#ErrorBoxOK').click();
    await rosoj.report(); // of the blocks delivered before, as after Stop
    await rosoj.closeReport();

    const run = { k: '5', n: '3000', p: '99' };
    const report = await experiment(rosoj, page, run);
    const expected = batchRun({ mode: 'experiment', ...run, seed: kSeed });
    expect([report.delivered, report.rerequests]).toEqual([expected.delivered, expected.rerequests]);
  });

  test('a lab\'s full run and its export stay the runner\'s when a helper fails mid-run', async ({ site, lab, page }) => {
    await lab.open(site, kSeed);
    const first = { method: 'wait', rule: 'experiment', k: '5', n: '100', p: '99', delay: '0' };
    await lab.setInputs(first);
    await page.locator('#Full').click(); // its worker starts its helpers, and is kept for the next job
    await expect.poll(() => lab.state()).toBe('completed');
    await expect.poll(async () => (await pageWorkers(page)).helpers.length).toBe(6);
    const { helpers } = await pageWorkers(page);
    await failOnNextShare(helpers[1], 'throws');
    await failOnNextShare(helpers[3], 'silent');

    const run = { method: 'goback', rule: 'experiment', k: '40', n: '30000', p: '999', delay: '500' };
    await lab.setInputs(run);
    await page.locator('#Full').click();
    await expect.poll(() => lab.state(), { timeout: 60000 }).toBe('completed');
    const expected = batchLog({ ...run, seed: kSeed });
    const figures = await lab.figures();
    for (const [label, count] of Object.entries(kCounted)) expect(figures[label], label).toBe(expected.counts[count]);
    expect((await lab.download('ExportLog')).text).toBe(expected.csv);
    await expect(page.locator('#ErrorBox')).toBeHidden();
  });

  test('Stop ends every worker of the lab\'s full run', async ({ site, lab, page }) => {
    await lab.open(site, kSeed);
    await lab.setInputs({ method: 'selective', rule: 'experiment', k: '50', n: '1000000000', p: '9999', delay: '100' });
    const [runner] = (await pageWorkers(page)).runners; // the one kept ready, which takes the run
    await page.locator('#Full').click();
    await expect.poll(async () => (await pageWorkers(page)).helpers.length).toBe(6);
    await expect.poll(async () => Number((await lab.figures()).Transmissions)).toBeGreaterThan(100000);
    const job = [runner, ...(await pageWorkers(page)).helpers];
    const closed = Promise.all(job.map((worker) => new Promise((resolve) => worker.once('close', resolve))));
    await page.keyboard.press('Escape');
    await expect(page.locator('#State')).toHaveText('Stopped');
    await closed;
    expect((await pageWorkers(page)).helpers).toEqual([]); // the worker kept ready has started none yet
  });
});
