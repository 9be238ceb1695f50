// The view page end to end in the distribution's headless Chromium: the page, the server and the
// real plug-in, checked against what `kerfmark cut` makes with the same gesture and view.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import http from 'node:http';
import { kSize, root, program, sample, scratch, launchBrowser, startView, openPage as openPageIn, at,
  vertexPixel, idle, gesture, writeGrid, median, apiFetch, pixelOfCanvas } from './harness.mjs';

const output = process.env.VIEW_TEST_OUTPUT || path.join(root, 'build/view-tests');
fs.mkdirSync(output, { recursive: true });
let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => {
  await browser?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});
const openPage = (view, ...rest) => openPageIn(browser, view, ...rest);

// A gesture compared here cuts (exit 0, not 3: nothing cut), so that two sides that both cut
// nothing cannot pass as alike; only where cuts is false is nothing cut, and said so.
function cliCut(args, input = sample, size = kSize, { cuts = true } = {}) {
  const out = path.join(scratch, `cli-${Math.random().toString(36).slice(2)}.obj`);
  const run = spawnSync(program, ['cut', input, '-o', out, '--size', size, ...args], { encoding: 'utf8' });
  assert.equal(run.status, cuts ? 0 : 3, `kerfmark cut ${args.join(' ')}: ${run.stdout}${run.stderr}`);
  const obj = fs.readFileSync(out);
  return { obj, download: withLibrariesResolved(obj, path.dirname(out)), summary: run.stdout.trim(),
    report: run.stderr };
}

// The file as a download spells it: a saved file names its material libraries from its own
// folder, a download (whose folder nobody knows) by where they resolve.
function withLibrariesResolved(bytes, folder) {
  return Buffer.from(bytes.toString('latin1').replace(/^mtllib (.*)$/gm, (line, names) =>
    'mtllib ' + names.trim().split(/\s+/).map((name) => path.resolve(folder, name)).join(' ')),
  'latin1');
}

// The page says the same as the command line after the same gesture: the summary in its status
// line, the report below it, word for word but for naming its Weld button where the command line
// names its option.
async function assertSameWords(page, expected) {
  const status = await page.evaluate(() => window.kerfmark.status);
  assert.equal(status.summary, expected.summary);
  assert.equal(status.report, expected.report);
  assert.equal(await page.locator('#report').textContent(), expected.report.replaceAll('--weld', 'the Weld button'));
}

async function meshText(view) {
  return Buffer.from(await (await apiFetch(view, 'api/obj')).arrayBuffer());
}

async function save(page, view) {
  await page.click('#save');
  await idle(page);
  return fs.readFileSync(view.out);
}


test('hovering a vertex shows the plug-in\'s yellow point on that vertex\'s pixel', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    const [x, y] = await vertexPixel(view, page, 0, 7);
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
    cli: ['--from-vertex', 'Panel:7', '--to', '930,262', '--shift'] },
  { name: 'a snapped diagonal of one panel quad', from: [0, 22], toVertex: [0, 30], options: { snap: true },
    cli: ['--from-vertex', 'Panel:22', '--to-vertex', 'Panel:30', '--snap'] },
];

for (const g of kGestures) {
  test(`${g.name}: the saved file is what kerfmark cut writes, byte for byte`, async () => {
    const view = await startView(sample);
    const page = await openPage(view);
    try {
      const original = await meshText(view);
      const from = await vertexPixel(view, page, ...g.from);
      const to = g.toVertex ? await vertexPixel(view, page, ...g.toVertex) : g.to;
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
      assert.ok(Buffer.compare(await meshText(view), expected.download) === 0, 'redo differs');
    } finally {
      await page.close();
      await view.stop();
    }
  });
}

// From the back the panel faces away and is not cut: that knife goes across the wire.
// P keeps the size the view had, which the command line is told as a scale and a centre.
const kViews = [
  { key: 'b', title: '--view back', cli: () => ['--view', 'back'], to: () => [50, 200] },
  { key: 'p', title: '--perspective --scale S --center X,Y,Z',
    cli: (camera) => ['--perspective', '--scale', String(camera.pose.scale), '--center', camera.pose.center.join(',')],
    to: (from) => [480, from[1] - 40] },
];

for (const v of kViews) {
  test(`key ${v.key} turns the view as kerfmark cut ${v.title} sees it, and cuts alike`, async () => {
    const view = await startView(sample);
    const page = await openPage(view);
    try {
      await page.keyboard.press(v.key);
      await idle(page);
      const from = await vertexPixel(view, page, 0, 7);
      const to = v.to(from);
      await gesture(page, from, to);
      const camera = await page.evaluate(() => window.kerfmark.state.camera);
      const expected = cliCut([...v.cli(camera), '--from-vertex', 'Panel:7', '--to', to.join(',')]);
      await assertSameWords(page, expected);
      assert.ok(Buffer.compare(await meshText(view), expected.download) === 0);
    } finally {
      await page.close();
      await view.stop();
    }
  });
}

// Two quads side by side and a hexagon apart: a knife ending inside the second quad leaves a
// T-junction, one across the hexagon leaves it whole.
const kStripAndHexagon = ['o Hex', 'v 0 0 0', 'v 2 0 0', 'v 3 1 0', 'v 2 2 0', 'v 0 2 0', 'v -1 1 0',
  'f 1 2 3 4 5 6', 'o Strip', 'v 5 0 0', 'v 6 0 0', 'v 7 0 0', 'v 5 1 0', 'v 6 1 0', 'v 7 1 0',
  'f 7 8 11 10', 'f 8 9 12 11', ''].join('\n');
const kReports = [
  { name: 'ending inside a face', to: '6.5,0.8,0', report: /^kerfmark: note: 1 face was left whole with one cut edge \(a T-junction\)\n$/ },
  { name: 'across a hexagon', to: '-1.15,0.6,0', cuts: false, report: /^kerfmark: note: nothing was cut: the knife crossed only faces of more than four corners\n$/ },
];

for (const r of kReports) {
  test(`a knife ${r.name}: the page reports what kerfmark cut reports`, async () => {
    const file = path.join(scratch, 'strip-and-hexagon.obj');
    fs.writeFileSync(file, kStripAndHexagon);
    // The command line names the pixels its world point projected to; the hand goes there.
    const byPoint = cliCut(['--from-vertex', 'Strip:0', '--to-point', r.to], file, kSize, r);
    const release = /; pixels: press \d+,\d+, release (-?\d+),(-?\d+)$/.exec(byPoint.summary);
    assert.ok(release, byPoint.summary);
    const expected = cliCut(['--from-vertex', 'Strip:0', '--to', `${release[1]},${release[2]}`], file, kSize, r);
    assert.match(expected.report, r.report);
    const view = await startView(file);
    const page = await openPage(view);
    try {
      await gesture(page, await vertexPixel(view, page, 1, 0), [Number(release[1]), Number(release[2])]);
      await assertSameWords(page, expected);
      assert.ok(Buffer.compare(await meshText(view), expected.download) === 0);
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
    const [x, y] = await vertexPixel(view, page, 0, 7);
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

// The server keeps 64 tabs' views: a tab left idle while 64 others come has its view let go.
// Its page, told so, sends back the camera it shows before its press is played, so the cut is
// the one a tab that was never let go makes.
test('a tab whose view the server let go cuts in the view it shows', async () => {
  const orbitAndCut = async (view, page, evict) => {
    const [cx, cy] = await at(page, 480, 270);
    await page.mouse.move(cx, cy);
    await page.mouse.down({ button: 'middle' });
    await page.mouse.move(cx - 40, cy - 25, { steps: 4 });
    await page.mouse.up({ button: 'middle' });
    await idle(page);
    const [x, y] = await vertexPixel(view, page, 0, 7);
    const shown = await page.evaluate(() => window.kerfmark.state.camera.matrix);
    if (evict) {
      for (let i = 0; i < 64; ++i) await apiFetch(view, `api/state?client=other-${i}`);
    }
    await gesture(page, [x, y], [940, 240]);
    assert.deepEqual(await page.evaluate(() => window.kerfmark.state.camera.matrix), shown);
    assert.match(await page.evaluate(() => window.kerfmark.status.summary), /^cut [1-9]/);
    return meshText(view);
  };
  const kept = await startView(sample), letGo = await startView(sample);
  const keptPage = await openPage(kept), letGoPage = await openPage(letGo);
  try {
    const expected = await orbitAndCut(kept, keptPage, false);
    assert.ok(Buffer.compare(await orbitAndCut(letGo, letGoPage, true), expected) === 0,
      'the cut differs from the one in a view never let go');
  } finally {
    await keptPage.close();
    await letGoPage.close();
    await kept.stop();
    await letGo.stop();
  }
});

test('front faces, back faces, depth and hidden objects are drawn as the host sees them', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    // Just inside the panel's blue corner: its own corner colour, not the grey of the hidden
    // cover that lies in front of it.
    const [x, y] = await vertexPixel(view, page, 0, 0);
    const front = await pixelOfCanvas(page, '#mesh', x + 5, y - 5);
    assert.ok(front[2] > front[0] + 60, `front ${front} should be the corner's blue`);
    // From behind, the same corner (now on the right) is a back face: dark and hatched.
    await page.keyboard.press('b');
    await idle(page);
    const [bx, by] = await vertexPixel(view, page, 0, 0);
    const back = await pixelOfCanvas(page, '#mesh', bx - 5, by - 5);
    assert.ok(front[0] + front[1] + front[2] > back[0] + back[1] + back[2] + 100,
      `front ${front} should be far brighter than back ${back}`);
    // Edges are drawn over the faces they bound: an inner vertex of the panel sits on dark lines.
    await page.keyboard.press('f');
    await idle(page);
    const [fx, fy] = await vertexPixel(view, page, 0, 8);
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
    const from = await vertexPixel(view, first, 0, 7);
    await first.mouse.move(...await at(first, ...from));
    await first.mouse.down();
    await first.mouse.move(...await at(first, 500, 300));
    await idle(first);
    await first.close({ runBeforeUnload: true });
    await new Promise((resolve) => setTimeout(resolve, 300));
    await gesture(second, from, [945, 250]);
    const expected = cliCut(['--from-vertex', 'Panel:7', '--to', '945,250']);
    assert.ok(Buffer.compare(await meshText(view), expected.download) === 0);
  } finally {
    await second.close();
    await view.stop();
  }
});

// The printed address gives the page its cookie and drops out of the address bar; the page's
// requests then carry the token without it. A page opened without the token drives nothing.
test('the page opened at the printed address is let in, and only that page', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  const stranger = await browser.newPage();
  try {
    assert.ok(!page.url().includes('token'), page.url());
    assert.ok(page.url().includes('test'), page.url());
    assert.equal(await page.evaluate(() => document.cookie), '', 'the cookie is out of scripts\' reach');
    const [cookie] = await page.context().cookies();
    assert.equal(cookie.name, `kerfmark_token_${view.port}`);
    assert.equal(cookie.sameSite, 'Strict');
    assert.ok(cookie.httpOnly);
    const from = await vertexPixel(view, page, 0, 7);
    await gesture(page, from, [945, 250]);
    assert.equal(await page.evaluate(() => window.kerfmark.status.undo), 1);

    await stranger.goto(view.url + '?token=' + view.token.replace(/.$/, (c) => (c === '0' ? '1' : '0')));
    assert.equal((await stranger.context().cookies()).length, 0);
    const status = await stranger.evaluate(async () => (await fetch('/api/undo', { method: 'POST',
      headers: { 'Content-Type': 'application/json' }, body: '{}' })).status);
    assert.equal(status, 401);
    assert.equal(await page.evaluate(async () => (await fetch('/api/state')).status), 200);
    assert.equal((await (await apiFetch(view, 'api/state')).json()).status.undo, 1);
  } finally {
    await stranger.close();
    await page.close();
    await view.stop();
  }
});

function request(view, { method = 'POST', path: where = '/api/undo', headers = {}, body = '{}' }) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: view.port, method, path: where,
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${view.token}`, ...headers } }, (res) => {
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
      { name: 'no token', headers: { Origin: own, Authorization: '' }, path: '/api/event', body: gestureBody('press'), status: 401 },
      { name: 'a wrong token', headers: { Origin: own, Authorization: `Bearer ${view.token}0` }, path: '/api/save', status: 401 },
      { name: 'a wrong cookie', headers: { Origin: own, Authorization: '', Cookie: `kerfmark_token_${view.port}=x` }, path: '/api/undo', status: 401 },
      { name: 'the token in the query', method: 'GET', headers: { Authorization: '' }, path: `/api/obj?token=${view.token}`, body: '', status: 401 },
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
        const [x, y] = await vertexPixel(view, page, 0, 1000 + i * 317 + i);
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
      const from = await vertexPixel(view, page, 0, 317 * (100 + run * 40) + 2);
      await page.evaluate(() => { window.kerfmark.timings.length = 0; });
      await gesture(page, from, [995, from[1] + 7]);
      // The timing is taken once the frame that shows the cut has painted.
      await page.waitForFunction(() => window.kerfmark.timings.some((t) => t.kind === 'release+mesh'), null, { timeout: 5000 });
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
    // Loose bounds, for a loaded machine: a few times two frames for the guide, a few times 60 ms
    // for the cut. The exact figures are what the report above prints.
    assert.ok(Math.min(...moves) < 150, `pointer move to the guide painted: ${moves} ms`);
    assert.ok(Math.min(...cuts) < 400, `release to the cut shown: ${cuts} ms`);
  } finally {
    await page.close();
    await view.stop();
  }
});

const sameBytes = (a, b) => Buffer.compare(a, b) === 0;

// Tab A looks from the front at one size, tab B from the back at another: each tab's cut is the
// command line's in that tab's view, whatever the other shows.
test('two tabs in different views and sizes each cut in their own view', async () => {
  const view = await startView(sample);
  const front = await openPage(view, kSize);
  const back = await openPage(view, '700x500');
  try {
    await back.keyboard.press('b');
    await idle(back);
    const original = await meshText(view);
    const cases = [
      { page: front, size: kSize, cli: [] },
      { page: back, size: '700x500', cli: ['--view', 'back'] },
    ];
    for (const c of cases) {
      const from = await vertexPixel(view, c.page, 0, 7);
      // The hover finds the vertex in the tab's own view.
      await c.page.mouse.move(...await at(c.page, ...from));
      await idle(c.page);
      assert.deepEqual(await pixelOfCanvas(c.page, '#guides', ...from), [255, 255, 0, 255], c.size);
      const to = c.cli.length ? [50, 200] : [from[0] + 250, from[1] - 30];
      await gesture(c.page, from, to);
      const expected = cliCut([...c.cli, '--from-vertex', 'Panel:7', '--to', to.join(',')], sample, c.size);
      await assertSameWords(c.page, expected);
      assert.ok(sameBytes(await meshText(view), expected.download), `the cut in the ${c.size} tab`);
      await c.page.click('#undo');
      await idle(c.page);
      assert.ok(sameBytes(await meshText(view), original));
    }
  } finally {
    await front.close();
    await back.close();
    await view.stop();
  }
});

// What a person sees of a tab: its mesh as drawn, its status line, its unsaved marker and which
// object its list marks current.
async function seen(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('mesh');
    const gl = canvas.getContext('webgl');
    const pixels = new Uint8Array(canvas.width * canvas.height * 4);
    gl.readPixels(0, 0, canvas.width, canvas.height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    let hash = 0;
    for (let i = 0; i < pixels.length; ++i) hash = (hash * 31 + pixels[i]) >>> 0;
    return { mesh: hash, status: document.getElementById('status').textContent,
      unsaved: !document.getElementById('unsaved').hidden,
      current: document.querySelector('#object-list button.current')?.textContent,
      rows: [...document.querySelectorAll('#object-list input')].map((box) => box.checked) };
  });
}

test('a change made in one tab shows in another at once, without a pointer event there', async () => {
  const view = await startView(sample);
  const maker = await openPage(view);
  const watcher = await openPage(view);
  try {
    const cases = [
      { what: 'a cut', act: async () => gesture(maker, await vertexPixel(view, maker, 0, 7), [945, 250]) },
      { what: 'undo', act: () => maker.click('#undo') },
      { what: 'redo', act: () => maker.click('#redo') },
      { what: 'Save', act: () => maker.click('#save') },
      { what: 'another object made current', act: () => maker.selectOption('#current', '1') },
      { what: 'an object hidden', act: async () => {
        await maker.click('#objects summary');
        await maker.locator('#object-list div', { hasText: 'Ring' }).locator('input').uncheck();
      } },
    ];
    let before = await seen(watcher);
    for (const c of cases) {
      await c.act();
      await idle(maker);
      const expected = await seen(maker);
      // The watcher is never touched: it shows the change when the push has come.
      await watcher.waitForFunction((status) => document.getElementById('status').textContent === status,
        expected.status, { timeout: 10000 }).catch(() => {});
      await idle(watcher);
      const now = await seen(watcher);
      assert.deepEqual(now, expected, c.what);
      assert.notDeepEqual(now, before, `${c.what} changes what the watcher shows`);
      before = now;
    }
  } finally {
    await maker.close();
    await watcher.close();
    await view.stop();
  }
});

test('the view fills the window and follows a resize; the cut is made at the new size', async () => {
  const view = await startView(sample);
  const page = await openPage(view, null, { width: 1100, height: 760 });
  try {
    const stageSize = () => page.evaluate(() => {
      const stage = document.getElementById('stage');
      return [stage.clientWidth, stage.clientHeight];
    });
    const cameraSize = () => page.evaluate(() => [window.kerfmark.state.camera.width, window.kerfmark.state.camera.height]);
    assert.deepEqual(await cameraSize(), await stageSize());
    await page.setViewportSize({ width: 820, height: 640 });
    await page.waitForFunction(() => {
      const stage = document.getElementById('stage');
      const camera = window.kerfmark.state.camera;
      return camera.width === stage.clientWidth && camera.height === stage.clientHeight;
    });
    await idle(page);
    const [width, height] = await cameraSize();
    assert.ok(width < 1000, `the view shrank to ${width}x${height}`);
    const canvas = await page.evaluate(() => parseFloat(document.getElementById('mesh').style.width));
    assert.equal(canvas, width);
    await page.keyboard.press('a');  // framed at the new size, as the command line frames
    await idle(page);
    const from = await vertexPixel(view, page, 0, 7);
    const to = [width - 20, from[1] - 40];
    await gesture(page, from, to);
    const expected = cliCut(['--from-vertex', 'Panel:7', '--to', to.join(',')], sample, `${width}x${height}`);
    assert.ok(sameBytes(await meshText(view), expected.download));
  } finally {
    await page.close();
    await view.stop();
  }
});

test('a second button pressed and released during a drag keeps the left button\'s gesture', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    const from = await vertexPixel(view, page, 0, 7);
    await page.mouse.move(...await at(page, ...from));
    await page.mouse.down();
    await page.mouse.move(...await at(page, 945, 250), { steps: 3 });
    await page.mouse.down({ button: 'right' });
    await page.mouse.up({ button: 'right' });
    await page.mouse.up();
    await idle(page);
    const expected = cliCut(['--from-vertex', 'Panel:7', '--to', '945,250']);
    await assertSameWords(page, expected);
    assert.ok(sameBytes(await meshText(view), expected.download));
  } finally {
    await page.close();
    await view.stop();
  }
});

// Pixels of the overlay near (x, y) in the knife's cyan.
async function cyanNear(page, x, y) {
  for (const [dx, dy] of [[0, 0], [0, -1], [0, 1], [-1, 0], [1, 0]]) {
    const [r, g, b] = await pixelOfCanvas(page, '#guides', x + dx, y + dy);
    if (r < 80 && g > 180 && b > 180) return true;
  }
  return false;
}

test('after an orbit in perspective the knife line is drawn on the host\'s projection of its ends', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    await page.keyboard.press('p');
    await idle(page);
    const [cx, cy] = await at(page, 480, 270);
    await page.mouse.move(cx, cy);
    await page.mouse.down({ button: 'middle' });
    await page.mouse.move(cx - 90, cy - 60, { steps: 6 });
    await page.mouse.up({ button: 'middle' });
    await idle(page);
    const from = await vertexPixel(view, page, 0, 7);
    const to = [900, 120];
    await page.mouse.move(...await at(page, ...from));
    await page.mouse.down();
    await page.mouse.move(...await at(page, ...to), { steps: 3 });
    await idle(page);
    // The knife's drawing object at the host's projection of its two vertices: its start on the
    // start vertex (which vertexPixel rounds), its end on the pointer's own pixel.
    const guides = await page.evaluate(() => window.kerfmark.guides);
    const knife = guides.find((g) => g.visibility === 2).pixels;
    for (const [end, host, within] of [[knife[0], from, 0.75], [knife[1], to, 0.05]]) {
      assert.ok(Math.hypot(end[0] - host[0], end[1] - host[1]) < within, `knife end ${end} on ${host}`);
    }
    for (const t of [0.25, 0.5, 0.75]) {
      const x = Math.floor(knife[0][0] + (knife[1][0] - knife[0][0]) * t + 0.5);
      const y = Math.floor(knife[0][1] + (knife[1][1] - knife[0][1]) * t + 0.5);
      assert.ok(await cyanNear(page, x, y), `the knife at ${t} of its length, pixel ${x},${y}`);
    }
    await page.mouse.up();
    await idle(page);
  } finally {
    await page.close();
    await view.stop();
  }
});

const isMark = ([r, g, b]) => r > 200 && g < 120 && b > 60 && b < 160;

test('the cut\'s new edges are marked until undo, and a new gesture clears them', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    const from = await vertexPixel(view, page, 0, 7);
    const to = [945, 250];
    // A point on the knife inside the panel, away from old edges.
    const t = (from[0] + 45 - from[0]) / (to[0] - from[0]);
    const probe = [from[0] + 45, Math.round(from[1] + (to[1] - from[1]) * t)];
    assert.ok(!isMark(await pixelOfCanvas(page, '#mesh', ...probe)));
    await gesture(page, from, to);
    assert.ok(isMark(await pixelOfCanvas(page, '#mesh', ...probe)), 'marked after the cut');
    await page.click('#undo');
    await idle(page);
    assert.ok(!isMark(await pixelOfCanvas(page, '#mesh', ...probe)), 'gone after undo');
    await page.click('#redo');
    await idle(page);
    await gesture(page, [5, 5], [20, 20]);
    assert.ok(!isMark(await pixelOfCanvas(page, '#mesh', ...probe)), 'gone at the next gesture');
  } finally {
    await page.close();
    await view.stop();
  }
});

test('a press far from every vertex says so; Esc cancels a gesture and nothing is cut', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    const original = await meshText(view);
    await page.mouse.move(...await at(page, 5, 5));
    await page.mouse.down();
    await idle(page);
    assert.match(await page.locator('#status').textContent(), /no vertex within 10 px of the press/);
    await page.mouse.up();
    await idle(page);
    assert.match(await page.locator('#status').textContent(), /no vertex within 10 px of the press/);

    const from = await vertexPixel(view, page, 0, 7);
    await page.mouse.move(...await at(page, ...from));
    await page.mouse.down();
    await page.mouse.move(...await at(page, 945, 250), { steps: 3 });
    await idle(page);
    assert.equal((await page.evaluate(() => window.kerfmark.guides)).length, 2);
    await page.keyboard.press('Escape');
    await idle(page);
    assert.match(await page.locator('#status').textContent(), /cancelled \(Esc\)/);
    assert.deepEqual(await page.evaluate(() => window.kerfmark.guides), []);
    await page.mouse.up();
    await idle(page);
    assert.ok(sameBytes(await meshText(view), original));
    // The knife is ready for the next gesture.
    await gesture(page, from, [945, 250]);
    assert.ok(sameBytes(await meshText(view), cliCut(['--from-vertex', 'Panel:7', '--to', '945,250']).download));
  } finally {
    await page.close();
    await view.stop();
  }
});

test('the status says while shift or snapping is held, and marks the snap target', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    const from = await vertexPixel(view, page, 0, 22);
    const corner = await vertexPixel(view, page, 0, 30);
    await page.mouse.move(...await at(page, ...from));
    await page.mouse.down();
    await page.keyboard.down('Shift');
    await page.mouse.move(...await at(page, corner[0] + 20, corner[1] + 3));
    await idle(page);
    assert.match(await page.locator('#status').textContent(), /shift: kept horizontal or vertical/);
    await page.keyboard.up('Shift');
    await page.mouse.down({ button: 'right' });
    await page.mouse.move(...await at(page, corner[0] + 3, corner[1] + 2));
    await idle(page);
    assert.match(await page.locator('#status').textContent(), /snap: the release ends on the vertex/);
    assert.deepEqual(await page.evaluate(() => window.kerfmark.snapTarget.map(Math.round)), corner);
    // The ring around the target, off the vertex itself.
    const ring = await pixelOfCanvas(page, '#guides', corner[0] + 9, corner[1]);
    assert.ok(ring[0] > 200 && ring[1] < 140 && ring[2] > 200, `ring ${ring}`);
    await page.mouse.up();
    await page.mouse.up({ button: 'right' });
    await idle(page);
  } finally {
    await page.close();
    await view.stop();
  }
});

test('Weld does what kerfmark cut --weld does, and is undone as one step', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    assert.ok(await page.locator('#weld').isDisabled());
    // Ended inside a panel quad: the quad keeps its cut edge, and the weld splits it there.
    const from = await vertexPixel(view, page, 0, 7);
    await gesture(page, from, [400, 200]);
    const cut = cliCut(['--from-vertex', 'Panel:7', '--to', '400,200']);
    assert.match(cut.report, /1 face was left whole with one cut edge/);
    assert.ok(sameBytes(await meshText(view), cut.download));
    await page.click('#weld');
    await idle(page);
    const welded = cliCut(['--from-vertex', 'Panel:7', '--to', '400,200', '--weld']);
    assert.match(welded.report, /split 1 face through the new vertex on its edge/);
    await assertSameWords(page, welded);
    assert.ok(sameBytes(await save(page, view), welded.obj), 'saved file differs from --weld');
    assert.ok(await page.locator('#weld').isDisabled());
    await page.click('#undo');
    await idle(page);
    assert.ok(sameBytes(await meshText(view), cut.download), 'undo gives back the cut');
  } finally {
    await page.close();
    await view.stop();
  }
});

test('the current object and the "current object only" option change what is cut', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    const names = await page.locator('#current option').allTextContents();
    assert.deepEqual(names, ['Panel', 'Ring', 'Wire', 'Cover (hidden)']);
    await page.selectOption('#current', '1');
    await idle(page);
    await page.check('#current-only');
    await idle(page);
    assert.deepEqual(await page.evaluate(() => [window.kerfmark.status.current_object, window.kerfmark.status.current_only]), [1, true]);
    // From the panel's vertex nothing is picked: the knife keeps to the ring.
    const panel = await vertexPixel(view, page, 0, 7);
    await gesture(page, panel, [945, 250]);
    assert.equal(await page.evaluate(() => window.kerfmark.status.missed), true);
    const from = await vertexPixel(view, page, 1, 0);
    const to = [from[0] + 300, from[1] + 40];
    await gesture(page, from, to);
    const expected = cliCut(['--current', 'Ring', '--current-only', '--from-vertex', 'Ring:0', '--to', to.join(',')]);
    await assertSameWords(page, expected);
    assert.ok(sameBytes(await meshText(view), expected.download));
  } finally {
    await page.close();
    await view.stop();
  }
});

test('the file marker: unsaved after an edit, saved after Save, unsaved again after the next edit', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    const unsaved = () => page.locator('#unsaved').isVisible();
    assert.equal(await unsaved(), false);
    await gesture(page, await vertexPixel(view, page, 0, 7), [945, 250]);
    assert.equal(await unsaved(), true);
    await save(page, view);
    assert.equal(await unsaved(), false);
    assert.match(await page.locator('#status').textContent(), /saved /);
    await page.click('#undo');
    await idle(page);
    assert.equal(await unsaved(), true);
    assert.doesNotMatch(await page.locator('#status').textContent(), /saved /);
  } finally {
    await page.close();
    await view.stop();
  }
});

test('a joined view cuts as kerfmark cut --view front-right-top', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    await page.selectOption('#joined', 'front-right-top');
    await idle(page);
    assert.equal(await page.evaluate(() => window.kerfmark.state.camera.view), 'front-right-top');
    const from = await vertexPixel(view, page, 0, 7);
    const to = [from[0] + 400, from[1] - 60];
    await gesture(page, from, to);
    const expected = cliCut(['--view', 'front-right-top', '--from-vertex', 'Panel:7', '--to', to.join(',')]);
    assert.ok(sameBytes(await meshText(view), expected.download));
  } finally {
    await page.close();
    await view.stop();
  }
});

test('zoomed out all the way and panned far, the camera stays finite and frames back', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    for (let i = 0; i < 40; ++i) {
      await page.evaluate(() => fetch('/api/camera', { method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ client: window.kerfmark.client, op: 'zoom', steps: -100 }) }));
    }
    for (let i = 0; i < 40; ++i) {
      await page.evaluate(() => fetch('/api/camera', { method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ client: window.kerfmark.client, op: 'pan', dx: 1e5, dy: -1e5 }) }));
    }
    await page.keyboard.press('a');
    await idle(page);
    const matrix = await page.evaluate(() => window.kerfmark.state.camera.matrix);
    assert.ok(matrix.every(Number.isFinite) && matrix.some((v) => v !== 0), `matrix ${matrix}`);
    await gesture(page, await vertexPixel(view, page, 0, 7), [945, 250]);
    assert.ok(sameBytes(await meshText(view), cliCut(['--from-vertex', 'Panel:7', '--to', '945,250']).download));
  } finally {
    await page.close();
    await view.stop();
  }
});

test('a lost graphics context is said and the view comes back when it is restored', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    const [x, y] = await vertexPixel(view, page, 0, 0);
    const before = await pixelOfCanvas(page, '#mesh', x + 5, y - 5);
    await page.evaluate(() => {
      window.lose = document.getElementById('mesh').getContext('webgl').getExtension('WEBGL_lose_context');
      window.lose.loseContext();
    });
    await page.waitForFunction(() => /graphics context was lost/.test(document.getElementById('status').textContent));
    await page.evaluate(() => window.lose.restoreContext());
    await page.waitForFunction(() => !/graphics context was lost/.test(document.getElementById('status').textContent));
    await idle(page);
    assert.deepEqual(await pixelOfCanvas(page, '#mesh', x + 5, y - 5), before);
  } finally {
    await page.close();
    await view.stop();
  }
});

// A grid whose edges lie two or three pixels apart: its edges are left out and its faces show;
// zoomed in, the same edges are drawn again.
test('edges are drawn only where they stay a few pixels apart', async () => {
  const grid = path.join(scratch, 'dense-grid.obj');
  writeGrid(grid, 317);
  const view = await startView(grid);
  const page = await openPage(view, '800x600');
  try {
    const darkShare = async () => {
      let dark = 0;
      for (let i = 0; i < 40; ++i) {
        const [r, g, b] = await pixelOfCanvas(page, '#mesh', 300 + i * 5, 300 + (i % 7));
        if (r + g + b < 100) ++dark;
      }
      return dark / 40;
    };
    assert.ok(await darkShare() < 0.05, 'a dense grid is no black field');
    for (let i = 0; i < 12; ++i) {
      await page.mouse.move(...await at(page, 400, 300));
      await page.mouse.wheel(0, -100);
      await idle(page);
    }
    assert.ok(await darkShare() > 0.05, 'edges a few pixels apart are drawn');
  } finally {
    await page.close();
    await view.stop();
  }
});

test('leaving the page asks first while changes are unsaved, and not once they are saved', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    const dialogs = [];
    page.on('dialog', (dialog) => { dialogs.push(dialog.type()); dialog.dismiss(); });
    await gesture(page, await vertexPixel(view, page, 0, 7), [945, 250]);
    // Dismissed, the page stays where it was.
    await assert.rejects(page.goto('about:blank'));
    assert.deepEqual(dialogs, ['beforeunload']);
    assert.equal(new URL(page.url()).origin, new URL(view.url).origin);
    await save(page, view);
    await page.goto('about:blank');
    assert.deepEqual(dialogs, ['beforeunload']);
  } finally {
    await page.close();
    await view.stop();
  }
});

test('Save does not write over a file another program changed: the page offers to save anyway or download', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    await gesture(page, await vertexPixel(view, page, 0, 7), [945, 250]);
    fs.writeFileSync(view.out, '# another program\'s\n');
    await page.click('#save');
    await idle(page);
    assert.equal(fs.readFileSync(view.out, 'utf8'), '# another program\'s\n');
    assert.equal(await page.locator('#conflict').isVisible(), true);
    assert.match(await page.locator('#conflict').textContent(), /changed by another program/);
    assert.equal(await page.locator('#unsaved').isVisible(), true);

    const downloaded = page.waitForEvent('download');
    await page.click('#download-instead');
    const download = await downloaded;
    assert.deepEqual(fs.readFileSync(await download.path()), await meshText(view));
    assert.equal(await page.locator('#conflict').isVisible(), false);
    assert.equal(fs.readFileSync(view.out, 'utf8'), '# another program\'s\n');

    await page.click('#save');
    await idle(page);
    await page.click('#save-anyway');
    await idle(page);
    assert.equal(await page.locator('#conflict').isVisible(), false);
    assert.equal(await page.locator('#unsaved').isVisible(), false);
    assert.deepEqual(withLibrariesResolved(fs.readFileSync(view.out), path.dirname(view.out)),
      await meshText(view));
  } finally {
    await page.close();
    await view.stop();
  }
});

test('the server gone is said plainly, what needs it is disabled and the unsaved marker stays', async () => {
  const view = await startView(sample);
  const page = await openPage(view);
  try {
    await gesture(page, await vertexPixel(view, page, 0, 7), [945, 250]);
    await view.crash();
    await page.mouse.move(...await at(page, 100, 100));
    await page.waitForSelector('#offline', { state: 'visible' });
    await idle(page);
    assert.match(await page.locator('#offline').textContent(), /server is not answering/);
    assert.doesNotMatch(await page.locator('#status').textContent(), /fetch/i);
    assert.equal(await page.locator('#unsaved').isVisible(), true);
    for (const id of ['undo', 'redo', 'weld', 'save', 'frame', 'projection', 'current', 'current-only']) {
      assert.equal(await page.locator('#' + id).isDisabled(), true, id);
    }
    assert.equal(await page.locator('#download').getAttribute('href'), null);
    assert.equal(await page.locator('#wireframe').isDisabled(), false);  // the page's own drawing
  } finally {
    await page.close();
  }
});
