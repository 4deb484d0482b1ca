// SPDX-License-Identifier: GPL-3.0-or-later
// A run in the page gives what the core gives: the same counts and the same trace as the
// batch runner for the same inputs and the same clock second, on one worker and on a device's
// many.
const { test, expect, batchRun } = require('./fixtures');

const kSeed = 1700000000;

for (const cores of [1, 8]) test.describe(`a run to completion matches rosoj-batch on ${cores} cores`, () => {
  test.use({ cores });
  for (const run of [
    { mode: 'demo', k: '5', n: '20', p: '99' },
    { mode: 'demo', k: '0', n: '7', p: '199' },
    { mode: 'experiment', k: '5', n: '3000', p: '99' },
    { mode: 'experiment', k: '50', n: '100000', p: '999' },
  ]) {
    test(`${run.mode} k=${run.k} N=${run.n} p=${run.p}`, async ({ site, rosoj, page }) => {
      await rosoj.open(site, kSeed);
      await rosoj.setInputs(run);
      await rosoj.chooseMode(run.mode);
      await page.keyboard.press('Enter'); // from an input, Enter is Start
      if (run.mode === 'demo') {
        // A demonstration starts at 500 ms a step; the slider at 0 makes it 1 ms.
        await page.locator('#TrackBar').focus();
        await page.keyboard.press('Home');
      }
      const report = await rosoj.report();
      const expected = batchRun({ ...run, seed: kSeed });
      expect(report.delivered).toBe(expected.delivered);
      expect(report.rerequests).toBe(expected.rerequests);
      expect(report.panels).toEqual([`Всего переданно: ${expected.delivered}`, `Перезапросов: ${expected.rerequests}`]);
      expect(await rosoj.rows()).toEqual(expected.rows);

      await rosoj.closeReport();
      expect((await rosoj.rows()).flat().every((text) => text === '')).toBe(true);
      await expect(page.locator('#Stop')).toBeDisabled();
      await expect(page.locator('#Pause')).toBeDisabled();
      await expect(page.locator('#ProgressBar1')).toHaveJSProperty('value', 0);
    });
  }
});
