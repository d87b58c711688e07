// The web view as a user works it: place the extension, pick components, draw a T-x-y
// diagram, read the table, save a report, switch to the ternary page and draw a
// liquid-liquid diagram. Screenshots go to $DOVRANE_SCREENSHOTS.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const shots = process.env.DOVRANE_SCREENSHOTS;
let server;
let url;
let browser;
let page;

function startServer() {
  const dir = mkdtempSync(join(tmpdir(), 'dovrane-view-'));
  return new Promise((resolve, reject) => {
    server = spawn(process.env.DOVRANE_BIN, ['serve', '--port', '0'], {
      env: { ...process.env, DOVRANE_REGISTRY: join(dir, 'registry.json') },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/[^\s]+\//);
      if (m) resolve(m[0]);
    });
    server.stderr.on('data', (d) => process.stderr.write(d));
    server.on('exit', (code) => reject(new Error(`dovrane serve exited with ${code}`)));
    setTimeout(() => reject(new Error('dovrane serve did not start')), 20000);
  });
}

before(async () => {
  url = await startServer();
  browser = await chromium.launch({
    executablePath: process.env.DOVRANE_CHROMIUM,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const context = await browser.newContext({ viewport: { width: 1366, height: 900 }, acceptDownloads: true });
  page = await context.newPage();
  await page.goto(url);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill('SIGTERM');
});

const infoBar = () => page.locator('#info-bar');

async function addComponent(list, name, button) {
  await page.selectOption(list, name);
  await page.click(button);
  await page.waitForFunction(([l, n]) => ![...document.querySelector(l).options].some((o) => o.value === n), [list, name]);
}

test('a newly placed extension asks for components', async () => {
  await assert.doesNotReject(infoBar().waitFor());
  assert.equal(await infoBar().textContent(), 'Not enough Components selected');
  assert.equal(await page.locator('#bin-available option').count() > 2, true);
});

test('ethanol-water T-x-y diagram at 101.325 kPa', async () => {
  await addComponent('#bin-available', 'Ethanol', '#bin-add');
  await addComponent('#bin-available', 'Water', '#bin-add');
  assert.deepEqual(await page.locator('#bin-chosen option').allTextContents(), ['Ethanol', 'Water']);
  await page.check('input[name="BinOptions"][value="1"]');
  await page.waitForFunction(() => document.querySelector('#f-Tbin').readOnly);
  await page.fill('#f-Pbin', '101.325');
  await page.press('#f-Pbin', 'Enter');
  await page.waitForFunction(() => document.querySelector('#info-bar').textContent === 'Update plot');
  await page.click('#btn-plot');
  await page.waitForFunction(() => document.querySelector('#info-bar').textContent === 'OK');
  await page.waitForFunction(() => { const i = document.querySelector('#plot'); return !i.hidden && i.complete && i.naturalWidth > 0; });
  const colour = await infoBar().evaluate((e) => e.dataset.state);
  assert.equal(colour, 'ok');
  await page.screenshot({ path: join(shots, 'binary-txy.png'), fullPage: true });
});

test('a field that is not a number is refused in the page', async () => {
  await page.fill('#f-Pbin', '1O1.3');
  await page.press('#f-Pbin', 'Enter');
  assert.match(await page.locator('#e-Pbin').textContent(), /is not a number/);
  assert.equal(await infoBar().textContent(), 'OK');
  await page.fill('#f-Pbin', '101.325');
  await page.press('#f-Pbin', 'Enter');
});

test('the table view shows the 51 points', async () => {
  await page.click('#btn-table');
  await page.waitForSelector('#table-view:not([hidden])');
  assert.equal(await page.locator('#table tbody tr').count(), 51);
  const head = await page.locator('#table thead th').allTextContents();
  assert.deepEqual(head, ['x Ethanol (mole)', 'Bubble Point', 'Dew Point']);
});

test('saving the report downloads the written file', async () => {
  await page.click('#btn-report');
  await page.fill('#report-name', 'ethanol-water');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#report-dialog button[value="save"]')]);
  assert.equal(download.suggestedFilename(), 'ethanol-water.txt');
  const text = readFileSync(await download.path(), 'latin1');
  assert.match(text, /^Property Package Selected: {2}/);
  assert.match(text, /TXY Plot\. {10}Pressure: 101\.325\r\n/);
});

test('water-ethanol-benzene liquid-liquid diagram at 25 C', async () => {
  await page.click('#package-edit');
  await page.selectOption('#package-select', 'NRTL-LLE');
  await page.click('#package-apply');
  await page.waitForFunction(() => document.querySelector('#package-name').textContent === 'NRTL-LLE');
  await page.click('#tab-1');
  await page.waitForSelector('.page[data-page="1"]:not([hidden])');
  for (const c of ['Water', 'Ethanol', 'Benzene']) await addComponent('#ter-available', c, '#ter-add');
  await page.check('input[name="TernOptions"][value="0"]');
  await page.fill('#f-Tter', '25');
  await page.press('#f-Tter', 'Enter');
  await page.fill('#f-Pter', '101.325');
  await page.press('#f-Pter', 'Enter');
  await page.waitForFunction(() => document.querySelector('#info-bar').textContent === 'Update plot');
  await page.click('#btn-plot');
  await page.waitForFunction(() => document.querySelector('#info-bar').textContent === 'OK', null, { timeout: 60000 });
  await page.waitForFunction(() => { const i = document.querySelector('#plot'); return !i.hidden && i.complete && i.naturalWidth > 0; });
  await page.click('#btn-table');
  await page.waitForSelector('#table-view:not([hidden])');
  assert.ok(await page.locator('#table tbody tr').count() > 3);
  await page.screenshot({ path: join(shots, 'ternary-lle.png'), fullPage: true });
});

test('a saved case opens again with its diagram', async () => {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#case-save')]);
  const file = await download.path();
  const saved = JSON.parse(readFileSync(file, 'utf8'));
  assert.ok(saved.version, 'the case names its version');
  await page.reload();
  await page.setInputFiles('#case-open', file);
  await page.waitForFunction(() => document.querySelector('#info-bar').textContent === 'OK', null, { timeout: 60000 });
  assert.deepEqual(await page.locator('#ter-chosen option').allTextContents(), ['Water', 'Ethanol', 'Benzene']);
  await page.waitForFunction(() => { const i = document.querySelector('#plot'); return !i.hidden && i.complete && i.naturalWidth > 0; });
});
