// SPDX-License-Identifier: GPL-3.0-or-later
// The window's frame as on the desktop: the File menu and the title bars' buttons, Tab kept in
// a modal dialog, the error box's OK, the grids' rows and the progress bar as drawn.
const { test, expect } = require('./fixtures');

const kSeed = 1700000000;

// Page errors from now on: a window closed under a run must leave nothing running that fails.
function collectErrors(page) {
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  return errors;
}

test.describe('closing the window ends the run; its icon opens it again as at start', () => {
  const ways = {
    'File > Exit': async (page) => {
      await page.getByRole('menuitem', { name: 'File' }).click();
      await page.getByRole('menuitem', { name: 'Exit' }).click();
    },
    'F10 and E': async (page) => {
      await page.keyboard.press('F10');
      await expect(page.getByRole('menuitem', { name: 'Exit' })).toBeFocused();
      await page.keyboard.press('e');
    },
    'the close box': (page) => page.locator('#Frame').getByRole('button', { name: 'Закрыть' }).click(),
  };
  for (const [way, close] of Object.entries(ways)) {
    for (const mode of ['demo', 'experiment']) {
      test(`${way}, during a${mode === 'demo' ? ' demonstration' : 'n experiment'}`, async ({ site, rosoj, page }) => {
        const errors = collectErrors(page);
        await rosoj.open(site, kSeed);
        await rosoj.setInputs({ k: '50', n: '2147483647', p: '99999' });
        await rosoj.chooseMode(mode);
        await page.locator('#Start').click();
        await page.locator('#TrackBar').focus();
        await page.keyboard.press('Home');
        await expect.poll(() => rosoj.rows().then((rows) => rows.flat().some((text) => text !== ''))).toBe(true);
        await close(page);
        await expect(page.locator('#Frame')).toBeHidden();
        await expect(page.locator('dialog[open]')).toHaveCount(0);
        const icon = page.getByRole('button', { name: 'РОС-ОЖ' });
        await expect(icon).toBeFocused();
        await page.waitForTimeout(300); // time for anything still due from the run to fail
        expect(errors).toEqual([]);

        await icon.click();
        await expect(page.locator('body[data-ready="yes"]')).toBeAttached();
        await expect(page.locator('#Frame')).toBeVisible();
        await expect(page.locator('#kEdit')).toHaveValue('5');
        await expect(page.locator('#Stop')).toBeDisabled();
        expect((await rosoj.rows()).flat().every((text) => text === '')).toBe(true);
      });
    }
  }
});

test('Esc closes the File menu and gives the focus back; a click elsewhere closes it too', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  const file = page.getByRole('menuitem', { name: 'File' });
  await file.click();
  await expect(file).toHaveAttribute('aria-expanded', 'true');
  await page.keyboard.press('Escape');
  await expect(page.getByRole('menuitem', { name: 'Exit' })).toBeHidden();
  await expect(page.locator('#kEdit')).toBeFocused();
  await file.click();
  await page.locator('#Label5').click();
  await expect(page.getByRole('menuitem', { name: 'Exit' })).toBeHidden();
  await expect(page.locator('#Frame')).toBeVisible();
});

test('minimise hides the window while its run goes on; the icon shows it again', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  await rosoj.setInputs({ k: '5', n: '100000' });
  await page.locator('#Start').click();
  await page.locator('#TrackBar').focus();
  await page.keyboard.press('Home');
  const frame = page.locator('#Frame');
  await frame.getByRole('button', { name: 'Свернуть' }).click();
  await expect(frame).toBeHidden();
  const trace = await rosoj.rows();
  await expect.poll(() => rosoj.rows()).not.toEqual(trace);
  await page.getByRole('button', { name: 'РОС-ОЖ' }).click();
  await expect(frame).toBeVisible();
  await expect(page.locator('#Stop')).toBeEnabled();
  await expect(frame.getByRole('button', { name: 'Развернуть' })).toBeDisabled(); // a window of fixed size
});

test('the results dialog has the title bar buttons of its window; its close box closes it', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  await rosoj.setInputs({ k: '5', n: '0' });
  await page.keyboard.press('Enter');
  const dialog = rosoj.dialog();
  await expect(dialog.getByRole('button', { name: 'Свернуть' })).toBeVisible();
  await expect(dialog.getByRole('button', { name: 'Развернуть' })).toBeVisible();
  await dialog.getByRole('button', { name: 'Закрыть' }).click();
  await expect(dialog).toBeHidden();
  await expect(page.locator('#Stop')).toBeDisabled();
});

async function focusOrder(page, key, count) {
  const order = [];
  for (let i = 0; i < count; ++i) {
    await page.keyboard.press(key);
    order.push(await page.evaluate(() => document.activeElement.id));
  }
  return order;
}

test('Tab and Shift+Tab go round the open dialog and never leave it', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  await rosoj.setInputs({ k: '5', n: '0' });
  await page.keyboard.press('Enter');
  await expect(page.locator('#NrecEdit')).toBeFocused();
  expect(await focusOrder(page, 'Tab', 6)).toEqual(['NrepEdit', 'OK', 'NrecEdit', 'NrepEdit', 'OK', 'NrecEdit']);
  expect(await focusOrder(page, 'Shift+Tab', 3)).toEqual(['OK', 'NrepEdit', 'NrecEdit']);
  await rosoj.closeReport();

  await rosoj.type('NEdit', 'x');
  await page.keyboard.press('Enter');
  await expect(page.getByRole('alertdialog', { name: 'rosoj' })).toBeVisible();
  expect(await focusOrder(page, 'Tab', 2)).toEqual(['ErrorBoxOK', 'ErrorBoxOK']);
  expect(await focusOrder(page, 'Shift+Tab', 1)).toEqual(['ErrorBoxOK']);
});

test('the error box has its OK at the bottom right, under the message', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  await rosoj.type('kEdit', 'abc');
  await page.keyboard.press('Enter');
  const boxes = await page.evaluate(() => Object.fromEntries(['ErrorBox', 'ErrorBoxMessage', 'ErrorBoxOK'].map((id) => {
    const box = document.getElementById(id).getBoundingClientRect();
    return [id, { left: box.left, right: box.right, top: box.top, bottom: box.bottom }];
  })));
  const box = boxes.ErrorBox;
  expect(box.right - 1 - boxes.ErrorBoxOK.right).toBe(16); // inside the box's 1 px border
  expect(box.bottom - 1 - boxes.ErrorBoxOK.bottom).toBe(12);
  expect(boxes.ErrorBoxOK.top).toBeGreaterThan(boxes.ErrorBoxMessage.bottom);
  expect(boxes.ErrorBoxOK.left).toBeGreaterThan(boxes.ErrorBoxMessage.left);
});

test('every grid row is 17 px high, and a double click in a cell selects nothing', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  await page.keyboard.press('Enter'); // a demonstration, so that the cells hold texts
  await expect(page.locator('#SenderGrid tr').nth(1).locator('td').nth(1)).not.toHaveText('');
  const heights = await page.evaluate(() => Object.fromEntries(['PGrid', 'SenderGrid', 'RecieverGrid'].map((id) =>
    [id, [...document.getElementById(id).rows].map((row) => row.getBoundingClientRect().height)])));
  expect(heights).toEqual({ PGrid: Array(10).fill(17), SenderGrid: Array(15).fill(17), RecieverGrid: Array(15).fill(17) });
  for (const cell of [page.locator('#SenderGrid tr').nth(1).locator('td').nth(1), page.locator('#PGrid td').first()]) {
    await cell.dblclick();
    expect(await page.evaluate(() => window.getSelection().toString())).toBe('');
  }
});

// The filled part of the bar, measured on a screenshot: the rows and columns whose pixels have
// the bar's colour.
async function filledPart(page) {
  const shot = await page.locator('#ProgressBar1').screenshot();
  return page.evaluate(async (png) => {
    const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    const filled = (x, y) => data[4 * (y * image.width + x)] === 0x0a && data[4 * (y * image.width + x) + 2] === 0x6a;
    const rows = [...Array(image.height).keys()].filter((y) => filled(Math.floor(image.width / 2), y));
    const columns = [...Array(image.width).keys()].filter((x) => filled(x, Math.floor(image.height / 2)));
    return { size: [image.width, image.height], rows: rows.length, columns: columns.length };
  }, shot.toString('base64'));
}

// The progress bar's name and value as assistive technology reads them.
async function accessibleBar(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const node = nodes.find((candidate) => candidate.role?.value === 'progressbar');
  const properties = Object.fromEntries(node.properties.map((property) => [property.name, property.value.value]));
  return { name: node.name.value, value: node.value?.value, maximum: properties.valuemax };
}

test('the progress bar is drawn over its whole 150 x 17 and tells its name and value', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  expect(await accessibleBar(page)).toMatchObject({ name: 'Передано блоков', maximum: 100 });
  await rosoj.setInputs({ k: '50', n: '1000000000', p: '99999' });
  await rosoj.chooseMode('experiment');
  await page.locator('#Start').click();
  await expect.poll(async () => (await accessibleBar(page)).value).toBeGreaterThan(0);
  expect(await accessibleBar(page)).toMatchObject({ name: 'Передано блоков', maximum: 1000000000 });
  await page.locator('#Stop').click();
  await rosoj.closeReport();

  await rosoj.setInputs({ k: '5', n: '3000' });
  await rosoj.chooseMode('experiment');
  await page.locator('#Start').click();
  await rosoj.report(); // the bar stands full, at N of N, while the dialog is open
  const bar = page.getByRole('progressbar', { name: 'Передано блоков' });
  await expect(bar).toBeVisible();
  expect(await filledPart(page)).toEqual({ size: [150, 17], rows: 15, columns: 148 }); // within its 1 px frame
  await rosoj.closeReport();
  await expect(bar).toHaveJSProperty('value', 0);
});
