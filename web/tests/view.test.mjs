// The web view as a user works it: place the extension, pick components, draw a T-x-y
// diagram and read values off it, zoom and go back, download the picture and the table,
// see why a plot failed, save a report, switch to the ternary page and draw a
// liquid-liquid diagram, open a case. Screenshots go to $DOVRANE_SCREENSHOTS.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const shots = process.env.DOVRANE_SCREENSHOTS;
const examples = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'examples', 'data');
const PLOT_ROUNDS = 10;  // click-to-picture timings taken (reported, not asserted)
let server;
let url;
let browser;
let context;
let page;
const problems = [];  // console errors and failed page scripts, e.g. a blocked resource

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

function watch(p) {
  p.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  p.on('pageerror', (e) => problems.push(e.message));
}

before(async () => {
  url = await startServer();
  browser = await chromium.launch({
    executablePath: process.env.DOVRANE_CHROMIUM,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  context = await browser.newContext({ viewport: { width: 1366, height: 900 }, acceptDownloads: true });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: url.replace(/\/$/, '') });
  page = await context.newPage();
  watch(page);
  await page.goto(url);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill('SIGTERM');
});

const infoBar = () => page.locator('#info-bar');
const barIs = (text, timeout = 10000) =>
  page.waitForFunction((t) => document.querySelector('#info-bar').textContent === t, text, { timeout });

async function addComponent(list, name, button) {
  await page.selectOption(list, name);
  await page.click(button);
  await page.waitForFunction(([l, n]) => ![...document.querySelector(l).options].some((o) => o.value === n), [list, name]);
}

async function setField(id, text) {
  await page.fill(id, text);
  await page.press(id, 'Enter');
}

const plotRevision = () => page.locator('#plot').getAttribute('data-revision');
const stateRevision = () => page.evaluate(async () => (await (await fetch('/api/revision')).json()).revision);

test('a newly placed extension asks for components, in the colour of every later message', async () => {
  await barIs('Not enough components selected');
  assert.equal(await infoBar().evaluate((e) => e.dataset.state), 'missing');
  assert.ok(await page.locator('#bin-available option').count() > 2);
  const icon = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=icon]');
    return link ? (await fetch(link.href)).status : 0;
  });
  assert.equal(icon, 200, 'the page has a favicon');
});

test('a third binary component is not taken silently', async () => {
  await addComponent('#bin-available', 'Ethanol', '#bin-add');
  await addComponent('#bin-available', 'Water', '#bin-add');
  await page.selectOption('#bin-available', 'Methanol');
  await page.click('#bin-add');
  assert.match(await page.locator('#bin-list-error').textContent(), /takes 2 components: remove one first/);
  assert.deepEqual(await page.locator('#bin-chosen option').allTextContents(), ['Ethanol', 'Water']);
});

test('ethanol-water T-x-y diagram at 101.325 kPa, drawn live in the page', async () => {
  await page.check('input[name="BinOptions"][value="1"]');
  await page.waitForFunction(() => document.querySelector('#f-Tbin').readOnly);
  await setField('#f-Pbin', '101.325');
  await barIs('Update plot');
  await page.click('#btn-plot');
  await barIs('OK');
  await page.waitForSelector('#plot:not([hidden])');
  assert.equal(await plotRevision(), String(await stateRevision()));
  assert.equal(await infoBar().evaluate((e) => e.dataset.state), 'ok');
  await page.screenshot({ path: join(shots, 'binary-txy.png'), fullPage: true });
});

test('hovering the T-x-y shows the nearest point with its units', async () => {
  const data = await page.evaluate(async () => (await (await fetch('/api/state')).json()).plotData.BinPlot);
  const bubble = data.series.find((s) => s.title === 'Bubble Curve');
  const [x, t] = bubble.points[25];  // x = 0.5: far from the dew curve there
  const box = await page.locator('#plot').boundingBox();
  const at = await page.evaluate(([px, py]) => {
    const chart = window.Chart.getChart(document.querySelector('#plot'));
    return { x: chart.scales.x.getPixelForValue(px), y: chart.scales.y.getPixelForValue(py) };
  }, [x, t]);
  await page.mouse.move(box.x + at.x, box.y + at.y);
  await page.waitForSelector('#plot-readout:not([hidden])');
  const text = await page.locator('#plot-readout').innerText();
  assert.match(text, /^Bubble Curve\n/);
  assert.match(text, new RegExp(`x Ethanol: ${Number(x.toPrecision(4))} mol/mol\\n`));
  assert.match(text, new RegExp(`T: ${Number(t.toPrecision(5))} °C$`));
  await page.screenshot({ path: join(shots, 'binary-txy-hover.png') });
});

test('the wheel zooms about the pointer and Reset view goes back', async () => {
  const range = () => page.evaluate(() => {
    const c = window.Chart.getChart(document.querySelector('#plot'));
    return [c.scales.x.min, c.scales.x.max, c.scales.y.min, c.scales.y.max];
  });
  const whole = await range();
  const box = await page.locator('#plot').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  for (let i = 0; i < 3; i += 1) await page.mouse.wheel(0, -100);
  await page.waitForFunction((w) => {
    const c = window.Chart.getChart(document.querySelector('#plot'));
    return c.scales.x.max - c.scales.x.min < (w[1] - w[0]) * 0.7;
  }, whole);
  const zoomed = await range();
  assert.ok(zoomed[3] - zoomed[2] < (whole[3] - whole[2]) * 0.7, 'both axes zoom');
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 + 60, box.y + box.height / 2, { steps: 4 });
  await page.mouse.up();
  const panned = await range();
  assert.ok(panned[0] < zoomed[0], 'dragging right shows what lies left');
  await page.click('#zoom-reset');
  assert.deepEqual(await range(), whole);
});

test('the picture and the table download as the server makes them', async () => {
  const [png] = await Promise.all([page.waitForEvent('download'), page.click('#export-png')]);
  assert.equal(png.suggestedFilename(), 'binary-diagram.png');
  const bytes = readFileSync(await png.path());
  assert.deepEqual([...bytes.subarray(1, 4)].map((b) => String.fromCharCode(b)).join(''), 'PNG');
  assert.equal(bytes.readUInt32BE(16), 800, 'as wide as dovrane plot draws it');
  assert.equal(bytes.readUInt32BE(20), 600);
  const [svg] = await Promise.all([page.waitForEvent('download'), page.click('#export-svg')]);
  const svgText = readFileSync(await svg.path(), 'utf8');
  assert.match(svgText, /<svg/);
  assert.match(svgText, /<text[^>]*>[^<]*Ethanol/, 'the picture\'s texts are text');
  const [pdf] = await Promise.all([page.waitForEvent('download'), page.click('#export-pdf')]);
  assert.equal(pdf.suggestedFilename(), 'binary-diagram.pdf');
  assert.equal(readFileSync(await pdf.path()).subarray(0, 5).toString('latin1'), '%PDF-');
  const [csv] = await Promise.all([page.waitForEvent('download'), page.click('#export-csv')]);
  assert.equal(csv.suggestedFilename(), 'binary-table.csv');
  const lines = readFileSync(await csv.path(), 'utf8').trim().split(/\r\n/);
  assert.equal(lines[0], 'x Ethanol (mole),Bubble Point T (°C),Dew Point T (°C)');
  assert.equal(lines.length, 52);
  assert.match(lines[26], /^0\.5,\d+\.\d+,\d+\.\d+$/);
});

test('the host finds the azeotrope of the page\'s components', async () => {
  await page.click('#an-azeotropes');
  await page.waitForSelector('#analysis:not([hidden])');
  const lines = await page.locator('#analysis-lines li').allTextContents();
  assert.equal(lines.length, 1, lines.join(' | '));
  assert.match(lines[0], /^Azeotrope of Ethanol . Water: x = \(0\.8\d+, 0\.1\d+\), 78\.\d+ °C, 101\.325 kPa, minimum-boiling$/);
  await page.click('#analysis-close');
  await page.waitForSelector('#analysis', { state: 'hidden' });
});

test('measured points drawn over the T-x-y, with the package\'s deviations', async () => {
  await page.setInputFiles('#measured-open', join(examples, 'ethanol-water-txy-101kPa.csv'));
  await page.waitForSelector('#measured:not([hidden])');
  assert.equal(await page.locator('#measured-name').textContent(), 'ethanol-water-txy-101kPa.csv');
  assert.match(await page.locator('#measured-summary').textContent(), /^\d+ rows drawn \(\d+ points, 0 tie lines\)/);
  const quantities = await page.locator('#measured-statistics td:first-child').allTextContents();
  assert.ok(quantities.length > 0, 'deviations are listed');
  const sets = await page.evaluate(() => window.Chart.getChart(document.querySelector('#plot')).data.datasets.map((d) => d.label));
  assert.ok(sets.includes('measured'), sets.join(', '));
  await page.screenshot({ path: join(shots, 'binary-txy-measured.png') });
  await page.click('#measured-clear');
  await page.waitForSelector('#measured', { state: 'hidden' });
  await page.waitForFunction(() => !window.Chart.getChart(document.querySelector('#plot')).data.datasets.some((d) => d.label === 'measured'));
});

test('a field that is not a number is refused in the page', async () => {
  await setField('#f-Pbin', '1O1.3');
  assert.match(await page.locator('#e-Pbin').textContent(), /is not a number/);
  assert.equal(await infoBar().textContent(), 'OK');
});

test('a value the host refuses is explained beside its field', async () => {
  await setField('#f-Pbin', '-5');
  await page.waitForFunction(() => document.querySelector('#e-Pbin').textContent !== '');
  assert.equal(await page.locator('#e-Pbin').textContent(), 'Pressure must be above 0 kPa');
  await page.click('#btn-settings');
  await page.waitForSelector('#psettings:not([hidden])');
  await setField('#f-Nsteps', '1e9');
  await page.waitForFunction(() => document.querySelector('#e-Nsteps').textContent !== '');
  assert.equal(await page.locator('#e-Nsteps').textContent(), 'Composition steps must be between 10 and 32767');
  await setField('#f-Nsteps', '50');
  await setField('#f-Pbin', '101.325');
  await page.waitForFunction(() => document.querySelector('#e-Pbin').textContent === '');
  assert.equal(await infoBar().textContent(), 'OK');
});

test('the table view follows the plot, with units in its headers', async () => {
  await page.click('#btn-table');
  await page.waitForSelector('#table-view:not([hidden])');
  assert.equal(await page.locator('#table tbody tr').count(), 51);
  const head = () => page.locator('#table thead th').allTextContents();
  assert.deepEqual(await head(), ['x Ethanol (mole)', 'Bubble Point T (°C)', 'Dew Point T (°C)']);
  // Plotting again with the table open keeps every column.
  await setField('#f-Pbin', '90');
  await page.waitForSelector('#table-empty:not([hidden])');
  assert.equal(await page.locator('#table tbody tr').count(), 0, 'a table of other settings is not shown');
  await page.click('#btn-plot');
  await barIs('OK');
  await page.waitForFunction(() => document.querySelectorAll('#table tbody tr').length === 51);
  assert.deepEqual(await head(), ['x Ethanol (mole)', 'Bubble Point T (°C)', 'Dew Point T (°C)']);
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await page.click('#table-copy');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied.split('\n')[0], 'x Ethanol (mole)\tBubble Point T (°C)\tDew Point T (°C)');
  assert.equal(copied.split('\n').length, 52);
});

test('a plot that fails says why, once per reason, and never stays on Solving...', async () => {
  await setField('#f-Pbin', '100000');
  await page.click('#btn-plot');
  await barIs('Unable to plot');
  const why = await page.locator('#info-why li').allTextContents();
  assert.ok(why.includes('Pressure out of range (×51)'), why.join(' | '));
  assert.ok(why.length <= 6, `one line per reason: ${why.join(' | ')}`);
  assert.ok(why.some((w) => /no point of the diagram could be computed/.test(w)), why.join(' | '));
  assert.equal(new Set(why).size, why.length);
  assert.match(await infoBar().getAttribute('title'), /Pressure out of range/);
  const trace = await page.locator('#trace-lines').textContent();
  assert.ok(!/Pressure out of range\nPressure out of range/.test(trace), 'repeated trace lines are shown once');
  await page.screenshot({ path: join(shots, 'binary-failed.png'), fullPage: true });
  // With automatic calculation the host solves after the change: the bar ends on the result.
  await page.check('#autocalc');
  await setField('#f-Pbin', '101.325');
  await barIs('OK');
  await page.uncheck('#autocalc');
  await page.waitForFunction(() => !document.querySelector('#autocalc').checked);
});

test('click-to-picture time (measured, not asserted)', async () => {
  const times = [];
  for (let i = 0; i < PLOT_ROUNDS; i += 1) {
    await setField('#f-Pbin', String(100 + (i % 2)));
    await barIs('Update plot');
    const before = await plotRevision();
    const took = await page.evaluate(async (old) => {
      const started = performance.now();
      document.querySelector('#btn-plot').click();
      await new Promise((resolve) => {
        const check = () => {
          const c = document.querySelector('#plot');
          if (c.dataset.revision !== old && !c.hidden) requestAnimationFrame(() => resolve());
          else requestAnimationFrame(check);
        };
        check();
      });
      return performance.now() - started;
    }, before);
    times.push(took);
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`click-to-picture: median ${median.toFixed(1)} ms, max ${times[times.length - 1].toFixed(1)} ms over ${times.length} plots`);
  await setField('#f-Pbin', '101.325');
  await page.click('#btn-plot');
  await barIs('OK');
});

test('saving the report downloads the written file, once', async () => {
  await page.click('#btn-report');
  await page.fill('#report-name', 'ethanol-water');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#report-dialog button[value="save"]')]);
  assert.equal(download.suggestedFilename(), 'ethanol-water.txt');
  const text = readFileSync(await download.path(), 'latin1');
  assert.match(text, /^Property Package Selected: {2}/);
  assert.match(text, /TXY Plot\. {10}Pressure: 101\.325\r\n/);
  const again = await page.evaluate(async (u) => (await fetch(u)).status, new URL(download.url()).pathname);
  assert.equal(again, 404, 'the server keeps no copy once it is downloaded');
});

test('another tab of the same server follows the changes', async () => {
  const other = await context.newPage();
  watch(other);
  await other.goto(url);
  await other.waitForFunction(() => document.querySelector('#info-bar').textContent === 'OK');
  await setField('#f-Pbin', '95');
  await other.waitForFunction(() => document.querySelector('#f-Pbin').value === '95', null, { timeout: 5000 });
  await other.waitForFunction(() => document.querySelector('#info-bar').textContent === 'Update plot');
  await other.close();
  await setField('#f-Pbin', '101.325');
});

test('the package dialog searches the whole database, check boxes beside their names', async () => {
  await page.click('#package-edit');
  await page.waitForSelector('#package-dialog[open]');
  await page.fill('#package-search', 'hexane');
  await page.waitForFunction(() => document.querySelector('#package-components-list').dataset.search === 'hexane');
  const found = await page.locator('#package-components-list label .name').allTextContents();
  const asked = await page.evaluate(async () => (await (await fetch('/api/components?search=hexane')).json()).count);
  assert.equal(found.length, asked, 'every match the server finds and nothing else');
  assert.ok(found.length > 10 && found.every((n) => /hexane/i.test(n)), found.join(', '));
  assert.equal(found[0], 'n-Hexane', 'a name the query begins a word of comes first');
  const geometry = await page.locator('#package-components-list label').first().evaluate((label) => {
    const box = label.querySelector('input').getBoundingClientRect();
    const range = document.createRange();
    range.selectNodeContents(label.querySelector('.name'));
    const text = range.getBoundingClientRect();
    return { boxRight: box.right, textLeft: text.left, boxMid: (box.top + box.bottom) / 2, textTop: text.top, textBottom: text.bottom };
  });
  assert.ok(geometry.boxRight <= geometry.textLeft, 'the box sits left of its name');
  assert.ok(geometry.boxMid > geometry.textTop && geometry.boxMid < geometry.textBottom, 'on the same line');
  await page.click('#package-dialog button[value="cancel"]');
});

test('the Computing badge covers no button', async () => {
  const overlaps = await page.evaluate(() => {
    const busy = document.querySelector('#busy');
    busy.hidden = false;
    const b = busy.getBoundingClientRect();
    const hit = [...document.querySelectorAll('button, .button-like, a')].filter((e) => {
      const r = e.getBoundingClientRect();
      return r.width && r.left < b.right && b.left < r.right && r.top < b.bottom && b.top < r.bottom;
    }).map((e) => e.textContent);
    busy.hidden = true;
    return hit;
  });
  assert.deepEqual(overlaps, []);
});

test('water-ethanol-benzene liquid-liquid diagram at 25 C; the binary table and settings stay behind', async () => {
  await page.click('#package-edit');
  await page.selectOption('#package-select', 'NRTL-LLE');
  await page.click('#package-apply');
  await page.waitForFunction(() => document.querySelector('#package-name').textContent === 'NRTL-LLE');
  await page.click('#btn-settings');
  await page.waitForSelector('#psettings:not([hidden])');
  await page.click('#tab-1');
  await page.waitForSelector('.page[data-page="1"]:not([hidden])');
  assert.equal(await page.locator('#psettings').isHidden(), true, 'the binary settings close with their page');
  assert.equal(await page.locator('#table tbody tr').count(), 0, 'no binary table on the ternary page');
  for (const c of ['Water', 'Ethanol', 'Benzene']) await addComponent('#ter-available', c, '#ter-add');
  await page.check('input[name="TernOptions"][value="0"]');
  await setField('#f-Tter', '25');
  await setField('#f-Pter', '101.325');
  await barIs('Update plot');
  await page.click('#btn-plot');
  await barIs('OK', 60000);
  await page.waitForSelector('#plot:not([hidden])');
  await page.click('#btn-table');
  await page.waitForFunction(() => document.querySelectorAll('#table tbody tr').length > 3);
  const head = await page.locator('#table thead th').allTextContents();
  assert.equal(head.length, 6);
  assert.match(head[0], /^global Water x \(mole\)$/);
  // Drawn as engineers draw it: an equilateral triangle, read off in three fractions.
  const triangle = await page.evaluate(() => {
    const c = window.Chart.getChart(document.querySelector('#plot'));
    const px = (x, y) => [c.scales.x.getPixelForValue(x), c.scales.y.getPixelForValue(y)];
    const [a, b, apex] = [px(0, 0), px(1, 0), px(0.5, Math.sqrt(3) / 2)];
    const side = (p, q) => Math.hypot(p[0] - q[0], p[1] - q[1]);
    return [side(a, b), side(b, apex), side(apex, a)];
  });
  for (const s of triangle) assert.ok(Math.abs(s - triangle[0]) < 1, `equal sides: ${triangle.join(', ')}`);
  const envelope = await page.evaluate(async () => (await (await fetch('/api/state')).json()).plotData.TerPlot.series[0].points.find(Boolean));
  const box = await page.locator('#plot').boundingBox();
  const at = await page.evaluate(([x, y]) => {
    const c = window.Chart.getChart(document.querySelector('#plot'));
    return [c.scales.x.getPixelForValue(x), c.scales.y.getPixelForValue(y)];
  }, envelope);
  await page.mouse.move(box.x + at[0], box.y + at[1]);
  await page.waitForSelector('#plot-readout:not([hidden])');
  const read = (await page.locator('#plot-readout').innerText()).split('\n');
  assert.deepEqual(read.slice(1).map((l) => l.split(':')[0]), ['Water', 'Ethanol', 'Benzene']);
  const sum = read.slice(1).reduce((t, l) => t + Number(l.split(': ')[1]), 0);
  assert.ok(Math.abs(sum - 1) < 2e-4, `the three fractions add up to one: ${read.join(' | ')}`);
  await page.screenshot({ path: join(shots, 'ternary-lle.png'), fullPage: true });
});

test('the residue-curve map of the ternary page, drawn live and downloaded', async () => {
  await page.click('#an-residue');
  await page.waitForSelector('#analysis:not([hidden])', { timeout: 30000 });
  assert.equal(await page.locator('#analysis-title').textContent(), 'Residue-curve map');
  // As the server's picture: the liquid-liquid region shaded, the page outside it not.
  // Fractions (water, ethanol) of the page's triangle, water at the right corner.
  const greenShare = (water, ethanol) => page.evaluate(([w, e]) => {
    const canvas = document.querySelector('#plot');
    const chart = window.Chart.getChart(canvas);
    const ratio = canvas.width / canvas.clientWidth;
    const px = chart.scales.x.getPixelForValue(w + e / 2) * ratio;
    const py = chart.scales.y.getPixelForValue(e * Math.sqrt(3) / 2) * ratio;
    const patch = canvas.getContext('2d').getImageData(Math.round(px) - 3, Math.round(py) - 3, 7, 7).data;
    let green = 0;
    for (let k = 0; k < patch.length; k += 4) {
      const [r, g, b, a] = patch.slice(k, k + 4);
      if (a > 0 && g > r + 15 && g > b + 15) green += 1;
    }
    return green / 49;
  }, [water, ethanol]);
  assert.ok(await greenShare(0.5, 0.1) > 0.5, 'inside the two-liquid region');
  assert.ok(await greenShare(0.05, 0.6) < 0.2, 'above the two-liquid region');
  assert.match(await page.locator('#export-png').getAttribute('href'), /^\/api\/analysis\/residue\.png/);
  const [png] = await Promise.all([page.waitForEvent('download'), page.click('#export-png')]);
  assert.equal(readFileSync(await png.path()).subarray(1, 4).toString('latin1'), 'PNG');
  await page.screenshot({ path: join(shots, 'ternary-residue.png') });
  await page.click('#analysis-close');
  await page.waitForSelector('#analysis', { state: 'hidden' });
  assert.match(await page.locator('#export-png').getAttribute('href'), /^\/api\/plot\/TerPlot\.png/);
});

test('a saved case opens again with its diagram; a broken one is named as the user knows it', async () => {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#case-save')]);
  const file = await download.path();
  const saved = JSON.parse(readFileSync(file, 'utf8'));
  assert.ok(saved.version, 'the case names its version');
  const broken = join(mkdtempSync(join(tmpdir(), 'dovrane-case-')), 'broken-case.json');
  writeFileSync(broken, JSON.stringify({ ...saved, version: [[[7]]] }));
  await page.setInputFiles('#case-open', broken);
  await page.waitForSelector('#toast:not([hidden])');
  const said = await page.locator('#toast').textContent();
  assert.match(said, /^Cannot open the case broken-case\.json: unknown version a list/);
  assert.doesNotMatch(said, /\/tmp|json\.exception/);
  await page.reload();
  await page.setInputFiles('#case-open', file);
  await barIs('OK', 60000);
  assert.deepEqual(await page.locator('#ter-chosen option').allTextContents(), ['Water', 'Ethanol', 'Benzene']);
  await page.waitForSelector('#plot:not([hidden])');
});

test('nothing the page loads is blocked or fails', () => {
  assert.deepEqual(problems.filter((p) => !/status of 40[04]/.test(p)), []);
});
