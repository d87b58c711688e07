// The Table view: the computed table of the diagram drawn, as the server gives it (every
// column, its unit in the header, a point without a result shown as "—" with its reason),
// copied or downloaded as CSV.

const EMPTY = '—';

function cell(v) {
  return v === null || v === undefined ? '' : Number(v.toPrecision(8)).toString();
}

function hasNotes(table) {
  return table.notes.some((n) => n);
}

// The table as rows of texts, the header first.
export function tableRows(table) {
  if (!table) return [];
  const notes = hasNotes(table);
  const head = table.columns.map((c) => c.header).concat(notes ? ['Note'] : []);
  const body = table.rows.map((r, i) => r.map(cell).concat(notes ? [table.notes[i] || ''] : []));
  return [head, ...body];
}

function csvField(text) {
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

export function tableCsv(table) {
  return tableRows(table).map((r) => r.map(csvField).join(',')).join('\r\n') + '\r\n';
}

export function drawTable(element, table) {
  if (!table) {
    element.replaceChildren();
    return;
  }
  const [head, ...body] = tableRows(table);
  const thead = document.createElement('thead');
  const tr = document.createElement('tr');
  for (const h of head) {
    const th = document.createElement('th');
    th.textContent = h;
    th.scope = 'col';
    tr.append(th);
  }
  thead.append(tr);
  const tbody = document.createElement('tbody');
  body.forEach((r, i) => {
    const row = document.createElement('tr');
    const note = table.notes[i];
    r.forEach((text, c) => {
      const td = document.createElement('td');
      td.textContent = text === '' && c < table.columns.length ? EMPTY : text;
      if (c >= table.columns.length) td.className = 'note';
      row.append(td);
    });
    if (note) {
      row.title = note;
      row.className = 'failed';
    }
    tbody.append(row);
  });
  element.replaceChildren(thead, tbody);
}
