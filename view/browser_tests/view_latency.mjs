// The view page's latency at 10^5 vertices and faces, measured by the page itself from the
// event's time stamp to the painted frame that shows its answer: pointer moves over vertices (to
// the guide painted) and cuts (release to the cut shown), each the median of many. Run by
// `make bench-view`; prints a table and writes build/view-tests/latency-bench.json.
import fs from 'node:fs';
import path from 'node:path';
import { root, scratch, launchBrowser, startView, openPage, at, vertexPixel, idle, gesture, writeGrid, median } from './harness.mjs';

const kMoves = 60, kCuts = 30;
const output = process.env.VIEW_TEST_OUTPUT || path.join(root, 'build/view-tests');
fs.mkdirSync(output, { recursive: true });
const grid = path.join(scratch, 'grid.obj');
writeGrid(grid, 317);  // 100489 vertices, 99856 quads
const browser = await launchBrowser();
const view = await startView(grid);
try {
  const page = await openPage(browser, view, '1000x700');
  const timings = (kind) => page.evaluate((k) => window.kerfmark.timings.filter((t) => t.kind === k), kind);
  await page.evaluate(() => { window.kerfmark.timings.length = 0; });
  // Interleaved: every other move taken as pointermove gives it, at the next frame.
  for (let i = 0; i < kMoves; ++i) {
    await page.evaluate((framed) => { window.kerfmark.frameMoves = framed; }, i % 2 === 0);
    const [x, y] = await vertexPixel(view, page, 0, 1000 + i * 317 + i);
    await page.mouse.move(...await at(page, x, y));
    await idle(page);
  }
  await page.waitForFunction((n) => window.kerfmark.timings.filter((t) => t.kind === 'move').length >= n, kMoves / 2);
  const moves = await timings('move');
  await page.evaluate(() => { window.kerfmark.timings.length = 0; });
  // Rows well inside the view, each cut level with its start vertex.
  // Interleaved: every other cut takes its change in the answer, as text, the rest pushed.
  for (let i = 0; i < kCuts; ++i) {
    await page.evaluate((inline) => { window.kerfmark.inlinePatch = inline; }, i % 2 === 0);
    const from = await vertexPixel(view, page, 0, 317 * (100 + i * 6) + 2);
    await gesture(page, from, [995, from[1] + 7]);
    await page.waitForFunction((n) => window.kerfmark.timings.filter((t) => t.kind === 'release+mesh').length >= n, i + 1);
  }
  const cuts = await timings('release+mesh');
  const pushed = cuts.filter((t) => t.pushed), inline = cuts.filter((t) => !t.pushed);
  const status = await page.evaluate(() => window.kerfmark.status);
  const fastest = (values) => Math.min(...values);
  const stage = (t, from, to) => t.stages[to] - t.stages[from];
  // Each stage from the page's own marks, beside the plug-in's time on the server: what is ours
  // is the rest.
  const columns = [
    ['event to sent', (t) => stage(t, 'event', 'sent')],
    ['sent to answered', (t) => stage(t, 'sent', 'answered')],
    ['  of which the host', (t) => t.host_ms],
    ['  of which the plug-in', (t) => t.plugin_ms],
    ['answered to patched', (t) => stage(t, 'answered', 'patched')],
    ['patched to drawn', (t) => stage(t, 'patched', 'drawn')],
    ['drawn to painted', (t) => stage(t, 'drawn', 'painted')],
    ['sent to patched, less the plug-in', (t) => stage(t, 'sent', 'patched') - t.plugin_ms],
    ['event to drawn, less the plug-in', (t) => stage(t, 'event', 'drawn') - t.plugin_ms],
  ];
  const sets = [['move, at the next frame', moves.filter((t) => t.framed)],
    ['move, raw update', moves.filter((t) => !t.framed)], ['release, change in the answer', inline],
    ['release, change pushed', pushed]];
  console.log(`view latency, ${status.vertices} vertices, ${status.faces} faces: median / fastest, ms`);
  console.log(''.padEnd(36) + sets.map(([name, set]) => `${name} (n=${set.length})`.padStart(31)).join(''));
  const report = {};
  for (const [name, value] of columns) {
    const cells = sets.map(([, set]) => {
      const values = set.map(value);
      return `${median(values).toFixed(1)} / ${fastest(values).toFixed(1)}`.padStart(31);
    });
    console.log(name.padEnd(36) + cells.join(''));
    report[name.trim()] = Object.fromEntries(sets.map(([setName, set]) =>
      [setName, { median_ms: median(set.map(value)), fastest_ms: fastest(set.map(value)) }]));
  }
  const ours = (set) => median(set.map((t) => stage(t, 'sent', 'patched') - t.plugin_ms));
  console.log(`pushed / in the answer, release sent to patched less the plug-in: ${(ours(pushed) / ours(inline)).toFixed(2)}`);
  const guide = (set) => median(set.map((t) => stage(t, 'event', 'drawn') - t.plugin_ms));
  console.log(`raw / at the next frame, move event to drawn less the plug-in: ${(guide(moves.filter((t) => !t.framed)) / guide(moves.filter((t) => t.framed))).toFixed(2)}`);
  fs.writeFileSync(path.join(output, 'latency-bench.json'), JSON.stringify(report, null, 2) + '\n');
} finally {
  await view.stop();
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
