// SPDX-License-Identifier: GPL-3.0-or-later
// The page on the devices a student has: the window keeps its layout and is scaled as a whole to
// the width there is (never enlarged), every control lies on the screen where a finger reaches
// it, the results dialog stays in the visible area, and on touch the p field opens its list.
const { test, expect } = require('./fixtures');

const kSeed = 1700000000;
const kFrameWidth = 551; // the client area's 549 and the frame's two lines
const kControls = ['kEdit', 'NEdit', 'pComboBox', 'pDrop', 'Start', 'Pause', 'Stop', 'DemoRB', 'ExpRB', 'TrackBar',
  'PGrid', 'SenderGrid', 'RecieverGrid', 'ProgressBar1', 'StatusBar1', 'File1', 'FrameMinimise', 'FrameClose'];

const kDevices = [
  { name: 'a phone, 360 x 740', use: { viewport: { width: 360, height: 740 }, isMobile: true, hasTouch: true } },
  { name: 'a tablet, 768 x 1024', use: { viewport: { width: 768, height: 1024 }, isMobile: true, hasTouch: true } },
  { name: 'a narrow desktop window, 420 x 560', use: { viewport: { width: 420, height: 560 } } },
];

for (const device of kDevices) {
  test.describe(device.name, () => {
    test.use(device.use);
    const { width, height } = device.use.viewport;
    const scale = Math.min(1, width / kFrameWidth);
    const press = (locator) => (device.use.hasTouch ? locator.tap() : locator.click());

    test('the window is scaled to the width, and every control is on the screen within reach', async ({ site, rosoj, page }) => {
      await rosoj.open(site, kSeed);
      const client = await page.locator('#ROSOJForm').boundingBox();
      // Scaled alike both ways, to within the frame's lines, which stay whole device pixels.
      expect(Math.abs(client.width - 549 * scale)).toBeLessThan(2);
      expect(Math.abs(client.height - 615 * scale)).toBeLessThan(2);
      const frame = await page.locator('#Frame').boundingBox();
      expect(frame.x + frame.width).toBeLessThanOrEqual(width);
      if (scale < 1) expect(frame.x + frame.width).toBeGreaterThan(width - 2); // it fills the width
      expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBe(width);
      const places = await page.evaluate((ids) => ids.map((id) => {
        const box = document.getElementById(id).getBoundingClientRect();
        const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
        return { id, box: [box.left, box.top, box.right, box.bottom], reached: hit === document.getElementById(id) ||
          document.getElementById(id).contains(hit) || hit?.control === document.getElementById(id) };
      }), kControls);
      for (const { id, box, reached } of places) {
        expect(box[0], id).toBeGreaterThanOrEqual(0);
        expect(box[1], id).toBeGreaterThanOrEqual(0);
        expect(box[2], id).toBeLessThanOrEqual(width);
        expect(box[3], id).toBeLessThanOrEqual(height);
        expect(reached, id).toBe(true);
      }
    });

    test('the results dialog opens within the visible area and its OK is reached', async ({ site, rosoj, page }) => {
      await rosoj.open(site, kSeed);
      await rosoj.setInputs({ k: '5', n: '0' });
      await press(page.locator('#Start'));
      const dialog = rosoj.dialog();
      await expect(dialog).toBeVisible();
      const box = await page.locator('#StopForm').boundingBox();
      expect(box.width).toBeCloseTo(267 * scale, 0);
      expect(box.x).toBeGreaterThanOrEqual(0);
      expect(box.y).toBeGreaterThanOrEqual(0);
      expect(box.x + box.width).toBeLessThanOrEqual(width);
      expect(box.y + box.height).toBeLessThanOrEqual(height);
      await press(dialog.getByRole('button', { name: 'OK' }));
      await expect(dialog).toBeHidden();
    });
  });
}

test.describe('a desktop window narrowed while the results dialog is open', () => {
  test.use({ viewport: { width: 1000, height: 800 } });

  test('the dialog moves into what is left of the window', async ({ site, rosoj, page }) => {
    await rosoj.open(site, kSeed);
    await rosoj.setInputs({ k: '5', n: '0' });
    await page.keyboard.press('Enter');
    await expect(rosoj.dialog()).toBeVisible();
    await page.setViewportSize({ width: 400, height: 300 });
    await expect.poll(async () => {
      const box = await page.locator('#StopForm').boundingBox();
      return box.x + box.width <= 400 && box.y + box.height <= 300 && box.x >= 0 && box.y >= 0;
    }).toBe(true);
    await page.getByRole('button', { name: 'OK' }).click();
    await expect(rosoj.dialog()).toBeHidden();
  });
});

test.describe('on a touch screen', () => {
  test.use({ viewport: { width: 360, height: 740 }, isMobile: true, hasTouch: true });

  test('a tap on the p field opens its list, without the on-screen keyboard; a tap on an entry chooses it',
    async ({ site, rosoj, page }) => {
      await rosoj.open(site, kSeed);
      const p = page.getByRole('combobox', { name: 'Параметр, определяющий ошибку' });
      await expect(p).toHaveAttribute('inputmode', 'none'); // the browser shows no keyboard for it
      await p.tap();
      await expect(p).toHaveAttribute('aria-expanded', 'true');
      await page.getByRole('option', { name: '4999', exact: true }).tap();
      await expect(p).toHaveValue('4999');
      await expect(page.getByRole('listbox')).toBeHidden();
      await p.tap();
      await expect(p).toHaveAttribute('aria-expanded', 'true');
      await p.tap(); // a second tap closes it again
      await expect(page.getByRole('listbox')).toBeHidden();
      await expect(p).toHaveValue('4999');
    });
});
