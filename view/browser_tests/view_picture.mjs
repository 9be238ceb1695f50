// Makes the README's picture of the view page: the sample mid-gesture, the yellow point on the
// start vertex and the cyan knife line. Run by `make view-picture`; writes view/doc/view-page.png.
import fs from 'node:fs';
import path from 'node:path';
import { root, sample, scratch, launchBrowser, startView, openPage, at, vertexPixel, idle } from './harness.mjs';

const target = process.argv[2] || path.join(root, 'view/doc/view-page.png');
const browser = await launchBrowser();
const view = await startView(sample);
try {
  const page = await openPage(browser, view);
  const from = await vertexPixel(view, page, 0, 7);
  await page.mouse.move(...await at(page, ...from));
  await page.mouse.down();
  await page.mouse.move(...await at(page, 905, 250));
  await idle(page);
  await page.screenshot({ path: target });
  await page.mouse.up();
  await idle(page);
  console.log(`view-picture: wrote ${target}`);
} finally {
  await view.stop();
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
