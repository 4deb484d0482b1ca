// SPDX-License-Identifier: GPL-3.0-or-later
// A static file server for the page's folder on a free port: the page needs nothing else, no
// special headers included; and the way the scripts beside the tests open the served pages.
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

const kTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };

function serve(root) {
  const server = http.createServer((request, response) => {
    const name = path.join(root, path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)));
    const file = name.endsWith(path.sep) ? path.join(name, 'index.html') : name;
    fs.readFile(file, (error, body) => {
      if (error || !file.startsWith(root)) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' }).end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Runs `work(browser, site)` with the folder `root` served at `site` and Debian's Chromium
// started, headless, then ends both; a failure is printed and makes the exit status 1.
function inBrowser(root, work) {
  const { chromium } = require('@playwright/test');
  (async () => {
    const server = await serve(root);
    const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      args: ['--no-sandbox', '--disable-gpu'] });
    try {
      await work(browser, `http://127.0.0.1:${server.address().port}/`);
    } finally {
      await browser.close();
      server.close();
    }
  })().catch((error) => {
    console.error(error);
    process.exitCode = 1;
  });
}

module.exports = { serve, inBrowser };
