// Makes the README's pictures of the view page: the sample mid-gesture (the yellow point on the
// start vertex and the cyan knife line), and a cut on a dense torus of 10^5 faces with its new
// edges marked. Run by `make view-picture`; writes view/doc/view-page.png and view/doc/cut-dense.png.
import fs from 'node:fs';
import path from 'node:path';
import { root, sample, scratch, launchBrowser, startView, openPage, at, vertexPixel, idle, gesture, writeTorus } from './harness.mjs';

const folder = process.argv[2] || path.join(root, 'view/doc');
const browser = await launchBrowser();

async function midGesture() {
  const view = await startView(sample);
  try {
    const page = await openPage(browser, view);
    const from = await vertexPixel(view, page, 0, 7);
    await page.mouse.move(...await at(page, ...from));
    await page.mouse.down();
    await page.mouse.move(...await at(page, 905, 250));
    await idle(page);
    await page.screenshot({ path: path.join(folder, 'view-page.png') });
    await page.mouse.up();
    await idle(page);
  } finally {
    await view.stop();
  }
}

async function denseCut() {
  const torus = path.join(scratch, 'torus.obj');
  writeTorus(torus, 500, 200);  // 100000 vertices and quads
  const view = await startView(torus);
  try {
    const page = await openPage(browser, view, '960x600', { width: 980, height: 760 });
    await page.keyboard.press('p');
    await idle(page);
    const [cx, cy] = await at(page, 480, 300);
    await page.mouse.move(cx, cy);
    await page.mouse.down({ button: 'middle' });
    await page.mouse.move(cx, cy + 60, { steps: 4 });
    await page.mouse.up({ button: 'middle' });
    await idle(page);
    // From the vertex at the front of the ring's outside, up across the near half.
    const from = await vertexPixel(view, page, 0, 125);
    await gesture(page, from, [from[0] + 230, from[1] - 260]);
    await page.mouse.move(...await at(page, 5, 5));
    await idle(page);
    await page.screenshot({ path: path.join(folder, 'cut-dense.png') });
  } finally {
    await view.stop();
  }
}

try {
  await midGesture();
  await denseCut();
  console.log(`view-picture: wrote ${folder}/view-page.png and cut-dense.png`);
} finally {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
