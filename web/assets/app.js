// The extension's view. Every field and button is a host variable with a tag; the
// server reports each change to the extension by that tag and answers with the whole
// view state of that revision, which this page draws. Other tabs of the same server
// follow by polling the revision.
import { LivePlot } from './plot.js';
import { drawTable, tableCsv, tableRows } from './table.js';

const REAL_FIELDS = ['Pbin', 'Tbin', 'Tter', 'Pter', 'Nsteps', 'DeltaX', 'Increment'];
const OPTION_GROUPS = ['BinOptions', 'TernOptions', 'Fractions', 'Fractions(ter)'];
const PAGE_PLOTS = ['BinPlot', 'TerPlot'];
const PAGE_SETTINGS = ['psettings', 'ptersettings'];
const COMPONENTS_PER_PAGE = [2, 3];
const POLL_MS = 1000;
const BUSY_DELAY_MS = 150;
const TOAST_MS = 6000;
const EXPORT_SIZE = { w: 800, h: 600 };  // as `dovrane plot` writes it

let state = null;
let seenViews = 0;
let seenMessages = 0;
let pending = 0;
let shownPlot = '';
let shownAnalysis = null;  // an analysis the user asked for, shown until closed or the page changes

const $ = (id) => document.getElementById(id);
const plot = new LivePlot($('plot'), $('plot-readout'));

// A short message at the bottom of the page: a failure (red) unless said to be news.
function showToast(text, news = false) {
  const t = $('toast');
  t.textContent = text;
  t.classList.toggle('news', news);
  t.hidden = false;
  clearTimeout(showToast.timer);
  showToast.timer = setTimeout(() => { t.hidden = true; }, TOAST_MS);
}

class Refusal extends Error {
  constructor(message, field) {
    super(message);
    this.field = field || '';
  }
}

// A request to the server. An answer that carries a state (a failed action is still a
// revision) is drawn before the failure is reported.
async function request(method, url, body) {
  pending += 1;
  const busyTimer = setTimeout(() => { if (pending) $('busy').hidden = false; }, BUSY_DELAY_MS);
  try {
    const res = await fetch(url, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : (typeof body === 'string' ? body : JSON.stringify(body)),
    });
    const data = await res.json().catch(() => ({ error: 'The server sent no answer.' }));
    if (!res.ok) {
      if (data.state) draw(data.state);
      throw new Refusal(data.error || `The server refused the request (${res.status}).`, data.field);
    }
    return data;
  } finally {
    clearTimeout(busyTimer);
    pending -= 1;
    if (!pending) $('busy').hidden = true;
  }
}

function fieldError(tag, text) {
  const error = $('e-' + tag);
  const input = $('f-' + tag);
  if (!error) return false;
  error.textContent = text;
  if (input) input.classList.toggle('invalid', Boolean(text));
  return true;
}

async function send(action) {
  try {
    draw(await request('POST', '/api/event', action));
    if (action.tag) fieldError(action.tag, '');
    listMessage(0, '');
    listMessage(1, '');
    return true;
  } catch (e) {
    if (!(e.field && fieldError(e.field, e.message))) showToast(e.message);
    return false;
  }
}

function value(tag) {
  const v = state && state.variables[tag];
  return v ? v.value : null;
}

function tabPage() {
  return value('Tabpage') === 1 ? 1 : 0;
}

function fillSelect(select, names) {
  const keep = select.value;
  select.replaceChildren(...(names || []).map((n) => new Option(n, n)));
  if ((names || []).includes(keep)) select.value = keep;
}

function numberText(v) {
  if (v === null || v === undefined) return '';
  return String(Math.round(v * 1e10) / 1e10);
}

// Consecutive equal lines as one, with their count.
function collapse(lines) {
  const out = [];
  for (const text of lines) {
    const last = out[out.length - 1];
    if (last && last.text === text) last.count += 1;
    else out.push({ text, count: 1 });
  }
  return out;
}

const counted = (l) => (l.count > 1 ? `${l.text} (×${l.count})` : l.text);

function drawBar(s) {
  const bar = $('info-bar');
  bar.textContent = s.infoBar.text || '';
  bar.style.background = s.infoBar.style.background;
  bar.style.color = s.infoBar.style.text;
  bar.dataset.state = s.infoBar.style.name;
  // Why the diagram could not be drawn: what the host's trace said during the request
  // that failed, each different line once.
  const failed = s.infoBar.style.name === 'missing';
  const why = failed ? (s.lastTrace || []) : [];
  const list = $('info-why');
  list.replaceChildren(...why.map((l) => {
    const li = document.createElement('li');
    li.textContent = counted(l);
    return li;
  }));
  list.hidden = why.length === 0;
  bar.title = why.map(counted).join('\n');
}

const ANALYSIS_TITLES = { azeotropes: 'Azeotropes', residue: 'Residue-curve map' };

function drawPlot(page) {
  const name = PAGE_PLOTS[page];
  const analysisScene = shownAnalysis && shownAnalysis.scene;
  const data = analysisScene || (state.plotData ? state.plotData[name] : null);
  const key = JSON.stringify(data);
  if (key !== shownPlot) {
    plot.show(data, state.revision);
    shownPlot = key;
  }
  $('plot-empty').hidden = Boolean(data);
  $('plot-empty').textContent = state.infoBar.style.name === 'missing' && (state.lastTrace || []).length
    ? 'No diagram: the reasons are listed above.'
    : 'No diagram yet: choose the components and conditions, then press Plot.';
  for (const format of ['png', 'svg', 'pdf']) {
    const link = $('export-' + format);
    const offered = data && (state.exportFormats || ['png', 'svg']).includes(format);
    link.hidden = format === 'pdf' && !(state.exportFormats || []).includes('pdf');
    if (offered) {
      const path = analysisScene ? `/api/analysis/${shownAnalysis.diagram}` : `/api/plot/${name}`;
      link.href = `${path}.${format}?w=${EXPORT_SIZE.w}&h=${EXPORT_SIZE.h}&rev=${state.revision}`;
      link.download = analysisScene ? `${shownAnalysis.diagram}-map.${format}` : `${page === 0 ? 'binary' : 'ternary'}-diagram.${format}`;
      link.removeAttribute('aria-disabled');
    } else {
      link.removeAttribute('href');
      link.setAttribute('aria-disabled', 'true');
    }
  }
  $('export-csv').disabled = !state.table;
  for (const id of ['zoom-in', 'zoom-out', 'zoom-reset']) $(id).disabled = !data;
}

function draw(s) {
  // An analysis belongs to the settings it was made for.
  if (shownAnalysis && state && JSON.stringify(analysisSettings(s)) !== shownAnalysis.settings) shownAnalysis = null;
  state = s;
  const page = tabPage();
  for (const tab of document.querySelectorAll('[role=tab]')) {
    const on = Number(tab.dataset.page) === page;
    tab.setAttribute('aria-selected', String(on));
    tab.tabIndex = on ? 0 : -1;
  }
  for (const p of document.querySelectorAll('.page')) p.hidden = Number(p.dataset.page) !== page;
  // The settings panel of the other page closes with it.
  $(PAGE_SETTINGS[1 - page]).hidden = true;

  $('package-name').textContent = s.package.propertyPackage || '—';
  $('package-components').textContent = (s.package.components || []).join(', ');

  // A message about a full list goes once the list has room again.
  if ((value('Compb') || []).length < COMPONENTS_PER_PAGE[0]) listMessage(0, '');
  if ((value('Compt') || []).length < COMPONENTS_PER_PAGE[1]) listMessage(1, '');
  fillSelect($('bin-available'), value('componentnames'));
  fillSelect($('bin-chosen'), value('Compb'));
  fillSelect($('ter-available'), value('componentnamesTer'));
  fillSelect($('ter-chosen'), value('Compt'));

  for (const group of OPTION_GROUPS) {
    const v = value(group);
    for (const radio of document.querySelectorAll(`input[name="${CSS.escape(group)}"]`)) {
      radio.checked = v !== null && Number(radio.value) === v;
    }
  }
  for (const tag of REAL_FIELDS) {
    const input = $('f-' + tag);
    if (document.activeElement !== input) input.value = numberText(value(tag));
    const editable = state.variables[tag] ? state.variables[tag].editable : true;
    input.readOnly = !editable;
    input.title = editable ? '' : 'Not used by this diagram';
  }
  $('autocalc').checked = value('Autocalc') !== null && value('Autocalc') !== 0;

  drawBar(s);
  drawPlot(page);
  drawPairSources(s.pairSources || [], s.rangeWarnings || []);
  drawAnalysis();
  drawMeasured(s.measured);
  drawViews(page);
  const trace = $('trace-lines');
  trace.textContent = collapse(s.trace).map(counted).join('\n');
  trace.scrollTop = trace.scrollHeight;
  drawMessages();
}

function analysisSettings(s) {
  const v = (tag) => (s.variables[tag] ? s.variables[tag].value : null);
  return [v('Tabpage'), v('Compb'), v('Compt'), v('Pbin'), v('Tbin'), v('Pter'), v('Tter'), v('BinOptions'), s.package];
}

function drawAnalysis() {
  const a = shownAnalysis;
  $('analysis').hidden = !a;
  for (const b of document.querySelectorAll('.analyses [data-page]')) b.hidden = Number(b.dataset.page) !== tabPage();
  if (!a) return;
  $('analysis-title').textContent = ANALYSIS_TITLES[a.diagram];
  const item = (text) => { const li = document.createElement('li'); li.textContent = text; return li; };
  $('analysis-lines').replaceChildren(...(a.lines.length ? a.lines : ['None found.']).map(item));
  $('analysis-notes').replaceChildren(...a.notes.map(item));
  $('analysis-close').textContent = a.scene ? 'Back to the diagram' : 'Close';
}

async function runAnalysis(diagram) {
  try {
    const { analysis } = await request('POST', '/api/analysis', { diagram });
    shownAnalysis = { ...analysis, settings: JSON.stringify(analysisSettings(state)) };
    shownPlot = '';
    draw(state);
  } catch (e) {
    showToast(e.message);
  }
}

// The measured points drawn over the diagram and how far the package lies from them.
function drawMeasured(m) {
  $('measured').hidden = !m;
  if (!m) return;
  $('measured-name').textContent = m.name;
  const o = m.overlay;
  $('measured-summary').textContent = m.error
    ? m.error
    : `${o.rowsDrawn} rows drawn (${o.markers} points, ${o.tieLines} tie lines); the package against ${m.statistics.points} rows:`;
  $('measured-summary').className = m.error ? 'field-error' : '';
  const stats = m.statistics ? m.statistics.quantities : [];
  const head = ['Quantity', 'Rows', 'Mean |dev|', 'RMS', 'Bias', 'Largest'];
  const row = (cells, tag) => {
    const tr = document.createElement('tr');
    for (const c of cells) {
      const cell = document.createElement(tag);
      cell.textContent = c;
      tr.append(cell);
    }
    return tr;
  };
  const fmt = (v, unit) => (v === null || v === undefined ? '—' : `${Number(v.toPrecision(3))}${unit ? ' ' + unit : ''}`);
  $('measured-statistics').replaceChildren(...(stats.length ? [row(head, 'th')] : []),
    ...stats.map((q) => row([q.name, String(q.count), fmt(q.meanAbsolute, q.unit), fmt(q.rootMeanSquare, q.unit),
      fmt(q.bias, q.unit), fmt(q.largest, q.unit)], 'td')));
  const reasons = collapse(((o && o.notDrawn) || []).map((r) => r.reason).sort());
  $('measured-left-out').replaceChildren(...reasons.map((r) => {
    const li = document.createElement('li');
    li.textContent = `Not drawn: ${counted(r)}`;
    return li;
  }));
}

async function openMeasured(file) {
  try {
    draw(await request('POST', '/api/measured', { fileName: file.name, text: await file.text() }));
  } catch (e) {
    showToast(e.message);
  }
}

// Each pair of the page's components with the source of its parameters; a pair without
// any (an ideal solution under a non-ideal package) is marked.
function drawPairSources(pairs, ranges) {
  const item = (text, warning, title) => {
    const li = document.createElement('li');
    li.textContent = text;
    if (title) li.title = title;
    if (warning) li.className = 'warning';
    return li;
  };
  $('pair-sources').hidden = pairs.length + ranges.length === 0;
  $('pair-list').replaceChildren(...pairs.map((p) => item(p.text, p.warning, p.origin)), ...ranges.map((r) => item(r, true)));
  const warned = ranges.length > 0 || pairs.some((p) => p.warning);
  $('pair-sources').classList.toggle('warned', warned);
  if (warned) $('pair-sources').open = true;
}

function drawViews(page) {
  const views = state.views;
  for (let i = seenViews; i < views.length; i += 1) {
    const v = views[i];
    if (v === 'OpenView:Table') $('table-view').hidden = false;
    if (v === 'ShowView:psettings' && page === 0) $('psettings').hidden = false;
    if (v === 'ShowView:ptersettings' && page === 1) $('ptersettings').hidden = false;
  }
  seenViews = views.length;
  if (!$('table-view').hidden) {
    drawTable($('table'), state.table);
    $('table-empty').hidden = Boolean(state.table);
  }
}

function drawMessages() {
  const boxes = state.messages || [];
  if (boxes.length > seenMessages) {
    const m = boxes[boxes.length - 1];
    $('message-title').textContent = m.title;
    $('message-text').textContent = m.text;
    if (!$('message-dialog').open) $('message-dialog').showModal();
  }
  seenMessages = boxes.length;
}

// A field that is not a number is refused here, with its reason beside it; the server
// refuses it too, and its own refusals ("Pressure must be above 0 kPa") go there as well.
function commitField(input) {
  const tag = input.dataset.tag;
  const text = input.value.trim().replace(',', '.');
  if (input.readOnly) return;
  let v = null;
  if (text !== '') {
    v = Number(text);
    if (!Number.isFinite(v)) {
      fieldError(tag, `"${input.value}" is not a number.`);
      return;
    }
  }
  fieldError(tag, '');
  if (v === value(tag)) return;
  send({ action: 'set', tag, value: v });
}

function listMessage(page, text) {
  const m = $(page === 0 ? 'bin-list-error' : 'ter-list-error');
  m.textContent = text;
}

async function moveComponent(page, adding) {
  const list = $(`${page === 0 ? 'bin' : 'ter'}-${adding ? 'available' : 'chosen'}`);
  const name = list.value;
  listMessage(page, '');
  if (!name) { listMessage(page, 'Pick a component in the list first.'); return; }
  const chosen = value(page === 0 ? 'Compb' : 'Compt') || [];
  const wanted = COMPONENTS_PER_PAGE[page];
  if (adding && chosen.length >= wanted) {
    listMessage(page, `A ${page === 0 ? 'binary' : 'ternary'} diagram takes ${wanted} components: remove one first.`);
    return;
  }
  const pick = adding ? 'selectedComp' : 'selectedCompdel';
  if (!(await send({ action: 'text', tag: pick, text: name }))) return;
  if (!(await send({ action: 'press', tag: adding ? 'msgaddcomp' : 'msgdelcomp' }))) return;
  const now = value(page === 0 ? 'Compb' : 'Compt') || [];
  if (now.includes(name) !== adding) listMessage(page, `${name} was not ${adding ? 'added' : 'removed'}.`);
}

// ----- the package dialog: a search over the whole component database -----

let dialogChosen = [];
let searchTimer = null;
let searchSeen = 0;  // answers to older searches are dropped
const SEARCH_DELAY_MS = 120;

// The server's matches, those where the text begins a word of the name ("Hexane" in
// "n-Hexane") first.
function ordered(found, query) {
  if (!query) return found;
  const q = query.toLowerCase().replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const wordStart = (c) => new RegExp(`(^|[^a-z])${q}`).test(c.displayName.toLowerCase());
  return [...found.filter(wordStart), ...found.filter((c) => !wordStart(c))];
}

function componentLabel(c) {
  const label = document.createElement('label');
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.value = c.displayName;
  box.checked = dialogChosen.includes(c.displayName);
  box.addEventListener('change', () => {
    dialogChosen = box.checked ? [...dialogChosen, c.displayName] : dialogChosen.filter((n) => n !== c.displayName);
    $('package-chosen').textContent = dialogChosen.join(', ') || 'none';
  });
  const name = document.createElement('span');
  name.className = 'name';
  name.textContent = c.displayName;
  const about = document.createElement('span');
  about.className = 'muted about';
  const boils = c.normalBoilingPoint === null || c.normalBoilingPoint === undefined ? '' : ` · ${Number(c.normalBoilingPoint.toFixed(1))} °C`;
  about.textContent = `${c.formula || ''}${boils}`;
  label.append(box, name, about);
  return label;
}

async function searchPackageList() {
  const query = $('package-search').value.trim();
  const asked = ++searchSeen;
  try {
    const found = (await request('GET', `/api/components?search=${encodeURIComponent(query)}`)).components;
    if (asked !== searchSeen) return;
    const shown = ordered(found, query);
    const chosenFirst = query ? [] : dialogChosen.map((n) => shown.find((c) => c.displayName === n)).filter(Boolean);
    const rest = shown.filter((c) => !chosenFirst.includes(c));
    $('package-components-list').replaceChildren(...[...chosenFirst, ...rest].map(componentLabel));
    $('package-components-list').dataset.search = query;
  } catch (e) {
    $('package-error').textContent = e.message;
  }
  $('package-chosen').textContent = dialogChosen.join(', ') || 'none';
}

function drawPackageList() {
  clearTimeout(searchTimer);
  searchTimer = setTimeout(searchPackageList, SEARCH_DELAY_MS);
}

async function openPackageDialog() {
  const select = $('package-select');
  select.replaceChildren(...state.propertyPackages.map((n) => new Option(n, n)));
  select.value = state.package.propertyPackage;
  dialogChosen = [...(state.package.components || [])];
  $('package-search').value = '';
  $('package-error').textContent = '';
  await searchPackageList();
  $('package-dialog').showModal();
}

async function applyPackage(event) {
  event.preventDefault();
  if (!dialogChosen.length) { $('package-error').textContent = 'Choose at least one component.'; return; }
  try {
    draw(await request('POST', '/api/event', { action: 'package', propertyPackage: $('package-select').value, components: dialogChosen }));
    $('package-dialog').close();
  } catch (e) {
    $('package-error').textContent = e.message;
  }
}

// ----- files -----

function download(href, name) {
  const a = document.createElement('a');
  a.href = href;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
}

function downloadText(text, name, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  download(url, name);
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function saveReport(fileName) {
  try {
    const s = await request('POST', '/api/report', fileName === null ? { cancel: true } : { fileName });
    draw(s);
    if (s.download) download(s.download.url, s.download.name);
  } catch (e) {
    showToast(e.message);
  }
}

async function saveCase() {
  try {
    const res = await fetch('/api/case');
    if (!res.ok) throw new Error('The case could not be saved.');
    downloadText(await res.text(), 'dovrane-case.json', 'application/json');
  } catch (e) {
    showToast(e.message);
  }
}

async function openCase(file) {
  try {
    const text = await file.text();
    const s = await request('POST', `/api/case?name=${encodeURIComponent(file.name)}`, text);
    seenViews = 0;
    seenMessages = 0;
    draw(s);
  } catch (e) {
    showToast(e.message);
  }
}

function tableName() {
  return `${tabPage() === 0 ? 'binary' : 'ternary'}-table.csv`;
}

async function copyTable() {
  const text = tableRows(state.table).map((r) => r.join('\t')).join('\n');
  try {
    await navigator.clipboard.writeText(text);
    showToast('The table is copied.', true);
  } catch {
    showToast('The browser did not let the page copy the table.');
  }
}

// ----- other tabs -----

async function follow() {
  if (pending || !state || document.hidden) return;
  try {
    const { revision } = await (await fetch('/api/revision')).json();
    if (revision !== state.revision && !pending) draw(await request('GET', '/api/state'));
  } catch {
    // The server is gone or busy: the next poll tries again.
  }
}

function wire() {
  for (const tab of document.querySelectorAll('[role=tab]')) {
    tab.addEventListener('click', () => send({ action: 'set', tag: 'Tabpage', value: Number(tab.dataset.page) }));
    tab.addEventListener('keydown', (e) => {
      if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
        const next = tabPage() === 0 ? 1 : 0;
        send({ action: 'set', tag: 'Tabpage', value: next }).then(() => $('tab-' + next).focus());
      }
    });
  }
  for (const tag of REAL_FIELDS) {
    const input = $('f-' + tag);
    input.addEventListener('change', () => commitField(input));
    input.addEventListener('keydown', (e) => { if (e.key === 'Enter') commitField(input); });
  }
  for (const group of OPTION_GROUPS) {
    for (const radio of document.querySelectorAll(`input[name="${CSS.escape(group)}"]`)) {
      radio.addEventListener('change', () => send({ action: 'set', tag: group, value: Number(radio.value) }));
    }
  }
  $('autocalc').addEventListener('change', (e) => send({ action: 'set', tag: 'Autocalc', value: e.target.checked ? 1 : 0 }));
  for (const [page, prefix] of [[0, 'bin'], [1, 'ter']]) {
    $(`${prefix}-add`).addEventListener('click', () => moveComponent(page, true));
    $(`${prefix}-remove`).addEventListener('click', () => moveComponent(page, false));
    $(`${prefix}-available`).addEventListener('dblclick', () => moveComponent(page, true));
    $(`${prefix}-chosen`).addEventListener('dblclick', () => moveComponent(page, false));
  }
  $('btn-plot').addEventListener('click', () => send({ action: 'press', tag: 'MsgPlot' }));
  $('btn-table').addEventListener('click', () => send({ action: 'press', tag: 'msgshowtable' }));
  $('btn-settings').addEventListener('click', () => send({ action: 'press', tag: 'msgsettings' }));
  $('btn-report').addEventListener('click', () => { $('report-dialog').returnValue = ''; $('report-dialog').showModal(); $('report-name').select(); });
  $('report-dialog').addEventListener('close', () => {
    const answer = $('report-dialog').returnValue;
    saveReport(answer === 'save' ? $('report-name').value : null);
  });
  $('package-edit').addEventListener('click', openPackageDialog);
  $('package-apply').addEventListener('click', applyPackage);
  $('package-search').addEventListener('input', drawPackageList);
  $('case-save').addEventListener('click', saveCase);
  $('measured-open').addEventListener('change', (e) => { if (e.target.files[0]) openMeasured(e.target.files[0]); e.target.value = ''; });
  $('measured-clear').addEventListener('click', async () => {
    try { draw(await request('POST', '/api/measured', { clear: true })); } catch (e) { showToast(e.message); }
  });
  $('case-open').addEventListener('change', (e) => { if (e.target.files[0]) openCase(e.target.files[0]); e.target.value = ''; });
  for (const b of document.querySelectorAll('[data-close]')) {
    b.addEventListener('click', () => { $(b.dataset.close).hidden = true; });
  }
  $('an-azeotropes').addEventListener('click', () => runAnalysis('azeotropes'));
  $('an-residue').addEventListener('click', () => runAnalysis('residue'));
  $('analysis-close').addEventListener('click', () => { shownAnalysis = null; shownPlot = ''; draw(state); });
  $('zoom-in').addEventListener('click', () => plot.zoom(1.25));
  $('zoom-out').addEventListener('click', () => plot.zoom(1 / 1.25));
  $('zoom-reset').addEventListener('click', () => plot.resetZoom());
  const csv = () => { if (state.table) downloadText(tableCsv(state.table), tableName(), 'text/csv'); };
  $('export-csv').addEventListener('click', csv);
  $('table-csv').addEventListener('click', csv);
  $('table-copy').addEventListener('click', copyTable);
  setInterval(follow, POLL_MS);
}

wire();
request('GET', '/api/state').then((s) => { seenViews = s.views.length; seenMessages = (s.messages || []).length; draw(s); })
  .catch((e) => showToast(e.message));
