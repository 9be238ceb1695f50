// The view page as a viewport a modeller moves around in: camera buttons and keys, the status
// bar, framing and the small marks of what the view shows, driven by real pointer, wheel and key
// events in the distribution's headless Chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { root, program, sample, scratch, launchBrowser, startView, openPage as openPageIn, at,
  vertexPixel, idle, gesture, pixelOfCanvas } from './harness.mjs';

const output = process.env.VIEW_TEST_OUTPUT || path.join(root, 'build/view-tests');
fs.mkdirSync(output, { recursive: true });
let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => {
  await browser?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});
const openPage = (view, ...rest) => openPageIn(browser, view, ...rest);

async function withView(body, { size, viewport, input = sample } = {}) {
  const view = await startView(input);
  const page = await openPage(view, size, viewport);
  try {
    await body(page, view);
  } finally {
    await page.close();
    await view.stop();
  }
}

const camera = (page) => page.evaluate(() => window.kerfmark.state.camera);
const pose = async (page) => (await camera(page)).pose;
const text = (page, selector) => page.locator(selector).innerText();

// A drag from view pixel (x, y) by (dx, dy) with one button, keys held.
async function drag(page, [x, y], [dx, dy], button, keys = []) {
  for (const key of keys) await page.keyboard.down(key);
  await page.mouse.move(...await at(page, x, y));
  await page.mouse.down({ button });
  await page.mouse.move(...await at(page, x + dx, y + dy), { steps: 4 });
  await page.mouse.up({ button });
  for (const key of keys) await page.keyboard.up(key);
  await idle(page);
}

const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]);

test('a right or middle drag turns the view and Shift with it pans; no knife gesture starts', async () => {
  const cases = [
    { button: 'right', keys: [], view: 'orbited' },
    { button: 'middle', keys: [], view: 'orbited' },
    { button: 'right', keys: ['Shift'], view: 'front' },
    { button: 'middle', keys: ['Shift'], view: 'front' },
  ];
  for (const c of cases) {
    await withView(async (page, view) => {
      const before = await vertexPixel(view, page, 0, 7);
      await drag(page, [480, 270], [-40, -25], c.button, c.keys);
      const after = await vertexPixel(view, page, 0, 7);
      assert.ok(distance(before, after) > 10, `${c.button} ${c.keys}: the vertex moved`);
      if (c.view === 'front') assert.deepEqual([after[0] - before[0], after[1] - before[1]], [-40, -25]);
      assert.match(await text(page, '#view-name'), new RegExp(`^${c.view} · orthographic`));
      // Nothing was cut, nothing says "snap" with no knife held, and there is no error.
      const status = await text(page, '#status');
      assert.match(status, /^63 vertices, 47 faces · undo 0/, status);
      assert.doesNotMatch(status, /snap/);
      assert.equal(await text(page, '#error'), '');
    });
  }
});

test('the wheel zooms about the point under the pointer', async () => {
  await withView(async (page, view) => {
    for (const steps of [3, -2]) {
      const pointer = await vertexPixel(view, page, 0, 7);
      const other = await vertexPixel(view, page, 0, 22);
      await page.mouse.move(...await at(page, ...pointer));
      for (let i = 0; i < Math.abs(steps); ++i) await page.mouse.wheel(0, steps > 0 ? -100 : 100);
      await idle(page);
      const kept = await vertexPixel(view, page, 0, 7);
      assert.ok(distance(kept, pointer) <= 1, `${steps} steps: ${kept} stays at ${pointer}`);
      const moved = await vertexPixel(view, page, 0, 22);
      assert.ok(Math.abs(distance(moved, kept) / distance(other, pointer) - 1.15 ** steps) < 0.05);
    }
  });
});

test('shortcut keys work right after choosing from a list or ticking a box', async () => {
  const cases = [
    { what: 'the object list', act: async (page) => { await page.focus('#current'); await page.keyboard.press('ArrowDown'); } },
    { what: 'the joined views', act: async (page) => { await page.focus('#joined'); await page.keyboard.press('ArrowDown'); } },
    { what: 'the current-only box', act: (page) => page.click('#current-only') },
  ];
  for (const c of cases) {
    await withView(async (page) => {
      await c.act(page);
      await idle(page);
      await page.keyboard.press('b');
      await idle(page);
      assert.match(await text(page, '#view-name'), /^back · /, c.what);
    });
  }
});

test('P keeps the size the model has on screen, after an orbit and back', async () => {
  await withView(async (page, view) => {
    await drag(page, [480, 270], [60, -30], 'right');
    const span = async () => distance(await vertexPixel(view, page, 0, 0), await vertexPixel(view, page, 0, 34));
    const orthographic = await span();
    for (const [projection, factor] of [['perspective', 1.35], ['orthographic', 1.02]]) {
      await page.keyboard.press('p');
      await idle(page);
      assert.match(await text(page, '#view-name'), new RegExp(`^orbited · ${projection}`));
      const now = await span();
      // A perspective view draws the near side larger and the far side smaller than one depth.
      assert.ok(now > orthographic / factor && now < orthographic * factor, `${projection}: ${now} of ${orthographic}`);
    }
  });
});

test('at 800x600 the status bar wraps, says errors first, keeps the report off the view and shows the view', async () => {
  await withView(async (page, view) => {
    const guides = await page.locator('#guides').boundingBox();
    assert.ok(guides.height >= 450, `the view is ${guides.height} of 600 px high`);
    assert.match(await text(page, '#view-name'), /^front · orthographic · zoom 100%$/);
    // The key list is one line until opened.
    assert.equal(await page.locator('#help').isVisible(), false);
    await page.click('#keys summary');
    assert.match(await text(page, '#help'), /K frame the last cut/);
    await page.click('#keys summary');
    // An error is said whole, at the start of the bar.
    assert.equal(await page.locator('#frame-cut').isDisabled(), true);
    await page.keyboard.press('k');
    await idle(page);
    assert.equal(await text(page, '#error'), 'no cut to frame: cut first');
    const error = await page.locator('#error').boundingBox();
    assert.ok(error.x + error.width <= 800);
    // A cut with a report: it sits below the view, and the status wraps within the window.
    const from = await vertexPixel(view, page, 0, 7);
    const to = await vertexPixel(view, page, 0, 22);
    await gesture(page, from, [to[0] + 3, to[1] + 2]);
    assert.equal(await text(page, '#error'), '');
    const report = await page.locator('#report').boundingBox();
    const stage = await page.locator('#stage').boundingBox();
    assert.ok(report && report.y >= stage.y + stage.height, 'the report is below the view');
    for (const selector of ['#status', '#report', '#bar']) {
      const box = await page.locator(selector).boundingBox();
      assert.ok(box.x + box.width <= 800, `${selector} within the window`);
    }
    await page.locator('footer').screenshot({ path: path.join(output, 'status-bar.png') });
  }, { size: null, viewport: { width: 800, height: 600 } });
});

test('the axis triad turns with the view', async () => {
  // Where each axis's tip lies in the 64 px triad, by the view: x red, y green, z blue.
  const isColor = {
    red: ([r, g, b]) => r > 200 && g < 120 && b < 120,
    green: ([r, g, b]) => g > 180 && r < 120 && b < 120,
    blue: ([r, g, b]) => b > 200 && r < 120 && g < 170,
  };
  const cases = [
    { key: 'f', tips: [['red', 50, 32], ['green', 32, 14]] },
    { key: 't', tips: [['red', 50, 32], ['blue', 32, 50]] },
    { key: 'r', tips: [['blue', 14, 32], ['green', 32, 14]] },
  ];
  await withView(async (page) => {
    for (const c of cases) {
      await page.keyboard.press(c.key);
      await idle(page);
      for (const [color, x, y] of c.tips) {
        const pixel = await page.evaluate(({ x, y }) => {
          const canvas = document.getElementById('triad'), ratio = canvas.width / 64;
          return Array.from(canvas.getContext('2d').getImageData(Math.floor(x * ratio), Math.floor(y * ratio), 1, 1).data);
        }, { x, y });
        assert.ok(isColor[color](pixel), `view ${c.key}: ${color} at ${x},${y} is ${pixel}`);
      }
    }
    await page.keyboard.press('f');
    await drag(page, [480, 270], [50, 30], 'right');
    await page.locator('#triad').screenshot({ path: path.join(output, 'axis-triad.png') });
  });
});

test('O frames the current object and K the last cut; the view then turns about it', async () => {
  await withView(async (page, view) => {
    // One panel quad split along its diagonal.
    await gesture(page, await vertexPixel(view, page, 0, 22), await vertexPixel(view, page, 0, 30), { snap: true });
    assert.equal(await page.locator('#frame-cut').isEnabled(), true);
    const cases = [
      { key: 'k', what: 'the last cut' },
      { key: 'o', what: 'the current object' },
    ];
    for (const c of cases) {
      await page.keyboard.press(c.key);
      await idle(page);
      const framed = await pose(page);
      assert.equal(await text(page, '#error'), '', c.what);
      assert.match(await text(page, '#view-name'), /zoom 100%/, c.what);
      // The framed middle stays on the view's middle pixel as the view turns.
      const middle = await page.evaluate(([x, y, z]) => {
        const m = window.kerfmark.state.camera.matrix;
        const [cx, cy, cw] = [0, 1, 3].map((row) => m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row]);
        return [(cx / cw + 1) * 480 - 0.5, (1 - cy / cw) * 270 - 0.5];
      }, framed.center);
      assert.ok(distance(middle, [480, 270]) < 1, `${c.what} framed on the middle: ${middle}`);
      await drag(page, [300, 200], [70, 40], 'right');
      assert.deepEqual((await pose(page)).center, framed.center);
    }
    // The cut was framed far closer than the whole object.
    await page.keyboard.press('k');
    await idle(page);
    const cut = (await pose(page)).scale;
    await page.keyboard.press('o');
    await idle(page);
    assert.ok(cut > (await pose(page)).scale * 1.5);
  });
});

test('small things: the favicon, the download names its format, the point follows the release', async () => {
  await withView(async (page, view) => {
    const missing = [];
    page.on('response', (response) => { if (response.status() === 404) missing.push(response.url()); });
    await page.reload();
    await page.evaluate(() => window.kerfmark.ready);
    await idle(page);
    assert.deepEqual(missing, []);
    assert.equal(await text(page, '#download'), 'Download OBJ');
    // Released far from every vertex: the plug-in's yellow point is not left on the press vertex.
    const from = await vertexPixel(view, page, 0, 7);
    await gesture(page, from, [940, 40]);
    assert.match(await text(page, '#status'), /cut [1-9]/);
    assert.deepEqual(await pixelOfCanvas(page, '#guides', ...from), [0, 0, 0, 0]);
  });
});

test('the snap status lasts as long as the right button is held in a gesture', async () => {
  await withView(async (page, view) => {
    const from = await vertexPixel(view, page, 0, 7);
    await page.mouse.move(...await at(page, ...from));
    await page.mouse.down();
    await page.mouse.move(...await at(page, from[0] + 40, from[1]));
    const steps = [['down', /snap/], ['up', /^(?!.*snap)/]];
    for (const [way, expected] of steps) {
      await page.mouse[way]({ button: 'right' });
      await page.mouse.move(...await at(page, from[0] + 50, from[1] + (way === 'down' ? 1 : 2)));
      await idle(page);
      assert.match(await text(page, '#status'), expected, way);
    }
    await page.mouse.up();
    await idle(page);
  });
});

test('a press refused because another tab holds a gesture says so, through its drag and release', async () => {
  await withView(async (first, view) => {
    const second = await openPage(view);
    try {
      const from = await vertexPixel(view, first, 0, 7);
      await first.mouse.move(...await at(first, ...from));
      await first.mouse.down();
      await idle(first);
      await second.mouse.move(...await at(second, ...from));
      await second.mouse.down();
      await second.mouse.move(...await at(second, from[0] + 50, from[1]), { steps: 3 });
      await second.mouse.up();
      await idle(second);
      assert.equal(await text(second, '#error'), 'the press was refused: another tab holds a gesture');
      await first.mouse.up();
      await idle(first);
    } finally {
      await second.close();
    }
  });
});

test('a window made smaller mid-gesture shows the whole view until the release', async () => {
  await withView(async (page, view) => {
    const from = await vertexPixel(view, page, 0, 7);
    const size = await camera(page);
    await page.mouse.move(...await at(page, ...from));
    await page.mouse.down();
    await page.mouse.move(...await at(page, from[0] + 40, from[1]));
    await page.setViewportSize({ width: 700, height: 500 });
    await idle(page);
    const stage = await page.locator('#stage').boundingBox();
    const shown = await page.locator('#guides').boundingBox();
    assert.ok(shown.width <= stage.width + 0.5 && shown.height <= stage.height + 0.5, 'the whole view is shown');
    // The pointer still lands on the host's pixels of the view the gesture began in.
    const end = await vertexPixel(view, page, 0, 22);
    const scale = shown.width / (await camera(page)).width;
    await page.mouse.move(shown.x + (end[0] + 0.5) * scale, shown.y + (end[1] + 0.5) * scale);
    await page.mouse.up();
    await idle(page);
    const cut = spawnSync(program, ['cut', sample, '-o', path.join(scratch, 'resized.obj'), '--size', `${size.width}x${size.height}`,
      '--from-vertex', 'Panel:7', '--to', end.join(',')], { encoding: 'utf8' });
    assert.equal(cut.status, 0, cut.stderr);
    assert.equal((await page.evaluate(() => window.kerfmark.status)).summary, cut.stdout.trim());
    // After the release the view takes the window's new size.
    const after = await camera(page);
    assert.ok(after.width <= 700 && after.height < 500);
  }, { size: null });
});

test('the Objects list shows and hides objects, kept on Save; C makes the object under the pointer current', async () => {
  const sum = ([r, g, b]) => r + g + b;
  await withView(async (page, view) => {
    // The current object's edges are dark, another's fainter: at a vertex where edges meet.
    const panelEdge = await vertexPixel(view, page, 0, 8);
    const ringCentre = await vertexPixel(view, page, 1, 0);
    const edges = async () => [sum(await pixelOfCanvas(page, '#mesh', ...panelEdge)),
      sum(await pixelOfCanvas(page, '#mesh', ...ringCentre))];
    let [panel, ring] = await edges();
    assert.ok(panel < 120 && ring > 150 && ring < 400, `panel current: ${panel}, ${ring}`);
    // The pointer over a face of the ring, C: the ring is current.
    const corners = await Promise.all([0, 1, 2].map((v) => vertexPixel(view, page, 1, v)));
    const inside = [0, 1].map((k) => Math.round((corners[0][k] + corners[1][k] + corners[2][k]) / 3));
    await page.mouse.move(...await at(page, ...inside));
    await page.keyboard.press('c');
    await idle(page);
    assert.equal(await page.locator('#current').inputValue(), '1');
    [panel, ring] = await edges();
    assert.ok(ring < 120 && panel > 150 && panel < 400, `ring current: ${panel}, ${ring}`);
    await page.mouse.move(...await at(page, 5, 5));
    await page.keyboard.press('c');
    await idle(page);
    assert.equal(await text(page, '#error'), 'no object under the pointer');

    // The hidden cover is shown from the list: it lies in front of the panel's corner.
    const [x, y] = await vertexPixel(view, page, 0, 0);
    const corner = async () => pixelOfCanvas(page, '#mesh', x + 5, y - 5);
    const blue = await corner();
    await page.click('#objects summary');
    const row = (name) => page.locator('#object-list div', { hasText: name }).locator('input');
    await row('Ring').uncheck();
    await idle(page);
    assert.equal(sum(await pixelOfCanvas(page, '#mesh', ...ringCentre)), sum([41, 43, 48]), 'the background');
    assert.equal(await page.locator('#unsaved').isVisible(), true);
    assert.equal(await row('Cover').isChecked(), false);
    await row('Cover').check();
    await idle(page);
    assert.notDeepEqual(await corner(), blue);
    await page.click('#save');
    await idle(page);
    const saved = fs.readFileSync(view.out, 'latin1');
    assert.match(saved, /^o Ring\n# kerfmark: hidden\n/m);
    assert.match(saved, /^o Cover\nv /m);
  });
});

// The words of a shell line the page writes: plain words and '...' quoted ones.
function shellWords(line) {
  return [...line.matchAll(/'((?:[^']|'\\'')*)'|(\S+)/g)].map((m) => (m[1] !== undefined ? m[1].replaceAll("'\\''", "'") : m[2]));
}

test('the replay line plays an orbited, zoomed, resized perspective cut again, byte for byte', async () => {
  const cases = [
    { what: 'orbited in perspective', act: async (page) => {
      await drag(page, [350, 200], [45, -30], 'right');
      await page.keyboard.press('p');
    } },
    { what: 'a named view zoomed at the pointer and panned', act: async (page) => {
      await page.keyboard.press('f');
      await idle(page);
      await page.mouse.move(...await at(page, 150, 150));
      await page.mouse.wheel(0, -100);
      await drag(page, [300, 200], [40, 15], 'right', ['Shift']);
    } },
  ];
  for (const c of cases) {
    await withView(async (page, view) => {
      await c.act(page);
      await idle(page);
      const from = await vertexPixel(view, page, 0, 7);
      await gesture(page, from, [from[0] + 150, from[1] + 20]);
      const line = await text(page, '#replay');
      const words = shellWords(line);
      assert.deepEqual(words.slice(0, 5), ['kerfmark', 'cut', sample, '-o', 'replay.obj'], line);
      assert.match(line, / --size 700x430 /);
      const run = spawnSync(program, words.slice(1), { cwd: scratch, encoding: 'utf8' });
      assert.equal(run.status, 0, `${c.what}: ${line}\n${run.stderr}`);
      const status = await page.evaluate(() => window.kerfmark.status);
      assert.match(status.summary, /^cut [1-9]/, c.what);
      assert.equal(run.stdout.trim(), status.summary, c.what);
      assert.equal(run.stderr, status.report, c.what);
      await page.click('#save');
      await idle(page);
      assert.ok(Buffer.compare(fs.readFileSync(view.out), fs.readFileSync(path.join(scratch, 'replay.obj'))) === 0, c.what);
    }, { size: '700x430' });
  }
});

test('earlier cuts stay marked, fading, for a few gestures', async () => {
  // Red over green and blue, brighter the newer the cut.
  const redness = ([r, g, b]) => r - (g + b) / 2;
  await withView(async (page, view) => {
    const from = await vertexPixel(view, page, 0, 7);
    const to = [945, 250];
    // A point on the knife inside the panel, away from old edges.
    const probe = [from[0] + 45, Math.round(from[1] + (to[1] - from[1]) * 45 / (to[0] - from[0]))];
    const plain = redness(await pixelOfCanvas(page, '#mesh', ...probe));
    await gesture(page, from, to);
    const seen = [redness(await pixelOfCanvas(page, '#mesh', ...probe))];
    // Gestures that cut nothing, far from the first cut.
    for (let i = 0; i < 4; ++i) {
      await gesture(page, [5, 5 + i], [20, 20 + i]);
      seen.push(redness(await pixelOfCanvas(page, '#mesh', ...probe)));
    }
    assert.ok(plain < 0, `the panel there is bluish: ${plain}`);
    for (let i = 0; i + 1 < 5; ++i) assert.ok(seen[i] > seen[i + 1], `fading: ${seen}`);
    assert.ok(seen[3] > 15, `still marked three gestures on: ${seen}`);
    // Then only the cut's own dark edge is left there: no red.
    assert.ok(seen[4] < 5, `gone after four: ${seen}`);
  });
});

// Two quads sharing the edge x = 0: one facing the eye, one turned 40 degrees away from it.
function writeRoof(file, extra) {
  const turn = (40 * Math.PI) / 180;
  const [x, z] = [Math.cos(turn).toFixed(5), (-Math.sin(turn)).toFixed(5)];
  fs.writeFileSync(file, ['o Roof', 'v -1 -1 0', 'v 0 -1 0', 'v 0 1 0', 'v -1 1 0', `v ${x} -1 ${z}`, `v ${x} 1 ${z}`,
    ...extra, ''].join('\n'));
}

test('faces are shaded as the file says, smooth or flat, and S shows every face flat', async () => {
  const cases = [
    { what: 's 1', lines: ['s 1', 'f 1 2 3 4', 'f 2 5 6 3'], smooth: true },
    { what: 's off', lines: ['s off', 'f 1 2 3 4', 'f 2 5 6 3'], smooth: false },
    { what: 'no s', lines: ['f 1 2 3 4', 'f 2 5 6 3'], smooth: false },
    { what: 'two groups', lines: ['s 1', 'f 1 2 3 4', 's 2', 'f 2 5 6 3'], smooth: false },
    { what: 'vn', lines: ['vn 0 0 1', 'f 1//1 2//1 3//1 4//1', 'f 2//1 5//1 6//1 3//1'], smooth: true },
  ];
  for (const c of cases) {
    const file = path.join(scratch, `roof-${cases.indexOf(c)}.obj`);
    writeRoof(file, c.lines);
    const view = await startView(file);
    const page = await openPage(view);
    try {
      // Brightness a few pixels either side of the shared edge.
      const [ex, ey] = await vertexPixel(view, page, 0, 1);
      const [, ty] = await vertexPixel(view, page, 0, 2);
      const y = Math.round((ey + ty) / 2);
      const step = async () => {
        const [l, r] = [await pixelOfCanvas(page, '#mesh', ex - 4, y), await pixelOfCanvas(page, '#mesh', ex + 4, y)];
        return Math.abs(l[0] + l[1] + l[2] - r[0] - r[1] - r[2]);
      };
      const shown = await step();
      assert.equal(shown < 20, c.smooth, `${c.what}: a step of ${shown} across the edge`);
      await page.keyboard.press('s');
      await idle(page);
      assert.equal(await text(page, '#shading'), 'Smooth');
      assert.ok(await step() > 40, `${c.what}, flat: the faces apart`);
    } finally {
      await page.close();
      await view.stop();
    }
  }
});

test('a Shift-JIS document\'s names are shown as text and typed as text, their bytes kept on Save', async () => {
  // The sample as a document of the host's users: no CodePage line, the panel named "顔" in
  // Shift-JIS. The command line writes the document; the test then changes those two things.
  const converted = path.join(scratch, 'converted.mqo');
  spawnSync(program, ['cut', sample, '-o', converted, '--from', '5,5', '--to', '6,6', '-q']);
  const face = Buffer.from([0x8a, 0xe7]);
  const document = Buffer.from(fs.readFileSync(converted, 'latin1').replace(/^CodePage utf8\r?\n/m, '')
    .replace('Object "Panel"', `Object "${face.toString('latin1')}"`), 'latin1');
  const input = path.join(scratch, 'face.mqo');
  fs.writeFileSync(input, document);
  const view = await startView(input);
  const page = await openPage(view);
  try {
    assert.equal(await page.locator('#current option').first().textContent(), '顔');
    await page.click('#objects summary');
    assert.equal(await page.locator('#object-list button').first().textContent(), '顔');
    await page.locator('#object-list').screenshot({ path: path.join(output, 'object-list-shift-jis.png') });
    await page.click('#objects summary');
    // A cut, saved: the name's bytes are as they were.
    const from = await vertexPixel(view, page, 0, 7);
    await gesture(page, from, [945, 250]);
    await page.click('#save');
    await idle(page);
    const saved = fs.readFileSync(view.out);
    assert.ok(saved.includes(Buffer.concat([Buffer.from('\no '), face, Buffer.from('\n')])));
    // The command line takes the name as typed.
    const cut = spawnSync(program, ['cut', input, '-o', path.join(scratch, 'face-cut.obj'), '--size', '960x540',
      '--from-vertex', '顔:7', '--to', '945,250'], { encoding: 'utf8' });
    assert.equal(cut.status, 0, cut.stderr);
    // Both write the document's materials as a library beside the OBJ, named after it: the
    // libraries alike, and the meshes but for the line naming them.
    const withoutLibrary = (text) => text.replace(/^mtllib .*\n/m, '');
    const cli = fs.readFileSync(path.join(scratch, 'face-cut.obj'), 'latin1');
    assert.equal(withoutLibrary(saved.toString('latin1')), withoutLibrary(cli), 'saved as the command line cuts');
    const library = (obj) => obj.replace(/\.obj$/, '.mtl');
    assert.equal(fs.existsSync(library(view.out)), fs.existsSync(path.join(scratch, 'face-cut.mtl')));
    if (fs.existsSync(library(view.out))) {
      assert.equal(fs.readFileSync(library(view.out), 'latin1'),
        fs.readFileSync(path.join(scratch, 'face-cut.mtl'), 'latin1'));
    }
  } finally {
    await page.close();
    await view.stop();
  }
});
