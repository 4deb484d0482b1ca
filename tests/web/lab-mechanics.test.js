// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol's mechanics on the lab's page, driven as a lecturer shows them: each shipped lesson
// chosen from «Сценарии» and stepped to its end is the runner's run, counts and log; faults chosen
// while stepping are the runner's --corrupt and --lose; the marks of a lost answer, a timer, a
// copy and a misdelivered block stand in the table's cells of their transmissions and in the
// diagram's accessible name; the three methods side by side step together, each the runner's run;
// a scenario saved from the page opens again as the same inputs, seed and faults, and the runner
// runs it as the page did, and a broken one says why; on a phone the run's and the faults'
// buttons stay in view while stepping.
const { test, expect, batchLog } = require('./fixtures');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const kSeed = 1700000000;
const kBatch = path.resolve(process.env.ROSOJ_BATCH || path.join(__dirname, '../../build/bin/rosoj-batch'));

// The figures of the runner's counts line with the mechanics, by their labels.
const kCounted = {
  'Blocks delivered': 'delivered', 'Re-requests': 'rerequests', Discarded: 'discarded', Transmissions: 'sent',
  'Time, characters': 'time', 'Taken for another block': 'misdelivered', 'Answers lost': 'lost',
  'Timers run out': 'timeouts',
};

function expectCounts(figures, counts) {
  for (const [label, count] of Object.entries(kCounted)) expect(figures[label], label).toBe(counts[count]);
}

// The shipped lessons, the runner's lines for them and, for those a full run could stick in, the
// lab's refusal of a full run.
const kLessons = [
  { name: 'wait-lost-receipt-one-number', title: 'Waiting: a lost receipt with no number (M = 1)',
    run: { method: 'wait', rule: 'experiment', k: '20', n: '3', p: '99999', delay: '60', seed: '1', window: '', modulo: '1',
      answerP: '', timer: '60', lose: [0] } },
  { name: 'wait-lost-receipt-two-numbers', title: 'Waiting: a lost receipt, numbers modulo 2 (M = 2)',
    run: { method: 'wait', rule: 'experiment', k: '20', n: '3', p: '99999', delay: '60', seed: '1', window: '', modulo: '2',
      answerP: '', timer: '60', lose: [0] } },
  { name: 'goback-window-equals-numbers', title: 'Go-back: the window equals the numbering (W = M = 4)',
    run: { method: 'goback', rule: 'experiment', k: '20', n: '6', p: '99999', delay: '60', seed: '1', window: '4', modulo: '4',
      answerP: '', timer: '100', lose: [0, 1, 2, 3], maxSteps: 1000 },
    refusal: 'Go-back with a window of at least the numbering can take a copy for new data and then wait for a block station A '
      + 'no longer holds: take a window below the numbering.' },
  { name: 'selective-window-over-half', title: 'Selective: a window above half the numbering (W = 3, M = 4)',
    run: { method: 'selective', rule: 'experiment', k: '20', n: '6', p: '99999', delay: '60', seed: '1', window: '3',
      modulo: '4', answerP: '', timer: '100', lose: [0, 1, 2], maxSteps: 1000 },
    refusal: "The theory has no exact formula for these settings, so the run's length is not known: the full run is not "
      + 'begun.' },
];

// The inputs a run's controls show, as LabPage.inputs() reads them.
function shownInputs({ method, rule, k, n, p, delay, seed, window = '', modulo = '', answerP = '', timer = '' }) {
  return { method, rule, k, n, p, delay, seed, window, modulo, answerP, timer };
}

async function chooseLesson(page, lesson) {
  await page.locator('#Scenarios').selectOption({ label: lesson.title });
}

test.describe('a shipped lesson chosen from the scenarios and stepped to its end is the runner\'s run', () => {
  for (const lesson of kLessons) {
    test(lesson.name, async ({ site, lab, page }) => {
      await lab.open(site, kSeed);
      await chooseLesson(page, lesson);
      expect(await lab.inputs()).toEqual(shownInputs(lesson.run));
      expect(await lab.faults()).toEqual(lesson.run.lose.map((answer) => `answer ${answer} lost`));
      if (lesson.refusal) {
        await page.keyboard.press('Alt+F');
        const box = page.getByRole('alertdialog', { name: 'Error' });
        await expect(box.locator('#ErrorBoxMessage')).toHaveText(lesson.refusal);
        await box.getByRole('button', { name: 'OK' }).click();
        expect(await lab.state()).toBe('idle');
      }
      await lab.stepToEnd();
      expect(await lab.state()).toBe('completed');
      const expected = batchLog(lesson.run);
      expectCounts(await lab.figures(), expected.counts);
      const log = await lab.download('ExportLog');
      expect(log.name).toBe(`rosoj-lab-${lesson.run.method}-1.csv`);
      expect(log.text).toBe(expected.csv);
    });
  }
});

// A row of the runner's log in the words of the page's table, each mark in the cell it concerns:
// a lost answer in the answer's, a timer in the cause's, a copy and a misdelivered block in the
// fate's.
function asTableRow(line, method) {
  const [slot, block, number, intact, fate, answer, named, lost, cause] = line.split(',');
  const copy = fate === 'discarded' && intact === '1' && method !== 'goback';
  const fates = { delivered: 'delivered', rerequested: 'corrupted, re-requested', discarded: 'discarded',
    misdelivered: 'taken for another' };
  const answers = { receipt: 'Receipt', rerequest: 'Re-request' };
  const causes = { new: 'new', again: 'after a re-request', timer: 'after its timer', back: 'sent again after going back' };
  return { slot, block, name: number === '' ? block : number, intact: intact === '1' ? 'yes' : 'no',
    fate: copy ? 'a copy, dropped' : fates[fate],
    answer: answer === 'none' ? 'no' : `${answers[answer]} ${named}${lost === 'yes' ? ', lost' : ''}`, cause: causes[cause] };
}

test.describe('the marks stand at their transmissions: in the table\'s cells and the diagram\'s name', () => {
  for (const { lesson, marks } of [
    { lesson: kLessons[0], marks: ['answer lost: block 1, number 0', 'timer ran out: block 1, number 0',
      'taken for another block: block 1, number 0'] },
    { lesson: kLessons[1], marks: ['answer lost: block 1, number 0', 'timer ran out: block 1, number 0',
      'a copy, dropped: block 1, number 0'] },
    { lesson: kLessons[2], marks: ['answer lost: block 4, number 3', 'timer ran out: block 1, number 0',
      'taken for another block: block 2, number 1'] },
  ]) {
    test(lesson.name, async ({ site, lab, page }) => {
      await lab.open(site, kSeed);
      await chooseLesson(page, lesson);
      await lab.stepToEnd();
      const lines = batchLog(lesson.run).csv.trimEnd().split('\n').slice(1);
      expect(await lab.transmissions()).toEqual(lines.map((line) => asTableRow(line, lesson.run.method)));
      const name = await page.locator('#Diagram').getAttribute('aria-label');
      expect(name.startsWith('Transmission diagram')).toBe(true);
      for (const mark of marks) expect(name).toContain(mark);
    });
  }
});

// Go-back with W = M = 4 and its four receipts lost: A sends blocks 1 to 4, named 0 to 3, which B
// takes; A's timer of block 1 runs out and it goes back to its base, while B expects block 5,
// which goes by the name 0 that A's block 1 carries.
test('the stations\' cells move with each step, named as the blocks go', async ({ site, lab, page }) => {
  await lab.open(site, kSeed);
  await chooseLesson(page, kLessons[2]);
  const stations = () => page.evaluate(() => [...document.querySelectorAll('#Stations p, #Stations ul')]
    .map((part) => (part.tagName === 'P' ? part.textContent
      : [...part.children].map((cell) => `${cell.textContent} ${cell.dataset.state}`).join(', '))));
  await expect(page.locator('#StationsPanel')).toBeHidden();
  const after = {
    1: ['Station A: base = 1, next = 2; window W = 4', '0 out, 1 room, 2 room, 3 room', 'Station B expects block 2', '1 expected'],
    2: ['Station A: base = 1, next = 3; window W = 4', '0 out, 1 out, 2 room, 3 room', 'Station B expects block 3', '2 expected'],
    4: ['Station A: base = 1, next = 1; window W = 4', '0 room, 1 room, 2 room, 3 room', 'Station B expects block 5',
      '0 expected'],
    5: ['Station A: base = 1, next = 2; window W = 4', '0 out, 1 room, 2 room, 3 room', 'Station B expects block 6',
      '1 expected'],
  };
  for (let step = 1; step <= 5; ++step) {
    await page.keyboard.press('Alt+N');
    if (after[step]) expect(await stations(), `after step ${step}`).toEqual(after[step]);
  }
  await expect(page.locator('#Stations [data-row="sender"] li').first()).toHaveAttribute('aria-label',
    'block 1, number 0: sent, not known delivered');
  await expect(page.locator('#StationsLegend li')).toHaveText(['sent, not known delivered', 'known delivered',
    'queued to send again', 'room in the window', 'expected', 'received, waiting for the ones before', 'not received']);
});

test.describe('a setting of the mechanics that is wrong, or does not go with the others, is refused at its field', () => {
  for (const bad of [
    { inputs: { method: 'goback', window: '0' }, field: 'window',
      message: "'0': the window is a whole number of at least 1 (empty: unlimited)" },
    { inputs: { method: 'wait', window: '2' }, field: 'window',
      message: 'With decision feedback with waiting station A holds one block, a window of 1 always: leave the window empty.' },
    { inputs: { method: 'goback', modulo: '1' }, field: 'modulo',
      message: "'1': go-back and selective need at least two numbers (M ≥ 2)" },
    { inputs: { method: 'selective', timer: 'soon' }, field: 'timer',
      message: "'soon': the timer is a whole number from 0 to 1000000000000 (empty: no timer)" },
    { inputs: { method: 'selective', answerP: '999' }, field: 'timer',
      message: 'Station A notices a lost answer only by its timer: set the timer T.' },
    { inputs: { method: 'wait', delay: '60', timer: '30' }, field: 'timer',
      message: "'30': with decision feedback with waiting the timer must be no shorter than the round trip R, or it runs out "
        + 'before the answer comes.' },
  ]) {
    test(`${bad.field}: ${JSON.stringify(bad.inputs)}`, async ({ site, lab, page }) => {
      await lab.open(site, kSeed);
      await lab.setInputs(bad.inputs);
      await page.locator('#Start').click();
      const box = page.getByRole('alertdialog', { name: 'Error' });
      await expect(box.locator('#ErrorBoxMessage')).toHaveText(bad.message);
      await box.getByRole('button', { name: 'OK' }).click();
      await expect(page.locator(`#${bad.field}`)).toBeFocused();
      expect(await lab.state()).toBe('idle');
    });
  }
});

test('a theory with no closed form reads as the textbook\'s approximation, and the chart draws it thin', async ({ site, lab, page }) => {
  await lab.open(site, kSeed);
  await lab.setInputs({ method: 'goback', k: '20', delay: '60', window: '2' });
  await expect(page.locator('#PreviewFigures [data-id="previewThroughput"] .value')).toHaveText(/^≈ 0\.\d+$/);
  await expect(page.locator('#PreviewFigures [data-id="previewThroughput"] .note'))
    .toHaveText('an approximation: no exact formula for these settings');
  await expect(page.locator('#Chart [data-method="goback"] polyline[data-approximate]')).not.toHaveCount(0);
  await expect(page.locator('#Chart text').filter({ hasText: /^approximation$/ })).toHaveCount(1);
  // Without the window the theory is exact again: no approximation drawn nor named.
  await lab.setInputs({ window: '' });
  await expect(page.locator('#PreviewFigures [data-id="previewThroughput"] .value')).toHaveText(/^0\.\d+$/);
  await expect(page.locator('#Chart polyline[data-approximate]')).toHaveCount(0);
  await expect(page.locator('#Chart text').filter({ hasText: /^approximation$/ })).toHaveCount(0);
});

test('faults chosen while stepping give the runner\'s run with the same --corrupt and --lose', async ({ site, lab, page }) => {
  const run = { method: 'goback', rule: 'experiment', k: '5', n: '10', p: '99', delay: '30', seed: '7' };
  await lab.open(site, kSeed);
  await lab.setInputs(run);
  for (const id of ['CorruptNext', 'LoseNext', 'ClearFaults']) await expect(page.locator(`#${id}`)).toBeDisabled();
  expect(await lab.faults()).toEqual(['no faults chosen']);
  // Without a timer A could never tell a lost answer: only a transmission can be corrupted.
  await page.keyboard.press('Alt+N');
  await expect(page.locator('#CorruptNext')).toBeEnabled();
  await expect(page.locator('#LoseNext')).toBeDisabled();
  await page.keyboard.press('Escape');

  const timed = { ...run, timer: '60' };
  await lab.setInputs(timed);
  for (let step = 0; step < 2; ++step) await page.keyboard.press('Alt+N');
  await page.locator('#CorruptNext').click();
  expect(await lab.faults()).toEqual(['transmission 2 corrupted']);
  for (let step = 0; step < 3; ++step) await page.keyboard.press('Alt+N');
  await page.locator('#LoseNext').click();
  await lab.stepToEnd();
  // The answer lost is the next that B sent after the five transmissions before the click.
  const corrupted = batchLog({ ...timed, corrupt: [2] }).csv.trimEnd().split('\n').slice(1);
  const answer = corrupted.slice(0, 5).filter((line) => line.split(',')[5] !== 'none').length;
  expect(await lab.faults()).toEqual(['transmission 2 corrupted', `answer ${answer} lost`]);
  const expected = batchLog({ ...timed, corrupt: [2], lose: [answer] });
  const figures = await lab.figures();
  expectCounts(figures, expected.counts);
  expect(figures['Chosen corrupted (transmissions)']).toBe('2');
  expect(figures['Chosen lost (answers)']).toBe(String(answer));
  expect((await lab.download('ExportLog')).text).toBe(expected.csv);

  // Cleared, they are gone from the next run.
  await page.locator('#ClearFaults').click();
  expect(await lab.faults()).toEqual(['no faults chosen']);
  await page.keyboard.press('Alt+N');
  expect((await lab.figures())['Chosen corrupted (transmissions)']).toBe('—');
  await expect(page.locator('#ClearFaults')).toBeDisabled();
});

test('the three methods side by side step together on one seed, each the runner\'s run', async ({ site, lab, page }) => {
  const run = { method: 'goback', rule: 'experiment', k: '5', n: '12', p: '99', delay: '30', seed: '5' };
  await lab.open(site, kSeed);
  await lab.setInputs(run);
  await page.getByRole('checkbox', { name: 'Three methods side by side' }).check();
  await page.keyboard.press('Alt+N');
  await expect(page.locator('#LanesPanel')).toBeVisible();
  await expect(page.locator('#DiagramPanel')).toBeHidden();
  await expect(page.locator('#Lanes h3')).toHaveText(['ROS-OZh: stop-and-wait', 'ROS-NPbl: continuous transmission, go-back',
    'ROS-AP: continuous transmission, selective repeat']);
  await expect(page.locator('#Lanes canvas')).toHaveCount(3);
  for (const id of ['Full', 'ExportLog', 'CorruptNext']) await expect(page.locator(`#${id}`)).toBeDisabled();
  const methods = ['wait', 'goback', 'selective'];
  const logs = Object.fromEntries(methods.map((method) => [method, batchLog({ ...run, method })]));
  // After s steps of L character times each, every lane has sent what leaves A before s·L.
  const length = 5 + 6;
  const sentBy = (method, steps) => logs[method].csv.trimEnd().split('\n').slice(1)
    .filter((line) => Number(line.split(',')[0]) * (method === 'wait' ? length + Number(run.delay) : length) < steps * length)
    .length;
  for (let step = 2; step <= 6; ++step) {
    await page.keyboard.press('Alt+N');
    for (const method of methods) expect((await lab.lane(method)).Transmissions, `${method} ${step}`).toBe(String(sentBy(method, step)));
  }
  await expect(page.locator('#Stations .stations')).toHaveCount(3);
  // In a row, each diagram above its figures; on a phone one lane under another.
  const lanes = () => Promise.all(methods.flatMap((method) => [`#Lane-${method}`, `#LaneFigures-${method}`])
    .map((id) => page.locator(id).boundingBox()));
  const [waitDiagram, waitFigures, ...others] = await lanes();
  expect(waitFigures.y).toBeGreaterThanOrEqual(waitDiagram.y + waitDiagram.height);
  for (const [diagram, figures] of [others.slice(0, 2), others.slice(2)]) {
    expect(diagram.y).toBe(waitDiagram.y);
    expect(figures.y).toBe(waitFigures.y);
  }
  expect(others[2].x).toBeGreaterThanOrEqual(others[0].x + others[0].width);
  expect(others[0].x).toBeGreaterThanOrEqual(waitDiagram.x + waitDiagram.width);
  await page.setViewportSize({ width: 390, height: 844 });
  const stacked = await lanes();
  for (let i = 1; i < stacked.length; ++i) expect(stacked[i].y).toBeGreaterThanOrEqual(stacked[i - 1].y + stacked[i - 1].height);
  for (const box of stacked) expect(box.x + box.width).toBeLessThanOrEqual(390);
  await page.setViewportSize({ width: 1280, height: 720 });
  await lab.stepToEnd();
  expect(await lab.state()).toBe('completed');
  for (const method of methods) {
    const figures = await lab.lane(method);
    expect(figures.Method).toBe(await page.locator(`#LaneTitle-${method}`).textContent());
    for (const [label, count] of Object.entries(kCounted).slice(0, 5)) {
      expect(figures[label], `${method} ${label}`).toBe(logs[method].counts[count]);
    }
  }
  // Off again, the next run is one method's.
  await page.getByRole('checkbox', { name: 'Three methods side by side' }).uncheck();
  await page.keyboard.press('Alt+N');
  await expect(page.locator('#DiagramPanel')).toBeVisible();
  await expect(page.locator('#LanesPanel')).toBeHidden();
});

test('a scenario saved from the page opens again as its inputs, seed and faults', async ({ site, lab, page }, testInfo) => {
  const run = { method: 'selective', rule: 'demonstration', k: '8', n: '9', p: '999', delay: '40', seed: '12', window: '3',
    modulo: '8', answerP: '9999', timer: '60' };
  await lab.open(site, kSeed);
  await lab.setInputs(run);
  for (let step = 0; step < 3; ++step) await page.keyboard.press('Alt+N');
  await page.locator('#CorruptNext').click();
  await page.keyboard.press('Alt+N');
  await page.locator('#LoseNext').click();
  const faults = await lab.faults();
  expect(faults.length).toBe(2);
  await page.keyboard.press('Escape');
  const saved = await lab.download('ScenarioSave');
  expect(saved.name).toBe('rosoj-scenario-selective-12.json');
  const [, lost] = faults[1].match(/^answer (\d+) lost$/);
  expect(JSON.parse(saved.text)).toMatchObject({ format: 'rosoj-scenario', version: 1, method: 'selective', mode: 'demo',
    k: 8, blocks: 9, p: 999, delay: 40, seed: 12, window: 3, modulo: 8, answer_p: 9999, timeout: 60, corrupt: [3],
    lose: [Number(lost)] });
  const file = testInfo.outputPath(saved.name);
  fs.writeFileSync(file, saved.text);

  // Another visit with other inputs: the file brings back the run's.
  await lab.setInputs({ method: 'wait', rule: 'experiment', k: '5', n: '100', p: '99', delay: '0', seed: '', window: '',
    modulo: '', answerP: '', timer: '' });
  await page.reload();
  await expect(page.locator('body[data-ready="yes"]')).toBeAttached();
  expect(await lab.faults()).toEqual(['no faults chosen']);
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.locator('#ScenarioOpen').click()]);
  await chooser.setFiles(file);
  await expect.poll(() => lab.inputs()).toEqual(shownInputs(run));
  expect(await lab.faults()).toEqual(faults);
  await lab.stepToEnd();
  const expected = batchLog({ ...run, corrupt: [3], lose: [Number(lost)], maxSteps: 1000 });
  expectCounts(await lab.figures(), expected.counts);
  expect((await lab.download('ExportLog')).text).toBe(expected.csv);

  // The desktop reads the file with the same core reader as the runner's --scenario.
  const line = execFileSync(kBatch, ['run', '--scenario', file, '--max-steps', '1000'], { encoding: 'utf8' }).split('\n')[0];
  expectCounts(await lab.figures(), Object.fromEntries(line.split(' ').map((pair) => pair.split('='))));
});

test.describe('a file that is no scenario the lab takes says why, and changes no input', () => {
  for (const { what, text, message } of [
    { what: 'not JSON', text: '{ "format": ', message: /^The file does not read as JSON: / },
    // A message that ends with a quote takes no full stop after it.
    { what: 'no scenario', text: '{ "method": "wait" }', message: 'This is not a ROS-OZh scenario: it has no "format": "rosoj-scenario"' },
    { what: 'a p off the list', text: JSON.stringify({ format: 'rosoj-scenario', version: 1, method: 'wait', mode: 'experiment',
      k: 5, blocks: 3, p: 100, seed: 1 }), message: 'The scenario\'s field "p": the lab does not take the value \'100\'' },
    { what: 'a fraction', text: JSON.stringify({ format: 'rosoj-scenario', version: 1, method: 'wait', mode: 'experiment',
      k: 5.5, blocks: 3, p: 99, seed: 1 }), message: 'The scenario\'s field "k" must be a whole number.' },
  ]) {
    test(what, async ({ site, lab, page }) => {
      await lab.open(site, kSeed);
      const before = await lab.inputs();
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.locator('#ScenarioOpen').click()]);
      await chooser.setFiles({ name: 'lesson.json', mimeType: 'application/json', buffer: Buffer.from(text) });
      const box = page.getByRole('alertdialog', { name: 'Error' });
      await expect(box.locator('#ErrorBoxMessage')).toHaveText(message);
      await box.getByRole('button', { name: 'OK' }).click();
      expect(await lab.inputs()).toEqual(before);
      expect(await lab.faults()).toEqual(['no faults chosen']);
    });
  }
});

test.describe('at 390 × 844', () => {
  test.use({ viewport: { width: 390, height: 844 }, locale: 'ru-RU' });

  test('the run\'s and the faults\' buttons stay in view while stepping, the stations under the diagram', async ({ site, lab, page }) => {
    await lab.open(site, kSeed);
    await page.locator('#Scenarios').selectOption({ label: 'РОС-НПбл: окно равно числу номеров (W = M = 4)' });
    await page.locator('#DiagramPanel').evaluate((panel) => panel.scrollIntoView({ block: 'start' }));
    const inView = async (id) => {
      const { x, y, width, height } = await page.locator(`#${id}`).boundingBox();
      expect(x, id).toBeGreaterThanOrEqual(0);
      expect(x + width, id).toBeLessThanOrEqual(390);
      expect(y, id).toBeGreaterThanOrEqual(0);
      expect(y + height, id).toBeLessThanOrEqual(844);
      // Nothing lies over it: the button itself is what a tap at its middle reaches.
      expect(await page.evaluate(([id, px, py]) => document.elementFromPoint(px, py)?.closest('button')?.id,
        [id, x + width / 2, y + height / 2]), id).toBe(id);
    };
    for (let step = 1; step <= 8; ++step) {
      await page.locator('#Step').click();
      for (const id of ['Start', 'Pause', 'Step', 'Stop', 'CorruptNext', 'LoseNext']) await inView(id);
    }
    await page.locator('#CorruptNext').click();
    expect(await lab.faults()).toEqual(['передача 8 искажена', 'ответ 0 потерян', 'ответ 1 потерян', 'ответ 2 потерян',
      'ответ 3 потерян']);
    const diagram = await page.locator('#Diagram').boundingBox();
    const stations = await page.locator('#StationsPanel').boundingBox();
    expect(stations.y).toBeGreaterThanOrEqual(diagram.y + diagram.height);
    expect(stations.x + stations.width).toBeLessThanOrEqual(390);
    await expect(page.locator('#Stations li.cell').first()).toHaveAttribute('aria-label', /^блок \d+, номер \d+: /);
    expect(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth)).toBe(true);
  });
});
