// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's page, driven as a user drives it with the page's clock fixed: its counts and its
// exported log equal the runner's for the same inputs and clock second, whether the run goes by
// steps, paced or in full, on one worker or on a device's many; bad input is refused with its
// message; the texts follow the chosen language; the chart's best ks follow R; a full run of
// 10^9 blocks stops at once and shows its last transmissions; the figures belong to their run,
// and a full run that could not end is refused in the lab's words. The browser's language is
// English unless a test says otherwise.
const { test, expect, batchLog, sweepBest } = require('./fixtures');

const kSeed = 1700000000;

// The figures the runner's counts line has, by their labels.
const kCounted = {
  'Blocks delivered': 'delivered', 'Re-requests': 'rerequests', Discarded: 'discarded', Transmissions: 'sent',
  'Time, characters': 'time',
};

async function drive(lab, page, how) {
  if (how === 'keys') {
    // Alt+N steps, one transmission a press, until the run is complete.
    await page.locator('#k').focus();
    while ((await lab.state()) !== 'completed') await page.keyboard.press('Alt+N');
  } else if (how === 'paced') {
    await page.locator('#Pace').focus();
    await page.keyboard.press('Home'); // 1 ms a transmission
    await page.locator('#blocks').focus();
    await page.keyboard.press('Enter');
  } else {
    await page.keyboard.press('Alt+F');
  }
  await expect.poll(() => lab.state(), { timeout: 60000 }).toBe('completed');
}

for (const cores of [1, 8]) test.describe(`a run in the lab matches rosoj-batch run --log on ${cores} cores`, () => {
  test.use({ cores });
  for (const run of [
    { method: 'goback', rule: 'experiment', k: '5', n: '12', p: '99', delay: '30', how: 'keys' },
    { method: 'wait', rule: 'demonstration', k: '3', n: '15', p: '199', delay: '0', how: 'paced' },
    { method: 'selective', rule: 'demonstration', k: '0', n: '40', p: '99', delay: '7', how: 'paced' },
    { method: 'selective', rule: 'experiment', k: '50', n: '20000', p: '999', delay: '1000', how: 'full' },
    { method: 'goback', rule: 'experiment', k: '1000', n: '300', p: '9999', delay: '100000', how: 'full' },
  ]) {
    test(`${run.method} ${run.rule} k=${run.k} N=${run.n} p=${run.p} R=${run.delay} (${run.how})`, async ({ site, lab, page }) => {
      await lab.open(site, kSeed);
      await lab.setInputs(run); // the seed left empty: the clock's
      await drive(lab, page, run.how);
      const expected = batchLog({ ...run, seed: kSeed });
      const figures = await lab.figures();
      expect(figures.Seed).toBe(String(kSeed));
      for (const [label, count] of Object.entries(kCounted)) expect(figures[label], label).toBe(expected.counts[count]);

      const log = await lab.download('ExportLog');
      expect(log.name).toBe(`rosoj-lab-${run.method}-${kSeed}.csv`);
      expect(log.text).toBe(expected.csv);

      // The table shows the run's last transmissions as the log has them.
      const rows = (await lab.table()).map(([slot, block, intact, fate]) =>
        `${slot},${block},${intact === 'yes' ? 1 : 0},${{ delivered: 'delivered', 'corrupted, re-requested': 'rerequested',
          discarded: 'discarded' }[fate]}`);
      expect(rows.length).toBeGreaterThan(0);
      const lines = expected.csv.trimEnd().split('\n');
      expect(lines.slice(-rows.length)).toEqual(rows);
    });
  }
});

test('a step, a pause and the end show with their figures at once, with no frame of the browser between', async ({ site, lab, page }) => {
  const run = { method: 'goback', rule: 'experiment', k: '5', n: '12', p: '99', delay: '30', seed: '3' };
  const expected = batchLog(run);
  await page.clock.install({ time: new Date(kSeed * 1000) });
  await page.goto(`${site}lab.html`);
  await expect(page.locator('body[data-ready="yes"]')).toBeAttached();
  await page.clock.pauseAt(new Date((kSeed + 60) * 1000)); // from here no timer fires and no frame comes by itself
  await lab.setInputs(run);
  const sent = async () => Number((await lab.figures()).Transmissions);
  // The transmissions the run has made, as the core writes them to the log.
  const made = async () => (await lab.download('ExportLog')).text.trimEnd().split('\n').length - 1;

  await page.locator('#k').focus();
  await page.keyboard.press('Alt+N');
  await expect(page.locator('#State')).toHaveText('Paused');
  expect(await sent()).toBe(1);
  expect((await lab.table()).map(([slot]) => slot)).toEqual([expected.csv.split('\n')[1].split(',')[0]]);

  await page.locator('#Pace').focus();
  await page.keyboard.press('Home'); // 1 ms a transmission
  await page.keyboard.press('Alt+P');
  await expect(page.locator('#State')).toHaveText('Transmitting');
  await page.clock.runFor(40); // transmissions beside the frames that the clock gives
  await page.keyboard.press('Alt+P');
  await expect(page.locator('#State')).toHaveText('Paused');
  expect(await sent()).toBe(await made());

  while ((await lab.state()) !== 'completed') await page.keyboard.press('Alt+N');
  const figures = await lab.figures();
  for (const [label, count] of Object.entries(kCounted)) expect(figures[label], label).toBe(expected.counts[count]);
});

test.describe('bad input is refused with its message, and changes nothing else', () => {
  for (const bad of [
    { field: 'k', text: 'five', message: "Data length k: 'five' is not a whole number." },
    { field: 'k', text: '-1', message: "'-1': the data length cannot be less than 0." },
    { field: 'blocks', text: '0', message: "'0': the number of blocks must be at least 1." },
    { field: 'delay', text: '1000000000001', message: "'1000000000001': the round trip must be from 0 to 1000000000000." },
    { field: 'seed', text: '1.5', message: "'1.5': the seed must be a whole number." },
  ]) {
    test(`${bad.field} = ${bad.text}`, async ({ site, lab, page }) => {
      await lab.open(site, kSeed);
      await lab.type(bad.field, bad.text);
      for (const button of ['Start', 'Step', 'Full']) {
        await page.locator(`#${button}`).click();
        const box = page.getByRole('alertdialog', { name: 'Error' });
        await expect(box).toBeVisible();
        await expect(box.locator('#ErrorBoxMessage')).toHaveText(bad.message);
        await box.getByRole('button', { name: 'OK' }).click();
        await expect(box).toBeHidden();
        await expect(page.locator(`#${bad.field}`)).toBeFocused();
        expect(await lab.state()).toBe('idle');
        expect((await lab.figures())['Blocks delivered']).toBe('0');
        expect(await lab.table()).toEqual([]);
      }
    });
  }
});

test.describe('the error box closes with the focus in the refused field, before any frame', () => {
  for (const [way, close] of Object.entries({
    'a click on OK': (page) => page.locator('#ErrorBoxOK').click(),
    Escape: (page) => page.keyboard.press('Escape'),
  })) {
    test(`by ${way}`, async ({ site, lab, page }) => {
      await lab.open(site, kSeed);
      await lab.type('blocks', '0');
      await page.locator('#Start').click();
      await expect(page.getByRole('alertdialog', { name: 'Error' })).toBeVisible();
      // The focused control when the task that closed the box ends.
      await page.evaluate(() => {
        const box = document.getElementById('ErrorBox');
        window.focusAtClose = new Promise((resolve) => new MutationObserver((records, watcher) => {
          if (box.open) return;
          watcher.disconnect();
          resolve(document.activeElement.id);
        }).observe(box, { attributes: true, attributeFilter: ['open'] }));
      });
      await close(page);
      expect(await page.evaluate(() => window.focusAtClose)).toBe('blocks');
      await expect(page.locator('#blocks')).toBeFocused();
    });
  }
});

test.describe('the texts follow the browser\'s language and the switch', () => {
  for (const { locale, first, switchTo, then } of [
    { locale: 'ru-RU', first: { start: 'Пуск', state: 'Готово к пуску', title: 'РОС-ОЖ: лаборатория' },
      switchTo: 'en', then: { start: 'Start', state: 'Ready to start', title: 'ROS-OZh: the lab' } },
    { locale: 'de-DE', first: { start: 'Start', state: 'Ready to start', title: 'ROS-OZh: the lab' },
      switchTo: 'ru', then: { start: 'Пуск', state: 'Готово к пуску', title: 'РОС-ОЖ: лаборатория' } },
  ]) {
    test.describe(locale, () => {
      test.use({ locale });
      test('its language, then the other', async ({ site, lab, page }) => {
        await lab.open(site, kSeed);
        for (const texts of [first, then]) {
          await expect(page.getByRole('button', { name: texts.start, exact: true })).toBeVisible();
          await expect(page.locator('#State')).toHaveText(texts.state);
          await expect(page).toHaveTitle(texts.title);
          if (texts === first) await page.locator('#Language').selectOption(switchTo);
        }
      });
    });
  }
});

test('the chart\'s best ks follow R and the rule as the sweep gives them', async ({ site, lab, page }) => {
  await lab.open(site, kSeed);
  const shown = () => page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#Chart [data-method]')]
    .map((group) => [group.dataset.method, group.querySelector('[data-kopt]')?.dataset.kopt])));
  for (const setting of [
    { rule: 'experiment', p: '99', delay: '0' },
    { rule: 'experiment', p: '99', delay: '1000' },
    { rule: 'demonstration', p: '9999', delay: '100000' },
    { rule: 'experiment', p: '999', delay: '50' },
  ]) {
    await lab.setInputs(setting);
    await expect.poll(shown).toEqual(sweepBest(setting));
  }
});

test('a full run of 10^9 blocks stops at once and shows its last transmissions', async ({ site, lab, page }, testInfo) => {
  await lab.open(site, kSeed);
  await lab.setInputs({ method: 'wait', rule: 'experiment', k: '5', n: '1000000000', p: '99', delay: '20' });
  // The main thread's longest stall while the run goes: long tasks and the gaps between frames.
  await page.evaluate(() => {
    window.stalls = { longest: 0, frames: 0, longestGap: 0, gapsOver34: [] };
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.stalls.longest = Math.max(window.stalls.longest, entry.duration);
    }).observe({ type: 'longtask' });
    let last = performance.now();
    const frame = (now) => {
      window.stalls.frames += 1;
      window.stalls.longestGap = Math.max(window.stalls.longestGap, now - last);
      if (now - last > 34) window.stalls.gapsOver34.push(Math.round(now - last));
      last = now;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  await page.locator('#Full').click();
  await expect(page.locator('#State')).toHaveText('Full run in progress');
  await expect.poll(async () => Number((await lab.figures()).Transmissions), { timeout: 30000 }).toBeGreaterThan(1000000);
  await page.keyboard.press('Escape');
  await expect(page.locator('#State')).toHaveText('Stopped');
  const stalls = await page.evaluate(() => window.stalls);
  testInfo.annotations.push({ type: 'stalls', description: JSON.stringify(stalls) });
  console.log(`main thread during a full run: ${JSON.stringify(stalls)}`);

  // For wait a slot is a step: the newest row is transmission number sent - 1, and the counts
  // stand still once stopped.
  const figures = await lab.figures();
  const rows = await lab.table();
  expect(rows.length).toBeGreaterThan(10);
  expect(Number(rows.at(-1)[0])).toBe(Number(figures.Transmissions) - 1);
  expect(Number(figures['Blocks delivered'])).toBeLessThan(1000000000);
  await page.waitForTimeout(300);
  expect(await lab.figures()).toEqual(figures);
});

test('the theory view shows the tree\'s theory in the chosen language', async ({ site, lab, page }) => {
  const heading = (file) => require('node:fs').readFileSync(require('node:path').join(__dirname, '../../docs', file), 'utf8')
    .match(/^# (.*)$/m)[1];
  await lab.open(site, kSeed);
  await expect(page.locator('#Theory')).toBeHidden();
  await page.getByRole('button', { name: 'Theory' }).click();
  await expect(page.locator('#Theory h1')).toHaveText(heading('theory.en.md'));
  await page.locator('#Language').selectOption('ru');
  await expect(page.locator('#Theory h1')).toHaveText(heading('theory.md'));
  await page.getByRole('button', { name: 'Теория' }).click();
  await expect(page.locator('#Theory')).toBeHidden();
});

test('the chart downloads as SVG and as PNG, with the curves it shows', async ({ site, lab, page }) => {
  await lab.open(site, kSeed);
  await lab.setInputs({ method: 'selective', k: '8', n: '200', delay: '40', seed: '5' });
  await page.locator('#Full').click();
  await expect.poll(() => lab.state()).toBe('completed');
  const svg = await lab.download('ExportSvg');
  expect(svg.name).toBe('rosoj-lab-chart.svg');
  const drawn = await page.evaluate((text) => {
    const chart = new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
    return { methods: [...chart.querySelectorAll('[data-method]')].map((group) => group.dataset.method),
      curves: chart.querySelectorAll('polyline').length, measured: [...chart.querySelectorAll('[data-measured]')]
        .map((point) => point.closest('[data-method]').dataset.method + ' ' + point.dataset.measured.split(' ')[0]) };
  }, svg.text);
  expect(drawn).toEqual({ methods: ['wait', 'goback', 'selective'], curves: 3, measured: ['selective 8'] });

  const [file] = await Promise.all([page.waitForEvent('download'), page.locator('#ExportPng').click()]);
  expect(file.suggestedFilename()).toBe('rosoj-lab-chart.png');
  const chunks = [];
  for await (const chunk of await file.createReadStream()) chunks.push(chunk);
  const png = Buffer.concat(chunks);
  expect(png.subarray(1, 4).toString('latin1')).toBe('PNG');
  expect([png.readUInt32BE(16), png.readUInt32BE(20)]).toEqual([1120, 700]); // twice the chart's own size
});

test('Pause, Step while paused, Resume and Stop; a stopped run exports the runner\'s first lines', async ({ site, lab, page }) => {
  const run = { method: 'selective', rule: 'experiment', k: '5', n: '1000', p: '99', delay: '25', seed: '42' };
  const sent = async () => Number((await lab.figures()).Transmissions);
  await lab.open(site, kSeed);
  await lab.setInputs(run);
  await page.locator('#Start').click();
  await expect(page.locator('#State')).toHaveText('Transmitting');
  await page.keyboard.press('Alt+P');
  await expect(page.locator('#State')).toHaveText('Paused');
  await expect(page.locator('#Pause')).toHaveText('Resume');
  const paused = await sent();
  for (let step = 1; step <= 3; ++step) {
    await page.keyboard.press('Alt+N');
    await expect.poll(sent).toBe(paused + step);
  }
  await page.waitForTimeout(600); // three paces: a paused run makes no transmission by itself
  expect(await sent()).toBe(paused + 3);
  await page.keyboard.press('Alt+P');
  await expect(page.locator('#State')).toHaveText('Transmitting');
  await expect.poll(sent).toBeGreaterThan(paused + 4);
  await page.keyboard.press('Escape');
  await expect(page.locator('#State')).toHaveText('Stopped');

  const figures = await lab.figures();
  const lines = batchLog({ ...run, seed: run.seed }).csv.split('\n');
  const shown = lines.slice(0, Number(figures.Transmissions) + 1);
  expect((await lab.download('ExportLog')).text).toBe(`${shown.join('\n')}\n`);
  expect(figures['Blocks delivered']).toBe(String(shown.filter((line) => line.endsWith(',delivered')).length));
  expect(figures['Re-requests']).toBe(String(shown.filter((line) => line.endsWith(',rerequested')).length));
});

test('the diagram scrolls back to the first kept transmission and forth to the newest', async ({ site, lab, page }) => {
  const run = { method: 'goback', rule: 'experiment', k: '5', n: '2500', p: '99', delay: '25', seed: '7' };
  await lab.open(site, kSeed);
  await lab.setInputs(run);
  await page.locator('#Full').click();
  await expect.poll(() => lab.state()).toBe('completed');
  const lines = batchLog(run).csv.trimEnd().split('\n').slice(1);
  expect(lines.length).toBeGreaterThan(4096); // more than the page keeps
  const first = async () => (await lab.table())[0].join(',');
  const last = async () => (await lab.table()).at(-1).join(',');
  const asLog = (line) => line.replace(/,1,/, ',yes,').replace(/,0,/, ',no,').replace(/rerequested$/, 'corrupted, re-requested');
  expect(await last()).toBe(asLog(lines.at(-1)));
  // The table keeps every kept transmission; the diagram's stretch is marked in it.
  const marked = async () => (await lab.marked()).map((row) => row.join(','));
  expect(await marked()).toContain(asLog(lines.at(-1)));
  await page.locator('#Scroll').focus();
  await page.keyboard.press('Home');
  await expect.poll(first).toBe(asLog(lines.at(-4096)));
  await expect.poll(marked).toContain(asLog(lines.at(-4096)));
  expect(await marked()).not.toContain(asLog(lines.at(-1)));
  await page.keyboard.press('End');
  await expect.poll(last).toBe(asLog(lines.at(-1)));
  await expect.poll(marked).toContain(asLog(lines.at(-1)));
});

test('the table lists every kept transmission, the diagram\'s stretch marked, and appends them as they come', async ({ site, lab, page }) => {
  const stepped = { method: 'goback', rule: 'experiment', k: '5', n: '12', p: '99', delay: '1000', seed: '3' };
  await lab.open(site, kSeed);
  await lab.setInputs(stepped);
  await page.locator('#k').focus();
  for (let step = 1; step <= 12; ++step) await page.keyboard.press('Alt+N');
  await expect.poll(async () => Number((await lab.figures()).Transmissions)).toBe(12);
  await page.keyboard.press('Escape'); // a paused run's inputs cannot change
  const asRows = (lines) => lines.map((line) => line.split(',')).map(([slot, block, intact, fate]) =>
    [slot, block, intact === '1' ? 'yes' : 'no', { delivered: 'delivered', rerequested: 'corrupted, re-requested',
      discarded: 'discarded' }[fate]]);
  const log = batchLog(stepped).csv.trimEnd().split('\n').slice(1);
  expect(await lab.table()).toEqual(asRows(log.slice(0, 12)));
  const marked = await lab.marked();
  expect(marked.length).toBeGreaterThan(0);
  expect(marked.at(-1)).toEqual(asRows(log.slice(11, 12))[0]);

  // At the fastest pace past the history's 4096: each transmission's row is added once and the
  // oldest dropped, never the whole table built again.
  const paced = { method: 'goback', rule: 'experiment', k: '5', n: '4200', p: '999', delay: '0', seed: '5' };
  await lab.setInputs(paced);
  await page.evaluate(() => {
    window.rows = { added: 0, removed: 0 };
    new MutationObserver((records) => {
      for (const record of records) {
        window.rows.added += record.addedNodes.length;
        window.rows.removed += record.removedNodes.length;
      }
    }).observe(document.querySelector('#Transmissions tbody'), { childList: true });
  });
  await page.locator('#Pace').focus();
  await page.keyboard.press('Home');
  await page.locator('#Start').click();
  await expect.poll(() => lab.state(), { timeout: 60000 }).toBe('completed');
  const expected = batchLog(paced);
  const sent = Number(expected.counts.sent);
  expect(sent).toBeGreaterThan(4096);
  const rows = await page.evaluate(() => window.rows);
  expect(rows).toEqual({ added: sent, removed: 12 + sent - 4096 }); // the stepped run's 12 went with the new run
  expect(await lab.table()).toEqual(asRows(expected.csv.trimEnd().split('\n').slice(-4096)));
});

test('the figures are marked as the last run\'s once an input changes; while a run goes the inputs cannot change', async ({ site, lab, page }) => {
  await lab.open(site, kSeed);
  await lab.setInputs({ method: 'wait', rule: 'experiment', k: '5', n: '1000', p: '99', delay: '0' });
  const stale = page.locator('#Stale');
  await expect(stale).toBeHidden();
  await page.locator('#Start').click();
  await expect(page.locator('#State')).toHaveText('Transmitting');
  // The clock's seed is written into the empty field, as the run took it.
  await expect(page.locator('#seed')).toHaveValue(String(kSeed));
  for (const id of ['k', 'blocks', 'delay', 'seed']) await expect(page.locator(`#${id}`)).not.toBeEditable();
  for (const choice of ['#p', 'input[name="method"][value="goback"]', 'input[name="rule"][value="demonstration"]']) {
    await expect(page.locator(choice)).toBeDisabled();
  }
  await page.keyboard.press('Escape');
  await expect(page.locator('#State')).toHaveText('Stopped');
  await expect(page.locator('#k')).toBeEditable();
  await expect(stale).toBeHidden();
  const shown = await lab.figures();
  expect(shown.k).toBe('5');

  await lab.type('k', '6');
  await expect(stale).toBeVisible();
  await expect(stale).toHaveText('Figures of the last run: the inputs have changed since');
  expect(await lab.figures()).toEqual(shown); // still the run's own, k = 5 among them
  expect((await lab.preview())['Block length L, characters']).toBe('12');
  await lab.type('k', '5');
  await expect(stale).toBeHidden();
  await page.locator('input[name="method"][value="selective"]').check();
  await expect(stale).toBeVisible();
});

test('Step after the end of a run does nothing until an input changes; then it begins a new run', async ({ site, lab, page }) => {
  const run = { method: 'goback', rule: 'experiment', k: '5', n: '12', p: '99', delay: '30', seed: '3' };
  await lab.open(site, kSeed);
  await lab.setInputs(run);
  await page.locator('#k').focus();
  while ((await lab.state()) !== 'completed') await page.keyboard.press('Alt+N');
  await expect(page.locator('#State')).toHaveText('Transmission complete');
  const figures = await lab.figures();
  const table = await lab.table();
  await expect(page.locator('#Step')).toBeDisabled();
  await page.keyboard.press('Alt+N');
  await page.locator('#Step').click({ force: true });
  expect(await lab.state()).toBe('completed');
  expect(await lab.figures()).toEqual(figures);
  expect(await lab.table()).toEqual(table);
  expect(figures['Blocks delivered']).toBe(batchLog(run).counts.delivered);

  await lab.type('blocks', '13');
  await expect(page.locator('#Step')).toBeEnabled();
  await page.keyboard.press('Alt+N');
  await expect(page.locator('#State')).toHaveText('Paused');
  expect((await lab.figures()).Transmissions).toBe('1');
  expect((await lab.figures()).N).toBe('13');
  expect(await lab.table()).toEqual([table[0]]);
  await expect(page.locator('#Stale')).toBeHidden();
});

test.describe('a full run that could not end is refused in the lab\'s language, and nothing begins', () => {
  // The runner's refusal of the same run, whose numbers the lab's message gives.
  const refusal = ({ k, p, n }) => {
    const result = require('node:child_process').spawnSync(
      require('node:path').resolve(process.env.ROSOJ_BATCH || `${__dirname}/../../build/bin/rosoj-batch`),
      ['run', '--mode', 'experiment', '--method', 'wait', '--k', k, '--p', p, '--blocks', n], { encoding: 'utf8' });
    return result.stderr + result.stdout;
  };
  const significant = (value, digits, comma) => {
    const [mantissa, exponent] = Number(value).toExponential(digits - 1).split('e');
    const text = Number(exponent) >= -4 && Number(exponent) < digits ? String(Number(Number(value).toPrecision(digits)))
      : `${mantissa}·10^${Number(exponent)}`;
    return comma ? text.replace('.', ',') : text;
  };
  const kTexts = {
    'en-US': { comma: false, long: (t, h) => `The run would take far too long: some ${t} transmissions are expected, about ${h} h. `
      + 'Take a smaller N or k, or a lower error probability.',
    never: (e) => `A block arrives intact with a chance of about 10^${e}: the run would never end. Take a smaller k or a lower `
      + 'error probability.', caption: 'Error' },
    'ru-RU': { comma: true, long: (t, h) => `Прогон слишком долог: ожидается около ${t} передач, примерно ${h} ч. Уменьшите N или `
      + 'k или возьмите меньшую вероятность ошибки.',
    never: (e) => `Блок доходит целым с вероятностью около 10^${e}: прогон не кончится. Уменьшите k или возьмите меньшую `
      + 'вероятность ошибки.', caption: 'Ошибка' },
  };
  for (const [locale, texts] of Object.entries(kTexts)) {
    test.describe(locale, () => {
      test.use({ locale });
      for (const inputs of [{ k: '200', p: '99', n: '1000' }, { k: '100000', p: '999', n: '100' }]) {
        test(`k = ${inputs.k}, p = ${inputs.p}, N = ${inputs.n}`, async ({ site, lab, page }) => {
          await lab.open(site, kSeed);
          await lab.setInputs({ method: 'wait', rule: 'experiment', delay: '0', ...inputs });
          let expected;
          const long = refusal(inputs).match(/take ([\d.e+]+) exchange steps .* some ([\d.]+) minutes/);
          if (long) {
            expected = texts.long(significant(long[1], 3, texts.comma), significant(Number(long[2]) / 60, 2, texts.comma));
          } else {
            // P = (1 − q)^L, far below what a double holds: its logarithm from the preview's q and L.
            const preview = Object.values(await lab.preview()).map((value) => Number(value.replace(',', '.')));
            const [length, q] = preview;
            expected = texts.never(Math.round(length * Math.log10(1 - q)));
          }
          const before = await lab.figures();
          await page.keyboard.press('Alt+F');
          const box = page.getByRole('alertdialog', { name: texts.caption });
          await expect(box.locator('#ErrorBoxMessage')).toHaveText(expected);
          await box.getByRole('button', { name: 'OK' }).click();
          await expect(box).toBeHidden();
          expect(await lab.state()).toBe('idle');
          expect(await lab.figures()).toEqual(before);
        });
      }
    });
  }
});

test('only the state is a live region: the figures are read on demand', async ({ site, lab, page }) => {
  await lab.open(site, kSeed);
  await lab.setInputs({ method: 'selective', k: '5', n: '100000', delay: '10', seed: '1' });
  await page.locator('#Start').click();
  await expect.poll(async () => Number((await lab.figures()).Transmissions)).toBeGreaterThan(2);
  const live = () => page.evaluate(() => [...document.querySelectorAll('[aria-live], [role="status"], [role="alert"], '
    + '[role="log"], [role="timer"], [role="marquee"], output')]
    .filter((element) => element.getAttribute('aria-live') !== 'off').map((element) => element.id));
  expect(await live()).toEqual(['State']);
  await page.keyboard.press('Escape');
  await expect(page.locator('#State')).toHaveText('Stopped');
  expect(await live()).toEqual(['State']);
});

test.describe('the page speaks one language: its texts and its numbers', () => {
  for (const { locale, decimal, foreign } of [
    { locale: 'en-US', decimal: '.', foreign: /[А-яЁё]/ },
    { locale: 'ru-RU', decimal: ',', foreign: /\b(the|of|and|Start|Seed|Figures|Delivered)\b/ },
  ]) {
    test.describe(locale, () => {
      test.use({ locale });
      test('after a run, a changed input and a refused one', async ({ site, lab, page }) => {
        await lab.open(site, kSeed);
        await lab.setInputs({ method: 'goback', k: '5', n: '30', delay: '20', seed: '4' });
        await page.keyboard.press('Alt+F');
        await expect.poll(() => lab.state()).toBe('completed');
        await lab.type('k', '7');
        await expect(page.locator('#Stale')).toBeVisible();
        const text = await page.evaluate(() => document.querySelector('main').innerText);
        expect(text).not.toMatch(foreign);
        const numbers = Object.values({ ...(await lab.figures()), ...(await lab.preview()) })
          .filter((value) => /^[-\d]+[.,]\d+/.test(value));
        expect(numbers.length).toBeGreaterThan(3);
        for (const value of numbers) expect(value, value).toContain(decimal);
        await lab.type('k', 'seven');
        await page.locator('#Start').click();
        await expect(page.locator('#ErrorBoxMessage')).not.toHaveText(foreign);
        await expect(page.locator('#ErrorBoxMessage')).toHaveText(/seven/);
      });
    });
  }
});

// «нет» is the ideal return line, "none", and the journal's "no": the catalogue tells them apart.
test.describe('one Russian word with two English ones', () => {
  for (const { locale, none } of [{ locale: 'en-US', none: 'none' }, { locale: 'ru-RU', none: 'нет' }]) {
    test.describe(locale, () => {
      test.use({ locale });
      test(`the ideal return line reads "${none}"`, async ({ site, lab, page }) => {
        await lab.open(site, kSeed);
        await expect(page.locator('#answerP option').first()).toHaveText(none);
      });
    });
  }
});

test('no figure is ever "nan": infinity shows as ∞, no value as —', async ({ site, lab, page }) => {
  await lab.open(site, kSeed);
  const shown = async () => Object.values({ ...(await lab.figures()), ...(await lab.preview()) });
  const bad = /nan|infinity|undefined|null/i;
  for (const inputs of [
    { method: 'wait', k: '100000', p: '999', n: '100', delay: '0' },
    { method: 'goback', k: '0', p: '99999', n: '5', delay: '1000000000000' },
    { method: 'selective', k: 'x', p: '99', n: '10', delay: '5' },
    { method: 'wait', k: '0', p: '99', n: '3', delay: '0', seed: '2' },
  ]) {
    await lab.setInputs(inputs);
    for (const value of await shown()) expect(value, JSON.stringify(inputs)).not.toMatch(bad);
    // A block that hardly ever arrives: re-requests and time without end.
    if (inputs.k === '100000') expect(Object.values(await lab.preview())).toContain('∞ ± ∞');
  }
  // Dashes while the inputs cannot be read (k = "x" above) and before a block is delivered.
  await lab.setInputs({ k: 'x' });
  expect(Object.values(await lab.preview())).toContain('—');
  await lab.setInputs({ k: '0' });
  await page.keyboard.press('Alt+F');
  await expect.poll(() => lab.state()).toBe('completed');
  for (const value of await shown()) expect(value).not.toMatch(bad);
  expect((await lab.figures())['Blocks delivered']).toBe('3');
});
