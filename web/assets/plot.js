// The live plot: the host plot's data sets, drawn in the page by Chart.js (bundled into
// the program as /chart.umd.js), exactly as the extension set them (titles, colours,
// symbols, line styles, hidden sets and legend entries, axis labels), opened on the ranges
// and ticks of the server's own picture. Hovering shows the nearest point's values with
// their units; the wheel zooms about the pointer, dragging pans, a double-click or
// "Reset view" goes back to the whole diagram.

const ZOOM_STEP = 1.25;
const GAP = { x: NaN, y: NaN };  // a point without a result: the line breaks there
const DASHES = { 1: [8, 5], 2: [2, 4.5], 3: [8, 4, 2, 4] };
const MARKERS = {
  101: ['circle', true], 102: ['rect', true], 103: ['triangle', true], 104: ['rectRot', true],
  105: ['cross', false], 106: ['crossRot', false], 107: ['circle', false], 108: ['rect', false],
};
const MARKER_RADIUS = 3.5;
const LINE_WIDTH = 2;
const LEGEND_SAMPLE = 28;  // length of a legend entry's line sample, px

function number(v, digits) {
  if (!Number.isFinite(v)) return '—';
  return Number(v.toPrecision(digits)).toString();
}

const SIN60 = Math.sqrt(3) / 2;
const GRID_STEPS = 10;  // grid lines of each fraction, at tenths

// A point of the equilateral triangle back to its composition: the fractions of the
// components at the corners (x = 1), (y = 1) and (0, 0).
function fractionsAt(px, py) {
  const y = py / SIN60;
  const x = px - y / 2;
  return [x, y, 1 - x - y];
}
const corner = (x, y) => [x + y / 2, y * SIN60];

// The equilateral triangle: a grid line of each fraction at every tenth under the data, the
// sides and the component names at the corners over it; the page's scales keep both axes
// alike so it stays equilateral.
const ternaryFrame = {
  id: 'ternaryFrame',
  beforeDatasetsDraw(chart, _args, options) {
    if (!options.components) return;
    const { ctx, scales: { x: sx, y: sy } } = chart;
    const px = ([a, b]) => [sx.getPixelForValue(a), sy.getPixelForValue(b)];
    const line = (p, q) => { ctx.beginPath(); ctx.moveTo(...px(p)); ctx.lineTo(...px(q)); ctx.stroke(); };
    ctx.save();
    ctx.strokeStyle = 'rgba(0,0,0,0.18)';
    ctx.lineWidth = 1;
    for (let k = 1; k < GRID_STEPS; k += 1) {
      const f = k / GRID_STEPS;
      line(corner(f, 0), corner(f, 1 - f));        // the first fraction constant
      line(corner(0, f), corner(1 - f, f));        // the second
      line(corner(f, 0), corner(0, f));            // the third
    }
    ctx.restore();
  },
  // The sides over the data, as the server's pictures draw them: curves that run along a
  // side (residue curves towards a binary's node) do not hide it.
  afterDatasetsDraw(chart, _args, options) {
    if (!options.components) return;
    const { ctx, scales: { x: sx, y: sy } } = chart;
    const px = ([a, b]) => [sx.getPixelForValue(a), sy.getPixelForValue(b)];
    ctx.save();
    ctx.strokeStyle = '#1f2328';
    ctx.lineWidth = 1.5;
    ctx.beginPath();
    ctx.moveTo(...px(corner(0, 0)));
    ctx.lineTo(...px(corner(1, 0)));
    ctx.lineTo(...px(corner(0, 1)));
    ctx.closePath();
    ctx.stroke();
    ctx.restore();
  },
  afterDraw(chart, _args, options) {
    if (!options.components) return;
    const { ctx, scales: { x: sx, y: sy } } = chart;
    const [first, second, third] = options.components;
    ctx.save();
    ctx.fillStyle = '#1f2328';
    ctx.font = 'bold 13px "DejaVu Sans", sans-serif';
    const label = (text, [a, b], align, dy) => {
      ctx.textAlign = align;
      ctx.fillText(text, sx.getPixelForValue(a), sy.getPixelForValue(b) + dy);
    };
    label(first, corner(1, 0), 'right', 18);
    label(second, corner(0, 1), 'center', -8);
    label(third, corner(0, 0), 'left', 18);
    ctx.restore();
  },
};

// A marker set's legend sample: its marker, at its size, in the middle of a line sample's
// width (a point style of the legend is stretched to that width otherwise).
function markerSample(set) {
  const height = 4 * MARKER_RADIUS;
  const sample = document.createElement('canvas');
  // The legend draws an image at its own size in CSS pixels.
  sample.width = LEGEND_SAMPLE;
  sample.height = height;
  const ctx = sample.getContext('2d');
  ctx.strokeStyle = set.pointBorderColor;
  ctx.fillStyle = set.pointBackgroundColor;
  ctx.lineWidth = 1.5;
  window.Chart.helpers.drawPoint(ctx, { pointStyle: set.pointStyle, radius: MARKER_RADIUS + 1, borderWidth: 1.5 },
    LEGEND_SAMPLE / 2, height / 2);
  return sample;
}

// Fills the plot area with its colour, under the grid and the data.
const plotAreaFill = {
  id: 'plotAreaFill',
  beforeDraw(chart, _args, options) {
    if (!options.colour) return;
    const { ctx, chartArea: a } = chart;
    ctx.save();
    ctx.fillStyle = options.colour;
    ctx.fillRect(a.left, a.top, a.right - a.left, a.bottom - a.top);
    ctx.restore();
  },
};

export class LivePlot {
  constructor(canvas, readout) {
    this.canvas = canvas;
    this.readout = readout;
    this.chart = null;
    this.data = null;
    this.zoomed = false;
    this.wire();
  }

  // Draws a plot's data (the server's plotData of one plot); null clears it.
  show(data, revision) {
    this.data = data;
    this.zoomed = false;
    this.readout.hidden = true;
    if (!data) {
      if (this.chart) { this.chart.destroy(); this.chart = null; }
      this.canvas.hidden = true;
      return;
    }
    this.canvas.hidden = false;
    const config = this.config(data);
    if (this.chart) {
      this.chart.data = config.data;
      this.chart.options = config.options;
      this.chart.update('none');
    } else {
      this.chart = new window.Chart(this.canvas, config);
    }
    this.keepTriangle();
    this.canvas.dataset.revision = String(revision);
  }

  get equilateral() {
    return Boolean(this.data && this.data.ternary && this.data.ternary.form === 'equilateral');
  }

  // An equilateral diagram needs as many pixels per unit on both axes: the vertical range
  // is widened (or the horizontal one) about its middle until they agree.
  keepTriangle() {
    if (!this.chart || !this.equilateral) return;
    const area = this.chart.chartArea;
    const [x0, x1] = this.range('x');
    const [y0, y1] = this.range('y');
    const perUnit = Math.min(area.width / (x1 - x0), area.height / (y1 - y0));
    const xs = area.width / perUnit, ys = area.height / perUnit;
    const xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    this.setRange('x', xm - xs / 2, xm + xs / 2);
    this.setRange('y', ym - ys / 2, ym + ys / 2);
    this.chart.update('none');
  }

  config(d) {
    const datasets = d.series.filter((s) => s.visible).map((s) => {
      const [style, filled] = MARKERS[s.symbol] || ['circle', true];
      const marker = s.symbol in MARKERS;
      return {
        label: s.title,
        data: s.points.map((p) => (p ? { x: p[0], y: p[1] } : GAP)),
        showLine: s.lineStyle !== -1,
        borderColor: s.colour,
        // A filled set (the host's shaded regions) fills the shape its points enclose at
        // its opacity, under every set's line, as the server's pictures do.
        fill: s.fillOpacity > 0 ? 'shape' : false,
        backgroundColor: s.fillOpacity > 0 ? window.Chart.helpers.color(s.colour).alpha(s.fillOpacity).rgbString()
          : filled ? s.colour : 'transparent',
        borderWidth: s.lineWidth || LINE_WIDTH,
        borderDash: DASHES[s.lineStyle] || [],
        pointStyle: style,
        pointRadius: marker ? MARKER_RADIUS : 0,
        pointHoverRadius: MARKER_RADIUS + 2,
        pointHitRadius: 6,
        pointBorderColor: s.colour,
        pointBackgroundColor: filled ? s.colour : 'transparent',
        spanGaps: false,
        legendVisible: s.legendVisible,
      };
    });
    const axis = (a, index) => ({
      type: 'linear',
      min: a.lo,
      max: a.hi,
      display: a.visible,
      title: { display: a.labelVisible && a.label !== '', text: a.label + (a.unit ? ` (${a.unit})` : '') },
      grid: { display: d.gridVisible && !(d.ternary && d.ternary.form === 'equilateral'), color: 'rgba(0,0,0,0.18)' },
      // The server's picture's ticks until the user zooms or pans; then Chart.js's own.
      afterBuildTicks: (scale) => {
        if (!this.zoomed) scale.ticks = a.ticks.map((value) => ({ value }));
      },
      ticks: {
        callback: (value) => {
          if (!this.zoomed) {
            const i = a.ticks.findIndex((t) => Math.abs(t - value) <= 1e-9 * Math.max(1, Math.abs(t)));
            if (i >= 0) return a.tickLabels[i];
          }
          return number(value, 6);
        },
      },
      axis: index === 0 ? 'x' : 'y',
    });
    return {
      type: 'scatter',
      data: { datasets },
      plugins: [plotAreaFill, ternaryFrame],
      options: {
        animation: false,
        responsive: true,
        maintainAspectRatio: true,
        aspectRatio: 4 / 3,
        parsing: false,
        normalized: true,
        interaction: { mode: 'nearest', intersect: false, axis: 'xy' },
        events: ['mousemove', 'mouseout', 'click', 'touchstart', 'touchmove'],
        scales: { x: axis(d.axes[0], 0), y: axis(d.axes[1], 1) },
        plugins: {
          plotAreaFill: { colour: d.plotArea },
          filler: { drawTime: 'beforeDatasetsDraw' },
          ternaryFrame: { components: d.ternary && d.ternary.form === 'equilateral' ? d.ternary.components : null },
          title: { display: d.titleVisible && d.title !== '', text: d.title, font: { size: 16 } },
          subtitle: { display: Boolean(d.caption), text: d.caption || '', padding: { bottom: 8 } },
          legend: {
            display: d.legendVisible,
            position: 'right',
            onClick: null,
            labels: {
              usePointStyle: true,
              pointStyleWidth: LEGEND_SAMPLE,
              // A set drawn as a line shows a line sample, a set of markers its marker.
              generateLabels: (chart) => window.Chart.defaults.plugins.legend.labels.generateLabels(chart).map((item) => {
                const set = chart.data.datasets[item.datasetIndex];
                // With point styles the legend takes a point's style, which has no dashes.
                return set.showLine
                  ? { ...item, pointStyle: 'line', lineDash: set.borderDash, lineWidth: set.borderWidth }
                  : { ...item, pointStyle: markerSample(set) };
              }),
              filter: (item, chartData) => chartData.datasets[item.datasetIndex].legendVisible,
            },
          },
          tooltip: { enabled: false, external: (context) => this.showReadout(context) },
        },
      },
    };
  }

  // The nearest point's values, as the user reads them off: the set, both coordinates
  // with their quantity and unit.
  showReadout({ tooltip }) {
    if (!tooltip || tooltip.opacity === 0 || !tooltip.dataPoints || !tooltip.dataPoints.length) {
      this.readout.hidden = true;
      return;
    }
    const p = tooltip.dataPoints[0];
    const [ax, ay] = this.data.axes;
    const label = (a) => (a.label || a.quantity);
    const lines = this.equilateral
      ? [p.dataset.label, ...fractionsAt(p.parsed.x, p.parsed.y).map((f, i) => `${this.data.ternary.components[i]}: ${number(Math.max(0, f), 4)}`)]
      : [
        p.dataset.label,
        `${label(ax)}: ${number(p.parsed.x, 4)}${ax.unit ? ' ' + ax.unit : ''}`,
        `${ay.quantity && ay.unit ? ay.quantity : label(ay)}: ${number(p.parsed.y, 5)}${ay.unit ? ' ' + ay.unit : ''}`,
      ];
    this.readout.replaceChildren(...lines.map((text, i) => {
      const line = document.createElement(i === 0 ? 'strong' : 'div');
      line.textContent = text;
      return line;
    }));
    this.readout.dataset.x = String(p.parsed.x);
    this.readout.dataset.y = String(p.parsed.y);
    this.readout.dataset.series = p.dataset.label;
    const frame = this.canvas.getBoundingClientRect();
    const host = this.readout.offsetParent ? this.readout.offsetParent.getBoundingClientRect() : frame;
    this.readout.style.left = `${frame.left - host.left + tooltip.caretX + 12}px`;
    this.readout.style.top = `${frame.top - host.top + tooltip.caretY + 12}px`;
    this.readout.hidden = false;
  }

  range(axis) {
    const s = this.chart.scales[axis];
    return [s.min, s.max];
  }

  setRange(axis, lo, hi) {
    this.chart.options.scales[axis].min = lo;
    this.chart.options.scales[axis].max = hi;
  }

  // Zooms both axes by `factor` (> 1 in) about the point at pixel (px, py), the plot area's
  // centre when not given.
  zoom(factor, px, py) {
    if (!this.chart) return;
    const area = this.chart.chartArea;
    const at = { x: px ?? (area.left + area.right) / 2, y: py ?? (area.top + area.bottom) / 2 };
    for (const axis of ['x', 'y']) {
      const scale = this.chart.scales[axis];
      const centre = scale.getValueForPixel(axis === 'x' ? at.x : at.y);
      const [lo, hi] = this.range(axis);
      this.setRange(axis, centre - (centre - lo) / factor, centre + (hi - centre) / factor);
    }
    this.zoomed = true;
    this.chart.update('none');
  }

  pan(dx, dy) {
    if (!this.chart) return;
    for (const [axis, d] of [['x', dx], ['y', dy]]) {
      const scale = this.chart.scales[axis];
      const [lo, hi] = this.range(axis);
      const shift = scale.getValueForPixel(scale.getPixelForValue(lo) - d) - lo;
      this.setRange(axis, lo + shift, hi + shift);
    }
    this.zoomed = true;
    this.chart.update('none');
  }

  resetZoom() {
    if (!this.chart || !this.data) return;
    this.setRange('x', this.data.axes[0].lo, this.data.axes[0].hi);
    this.setRange('y', this.data.axes[1].lo, this.data.axes[1].hi);
    this.zoomed = false;
    this.chart.update('none');
    this.keepTriangle();
  }

  wire() {
    const c = this.canvas;
    c.addEventListener('wheel', (e) => {
      if (!this.chart) return;
      e.preventDefault();
      const r = c.getBoundingClientRect();
      this.zoom(e.deltaY < 0 ? ZOOM_STEP : 1 / ZOOM_STEP, e.clientX - r.left, e.clientY - r.top);
    }, { passive: false });
    let drag = null;
    c.addEventListener('pointerdown', (e) => {
      if (!this.chart || e.button !== 0) return;
      drag = { x: e.clientX, y: e.clientY };
      c.setPointerCapture(e.pointerId);
      c.classList.add('panning');
    });
    c.addEventListener('pointermove', (e) => {
      if (!drag) return;
      this.pan(e.clientX - drag.x, e.clientY - drag.y);
      drag = { x: e.clientX, y: e.clientY };
    });
    const end = () => { drag = null; c.classList.remove('panning'); };
    c.addEventListener('pointerup', end);
    c.addEventListener('pointercancel', end);
    c.addEventListener('dblclick', () => this.resetZoom());
  }
}
