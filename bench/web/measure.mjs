// Measures `dovrane serve` under hostile input and slow clients, against 127.0.0.1 only:
// the server's peak resident memory (VmHWM) after each oversized input, each on a server
// of its own, and the latency of T-x-y plot requests while 50 slow connections are open.
//
//   node bench/web/measure.mjs build/bin/dovrane
//
// Every loop is bounded in count and time; the servers it starts are stopped at the end.
import { spawn } from 'node:child_process';
import { readFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import net from 'node:net';
import http from 'node:http';
import zlib from 'node:zlib';

const dovrane = process.argv[2];
if (!dovrane) { console.error('usage: node measure.mjs PATH-TO-dovrane'); process.exit(2); }
const kSlowConnections = 50;
const kPlotRequests = 40;
const kRequestTimeoutMs = 15000;
const kGiveUpAfter = 3;  // failed requests before a latency run stops
const only = process.argv[3] || '';  // run only the scenarios whose name holds this

function start() {
  const dir = mkdtempSync(join(tmpdir(), 'dovrane-measure-'));
  return new Promise((resolve, reject) => {
    const child = spawn(dovrane, ['serve', '--port', '0'], {
      env: { ...process.env, DOVRANE_REGISTRY: join(dir, 'registry.json') }, stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on('exit', () => reject(new Error('dovrane serve exited')));
    setTimeout(() => reject(new Error('dovrane serve did not start')), 20000);
  });
}

function peakMemoryMiB(pid) {
  try {
    const m = readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmHWM:\s+(\d+) kB/);
    return m ? Number(m[1]) / 1024 : NaN;
  } catch { return NaN; }  // the server is gone
}

function request(port, method, path, body, headers = {}) {
  return new Promise((resolve) => {
    const started = performance.now();
    const req = http.request({ host: '127.0.0.1', port, method, path, agent: false,
      headers: { Host: `127.0.0.1:${port}`, ...(body !== undefined ? { 'Content-Type': 'application/json' } : {}), ...headers },
      timeout: kRequestTimeoutMs }, (res) => {
      let text = '';
      res.on('data', (d) => { text += d; });
      res.on('end', () => resolve({ status: res.statusCode, text, ms: performance.now() - started }));
    });
    req.on('timeout', () => { req.destroy(); resolve({ status: 'timeout', ms: performance.now() - started }); });
    req.on('error', (e) => resolve({ status: e.code || 'error', ms: performance.now() - started }));
    if (body !== undefined) req.write(body);
    req.end();
  });
}

const event = (port, action) => request(port, 'POST', '/api/event', JSON.stringify(action));

async function withServer(name, work) {
  if (!name.includes(only)) return;
  const { child, port } = await start();
  const before = peakMemoryMiB(child.pid);
  let outcome;
  try { outcome = await work(port, child); } catch (e) { outcome = e.message; }
  await new Promise((r) => setTimeout(r, 200));
  const alive = child.exitCode === null && child.signalCode === null;
  const peak = peakMemoryMiB(child.pid);
  const after = alive ? await request(port, 'GET', '/api/state') : { status: 'gone' };
  console.log(`${name}: ${outcome}; peak memory ${peak.toFixed(0)} MiB (at start ${before.toFixed(0)} MiB); ` +
    `afterwards ${alive ? `state ${after.status}` : `server died (${child.signalCode || child.exitCode})`}`);
  child.kill('SIGTERM');
}

async function savedCase(port) { return JSON.parse((await request(port, 'GET', '/api/case')).text); }

function chunkedPost(port, path, totalBytes) {
  return new Promise((resolve) => {
    const req = http.request({ host: '127.0.0.1', port, method: 'POST', path, agent: false,
      headers: { Host: `127.0.0.1:${port}`, 'Content-Type': 'application/json', 'Transfer-Encoding': 'chunked' } }, (res) => {
      res.resume();
      res.on('end', () => resolve(`answered ${res.statusCode}`));
    });
    req.on('error', (e) => resolve(`connection ${e.code}`));
    const chunk = Buffer.alloc(1 << 20, 0x20);
    let sent = 0;
    const pump = () => {
      while (sent < totalBytes) {
        sent += chunk.length;
        if (!req.write(chunk)) { req.once('drain', pump); return; }
      }
      req.end();
    };
    pump();
  });
}

async function gzipBomb(bytes) {
  const gz = zlib.createGzip({ level: 9 });
  const parts = [];
  gz.on('data', (d) => parts.push(d));
  const done = new Promise((r) => gz.on('end', r));
  const zero = Buffer.alloc(1 << 20, 0x20);
  for (let i = 0; i < bytes / zero.length; i += 1) if (!gz.write(zero)) await new Promise((r) => gz.once('drain', r));
  gz.end();
  await done;
  return Buffer.concat(parts);
}

// A client that sends its request one byte every `everyMs`: it never finishes in time.
function slowConnection(port, everyMs) {
  const text = `GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n${'X-Pad: x\r\n'.repeat(200)}\r\n`;
  const socket = net.connect(port, '127.0.0.1');
  let at = 0;
  socket.on('error', () => {});
  const timer = setInterval(() => {
    if (at < text.length && !socket.destroyed) socket.write(text[at++]);
  }, everyMs);
  return { close: () => { clearInterval(timer); socket.destroy(); }, socket };
}

function percentile(sorted, p) { return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))]; }

async function plotLatency(port, slowCount) {
  for (const a of [{ action: 'text', tag: 'selectedComp', text: 'Ethanol' }, { action: 'press', tag: 'msgaddcomp' },
    { action: 'text', tag: 'selectedComp', text: 'Water' }, { action: 'press', tag: 'msgaddcomp' },
    { action: 'set', tag: 'BinOptions', value: 1 }]) await event(port, a);
  const slow = Array.from({ length: slowCount }, () => slowConnection(port, 2000));
  await new Promise((r) => setTimeout(r, 1000));
  const times = [];
  let failed = 0;
  for (let i = 0; i < kPlotRequests && failed < kGiveUpAfter; i += 1) {
    await event(port, { action: 'set', tag: 'Pbin', value: i % 2 ? 101.325 : 100 });
    const r = await event(port, { action: 'press', tag: 'MsgPlot' });
    if (r.status === 200) times.push(r.ms); else failed += 1;
  }
  slow.forEach((s) => s.close());
  times.sort((a, b) => a - b);
  return times.length
    ? `median ${percentile(times, 0.5).toFixed(1)} ms, p95 ${percentile(times, 0.95).toFixed(1)} ms, ` +
      `max ${times[times.length - 1].toFixed(1)} ms over ${times.length} requests, ${failed} failed`
    : `all ${failed} requests failed`;
}

const deep = `{"format":"Dovrane case","version":${'['.repeat(100000)}${']'.repeat(100000)}}`;

await withServer('100,000-deep case', async (port) => `answered ${(await request(port, 'POST', '/api/case', deep)).status}`);
for (const [name, bounds] of [['array bounds [-2^24, 2^24]', [[-16777216, 16777216]]],
  ['matrix bounds [-2^24, 2^24] x [0, 15]', [[-16777216, 16777216], [0, 15]]]]) {
  await withServer(name, async (port) => {
    const c = await savedCase(port);
    const v = c.extensions[0].variables.find((x) => x.kind === (bounds.length === 1 ? 'array' : 'matrix'));
    v.bounds = bounds;
    const r = await request(port, 'POST', '/api/case', JSON.stringify(c));
    return `answered ${r.status} ${r.text.slice(0, 100)}`;
  });
}
await withServer('chunked 64 MiB body', (port) => chunkedPost(port, '/api/event', 64 << 20));
await withServer('gzip body unpacking to 1 GiB', async (port) => {
  const bomb = await gzipBomb(1 << 30);
  const r = await request(port, 'POST', '/api/event', bomb, { 'Content-Encoding': 'gzip' });
  return `${(bomb.length / 1024).toFixed(0)} KiB sent, answered ${r.status} after ${r.ms.toFixed(0)} ms`;
});
await withServer('T-x-y plot requests, no slow connections', (port) => plotLatency(port, 0));
await withServer(`T-x-y plot requests, ${kSlowConnections} slow connections open`, (port) => plotLatency(port, kSlowConnections));
process.exit(0);
