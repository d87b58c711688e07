'use strict';
// The extension's view. Every field and button is a host variable with a tag; the
// server reports each change to the extension by that tag and answers with the whole
// view state, which this page draws.

const REAL_FIELDS = ['Pbin', 'Tbin', 'Tter', 'Pter', 'Nsteps', 'DeltaX', 'Increment'];
const OPTION_GROUPS = ['BinOptions', 'TernOptions', 'Fractions', 'Fractions(ter)'];
let state = null;
let seenViews = 0;
let seenMessages = 0;
let pending = 0;

const $ = (id) => document.getElementById(id);

function showToast(text) {
  const t = $('toast');
  t.textContent = text;
  t.hidden = false;
  clearTimeout(showToast.timer);
  showToast.timer = setTimeout(() => { t.hidden = true; }, 6000);
}

async function request(method, url, body) {
  pending += 1;
  const busyTimer = setTimeout(() => { if (pending) $('busy').hidden = false; }, 150);
  try {
    const res = await fetch(url, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : (typeof body === 'string' ? body : JSON.stringify(body)),
    });
    const data = await res.json().catch(() => ({ error: 'The server sent no answer.' }));
    if (!res.ok) throw new Error(data.error || ('The server refused the request (' + res.status + ').'));
    return data;
  } finally {
    clearTimeout(busyTimer);
    pending -= 1;
    if (!pending) $('busy').hidden = true;
  }
}

async function send(action) {
  try {
    draw(await request('POST', '/api/event', action));
    return true;
  } catch (e) {
    showToast(e.message);
    return false;
  }
}

function value(tag) {
  const v = state && state.variables[tag];
  return v ? v.value : null;
}

function tabPage() {
  const t = value('Tabpage');
  return t === 1 ? 1 : 0;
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

function draw(s) {
  state = s;
  const page = tabPage();
  for (const tab of document.querySelectorAll('[role=tab]')) {
    const on = Number(tab.dataset.page) === page;
    tab.setAttribute('aria-selected', String(on));
    tab.tabIndex = on ? 0 : -1;
  }
  for (const p of document.querySelectorAll('.page')) p.hidden = Number(p.dataset.page) !== page;

  $('package-name').textContent = s.package.propertyPackage || '—';
  $('package-components').textContent = (s.package.components || []).join(', ');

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

  const bar = $('info-bar');
  bar.textContent = s.infoBar.text || '';
  bar.style.background = s.infoBar.style.background;
  bar.style.color = s.infoBar.style.text;
  bar.dataset.state = s.infoBar.style.name;

  drawPlot(page);
  drawViews();
  const trace = $('trace-lines');
  trace.textContent = s.trace.join('\n');
  trace.scrollTop = trace.scrollHeight;
  drawMessages();
}

function drawPlot(page) {
  const name = page === 0 ? 'BinPlot' : 'TerPlot';
  const img = $('plot');
  if (!state.plots[name]) {
    img.hidden = true;
    $('plot-empty').hidden = false;
    return;
  }
  const src = `/api/plot/${name}.svg?rev=${state.revision}`;
  if (img.getAttribute('src') !== src) img.src = src;
  img.hidden = false;
  $('plot-empty').hidden = true;
}

function drawViews() {
  const views = state.views;
  for (let i = seenViews; i < views.length; i += 1) {
    const v = views[i];
    if (v === 'OpenView:Table') $('table-view').hidden = false;
    if (v === 'ShowView:psettings') { $('psettings').hidden = false; $('ptersettings').hidden = true; }
    if (v === 'ShowView:ptersettings') { $('ptersettings').hidden = false; $('psettings').hidden = true; }
  }
  seenViews = views.length;
  if (!$('table-view').hidden) drawTable();
}

function rowsOf(m) {
  if (!Array.isArray(m)) return [];
  return m.map((r) => (Array.isArray(r) ? r : [r]));
}

function drawTable() {
  const labels = value('Tdlabel1') || [];
  const x = rowsOf(value('Datatab'));
  let head = [];
  let rows = [];
  const split = [['TempLabel', 'DataTabTemp'], ['PressLabel', 'DataTabPress']]
    .find(([l]) => (value(l) || []).length > 0);
  if (split) {
    head = [labels[0] || 'x'].concat(value(split[0]));
    const v = rowsOf(value(split[1]));
    rows = x.map((r, i) => [r[0]].concat(v[i] || []));
  } else {
    const width = x.length ? x[0].length : labels.length;
    head = Array.from({ length: width }, (_, i) => labels[i] || `column ${i + 1}`);
    rows = x;
  }
  const table = $('table');
  const thead = document.createElement('thead');
  const tr = document.createElement('tr');
  for (const h of head) { const th = document.createElement('th'); th.textContent = h; tr.append(th); }
  thead.append(tr);
  const tbody = document.createElement('tbody');
  for (const r of rows) {
    const row = document.createElement('tr');
    for (const c of r) {
      const td = document.createElement('td');
      td.textContent = typeof c === 'number' ? (c === -32767 ? '—' : Number(c.toPrecision(8)).toString()) : String(c);
      row.append(td);
    }
    tbody.append(row);
  }
  table.replaceChildren(thead, tbody);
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
// refuses it too.
function commitField(input) {
  const tag = input.dataset.tag;
  const text = input.value.trim().replace(',', '.');
  const error = $('e-' + tag);
  if (input.readOnly) return;
  let v = null;
  if (text !== '') {
    v = Number(text);
    if (!Number.isFinite(v)) {
      input.classList.add('invalid');
      error.textContent = `"${input.value}" is not a number.`;
      return;
    }
  }
  input.classList.remove('invalid');
  error.textContent = '';
  if (v === value(tag)) return;
  send({ action: 'set', tag, value: v });
}

async function moveComponent(from, pickTag, command) {
  const name = $(from).value;
  if (!name) { showToast('Pick a component in the list first.'); return; }
  if (await send({ action: 'text', tag: pickTag, text: name })) await send({ action: 'press', tag: command });
}

function openPackageDialog() {
  const select = $('package-select');
  select.replaceChildren(...state.propertyPackages.map((n) => new Option(n, n)));
  select.value = state.package.propertyPackage;
  const chosen = new Set(state.package.components || []);
  $('package-components-list').replaceChildren(...state.database.map((n) => {
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.value = n;
    box.checked = chosen.has(n);
    label.append(box, ' ', n);
    return label;
  }));
  $('package-error').textContent = '';
  $('package-dialog').showModal();
}

async function applyPackage(event) {
  event.preventDefault();
  const components = [...document.querySelectorAll('#package-components-list input:checked')].map((b) => b.value);
  if (!components.length) { $('package-error').textContent = 'Choose at least one component.'; return; }
  if (await send({ action: 'package', propertyPackage: $('package-select').value, components })) $('package-dialog').close();
}

async function saveReport(fileName) {
  try {
    const s = await request('POST', '/api/report', fileName === null ? { cancel: true } : { fileName });
    draw(s);
    if (s.download) {
      const a = document.createElement('a');
      a.href = s.download.url;
      a.download = s.download.name;
      document.body.append(a);
      a.click();
      a.remove();
    }
  } catch (e) {
    showToast(e.message);
  }
}

async function saveCase() {
  try {
    const res = await fetch('/api/case');
    if (!res.ok) throw new Error('The case could not be saved.');
    const blob = await res.blob();
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = 'dovrane-case.json';
    a.click();
    URL.revokeObjectURL(a.href);
  } catch (e) {
    showToast(e.message);
  }
}

async function openCase(file) {
  try {
    const text = await file.text();
    seenViews = 0;
    seenMessages = 0;
    draw(await request('POST', '/api/case', text));
  } catch (e) {
    showToast(e.message);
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
  $('bin-add').addEventListener('click', () => moveComponent('bin-available', 'selectedComp', 'msgaddcomp'));
  $('bin-remove').addEventListener('click', () => moveComponent('bin-chosen', 'selectedCompdel', 'msgdelcomp'));
  $('ter-add').addEventListener('click', () => moveComponent('ter-available', 'selectedComp', 'msgaddcomp'));
  $('ter-remove').addEventListener('click', () => moveComponent('ter-chosen', 'selectedCompdel', 'msgdelcomp'));
  $('bin-available').addEventListener('dblclick', () => moveComponent('bin-available', 'selectedComp', 'msgaddcomp'));
  $('bin-chosen').addEventListener('dblclick', () => moveComponent('bin-chosen', 'selectedCompdel', 'msgdelcomp'));
  $('ter-available').addEventListener('dblclick', () => moveComponent('ter-available', 'selectedComp', 'msgaddcomp'));
  $('ter-chosen').addEventListener('dblclick', () => moveComponent('ter-chosen', 'selectedCompdel', 'msgdelcomp'));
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
  $('case-save').addEventListener('click', saveCase);
  $('case-open').addEventListener('change', (e) => { if (e.target.files[0]) openCase(e.target.files[0]); e.target.value = ''; });
  for (const b of document.querySelectorAll('[data-close]')) {
    b.addEventListener('click', () => { $(b.dataset.close).hidden = true; });
  }
}

wire();
request('GET', '/api/state').then((s) => { seenViews = s.views.length; seenMessages = (s.messages || []).length; draw(s); })
  .catch((e) => showToast(e.message));
