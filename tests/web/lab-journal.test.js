// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's journal on the page, driven as a student hands it in: a row for each finished or
// stopped run with the runner's counts, its CSV saved whole as the page keeps it, a tab-separated
// table on the clipboard with the cells the page shows, the journal and the inputs kept across a
// reload, and cleared on request.
const { test, expect, batchLog } = require('./fixtures');

const kSeed = 1700000000;
const kCsvHeader = 'mode,method,delay,k,p,q,h,blocks,seed,window,modulo,answer_p,timeout,corrupt,lose,delivered,rerequests,'
  + 'rerequests_theory,rerequests_sd,z,sent,discarded,time,misdelivered,lost,timeouts,throughput,throughput_theory,k_opt,completed';
// The CSV's columns that the table shows as the catalogue's words rather than as written.
const kWorded = ['mode', 'method', 'completed'];

test.use({ permissions: ['clipboard-read', 'clipboard-write'] });

const kRuns = [
  { method: 'wait', rule: 'experiment', k: '5', n: '20', p: '99', delay: '0', seed: '11' },
  { method: 'goback', rule: 'demonstration', k: '8', n: '30', p: '999', delay: '10', seed: '12' },
];

async function runToEnd(lab, page, run) {
  await lab.setInputs(run);
  await page.keyboard.press('Alt+F');
  await expect.poll(() => lab.state()).toBe('completed');
}

for (const { locale, decimal, yes, no } of [
  { locale: 'en-US', decimal: '.', yes: 'yes', no: 'no' },
  { locale: 'ru-RU', decimal: ',', yes: 'да', no: 'нет' },
]) {
  test.describe(locale, () => {
    test.use({ locale });
    test('a row a run, the CSV and the clipboard\'s table, kept across a reload, cleared', async ({ site, lab, page }) => {
      await lab.open(site, kSeed);
      for (const run of kRuns) await runToEnd(lab, page, run);
      // A third run, stopped after a step: a row of its own, not completed.
      await lab.setInputs({ ...kRuns[0], seed: '13' });
      await page.keyboard.press('Alt+N');
      await page.keyboard.press('Escape');
      await expect.poll(() => lab.state()).toBe('stopped');

      const shown = await lab.journal();
      expect(shown.rows.length).toBe(3);
      const csv = (await lab.download('JournalExport'));
      expect(csv.name).toBe('rosoj-lab-journal.csv');
      expect(csv.text).toBe(await page.evaluate(() => localStorage.getItem('rosoj-lab.journal')));
      const [header, ...lines] = csv.text.trimEnd().split('\n');
      expect(header).toBe(kCsvHeader);
      const columns = header.split(',');
      const records = lines.map((line) => Object.fromEntries(line.split(',').map((value, i) => [columns[i], value])));
      kRuns.forEach((run, i) => {
        const counts = batchLog(run).counts;
        expect(records[i]).toMatchObject({ method: run.method, mode: run.rule === 'demonstration' ? 'demo' : 'experiment',
          k: run.k, blocks: run.n, p: run.p, delay: run.delay, seed: run.seed, delivered: counts.delivered,
          rerequests: counts.rerequests, sent: counts.sent, discarded: counts.discarded, time: counts.time, completed: 'yes' });
      });
      expect(records[2]).toMatchObject({ seed: '13', sent: '1', completed: 'no' });
      // The table shows the same rows, the methods by their names, the numbers in the language's way.
      const method = await page.locator('input[name="method"][value="goback"] + span').textContent();
      expect(shown.rows[1][columns.indexOf('method')]).toBe(method);
      expect(shown.rows.map((row) => row.at(-1))).toEqual([yes, yes, no]);
      expect(shown.rows[0][columns.indexOf('q')]).toContain(decimal);

      await page.locator('#JournalCopy').click();
      const copied = (await page.evaluate(() => navigator.clipboard.readText())).trimEnd().split('\n')
        .map((line) => line.split('\t'));
      expect(copied[0]).toEqual(columns);
      expect(copied.length).toBe(4);
      copied.slice(1).forEach((cells, row) => columns.forEach((column, i) => {
        expect(cells[i], column).toBe(kWorded.includes(column) ? records[row][column] : shown.rows[row][i]);
      }));

      await page.reload();
      await expect(page.locator('body[data-ready="yes"]')).toBeAttached();
      expect(await lab.journal()).toEqual(shown);
      await page.locator('#JournalClear').click();
      expect((await lab.journal()).rows).toEqual([]);
      await page.reload();
      await expect(page.locator('body[data-ready="yes"]')).toBeAttached();
      expect((await lab.journal()).rows).toEqual([]);
    });
  });
}

test('the inputs, the pace and the language are kept across a reload', async ({ site, lab, page }) => {
  await lab.open(site, kSeed);
  const inputs = { method: 'selective', rule: 'demonstration', k: '17', n: '250', p: '9999', delay: '45', seed: '',
    window: '6', modulo: '16', answerP: '999', timer: '400' };
  await lab.setInputs(inputs);
  await page.locator('#SideBySide').check();
  await page.locator('#Pace').focus();
  await page.keyboard.press('Home');
  await page.locator('#Language').selectOption('ru');
  await page.reload();
  await expect(page.locator('body[data-ready="yes"]')).toBeAttached();
  await expect(page.locator('input[name="method"][value="selective"]')).toBeChecked();
  await expect(page.locator('input[name="rule"][value="demonstration"]')).toBeChecked();
  for (const [id, value] of [['k', '17'], ['blocks', '250'], ['p', '9999'], ['delay', '45'], ['seed', ''], ['window', '6'],
    ['modulo', '16'], ['answerP', '999'], ['timer', '400'], ['Pace', '1']]) {
    await expect(page.locator(`#${id}`), id).toHaveValue(value);
  }
  await expect(page.locator('#SideBySide')).toBeChecked();
  // A full run is for one method, and for settings whose run's length the theory knows.
  await page.locator('#SideBySide').uncheck();
  await lab.setInputs({ window: '', modulo: '', answerP: '', timer: '' });
  await expect(page.locator('#Language')).toHaveValue('ru');
  await expect(page.locator('#Start')).toHaveText('Пуск');

  // A run at the kept pace, whose seed from the clock is kept as the field shows it.
  await page.keyboard.press('Alt+F');
  await expect.poll(() => lab.state()).toBe('completed');
  await expect(page.locator('#seed')).toHaveValue(String(kSeed));
  await page.reload();
  await expect(page.locator('body[data-ready="yes"]')).toBeAttached();
  await expect(page.locator('#seed')).toHaveValue(String(kSeed));
});
