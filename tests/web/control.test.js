// SPDX-License-Identifier: GPL-3.0-or-later
// Run control in the page: a bad input, Pause, Stop by click and by Esc, and Enter.
const { test, expect } = require('./fixtures');

const kSeed = 1700000000;

// Counts how often the results dialog opens, from now on.
async function countReports(page) {
  await page.evaluate(() => {
    window.reportsShown = 0;
    new MutationObserver(() => {
      if (document.getElementById('StopForm').open) window.reportsShown += 1;
    }).observe(document.getElementById('StopForm'), { attributes: true, attributeFilter: ['open'] });
  });
  return () => page.evaluate(() => window.reportsShown);
}

test.describe('a bad input shows the error box and the page carries on', () => {
  for (const [input, text] of [['NEdit', 'abc'], ['NEdit', ''], ['NEdit', '12 '], ['kEdit', '5x']]) {
    test(`${input} = "${text}"`, async ({ site, rosoj, page }) => {
      await rosoj.open(site, kSeed);
      await rosoj.type(input, text);
      await page.keyboard.press('Enter');
      const box = page.getByRole('alertdialog', { name: 'rosoj' });
      await expect(box).toBeVisible();
      await expect(box).toContainText(`'${text}' is not a valid integer value.`);
      await expect(page.locator('#Stop')).toBeDisabled(); // no run started
      await page.keyboard.press('Enter'); // the box's OK has the focus
      await expect(box).toBeHidden();

      await rosoj.type(input, '3');
      await page.locator('#Start').click();
      await expect(page.locator('#Stop')).toBeEnabled();
      await expect(page.locator('#SenderGrid tr').first().locator('td').nth(1)).not.toHaveText('');
    });
  }
});

test('Pause stops the ticks and resumes them; its caption says which', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  await rosoj.setInputs({ k: '5', n: '100000' });
  await page.locator('#Start').click();
  await page.locator('#TrackBar').focus();
  await page.keyboard.press('Home');
  const pause = page.locator('#Pause');
  await pause.click();
  await expect(pause).toHaveText('Возобновить');
  const trace = await rosoj.rows();
  await page.waitForTimeout(300);
  expect(await rosoj.rows()).toEqual(trace);
  await pause.click();
  await expect(pause).toHaveText('Пауза');
  await expect.poll(() => rosoj.rows()).not.toEqual(trace);
});

test.describe('Stop during an experiment gives exactly one report', () => {
  for (const how of ['click', 'Escape']) {
    test(`by ${how}`, async ({ site, rosoj, page }) => {
      await rosoj.open(site, kSeed);
      const reports = await countReports(page);
      // 2^31 - 1 blocks with p = 99999: minutes of work, so the run is stopped midway.
      await rosoj.setInputs({ k: '50', n: '2147483647', p: '99999' });
      await rosoj.chooseMode('experiment');
      await page.locator('#Start').click();
      await expect(page.locator('#Pause')).toBeDisabled();
      await expect.poll(() => page.locator('#ProgressBar1').evaluate((bar) => bar.value)).toBeGreaterThan(0);
      if (how === 'click') await page.locator('#Stop').click();
      else await page.keyboard.press('Escape');
      const report = await rosoj.report();
      expect(Number(report.delivered)).toBeGreaterThan(0);
      await page.waitForTimeout(500); // time for a late completion or display change to arrive
      await rosoj.closeReport();
      await page.waitForTimeout(500);
      expect(await reports()).toBe(1);
      expect((await rosoj.rows()).flat().every((text) => text === '')).toBe(true);
      await expect(page.locator('#ProgressBar1')).toHaveJSProperty('value', 0);
      await expect(page.locator('#Stop')).toBeDisabled();
      expect(await page.locator('#Panel0').textContent()).toBe(`Всего переданно: ${report.delivered}`);
    });
  }
});

// The window at two moments after the dialog `id` closes: when the task that closed it ends,
// before any frame, and when its close event comes, a task later. Whatever run control did
// behind the dialog must show by the first, and nothing more by the second.
async function watchClosing(page, id) {
  await page.evaluate((id) => {
    const dialog = document.getElementById(id);
    window.shownWindow = () => ({
      cells: [...document.querySelectorAll('#SenderGrid td:nth-child(2), #RecieverGrid td:nth-child(2)')]
        .map((cell) => cell.textContent),
      stopDisabled: document.getElementById('Stop').disabled,
      progress: document.getElementById('ProgressBar1').value,
      results: document.getElementById('StopForm').open,
    });
    window.closing = Promise.all([
      new Promise((resolve) => new MutationObserver((records, watcher) => {
        if (dialog.open) return;
        watcher.disconnect();
        resolve(window.shownWindow());
      }).observe(dialog, { attributes: true, attributeFilter: ['open'] })),
      new Promise((resolve) => dialog.addEventListener('close', () => resolve(window.shownWindow()), { once: true })),
    ]);
  }, id);
  return () => page.evaluate(() => window.closing);
}

const kStopped = { cells: Array(30).fill(''), stopDisabled: true, progress: 0, results: false };
const kResultsClosers = {
  'a click on OK': (page) => page.locator('#OK').click(),
  'Enter on OK': async (page) => {
    await page.locator('#OK').focus();
    await page.keyboard.press('Enter');
  },
  'the close box': (page) => page.locator('#StopFormClose').click(),
};

test.describe('the results dialog closes onto the stopped window, never onto the run it reported', () => {
  for (const [way, close] of Object.entries(kResultsClosers)) {
    test(`by ${way}`, async ({ site, rosoj, page }) => {
      await rosoj.open(site, kSeed);
      await rosoj.setInputs({ k: '5', n: '3000', p: '99' });
      await rosoj.chooseMode('experiment');
      await page.locator('#Start').click();
      await rosoj.report();
      expect((await rosoj.rows()).flat().some((text) => text !== '')).toBe(true); // the run's rows, behind the dialog
      const closing = await watchClosing(page, 'StopForm');
      await close(page);
      expect(await closing()).toEqual([kStopped, kStopped]);
    });
  }
});

// A demonstration that ends behind an error box: its report waits for the box, and the rest of
// its end waits for the report.
test.describe('an error box that held a report back closes onto the report, the run still behind it', () => {
  for (const [way, close] of Object.entries({
    'a click on OK': (page) => page.locator('#ErrorBoxOK').click(),
    Escape: (page) => page.keyboard.press('Escape'),
  })) {
    test(`by ${way}`, async ({ site, rosoj, page }) => {
      await page.clock.install({ time: new Date(kSeed * 1000) });
      await rosoj.open(site, kSeed);
      await page.clock.pauseAt(new Date((kSeed + 60) * 1000)); // from here the test alone moves the clock
      await rosoj.setInputs({ k: '5', n: '20' });
      await page.locator('#Start').click();
      await page.locator('#TrackBar').focus();
      await page.keyboard.press('Home');
      await rosoj.type('NEdit', 'x');
      await page.keyboard.press('Enter');
      const box = page.getByRole('alertdialog', { name: 'rosoj' });
      await expect(box).toBeVisible();
      await page.clock.runFor(5000); // the demonstration's 20 blocks, at 1 ms a step
      await expect(page.locator('#Pause')).toBeDisabled(); // it has ended
      await expect(rosoj.dialog()).toBeHidden();
      const closing = await watchClosing(page, 'ErrorBox');
      const ended = { ...await page.evaluate(() => window.shownWindow()), results: true };
      expect(ended.stopDisabled).toBe(false);
      expect(ended.cells.some((text) => text !== '')).toBe(true);
      await close(page);
      expect(await closing()).toEqual([ended, ended]);
      await expect(rosoj.dialog()).toBeVisible();

      const closingResults = await watchClosing(page, 'StopForm');
      await kResultsClosers['a click on OK'](page);
      expect(await closingResults()).toEqual([kStopped, kStopped]);
    });
  }
});

test('Start during an experiment ends it and runs the new one alone', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  const reports = await countReports(page);
  await rosoj.setInputs({ k: '50', n: '2147483647', p: '99999' });
  await rosoj.chooseMode('experiment');
  await page.locator('#Start').click();
  await expect.poll(() => page.locator('#ProgressBar1').evaluate((bar) => bar.value)).toBeGreaterThan(0);
  await rosoj.setInputs({ k: '5', n: '1000', p: '99' });
  await page.locator('#Start').click();
  const report = await rosoj.report();
  expect(report.delivered).toBe('1000');
  await rosoj.closeReport();
  expect(await reports()).toBe(1);
});

test('Enter on a focused button clicks that button, not Start; Esc with Stop disabled does nothing',
  async ({ site, rosoj, page }) => {
    await rosoj.open(site, kSeed);
    await page.keyboard.press('Escape');
    await expect(page.locator('#Stop')).toBeDisabled();
    await page.locator('#Start').click();
    await page.locator('#Stop').focus();
    await page.keyboard.press('Enter');
    const report = await rosoj.report();
    expect(report.delivered).toBe('0');
    await rosoj.closeReport();
    await expect(page.locator('#Stop')).toBeDisabled();
  });

test('the results dialog is modal and keeps its texts; Esc does not close it', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  await rosoj.setInputs({ k: '5', n: '0' });
  await page.keyboard.press('Enter');
  const dialog = rosoj.dialog();
  await expect(dialog).toBeVisible();
  await expect(page.locator('#NrecEdit')).toBeFocused();
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  await expect(dialog).toBeVisible();
  expect(await page.locator('#StopForm').evaluate((form) => form.matches(':modal'))).toBe(true);
  await page.keyboard.type('7'); // read-only
  await expect(page.locator('#NrecEdit')).toHaveValue('0');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await expect(dialog.getByRole('button', { name: 'OK' })).toBeFocused();
  await page.keyboard.press('Enter');
  await expect(dialog).toBeHidden();
  await expect(page.locator('#StatusBar1 .panel')).toHaveText(['Всего переданно: 0', 'Перезапросов: 0', '']);
});

// The page's timer on a clock that the test drives, with the repeating timers of the browser
// held to at least 4 ms apart, as a browser holds them: the ticks in one second of that clock.
test.describe('the timer keeps its interval under the browser\'s 4 ms timer floor', () => {
  for (const [interval, ticks] of [[1, 1000], [2, 500], [3, 333], [10, 100], [500, 2]]) {
    test(`an interval of ${interval} ms ticks ${ticks} times a second`, async ({ site, page }) => {
      await page.clock.install({ time: new Date('2024-01-01T00:00:00') });
      await page.addInitScript(() => {
        const repeat = window.setInterval;
        window.setInterval = (callback, milliseconds) => repeat(callback, Math.max(milliseconds, 4));
      });
      await page.goto(site);
      await page.clock.pauseAt(new Date('2024-01-01T00:01:00')); // from here the test alone moves the clock
      await page.evaluate((milliseconds) => {
        window.ticks = 0;
        const timer = new Timer(() => { window.ticks += 1; });
        timer.setInterval(milliseconds);
        timer.setEnabled(true);
      }, interval);
      await page.clock.runFor(1000);
      expect(await page.evaluate(() => window.ticks)).toBe(ticks);
    });
  }
});
