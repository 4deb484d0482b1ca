// SPDX-License-Identifier: GPL-3.0-or-later
// The experiment leaves the page's main thread free, and the page needs no network once loaded.
const { test, expect, batchRun } = require('./fixtures');

const kSeed = 1700000000;

// Records the main thread's long tasks from now on, until window.endLongTasks() gives their
// durations: those the browser has recorded but not yet delivered to the observer included, as
// it delivers them in a task of its own.
async function watchLongTasks(page) {
  await page.evaluate(() => {
    const durations = [];
    const record = (entries) => durations.push(...entries.map((entry) => entry.duration));
    const observer = new PerformanceObserver((list) => record(list.getEntries()));
    observer.observe({ type: 'longtask' });
    window.endLongTasks = () => {
      record(observer.takeRecords());
      observer.disconnect();
      return durations;
    };
  });
}

// A task's length is the machine's as much as the page's: on a loaded machine the scheduler alone
// can stretch one past 50 ms. A page that did the run's work on its main thread fails every try.
test.describe('on the main thread', () => {
  test.describe.configure({ retries: 2 });

  test('an experiment of 10^6 blocks makes no task of the main thread longer than 50 ms', async ({ site, rosoj, page }) => {
    await rosoj.open(site, kSeed);
    const run = { k: '50', n: '1000000', p: '99999' };
    await rosoj.setInputs(run);
    await rosoj.chooseMode('experiment');
    // From the click on Start to the report, nothing but the page runs on its main thread: the
    // test waits for the dialog by one promise instead of polling the page.
    await watchLongTasks(page);
    await page.evaluate(() => {
      const form = document.getElementById('StopForm');
      window.reported = new Promise((resolve) => new MutationObserver((records, watcher) => {
        if (!form.open) return;
        watcher.disconnect();
        resolve(window.endLongTasks());
      }).observe(form, { attributes: true, attributeFilter: ['open'] }));
    });
    await page.locator('#Start').click();
    const longTasks = await page.evaluate(() => window.reported);
    const report = await rosoj.report();
    expect(report.delivered).toBe('1000000');
    expect(report.rerequests).toBe(batchRun({ mode: 'experiment', ...run, seed: kSeed }).rerequests);
    expect(longTasks).toEqual([]);
  });

  test('a demonstration of k = 10^6 at the fastest pace makes no task longer than 50 ms', async ({ site, rosoj, page }) => {
    await rosoj.open(site, kSeed);
    await rosoj.setInputs({ k: '1000000', n: '100000' });
    await watchLongTasks(page);
    await page.evaluate(() => {
      window.steps = 0; // each step writes three cells of Station A
      new MutationObserver((records) => { window.steps += records.length / 3; })
        .observe(document.getElementById('SenderGrid'), { childList: true, subtree: true });
    });
    await page.locator('#Start').click();
    await page.locator('#TrackBar').focus();
    await page.keyboard.press('Home');
    await expect.poll(() => page.evaluate(() => window.steps), { timeout: 30000 }).toBeGreaterThan(200);
    await page.keyboard.press('Escape');
    await rosoj.report();
    expect(await page.evaluate(() => window.endLongTasks())).toEqual([]);
    // The cell is given what it can show of the block: 172 of its 1000006 characters.
    expect(await page.locator('#SenderGrid tr').nth(1).locator('td').nth(1).textContent()).toMatch(/^ФАА[123]И{168}$/);
  });
});

test('the long task watch sees a task of 80 ms at once', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  await watchLongTasks(page);
  await page.evaluate(() => {
    document.getElementById('Label1').addEventListener('click', () => {
      const end = performance.now() + 80; // the page's Date stands still
      while (performance.now() < end);
    });
  });
  await page.locator('#Label1').click();
  expect((await page.evaluate(() => window.endLongTasks())).length).toBeGreaterThan(0);
});

test('once loaded, the page runs experiments offline, a stopped one included', async ({ site, rosoj, page, context }) => {
  await rosoj.open(site, kSeed);
  await context.setOffline(true);
  await rosoj.setInputs({ k: '50', n: '2147483647', p: '99999' });
  await rosoj.chooseMode('experiment');
  await page.locator('#Start').click();
  await expect.poll(() => page.locator('#ProgressBar1').evaluate((bar) => bar.value)).toBeGreaterThan(0);
  await rosoj.setInputs({ k: '5', n: '3000', p: '99' });
  await page.locator('#Start').click(); // ends the running worker; the next one starts offline
  const report = await rosoj.report();
  const expected = batchRun({ mode: 'experiment', k: '5', n: '3000', p: '99', seed: kSeed });
  expect([report.delivered, report.rerequests]).toEqual([expected.delivered, expected.rerequests]);
});
