// SPDX-License-Identifier: GPL-3.0-or-later
// The README's pictures of the lab's page, taken in Debian's Chromium from the built page:
//   node tests/web/lab-screenshots.js DOCS_FOLDER [PHONE_PICTURE]
//   node tests/web/lab-screenshots.js --mechanics DOCS_FOLDER
// DOCS_FOLDER gets lab-page-goback.png (the diagram of the desktop's picture's run: go-back,
// k = 10, p = 99, R = 60, demonstration rule, seed 3, 40 steps) and lab-page-chart.png (the
// chart at p = 99 and R = 60 with a full run of each method); PHONE_PICTURE, when given, the
// page at 390 × 844 paused in that run, scrolled to the diagram under the run's buttons. With
// --mechanics it gets lab-page-lesson.png (the page at 1280 × 720 in the lesson of go-back with
// W = M = 4, stepped to where the copies sent after the lost receipts are taken for new blocks)
// and lab-page-phone-mechanics.png (that lesson at 390 × 844, scrolled to the diagram under the
// run's and the faults' buttons).
const path = require('node:path');
const { inBrowser } = require('./site');

const kWebDir = path.resolve(process.env.ROSOJ_WEB_DIR || path.join(__dirname, '../../build/web'));
const kRun = { method: 'goback', rule: 'demonstration', k: '10', blocks: '100', p: '99', delay: '60', seed: '3' };
const kLesson = { name: 'goback-window-equals-numbers', steps: 8 };

async function open(browser, url, viewport) {
  const page = await browser.newPage({ viewport, locale: 'ru-RU' });
  await page.goto(url);
  await page.locator('body[data-ready="yes"]').waitFor({ state: 'attached' });
  return page;
}

async function setInputs(page, inputs) {
  await page.locator(`input[name="method"][value="${inputs.method}"]`).check();
  await page.locator(`input[name="rule"][value="${inputs.rule}"]`).check();
  for (const id of ['k', 'blocks', 'delay', 'seed']) await page.locator(`#${id}`).fill(inputs[id]);
  await page.locator('#p').selectOption(inputs.p);
}

async function steps(page, count) {
  for (let step = 0; step < count; ++step) await page.locator('#Step').click();
}

async function lesson(browser, url, docs) {
  for (const [viewport, picture] of [[{ width: 1280, height: 720 }, 'lab-page-lesson.png'],
    [{ width: 390, height: 844 }, 'lab-page-phone-mechanics.png']]) {
    const page = await open(browser, url, viewport);
    await page.locator('#Scenarios').selectOption(kLesson.name);
    await steps(page, kLesson.steps);
    const view = viewport.width < 600 ? '#DiagramPanel' : 'header';
    await page.locator(view).evaluate((panel) => panel.scrollIntoView({ block: 'start' }));
    await page.screenshot({ path: path.join(docs, picture) });
  }
}

async function main(browser, site, args) {
  const url = `${site}lab.html`;
  if (args[0] === '--mechanics') {
    await lesson(browser, url, args[1]);
    return;
  }
  const [docs, phone] = args;
  const page = await open(browser, url, { width: 536, height: 900 });
  await setInputs(page, kRun);
  await steps(page, 40);
  await page.locator('#DiagramPanel').screenshot({ path: path.join(docs, 'lab-page-goback.png') });
  await page.locator('#Stop').click(); // a paused run's inputs cannot change
  for (const method of ['wait', 'goback', 'selective']) {
    await setInputs(page, { ...kRun, method, blocks: '1000' });
    await page.locator('#Full').click();
    await page.locator('#State[data-state="completed"]').waitFor();
  }
  await page.locator('#ChartPanel').screenshot({ path: path.join(docs, 'lab-page-chart.png') });
  if (phone) {
    const small = await open(browser, url, { width: 390, height: 844 });
    await setInputs(small, kRun);
    await steps(small, 25);
    await small.locator('#DiagramPanel').evaluate((panel) => panel.scrollIntoView({ block: 'start' }));
    await small.screenshot({ path: phone });
  }
}

inBrowser(kWebDir, (browser, site) => main(browser, site, process.argv.slice(2)));
