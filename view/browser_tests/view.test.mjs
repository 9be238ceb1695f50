// The view page end to end in the distribution's headless Chromium: the page, the server and the
// real plug-in, checked against what `kerfmark cut` makes with the same gesture and view.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import http from 'node:http';
import { chromium } from 'playwright-core';

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '../..');
const program = process.env.KERFMARK_PROGRAM || path.join(root, 'build/native/kerfmark');
const sample = path.join(root, 'cli/sample/sample.obj');
const output = process.env.VIEW_TEST_OUTPUT || path.join(root, 'build/view-tests');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kerfmark-view-'));
const kSize = '960x540';

fs.mkdirSync(output, { recursive: true });
let browser;

before(async () => {
  // The distribution's Chromium, found on PATH; playwright passes --no-sandbox itself as root.
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  browser = await chromium.launch({
    executablePath,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
});
after(async () => {
  await browser?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// `kerfmark view` on a copy of obj; resolves once it prints its address.
async function startView(obj, extra = []) {
  const out = path.join(scratch, `out-${Math.random().toString(36).slice(2)}.obj`);
  const child = spawn(program, ['view', obj, '-o', out, '--port', '0', ...extra],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let text = '';
  const url = await new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /serving on (http:\/\/[^ ]+\/)/.exec(text);
      if (found) resolve(found[1]);
    });
    child.stderr.on('data', (chunk) => { text += chunk; });
    child.on('exit', (code) => reject(new Error(`kerfmark view exited ${code}: ${text}`)));
  });
  const stop = () => new Promise((resolve) => {
    child.removeAllListeners('exit');
    child.on('exit', (code, signal) => resolve({ code, signal }));
    child.kill('SIGINT');
  });
  return { url, out, stop, port: Number(new URL(url).port) };
}

async function openPage(view, size = kSize) {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  await page.goto(view.url + '?size=' + size);
  await page.evaluate(() => window.kerfmark.ready);
  return page;
}

// Host pixel (x, y) of the view as a page position: the middle of that pixel's square.
async function at(page, x, y) {
  const box = await page.locator('#guides').boundingBox();
  return [box.x + x + 0.5, box.y + y + 0.5];
}

async function vertexPixel(view, object, vertex) {
  const answer = await (await fetch(`${view.url}api/vertex?object=${object}&vertex=${vertex}`)).json();
  return [Math.round(answer.x), Math.round(answer.y)];
}

async function idle(page) {
  // Every queued request answered and drawn.
  await page.evaluate(() => new Promise((resolve) => {
    const wait = () => (window.kerfmarkIdle() ? requestAnimationFrame(() => resolve()) : setTimeout(wait, 5));
    wait();
  }));
}

async function gesture(page, from, to, { shift = false, snap = false } = {}) {
  if (shift) await page.keyboard.down('Shift');
  await page.mouse.move(...await at(page, ...from));
  await page.mouse.down();
  if (snap) await page.mouse.down({ button: 'right' });
  await page.mouse.move(...await at(page, ...to));
  await page.mouse.up();
  if (snap) await page.mouse.up({ button: 'right' });
  if (shift) await page.keyboard.up('Shift');
  await idle(page);
}

// The command line's cut of input: the mesh it writes, its summary line and what it says on
// standard error (there, only its cut report).
function cliCut(args, input = sample) {
  const out = path.join(scratch, `cli-${Math.random().toString(36).slice(2)}.obj`);
  const run = spawnSync(program, ['cut', input, '-o', out, '--size', kSize, ...args], { encoding: 'utf8' });
  assert.ok(run.status === 0 || run.status === 3, run.stderr);  // 3: nothing cut, written all the same
  return { obj: fs.readFileSync(out), summary: run.stdout.trim(), report: run.stderr };
}

// The page says the same as the command line after the same gesture: the summary in its status
// line, the report below it, word for word.
async function assertSameWords(page, expected) {
  const status = await page.evaluate(() => window.kerfmark.status);
  assert.equal(status.summary, expected.summary);
  assert.equal(status.report, expected.report);
  assert.equal(await page.locator('#report').textContent(), expected.report);
}

async function meshText(view) {
  return Buffer.from(await (await fetch(view.url + 'api/obj')).arrayBuffer());
}

async function save(page, view) {
  await page.click('#save');
  await idle(page);
  return fs.readFileSync(view.out);
}

async function pixelOfCanvas(page, selector, x, y) {
  return page.evaluate(({ selector, x, y }) => {
    const canvas = document.querySelector(selector);
    const scale = canvas.width / parseFloat(canvas.style.width);
    const px = Math.floor((x + 0.5) * scale), py = Math.floor((y + 0.5) * scale);
    if (selector === '#guides') return Array.from(canvas.getContext('2d').getImageData(px, py, 1, 1).data);
    const gl = canvas.getContext('webgl');
    const out = new Uint8Array(4);
    gl.readPixels(px, canvas.height - 1 - py, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, out);
    return Array.from(out);
  }, { selector, x, y });
}

test('hovering a vertex shows the plug-in\'s yellow point on that vertex\'s pixel', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    const [x, y] = await vertexPixel(view, 0, 7);
    await page.mouse.move(...await at(page, x, y));
    await idle(page);
    const guides = await page.evaluate(() => window.kerfmark.guides);
    assert.equal(guides.length, 1);
    assert.deepEqual(guides[0].color, [1, 1, 0]);
    assert.deepEqual(await pixelOfCanvas(page, '#guides', x, y), [255, 255, 0, 255]);
    // Away from every vertex the plug-in draws nothing, and neither does the page.
    await page.mouse.move(...await at(page, 5, 5));
    await idle(page);
    assert.deepEqual(await page.evaluate(() => window.kerfmark.guides), []);
    assert.deepEqual(await pixelOfCanvas(page, '#guides', x, y), [0, 0, 0, 0]);
  } finally {
    await page.close();
    await view.stop();
  }
});

const kGestures = [
  { name: 'a free cut across the panel, the ring and the wire', from: [0, 7], to: [945, 250],
    cli: ['--from-vertex', 'Panel:7', '--to', '945,250'] },
  { name: 'a shift-held cut, kept horizontal', from: [0, 7], to: [930, 262], options: { shift: true },
    cli: ['--from-vertex', 'Panel:7', '--to', '930,262', '--shift'],
    report: /^kerfmark: note: 6 new vertices lie on existing vertices.*\n.*2 new faces have zero area\n$/ },
  { name: 'a snapped diagonal of one panel quad', from: [0, 22], toVertex: [0, 30], options: { snap: true },
    cli: ['--from-vertex', 'Panel:22', '--to-vertex', 'Panel:30', '--snap'] },
];

for (const g of kGestures) {
  test(`${g.name}: the saved file is what kerfmark cut writes, byte for byte`, async () => {
    const view = await startView(sample);
    const page = await openPage(view);
    try {
      const original = await meshText(view);
      const from = await vertexPixel(view, ...g.from);
      const to = g.toVertex ? await vertexPixel(view, ...g.toVertex) : g.to;
      await gesture(page, from, to, g.options);
      const expected = cliCut(g.cli);
      assert.match(expected.report, g.report || /^$/);
      await assertSameWords(page, expected);
      assert.ok(Buffer.compare(await save(page, view), expected.obj) === 0, 'saved file differs');
      await page.screenshot({ path: path.join(output, `cut-${kGestures.indexOf(g)}.png`) });
      // Undo brings back the original bytes, redo the cut; the report told of the cut and goes.
      await page.keyboard.press('Control+z');
      await idle(page);
      assert.ok(Buffer.compare(await meshText(view), original) === 0, 'undo differs');
      assert.equal(await page.locator('#report').textContent(), '');
      await page.click('#redo');
      await idle(page);
      assert.ok(Buffer.compare(await meshText(view), expected.obj) === 0, 'redo differs');
    } finally {
      await page.close();
      await view.stop();
    }
  });
}

const kViews = [
  { key: 'b', cli: ['--view', 'back'] },
  { key: 'p', cli: ['--perspective'] },
];

for (const v of kViews) {
  test(`key ${v.key} turns the view as kerfmark cut ${v.cli.join(' ')} sees it, and cuts alike`, async () => {
    const view = await startView(sample);
    const page = await openPage(view);
    try {
      await page.keyboard.press(v.key);
      await idle(page);
      const from = await vertexPixel(view, 0, 7);
      const to = [480, from[1] - 40];
      await gesture(page, from, to);
      const expected = cliCut([...v.cli, '--from-vertex', 'Panel:7', '--to', to.join(',')]);
      await assertSameWords(page, expected);
      assert.ok(Buffer.compare(await meshText(view), expected.obj) === 0);
    } finally {
      await page.close();
      await view.stop();
    }
  });
}

// Two quads side by side and a hexagon apart: a knife ending inside the second quad leaves a
// T-junction, one across the hexagon leaves it whole and cuts nothing.
const kStripAndHexagon = ['o Hex', 'v 0 0 0', 'v 2 0 0', 'v 3 1 0', 'v 2 2 0', 'v 0 2 0', 'v -1 1 0',
  'f 1 2 3 4 5 6', 'o Strip', 'v 5 0 0', 'v 6 0 0', 'v 7 0 0', 'v 5 1 0', 'v 6 1 0', 'v 7 1 0',
  'f 7 8 11 10', 'f 8 9 12 11', ''].join('\n');
const kReports = [
  { name: 'ending inside a face', to: '6.5,0.8,0', report: /^kerfmark: note: 1 face was left whole with one cut edge \(a T-junction\)\n$/ },
  { name: 'across a hexagon', to: '-1.15,0.6,0', report: /^kerfmark: note: nothing was cut: the knife crossed only faces of more than four corners\n$/ },
];

for (const r of kReports) {
  test(`a knife ${r.name}: the page reports what kerfmark cut reports`, async () => {
    const file = path.join(scratch, 'strip-and-hexagon.obj');
    fs.writeFileSync(file, kStripAndHexagon);
    // The command line names the pixels its world point projected to; the hand goes there.
    const byPoint = cliCut(['--from-vertex', 'Strip:0', '--to-point', r.to], file);
    const release = /; pixels: press \d+,\d+, release (-?\d+),(-?\d+)$/.exec(byPoint.summary);
    assert.ok(release, byPoint.summary);
    const expected = cliCut(['--from-vertex', 'Strip:0', '--to', `${release[1]},${release[2]}`], file);
    assert.match(expected.report, r.report);
    const view = await startView(file);
    const page = await openPage(view);
    try {
      await gesture(page, await vertexPixel(view, 1, 0), [Number(release[1]), Number(release[2])]);
      await assertSameWords(page, expected);
      assert.ok(Buffer.compare(await meshText(view), expected.obj) === 0);
    } finally {
      await page.close();
      await view.stop();
    }
  });
}

test('after an orbit the plug-in picks and cuts through the view the user sees', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    const before = await page.evaluate(() => window.kerfmark.state.camera.matrix);
    const [cx, cy] = await at(page, 480, 270);
    await page.mouse.move(cx, cy);
    await page.mouse.down({ button: 'middle' });
    await page.mouse.move(cx - 40, cy - 25, { steps: 4 });
    await page.mouse.up({ button: 'middle' });
    await idle(page);
    const state = await page.evaluate(() => window.kerfmark.state);
    assert.notDeepEqual(state.camera.matrix, before);
    assert.equal(state.camera.view, '');
    const [x, y] = await vertexPixel(view, 0, 7);
    await page.mouse.move(...await at(page, x, y));
    await idle(page);
    assert.deepEqual(await pixelOfCanvas(page, '#guides', x, y), [255, 255, 0, 255]);
    await gesture(page, [x, y], [940, 240]);
    const status = await page.evaluate(() => window.kerfmark.status);
    assert.match(status.summary, /^cut [1-9]/);
    await page.screenshot({ path: path.join(output, 'orbit-cut.png') });
  } finally {
    await page.close();
    await view.stop();
  }
});

test('front faces, back faces, depth and hidden objects are drawn as the host sees them', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    // Just inside the panel's blue corner: its own corner colour, not the grey of the hidden
    // cover that lies in front of it.
    const [x, y] = await vertexPixel(view, 0, 0);
    const front = await pixelOfCanvas(page, '#mesh', x + 5, y - 5);
    assert.ok(front[2] > front[0] + 60, `front ${front} should be the corner's blue`);
    // From behind, the same corner (now on the right) is a back face: dark and hatched.
    await page.keyboard.press('b');
    await idle(page);
    const [bx, by] = await vertexPixel(view, 0, 0);
    const back = await pixelOfCanvas(page, '#mesh', bx - 5, by - 5);
    assert.ok(front[0] + front[1] + front[2] > back[0] + back[1] + back[2] + 100,
      `front ${front} should be far brighter than back ${back}`);
    // Edges are drawn over the faces they bound: an inner vertex of the panel sits on dark lines.
    await page.keyboard.press('f');
    await idle(page);
    const [fx, fy] = await vertexPixel(view, 0, 8);
    const edge = await pixelOfCanvas(page, '#mesh', fx, fy);
    assert.ok(edge[0] + edge[1] + edge[2] < 120, `the edge at a vertex ${edge} should be dark`);
  } finally {
    await page.close();
    await view.stop();
  }
});

test('the nearer of two overlapping faces is drawn, whatever their order in the file', async () => {
  // Near (z = 1, red) comes first in the file, far (z = 0, green, larger) second.
  const file = path.join(scratch, 'depth.obj');
  fs.writeFileSync(file, ['o Near', 'v -1 -1 1 1 0 0', 'v 1 -1 1 1 0 0', 'v 1 1 1 1 0 0', 'v -1 1 1 1 0 0',
    'f 1 2 3 4', 'o Far', 'v -2 -2 0 0 1 0', 'v 2 -2 0 0 1 0', 'v 2 2 0 0 1 0', 'v -2 2 0 0 1 0', 'f 5 6 7 8', ''].join('\n'));
  const view = await startView(file);
  const page = await openPage(view);
  try {
    for (const key of ['f', 'p']) {
      await page.keyboard.press(key);
      await idle(page);
      const middle = await pixelOfCanvas(page, '#mesh', 480 - 7, 270 - 7);
      assert.deepEqual(middle.slice(0, 3), [255, 0, 0], `view ${key}`);
    }
  } finally {
    await page.close();
    await view.stop();
  }
});

test('a tab closed mid-gesture leaves the knife working for the next tab', async () => {
  const view = await startView(sample);
  const first = await openPage(view);
  const second = await openPage(view);
  try {
    const from = await vertexPixel(view, 0, 7);
    await first.mouse.move(...await at(first, ...from));
    await first.mouse.down();
    await first.mouse.move(...await at(first, 500, 300));
    await idle(first);
    await first.close({ runBeforeUnload: true });
    await new Promise((resolve) => setTimeout(resolve, 300));
    await gesture(second, from, [945, 250]);
    const expected = cliCut(['--from-vertex', 'Panel:7', '--to', '945,250']);
    assert.ok(Buffer.compare(await meshText(view), expected.obj) === 0);
  } finally {
    await second.close();
    await view.stop();
  }
});

function request(view, { method = 'POST', path: where = '/api/undo', headers = {}, body = '{}' }) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: view.port, method, path: where,
      headers: { 'Content-Type': 'application/json', ...headers } }, (res) => {
      let text = '';
      res.on('data', (chunk) => { text += chunk; });
      res.on('end', () => resolve({ status: res.statusCode, text }));
    });
    req.on('error', reject);
    req.end(body);
  });
}

test('foreign, malformed and out-of-order requests are refused and change nothing', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    const own = `http://127.0.0.1:${view.port}`;
    const gestureBody = (kind) => JSON.stringify({ kind, x: 100, y: 100, buttons: 1, client: 't', seq: Date.now() });
    const cases = [
      { name: 'foreign origin', headers: { Origin: 'http://example.com' }, path: '/api/event', body: gestureBody('press'), status: 403 },
      { name: 'foreign host', headers: { Host: 'example.com', Origin: own }, path: '/api/event', body: gestureBody('press'), status: 403 },
      { name: 'no origin on a POST', headers: {}, path: '/api/undo', status: 403 },
      { name: 'cross-site fetch', headers: { Origin: own, 'Sec-Fetch-Site': 'cross-site' }, path: '/api/undo', status: 403 },
      { name: 'a form post', headers: { Origin: own, 'Content-Type': 'application/x-www-form-urlencoded' }, path: '/api/undo', status: 403 },
      { name: 'malformed JSON', headers: { Origin: own }, path: '/api/event', body: '{"kind":', status: 400 },
      { name: 'missing fields', headers: { Origin: own }, path: '/api/event', body: '{"kind":"press"}', status: 400 },
      { name: 'unknown kind', headers: { Origin: own }, path: '/api/event', body: gestureBody('jump'), status: 400 },
      { name: 'drag without a press', headers: { Origin: own }, path: '/api/event', body: gestureBody('drag'), status: 409 },
      { name: 'release without a press', headers: { Origin: own }, path: '/api/event', body: gestureBody('release'), status: 409 },
      { name: 'nothing to undo', headers: { Origin: own }, path: '/api/undo', status: 409 },
      { name: 'oversized body', headers: { Origin: own }, path: '/api/event', body: 'x'.repeat(64 * 1024), status: 413 },
      { name: 'a vertex that is no number', method: 'GET', path: '/api/vertex?object=x&vertex=1', body: '', status: 400 },
      { name: 'a revision that is no number', method: 'GET', path: '/api/mesh?since=1e3', body: '', status: 400 },
      { name: 'unknown camera operation', headers: { Origin: own }, path: '/api/camera', body: '{"op":"fly"}', status: 400 },
    ];
    const original = await meshText(view);
    for (const c of cases) {
      const answer = await request(view, c);
      assert.equal(answer.status, c.status, `${c.name}: ${answer.text}`);
    }
    // A page of another origin cannot drive the knife either.
    const foreign = http.createServer((req, res) => res.end('<html>elsewhere</html>')).listen(0, '127.0.0.1');
    await new Promise((resolve) => foreign.once('listening', resolve));
    const other = await browser.newPage();
    await other.goto(`http://127.0.0.1:${foreign.address().port}/`);
    const status = await other.evaluate(async (target) => {
      try {
        const r = await fetch(target + 'api/event', { method: 'POST', mode: 'no-cors',
          headers: { 'Content-Type': 'text/plain' }, body: '{"kind":"press","x":0,"y":0,"buttons":1,"client":"x","seq":1}' });
        return r.type;
      } catch (e) { return 'failed'; }
    }, view.url);
    assert.ok(['opaque', 'failed'].includes(status));
    await other.close();
    foreign.close();
    assert.ok(Buffer.compare(await meshText(view), original) === 0);
    assert.deepEqual(await page.evaluate(() => window.kerfmark.status.undo), 0);
  } finally {
    await page.close();
    const stopped = await view.stop();
    assert.equal(stopped.code, 0, 'Ctrl-C stops it cleanly');
  }
});

// A grid of n x n vertices and (n-1)^2 quads in the xy plane, coloured.
function writeGrid(file, n) {
  const lines = ['o Grid'];
  for (let j = 0; j < n; ++j) {
    for (let i = 0; i < n; ++i) lines.push(`v ${i} ${j} 0 ${(i / n).toFixed(3)} ${(j / n).toFixed(3)} 0.5`);
  }
  for (let j = 0; j + 1 < n; ++j) {
    for (let i = 0; i + 1 < n; ++i) {
      const a = j * n + i + 1;
      lines.push(`f ${a} ${a + 1} ${a + n + 1} ${a + n}`);
    }
  }
  fs.writeFileSync(file, lines.join('\n') + '\n');
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

test('latency at 10^5 vertices and faces, measured from the event to the painted frame', async () => {
  const grid = path.join(scratch, 'grid.obj');
  writeGrid(grid, 317);  // 100489 vertices, 99856 quads
  const view = await startView(grid);
  const page = await openPage(view, '1000x700');
  try {
    const moves = [], moveHost = [], moveDrawn = [], cutHost = [], cutParts = [];
    for (let run = 0; run < 3; ++run) {
      await page.evaluate(() => { window.kerfmark.timings.length = 0; });
      for (let i = 0; i < 60; ++i) {
        const [x, y] = await vertexPixel(view, 0, 1000 + i * 317 + i);
        await page.mouse.move(...await at(page, x, y));
        await idle(page);
      }
      const timings = await page.evaluate(() => window.kerfmark.timings.filter((t) => t.kind === 'move'));
      moves.push(median(timings.map((t) => t.ms)));
      moveHost.push(median(timings.map((t) => t.host_ms)));
      moveDrawn.push(median(timings.map((t) => t.answer_ms + t.mesh_ms + t.draw_ms)));
    }
    const cuts = [];
    for (let run = 0; run < 3; ++run) {
      const from = await vertexPixel(view, 0, 317 * (100 + run * 40) + 2);
      await page.evaluate(() => { window.kerfmark.timings.length = 0; });
      await gesture(page, from, [995, from[1] + 7]);
      const timing = await page.evaluate(() => window.kerfmark.timings.find((t) => t.kind === 'release+mesh'));
      assert.ok(timing, 'the cut came back with a change of the mesh');
      cuts.push(timing.ms);
      cutHost.push(timing.host_ms);
      cutParts.push({ queued: timing.queued_ms, answer: timing.answer_ms, mesh: timing.mesh_ms, draw: timing.draw_ms });
    }
    const status = await page.evaluate(() => window.kerfmark.status);
    assert.match(status.summary, /^cut 1 of 1 object/);
    const report = { vertices: status.vertices, faces: status.faces,
      pointer_move_ms_median_of_runs: moves, pointer_move_ms_best: Math.min(...moves),
      pointer_move_host_ms_median_of_runs: moveHost,
      pointer_move_guides_drawn_ms_median_of_runs: moveDrawn,
      cut_on_screen_ms_runs: cuts, cut_on_screen_ms_best: Math.min(...cuts), cut_host_ms_runs: cutHost, cut_parts_ms: cutParts };
    fs.writeFileSync(path.join(output, 'latency.json'), JSON.stringify(report, null, 2) + '\n');
    console.log('latency', JSON.stringify(report));
    await page.screenshot({ path: path.join(output, 'grid.png') });
  } finally {
    await page.close();
    await view.stop();
  }
});

test('the README\'s picture: the sample mid-gesture', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    const from = await vertexPixel(view, 0, 7);
    await page.mouse.move(...await at(page, ...from));
    await page.mouse.down();
    await page.mouse.move(...await at(page, 905, 250));
    await idle(page);
    await page.screenshot({ path: path.join(output, 'view-page.png') });
    await page.mouse.up();
    await idle(page);
  } finally {
    await page.close();
    await view.stop();
  }
});
