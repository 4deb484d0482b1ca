// SPDX-License-Identifier: GPL-3.0-or-later
// The page's window: its controls at their designed places and sizes, named for assistive
// technology by their captions, reached by the keyboard in the designed tab order.
const { test, expect } = require('./fixtures');

const kSeed = 1700000000;

// id, left, top, width, height (CSS pixels in the client area); labels size themselves.
const kLayout = [
  ['Label1', 40, 3], ['Label2', 40, 51], ['Label3', 40, 99], ['Label4', 176, 27], ['Label5', 312, 3],
  ['Label6', 104, 272], ['Label7', 376, 272], ['Label8', 40, 147],
  ['StatusBar1', 0, 596, 549, 19], ['kEdit', 40, 24, 121, 21], ['NEdit', 40, 72, 121, 21], ['pComboBox', 40, 120, 121, 21],
  ['PGrid', 312, 24, 161, 176], ['SenderGrid', 16, 296, 257, 261], ['RecieverGrid', 288, 296, 257, 261],
  ['Start', 16, 568, 97, 25], ['RadioGroup1', 32, 208, 241, 57], ['DemoBox', 40, 232, 105, 17], ['ExpBox', 152, 232, 105, 17],
  ['Stop', 256, 568, 97, 25], ['Pause', 136, 568, 97, 25], ['TrackBar', 32, 168, 169, 33], ['ProgressBar1', 376, 576, 150, 17],
];

test('the client area is 549 x 615 with every control at its place and size', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  const boxes = await page.evaluate((ids) => {
    const origin = document.getElementById('ROSOJForm').getBoundingClientRect();
    const out = { client: [origin.width, origin.height] };
    for (const id of ids) {
      const box = document.getElementById(id).getBoundingClientRect();
      out[id] = [box.left - origin.left, box.top - origin.top, box.width, box.height];
    }
    return out;
  }, kLayout.map(([id]) => id));
  expect(boxes.client).toEqual([549, 615]);
  for (const [id, ...expected] of kLayout)
    expect(boxes[id].slice(0, expected.length), id).toEqual(expected);
});

test('the window starts as designed', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  await expect(page.getByRole('textbox', { name: 'Длина поля данных (байт)' })).toBeFocused();
  await expect(page.getByRole('textbox', { name: 'Длина поля данных (байт)' })).toHaveValue('5');
  await expect(page.getByRole('textbox', { name: 'Кол-во передаваемых блоков' })).toHaveValue('3000');
  await expect(page.getByRole('combobox', { name: 'Параметр, определяющий ошибку' })).toHaveValue('99');
  await expect(page.getByRole('radio', { name: 'Демо режим' })).toBeChecked();
  await expect(page.getByRole('radio', { name: 'Эксперимент' })).not.toBeChecked();
  await expect(page.getByRole('slider', { name: 'Скорость Демо' })).toHaveValue('500');
  await expect(page.getByRole('button', { name: 'Начать передачу' })).toBeEnabled();
  await expect(page.getByRole('button', { name: 'Пауза' })).toBeDisabled();
  await expect(page.getByRole('button', { name: 'Стоп' })).toBeDisabled();
  await expect(page.getByRole('group', { name: 'Режим работы' })).toBeVisible();
  await expect(page.locator('#StatusBar1 .panel')).toHaveText(['', '', '']);

  const table = page.getByRole('table', { name: 'Таблица соответствия' });
  expect(await table.locator('tr').evaluateAll((rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent))))
    .toEqual([['10^-2', '99'], ['5*10^-3', '199'], ['2*10^-3', '499'], ['10^-3', '999'], ['5*10^-4', '1999'],
      ['2*10^-4', '4999'], ['10^-4', '9999'], ['5*10^-5', '19999'], ['2*10^-5', '49999'], ['10^-5', '99999']]);
  const roles = (name) => page.getByRole('table', { name }).locator('tr')
    .evaluateAll((rows) => rows.map((row) => row.cells[0].textContent));
  const group = (a, b, c) => [a, b, c, ''];
  expect(await roles('Станция А')).toEqual([...group('ИСТОЧНИК', 'ПЕРЕДАТЧИК', 'ПРИЕМНИК').concat(
    group('ИСТОЧНИК', 'ПЕРЕДАТЧИК', 'ПРИЕМНИК'), group('ИСТОЧНИК', 'ПЕРЕДАТЧИК', 'ПРИЕМНИК')),
  'ИСТОЧНИК', 'ПЕРЕДАТЧИК', 'ПРИЕМНИК']);
  expect(await roles('Станция Б')).toEqual([...group('ПРИЕМНИК', 'ПЕРЕДАТЧИК', 'ПОЛУЧАТЕЛЬ').concat(
    group('ПРИЕМНИК', 'ПЕРЕДАТЧИК', 'ПОЛУЧАТЕЛЬ'), group('ПРИЕМНИК', 'ПЕРЕДАТЧИК', 'ПОЛУЧАТЕЛЬ')),
  'ПРИЕМНИК', 'ПЕРЕДАТЧИК', 'ПОЛУЧАТЕЛЬ']);
});

async function tabOrder(page, count) {
  const order = [];
  for (let i = 0; i < count; ++i) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id));
  }
  return order;
}

test('Tab goes through the enabled controls in the designed order', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  expect(await tabOrder(page, 6)).toEqual(['NEdit', 'pComboBox', 'Start', 'DemoRB', 'TrackBar', 'kEdit']);
  await page.getByRole('radio', { name: 'Эксперимент' }).check();
  await page.locator('#kEdit').focus();
  expect(await tabOrder(page, 4)).toEqual(['NEdit', 'pComboBox', 'Start', 'ExpRB']);
  await page.getByRole('radio', { name: 'Демо режим' }).check();
  await page.locator('#Start').click(); // a demonstration: Stop and Pause join the order
  await page.locator('#kEdit').focus();
  expect(await tabOrder(page, 8)).toEqual(['NEdit', 'pComboBox', 'Start', 'DemoRB', 'Stop', 'Pause', 'TrackBar', 'kEdit']);
  await page.keyboard.press('Shift+Tab');
  await expect(page.locator('#TrackBar')).toBeFocused();
});

test('typing into the p field changes nothing; the list and the arrow keys choose', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  const p = page.getByRole('combobox', { name: 'Параметр, определяющий ошибку' });
  await p.focus();
  await page.keyboard.press('End');
  for (const key of ['1', 'a', 'Backspace', 'Space', '-'])
    await page.keyboard.press(key);
  await expect(p).toHaveValue('99');
  await page.keyboard.press('ArrowDown'); // no entry was chosen: the first
  await expect(p).toHaveValue('99');
  await page.keyboard.press('ArrowDown');
  await expect(p).toHaveValue('199');
  await page.keyboard.press('ArrowUp');
  await expect(p).toHaveValue('99');
  await rosoj.chooseP('99999');
  await expect(p).toHaveValue('99999');
  await page.keyboard.press('Delete'); // not a typed character: the field takes it
  await page.keyboard.press('Home');
  await page.keyboard.press('Delete');
  await expect(p).toHaveValue('9999');
});
