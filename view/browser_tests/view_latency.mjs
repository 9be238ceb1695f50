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
  for (let i = 0; i < kMoves; ++i) {
    const [x, y] = await vertexPixel(view, page, 0, 1000 + i * 317 + i);
    await page.mouse.move(...await at(page, x, y));
    await idle(page);
  }
  await page.waitForFunction((n) => window.kerfmark.timings.filter((t) => t.kind === 'move').length >= n, kMoves / 2);
  const moves = await timings('move');
  await page.evaluate(() => { window.kerfmark.timings.length = 0; });
  // Rows well inside the view, each cut level with its start vertex.
  for (let i = 0; i < kCuts; ++i) {
    const from = await vertexPixel(view, page, 0, 317 * (100 + i * 6) + 2);
    await gesture(page, from, [995, from[1] + 7]);
    await page.waitForFunction((n) => window.kerfmark.timings.filter((t) => t.kind === 'release+mesh').length >= n, i + 1);
  }
  const cuts = await timings('release+mesh');
  const rows = [
    ['pointer move to the guide painted', moves.map((t) => t.ms)],
    ['  of which the host (server) share', moves.map((t) => t.host_ms)],
    ['  of which event to answer read', moves.map((t) => t.answer_ms)],
    ['release to the cut shown', cuts.map((t) => t.ms)],
    ['  of which the host (server) share', cuts.map((t) => t.host_ms)],
    ['  of which event to answer read', cuts.map((t) => t.answer_ms)],
    ['  of which the mesh change taken in', cuts.map((t) => t.mesh_ms)],
    ['  of which drawing', cuts.map((t) => t.draw_ms)],
  ];
  const status = await page.evaluate(() => window.kerfmark.status);
  console.log(`view latency, ${status.vertices} vertices, ${status.faces} faces (medians, ms)`);
  const report = {};
  for (const [name, values] of rows) {
    console.log(`${name.padEnd(40)} ${median(values).toFixed(1).padStart(7)}  (n=${values.length})`);
    report[name.trim()] = { median_ms: median(values), n: values.length };
  }
  fs.writeFileSync(path.join(output, 'latency-bench.json'), JSON.stringify(report, null, 2) + '\n');
} finally {
  await view.stop();
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
