// SPDX-License-Identifier: GPL-3.0-or-later
// The page as an installable web app: a manifest with the icon, a favicon, and a service worker
// that keeps the page's files, so that it loads offline after the first visit and takes the
// files of a new build once one is served.
const { test, expect, batchRun } = require('./fixtures');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve } = require('./site');

const kSeed = 1700000000;

// The page served from a copy of its folder, which the test may change as a new build would,
// by a server that the test may shut down.
async function ownSite(webDir) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'rosoj-web-'));
  fs.cpSync(webDir, root, { recursive: true });
  const server = await serve(root);
  return {
    root,
    url: `http://127.0.0.1:${server.address().port}/`,
    shut: () => {
      server.closeAllConnections();
      server.close();
      fs.rmSync(root, { recursive: true });
    },
  };
}

// Waits until the page is controlled by its service worker, and returns the worker's cache.
async function controlled(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  return page.evaluate(() => caches.keys());
}

test('the page is installable: a manifest with its icon, a service worker, a favicon', async ({ site, rosoj, page }) => {
  await rosoj.open(site, kSeed);
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const response = await fetch(link.href);
    return { type: response.headers.get('Content-Type'), body: await response.json() };
  });
  expect(manifest.type).toBe('application/manifest+json');
  expect(manifest.body).toMatchObject({ name: 'РОС-ОЖ', start_url: './', display: 'standalone' });
  const icons = [...manifest.body.icons.map((icon) => icon.src),
    ...await page.locator('link[rel~="icon"]').evaluateAll((links) => links.map((link) => link.getAttribute('href')))];
  expect(icons).toContain('rosoj.svg');
  for (const icon of icons) {
    const response = await page.request.get(new URL(icon, site).href);
    expect(response.ok(), icon).toBe(true);
    expect(response.headers()['content-type'], icon).toMatch(/^image\//);
  }
  await controlled(page);
  expect(await page.evaluate(async () => (await navigator.serviceWorker.ready).active.scriptURL)).toBe(`${site}sw.js`);
  // What the browser itself requires of an app it offers to install; a test browser's profile
  // is incognito, where it offers none.
  const cdp = await page.context().newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  expect(installabilityErrors.map((error) => error.errorId).filter((id) => id !== 'in-incognito')).toEqual([]);
});

test('after the first visit the page loads and runs with the server gone', async ({ rosoj, page, context }) => {
  const own = await ownSite(process.env.ROSOJ_WEB_DIR || path.resolve(__dirname, '../../build/web'));
  await rosoj.open(own.url, kSeed);
  await controlled(page);
  own.shut();
  await context.setOffline(true);
  await page.reload();
  await expect(page.locator('body[data-ready="yes"]')).toBeAttached();
  await expect(page.locator('link[rel="icon"][href="rosoj.svg"]')).toBeAttached();
  await rosoj.setInputs({ k: '5', n: '3000', p: '99' });
  await rosoj.chooseMode('experiment');
  await page.locator('#Start').click();
  const report = await rosoj.report();
  const expected = batchRun({ mode: 'experiment', k: '5', n: '3000', p: '99', seed: kSeed });
  expect([report.delivered, report.rerequests]).toEqual([expected.delivered, expected.rerequests]);
});

test('a new build served replaces the kept files, and the old ones are dropped', async ({ rosoj, page }) => {
  const own = await ownSite(process.env.ROSOJ_WEB_DIR || path.resolve(__dirname, '../../build/web'));
  await rosoj.open(own.url, kSeed);
  const [before] = await controlled(page);
  // A new build: a changed page and, since its files' hash changed, a new version in sw.js.
  const index = path.join(own.root, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>РОС-ОЖ</title>', '<title>РОС-ОЖ 2</title>'));
  const worker = path.join(own.root, 'sw.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const kCache = 'rosoj-[0-9a-f]+';/, "const kCache = 'rosoj-2';"));
  await page.reload(); // still the old files, while the browser looks for a new worker
  await expect(page).toHaveTitle('РОС-ОЖ');
  // The new worker has kept the new files and dropped the old ones.
  await expect.poll(() => page.evaluate(async () => (await caches.keys()).join()), { timeout: 30000 }).toBe('rosoj-2');
  const files = fs.readFileSync(worker, 'utf8').match(/const kFiles = \[(.*)\];/)[1].split(',').length;
  expect(await page.evaluate(async () => (await (await caches.open('rosoj-2')).keys()).length)).toBe(files + 1); // and './'
  expect(files).toBeGreaterThan(10);
  await expect.poll(async () => {
    await page.reload();
    return page.title();
  }).toBe('РОС-ОЖ 2');
  expect(before).not.toBe('rosoj-2');
  own.shut();
});
