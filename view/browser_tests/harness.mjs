// What the view page's browser tests and picture script share: Chromium, `kerfmark view` on a
// file, the page with its test hook, and the host's pixels of a vertex and a gesture.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const here = path.dirname(new URL(import.meta.url).pathname);
export const root = path.resolve(here, '../..');
export const program = process.env.KERFMARK_PROGRAM || path.join(root, 'build/native/kerfmark');
export const sample = path.join(root, 'cli/sample/sample.obj');
export const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kerfmark-view-'));
export const kSize = '960x540';

export async function launchBrowser() {
  // The distribution's Chromium, found on PATH; playwright passes --no-sandbox itself as root.
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return chromium.launch({
    executablePath,
    // This machine's network is closed: Chromium's own background connections stay off.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
}

// `kerfmark view` on a copy of obj; resolves once it prints its address.
export async function startView(obj, extra = []) {
  const out = path.join(scratch, `out-${Math.random().toString(36).slice(2)}.obj`);
  const child = spawn(program, ['view', obj, '-o', out, '--port', '0', ...extra],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let text = '';
  const url = await new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /serving on (http:\/\/[^ ]+)/.exec(text);
      if (found) resolve(found[1]);
    });
    child.stderr.on('data', (chunk) => { text += chunk; });
    child.on('exit', (code) => reject(new Error(`kerfmark view exited ${code}: ${text}`)));
  });
  // Ctrl-C, and again when it warns of unsaved changes: the tests' edits are not kept.
  const stop = () => new Promise((resolve) => {
    child.removeAllListeners('exit');
    child.on('exit', (code, signal) => resolve({ code, signal }));
    child.stderr.on('data', (chunk) => { if (/Ctrl-C again to quit/.test(chunk)) child.kill('SIGINT'); });
    child.kill('SIGINT');
  });
  // The server gone at once, as when it crashes or its machine goes away.
  const crash = () => new Promise((resolve) => {
    child.removeAllListeners('exit');
    child.on('exit', () => resolve());
    child.kill('SIGKILL');
  });
  // The printed address holds the token; url is the server's root, as the page's own paths are.
  const printed = new URL(url);
  return { url: printed.origin + '/', address: url, token: printed.searchParams.get('token'), out, stop, crash,
    port: Number(printed.port) };
}

// A script's request to the API: the token as a bearer token.
export function apiFetch(view, where, options = {}) {
  return fetch(view.url + where, { ...options,
    headers: { Authorization: `Bearer ${view.token}`, ...(options.headers || {}) } });
}

// The page with its test hook; size fixes the view's size, null lets it fill the window.
export async function openPage(browser, view, size = kSize, viewport = { width: 1200, height: 800 }) {
  const page = await browser.newPage({ viewport });
  await page.goto(view.address + '&test' + (size ? '&size=' + size : ''));
  await page.evaluate(() => window.kerfmark.ready);
  page.client = await page.evaluate(() => window.kerfmark.client);
  return page;
}

// Host pixel (x, y) of the view as a page position: the middle of that pixel's square.
export async function at(page, x, y) {
  const box = await page.locator('#guides').boundingBox();
  return [box.x + x + 0.5, box.y + y + 0.5];
}

// Where the host projects a vertex in the page's tab's view.
export async function vertexPixel(view, page, object, vertex) {
  const answer = await (await apiFetch(view, `api/vertex?client=${page.client}&object=${object}&vertex=${vertex}`)).json();
  return [Math.round(answer.x), Math.round(answer.y)];
}

// The RGBA of view pixel (x, y) in the mesh's WebGL canvas or the guides' 2D canvas.
export async function pixelOfCanvas(page, selector, x, y) {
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

export async function idle(page) {
  // Every queued request answered and drawn.
  await page.evaluate(() => new Promise((resolve) => {
    const wait = () => (window.kerfmarkIdle() ? requestAnimationFrame(() => resolve()) : setTimeout(wait, 5));
    wait();
  }));
}

export async function gesture(page, from, to, { shift = false, snap = false } = {}) {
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

// A grid of n x n vertices and (n-1)^2 quads in the xy plane, coloured.
export function writeGrid(file, n) {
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

// A torus of around x around the ring and y around the tube, quads facing out, shaded by angle:
// a dense closed model with a front and a back.
export function writeTorus(file, around, tube) {
  const lines = ['o Torus'];
  for (let j = 0; j < tube; ++j) {
    const b = (2 * Math.PI * j) / tube;
    for (let i = 0; i < around; ++i) {
      const a = (2 * Math.PI * i) / around, r = 3 + Math.cos(b);
      const shade = (0.55 + 0.35 * Math.cos(a * 3)).toFixed(3);
      lines.push(`v ${(r * Math.cos(a)).toFixed(5)} ${Math.sin(b).toFixed(5)} ${(r * Math.sin(a)).toFixed(5)} ${shade} 0.62 0.78`);
    }
  }
  const index = (i, j) => (j % tube) * around + (i % around) + 1;
  for (let j = 0; j < tube; ++j) {
    for (let i = 0; i < around; ++i) {
      lines.push(`f ${index(i, j)} ${index(i, j + 1)} ${index(i + 1, j + 1)} ${index(i + 1, j)}`);
    }
  }
  fs.writeFileSync(file, lines.join('\n') + '\n');
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
