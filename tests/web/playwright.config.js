// SPDX-License-Identifier: GPL-3.0-or-later
// Browser tests of the web page in Debian's Chromium, headless. The page is served from
// build/web (ROSOJ_WEB_DIR) by the static server in site.js; the browser never needs the network.
const { defineConfig } = require('@playwright/test');

module.exports = defineConfig({
  testDir: '.',
  testMatch: '*.test.js',
  workers: 1,
  timeout: 120000,
  reporter: [['list']],
  use: {
    browserName: 'chromium',
    launchOptions: {
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    },
  },
});
