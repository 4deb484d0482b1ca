// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's page on a phone, as a student steps through a run on it: the run's buttons and the
// diagram on one screen, no text of the diagram over another, the chart's text at 12 px at least,
// and the theory within the screen's width; and the pictures of the chart with their titles.
const { test, expect } = require('./fixtures');

const kSeed = 1700000000;

// The diagram's texts as its last paint wrote them (each paint begins by clearing the canvas):
// each with the box it takes on the canvas.
async function recordDiagramTexts(page) {
  await page.addInitScript(() => {
    const { fillText: fill, clearRect: clear } = CanvasRenderingContext2D.prototype;
    window.diagramTexts = [];
    CanvasRenderingContext2D.prototype.clearRect = function (...area) {
      if (this.canvas.id === 'Diagram') window.diagramTexts = [];
      return clear.apply(this, area);
    };
    CanvasRenderingContext2D.prototype.fillText = function (text, x, y) {
      if (this.canvas.id === 'Diagram') {
        const width = this.measureText(text).width;
        const left = { left: x, right: x - width, center: x - width / 2 }[this.textAlign] ?? x;
        const height = parseFloat(this.font);
        window.diagramTexts.push({ text, left, right: left + width, top: y - height / 2, bottom: y + height / 2 });
      }
      return fill.apply(this, arguments);
    };
  });
}

test.describe('at 390 × 844', () => {
  test.use({ viewport: { width: 390, height: 844 }, locale: 'ru-RU' });

  test('Start, Pause, Step and Stop are on the screen with the diagram once the page is scrolled to it', async ({ site, lab, page }) => {
    await lab.open(site, kSeed);
    await lab.setInputs({ method: 'goback', rule: 'experiment', k: '5', n: '1000', delay: '60', seed: '3' });
    await page.locator('#Start').click();
    await expect(page.locator('#State')).toHaveText('Идёт передача');
    await page.locator('#DiagramPanel').evaluate((panel) => panel.scrollIntoView({ block: 'start' }));
    const box = (selector) => page.locator(selector).boundingBox();
    const canvas = await box('#Diagram');
    let barBottom = 0;
    for (const button of ['#Start', '#Pause', '#Step', '#Stop']) {
      const { x, y, width, height } = await box(button);
      expect(x, button).toBeGreaterThanOrEqual(0);
      expect(x + width, button).toBeLessThanOrEqual(390);
      expect(y, button).toBeGreaterThanOrEqual(0);
      barBottom = Math.max(barBottom, y + height);
    }
    expect(canvas.y).toBeGreaterThanOrEqual(barBottom); // not under the bar
    expect(canvas.y + canvas.height).toBeLessThanOrEqual(844);
    expect(canvas.height).toBeGreaterThan(400);
    // The bar's buttons work from there: a pause and a step.
    await page.locator('#Pause').click();
    await expect(page.locator('#State')).toHaveText('На паузе');
    const sent = Number((await lab.figures())['Передач']);
    await page.locator('#Step').click();
    await expect.poll(async () => Number((await lab.figures())['Передач'])).toBe(sent + 1);
    expect(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth)).toBe(true);
  });

  test('the diagram at k = 20: the characters B received, the block numbers and the times apart', async ({ site, lab, page }) => {
    await recordDiagramTexts(page);
    await lab.open(site, kSeed);
    await lab.setInputs({ method: 'goback', rule: 'demonstration', k: '20', n: '100', p: '99', delay: '30', seed: '3' });
    await page.locator('#k').focus();
    for (let step = 0; step < 12; ++step) await page.keyboard.press('Alt+N');
    await expect.poll(async () => Number((await lab.figures())['Передач'])).toBe(12);
    const texts = await page.evaluate(() => window.diagramTexts);
    const width = await page.locator('#Diagram').evaluate((canvas) => canvas.clientWidth);
    const received = texts.filter(({ text }) => /^[ФАИК123*]{26}$/.test(text));
    expect(received.length).toBeGreaterThan(5);
    expect(texts.some(({ text }) => /отброшен/.test(text))).toBe(true); // named as the desktop names it
    expect(texts.some(({ text }) => /×/.test(text))).toBe(false);
    for (const one of texts) {
      expect(one.left, one.text).toBeGreaterThanOrEqual(0);
      expect(one.right, one.text).toBeLessThanOrEqual(width);
    }
    for (const one of received) {
      for (const other of texts.filter((text) => !received.includes(text))) {
        const apart = one.right <= other.left || other.right <= one.left || one.bottom <= other.top || other.bottom <= one.top;
        expect(apart, `${one.text} over ${other.text}`).toBe(true);
      }
    }
  });

  test('the diagram names every mark in its legend, as the desktop\'s does', async ({ site, lab, page }) => {
    await lab.open(site, kSeed);
    await expect(page.locator('#DiagramLegend li')).toHaveText(['доставлен', '* искажён, запрос', 'отброшен', 'Квитанция',
      'Запрос', 'простой', 'ожидание ответа', 'ответ потерян', 'таймер сработал', 'копия, отброшена', 'принят за другой блок']);
  });

  test('the chart\'s text is 12 px at least', async ({ site, lab, page }) => {
    await lab.open(site, kSeed);
    const sizes = await page.locator('#Chart').evaluate((svg) => {
      const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
      return [...svg.querySelectorAll('text')].map((text) => Number(text.getAttribute('font-size')) * scale);
    });
    expect(sizes.length).toBeGreaterThan(10);
    for (const size of sizes) expect(size).toBeGreaterThanOrEqual(12);
    const wide = await page.locator('#Chart').evaluate((svg) => {
      const chart = svg.getBoundingClientRect();
      return [...svg.querySelectorAll('text')].map((text) => [text.textContent, text.getBoundingClientRect()])
        .filter(([, box]) => box.left < chart.left || box.right > chart.right).map(([text]) => text);
    });
    expect(wide).toEqual([]);
  });
});

test.describe('at 360 px', () => {
  test.use({ viewport: { width: 360, height: 740 } });
  for (const language of ['ru', 'en']) {
    test(`the theory (${language}) fits the screen's width: its tables and formulas scroll in their own boxes`, async ({ site, lab, page }) => {
      await lab.open(site, kSeed);
      await page.locator('#Language').selectOption(language);
      await page.locator('#Help').click();
      await expect(page.locator('#Theory h1')).toBeVisible();
      await expect(page.locator('#Theory pre').first()).toBeVisible();
      const widths = await page.evaluate(() => ({ page: document.documentElement.scrollWidth,
        view: document.documentElement.clientWidth,
        boxes: [...document.querySelectorAll('#Theory pre, #Theory table')].map((box) => box.getBoundingClientRect().right) }));
      expect(widths.page).toBeLessThanOrEqual(widths.view);
      for (const right of widths.boxes) expect(right).toBeLessThanOrEqual(widths.view);
    });
  }
});

test.describe('the chart\'s pictures carry its title at the top', () => {
  for (const { locale, title } of [
    { locale: 'en-US', title: 'Throughput against k — demonstration, p = 999 (10^-3), R = 40; measured with N = 200' },
    { locale: 'ru-RU', title: 'Пропускная способность от k — демонстрация, p = 999 (10^-3), R = 40; опыт при N = 200' },
  ]) {
    test.describe(locale, () => {
      test.use({ locale });
      test('SVG and PNG', async ({ site, lab, page }) => {
        await lab.open(site, kSeed);
        await lab.setInputs({ method: 'selective', rule: 'demonstration', k: '8', n: '200', p: '999', delay: '40', seed: '5' });
        await page.locator('#Full').click();
        await expect.poll(() => lab.state()).toBe('completed');
        const svg = await lab.download('ExportSvg');
        const drawn = await page.evaluate((text) => {
          const chart = new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
          const lines = [...chart.querySelectorAll('text[data-title]')];
          return { title: chart.querySelector('title').textContent, lines: lines.map((line) => line.textContent).join(''), tops: lines.map((line) => Number(line.getAttribute('y'))),
            others: Math.min(...[...chart.querySelectorAll('text:not([data-title])')].map((line) => Number(line.getAttribute('y')))),
            kOpt: [...chart.querySelectorAll('[data-kopt] text')].map((label) => label.textContent) };
        }, svg.text);
        expect(drawn.title).toBe(title);
        expect(drawn.lines.replace(/\s/g, '')).toBe(title.replace(/\s/g, '')); // the same, in lines
        expect(Math.max(...drawn.tops)).toBeLessThan(drawn.others);
        const best = await page.evaluate(() => [...document.querySelectorAll('#Chart [data-kopt]')].map((mark) => mark.dataset.kopt));
        expect(drawn.kOpt).toEqual(best.map((k) => `${locale === 'ru-RU' ? 'k_опт' : 'k_opt'} = ${k}`));
        const [file] = await Promise.all([page.waitForEvent('download'), page.locator('#ExportPng').click()]);
        const chunks = [];
        for await (const chunk of await file.createReadStream()) chunks.push(chunk);
        const png = Buffer.concat(chunks);
        // The title's row of the picture holds ink; without it the top would be the background alone.
        const inked = await page.evaluate(async (bytes) => {
          const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
          const canvas = new OffscreenCanvas(image.width, image.height);
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          const row = context.getImageData(0, 20, image.width, 12).data;
          let dark = 0;
          for (let i = 0; i < row.length; i += 4) if (row[i] < 128) dark += 1;
          return dark;
        }, [...png]);
        expect(inked).toBeGreaterThan(50);
      });
    });
  }
});
