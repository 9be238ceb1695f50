// The view page: draws the host's scene and sends the pointer to the host as mouse events. It
// has no knife logic: what the knife does and what it draws come from the plug-in. Each tab has
// its own view (camera, projection, size) on the server, named by its client id.
'use strict';

const kHost = { left: 0x01, right: 0x02, shift: 0x04, ctrl: 0x08, middle: 0x10, alt: 0x20 };
const kSearch = new URLSearchParams(location.search);
// The token came in the printed address and is now in the page's cookie: out of the address bar,
// so that it is not copied or kept in the history with it.
if (kSearch.has('token')) {
  const address = new URL(location.href);
  address.searchParams.delete('token');
  history.replaceState(null, '', address.pathname + address.search + address.hash);
}

const page = {
  client: (crypto.randomUUID ? crypto.randomUUID() : String(Math.random()).slice(2)),
  sequence: 0,
  state: null,       // this tab's camera, the objects and the file name, as last answered
  rules: null,       // the server's: pick_radius, client_bytes, view_pixels [least, most]
  status: null,
  guides: [],        // the plug-in's drawing objects, in this tab's host pixels
  snapTarget: null,  // [x, y]: the vertex a snapped release ends on
  note: '',          // what the page says of the last gesture besides the host's summary
  timings: [],       // {kind, ms, ...}: from the event to the frame that shows its answer
  gesture: false,    // the left button went down over the view and the host has its press
  gestureNumber: 0,  // counts presses; refusedGesture is the one the host refused, if any
  refusedGesture: -1,
  camera: null,      // {op, x, y} while the middle button drags
  modifiers: 0,      // the host's shift and snap bits as last seen
  resizeWaiting: false,
  socket: null,      // the kept-open socket changes are pushed down
  lastPush: null,    // {revision, data}: the last change it brought
  pushWaiters: new Map(),  // revision -> what waits for that change
  eventWaiters: new Map(),  // seq -> what waits for that event's answer
  inlinePatch: false,
  frameMoves: false,
};
// The test hook: the page's state and an idle test, only for a page opened with ?test.
if (kSearch.has('test')) {
  window.kerfmark = page;
  window.kerfmarkIdle = () => !busy && queue.length === 0;
}

const meshCanvas = document.getElementById('mesh');
const guideCanvas = document.getElementById('guides');
const overlay = guideCanvas.getContext('2d');
const $ = (id) => document.getElementById(id);

// ---- Requests ------------------------------------------------------------------------------

// A request that got no answer at all: the server has stopped or cannot be reached.
class ServerGone extends Error {}
async function fetchOrGone(path, options) {
  try {
    return await fetch(path, options);
  } catch (error) {
    throw new ServerGone(error.message);
  }
}

async function post(path, body = {}) {
  const response = await fetchOrGone(path, {
    method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(Object.assign({ client: page.client }, body)),
  });
  const answer = await response.json();
  if (!response.ok) throw Object.assign(new Error(answer.error || response.statusText), { answer });
  return answer;
}

// One request at a time; pointer moves and drags waiting behind it are merged into the latest.
const queue = [];
let busy = false;
function enqueue(job) {
  if (page.gone) return;
  const last = queue[queue.length - 1];
  if (last && job.merge && last.merge === job.merge) {
    queue[queue.length - 1] = job;
  } else {
    queue.push(job);
  }
  pump();
}
async function pump() {
  if (busy) return;
  busy = true;
  while (queue.length && !page.gone) {
    const job = queue.shift();
    if (job.fresh) $('error').textContent = '';
    try {
      await job.run();
    } catch (error) {
      if (error instanceof ServerGone) serverGone();
      else showStatus(null, error.message);
    }
  }
  if (page.gone) queue.length = 0;
  busy = false;
}
// A request the user asked for: an error from before it is no longer said.
const run = (job) => enqueue({ merge: null, run: job, fresh: true });

function sendEvent(kind, x, y, buttons, started) {
  const gesture = page.gestureNumber;
  enqueue({
    merge: kind === 'move' || kind === 'drag' ? kind + buttons : null,
    run: async () => {
      // A refused press has no gesture to drag or release.
      if ((kind === 'drag' || kind === 'release') && page.refusedGesture === gesture) return;
      const sent = performance.now();
      // inlinePatch (a benchmark's switch): the change comes in the answer, as text.
      const socket = page.socket?.readyState === WebSocket.OPEN && !page.inlinePatch;
      const viaPost = () => post('/api/event', { kind, x, y, buttons, seq: ++page.sequence, socket });
      // httpEvents (a benchmark's switch): the event goes as a request of its own.
      const event = () => (socket && !page.httpEvents
        ? socketEvent({ kind, x, y, buttons, seq: ++page.sequence }, viaPost) : viaPost());
      let answer;
      try {
        try {
          answer = await event();
        } catch (error) {
          // The server let this tab's view go: it gets back the camera shown here, then the event.
          if (!error.answer?.view_unknown || !page.state?.camera?.pose) throw error;
          await cameraOp({ op: 'restore', pose: page.state.camera.pose });
          answer = await event();
        }
      } catch (error) {
        throw kind === 'press' ? refusePress(gesture, error) : error;
      }
      await afterAnswer(answer, kind, started, sent);
    },
  });
}

// A pointer event down the tab's socket: answered on it as POST /api/event answers, after the
// change it made has been pushed. A socket that closes before the answer came leaves the event
// to `fallback`, a request, which also finds out whether the server is gone.
async function socketEvent(body, fallback) {
  if (page.socket?.readyState !== WebSocket.OPEN) return fallback();
  try {
    const answer = await new Promise((resolve, reject) => {
      page.eventWaiters.set(body.seq, { resolve, reject });
      page.socket.send(JSON.stringify(Object.assign({ client: page.client }, body)));
    });
    return Object.assign(answer, { socket_event: true });
  } catch (error) {
    if (error.socketLost) return fallback();
    throw error;
  }
}

function takeEventAnswer({ seq, code, answer }) {
  const waiter = page.eventWaiters.get(seq);
  if (!waiter) return;
  page.eventWaiters.delete(seq);
  if (code === 200) waiter.resolve(answer);
  else waiter.reject(Object.assign(new Error(answer.error || `the event was refused (${code})`), { answer }));
}

// The host would not take the press (another tab holds a gesture): this gesture ends here and
// the status says why the press was refused.
function refusePress(gesture, error) {
  page.refusedGesture = gesture;
  if (page.gestureNumber === gesture) page.gesture = false;
  return new Error(`the press was refused: ${error.message}`);
}

const paintChannel = new MessageChannel();
const afterPaintQueue = [];
paintChannel.port1.onmessage = () => afterPaintQueue.shift()();
function afterPaint(callback) {
  afterPaintQueue.push(callback);
  paintChannel.port2.postMessage(0);
}

// Takes an answer's guides, status and mesh change in, draws, and times it to the painted frame:
// the stages are performance marks too (event, sent, answered, patched, drawn, painted).
async function afterAnswer(answer, kind, started, sent = started) {
  const status = answer.status;
  const answered = performance.now();
  page.guides = answer.guides || page.guides;
  page.snapTarget = answer.snap_target || null;
  let cut = false;
  const next = status.revision === meshView.revision + 1;
  const patch = !next ? null : answer.patch_pushed ? await pushedChange(status.revision)
    : answer.patch ? Uint8Array.from(atob(answer.patch), (c) => c.charCodeAt(0)).buffer : null;
  if (patch) {
    markChanges(updateMesh(patch));
    cut = true;
  } else if (status.revision !== meshView.revision) {
    await loadMesh();
    clearMarks();
    cut = true;
  }
  const loaded = performance.now();
  if (kind === 'press') page.note = status.missed ? `no vertex within ${page.rules.pick_radius} px of the press: nothing to cut` : '';
  showStatus(status);
  drawGuides();
  if (cut) drawMesh(meshCanvas, page.state.camera);
  const drawn = performance.now();
  // Painted: the frame that shows the change has run its rendering steps once a task queued
  // from its animation-frame callback runs.
  requestAnimationFrame(() => afterPaint(() => {
    const painted = performance.now();
    const stages = { event: started, sent, answered, patched: loaded, drawn, painted };
    for (const [name, at] of Object.entries(stages)) performance.mark(`kerfmark ${kind} ${name}`, { startTime: at });
    page.timings.push({ kind: cut ? kind + '+mesh' : kind, ms: painted - started, host_ms: answer.host_ms,
      plugin_ms: answer.plugin_ms, pushed: !!answer.patch_pushed, socket: !!answer.socket_event, framed: page.frameMoves, queued_ms: sent - started, answer_ms: answered - started,
      mesh_ms: loaded - answered, draw_ms: drawn - loaded, stages });
    if (page.timings.length > 2000) page.timings.splice(0, 1000);
    if (performance.getEntriesByType('mark').length > 6000) performance.clearMarks();
  }));
}

async function loadMesh() {
  let response = await fetchOrGone('/api/mesh?since=' + meshView.revision);
  // Answers other clients leave unread hold the server's bound for a while: ask again.
  for (let tries = 0; response.status === 503 && tries < 30; ++tries) {
    await new Promise((resolve) => setTimeout(resolve, 1000));
    response = await fetchOrGone('/api/mesh?since=' + meshView.revision);
  }
  if (!response.ok) throw new Error(`the mesh could not be read (${response.status})`);
  updateMesh(await response.arrayBuffer());
}

// ---- Changes made in other tabs ---------------------------------------------------------------
//
// The server pushes every change down one kept-open socket per tab: the mesh's change as binary,
// then the status as text. They take their turn with this tab's own requests, so what this tab
// made itself is already here when its push comes and is passed over.

function openSocket() {
  const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
  const socket = new WebSocket(`${scheme}//${location.host}/api/socket?client=${encodeURIComponent(page.client)}`);
  socket.binaryType = 'arraybuffer';
  // Whatever changed before it opened (or while it was down) is read once it is open.
  socket.onopen = () => enqueue({ merge: 'sync', run: () => syncState() });
  socket.onmessage = (e) => {
    // A change this tab's own answer waits for goes straight to it.
    if (typeof e.data !== 'string') {
      const revision = new Uint32Array(e.data, 0, 3)[2];
      page.lastPush = { revision, data: e.data };
      const waiter = page.pushWaiters.get(revision);
      if (waiter) {
        page.pushWaiters.delete(revision);
        waiter(e.data);
        return;
      }
    }
    if (typeof e.data === 'string') {
      const message = JSON.parse(e.data);
      if ('code' in message) return takeEventAnswer(message);
    }
    enqueue({ merge: null, run: () => takePush(e.data) });
  };
  socket.onclose = () => {
    page.socket = null;
    for (const waiter of page.eventWaiters.values()) waiter.reject(Object.assign(new Error('the socket closed'), { socketLost: true }));
    page.eventWaiters.clear();
    if (!page.gone) setTimeout(openSocket, 1000);
  };
  page.socket = socket;
}

// The pushed change to `revision`, which this tab's own answer said is on its way; null when it
// does not come (the socket went down meanwhile): the mesh is then read afresh.
function pushedChange(revision) {
  if (page.lastPush?.revision === revision) return Promise.resolve(page.lastPush.data);
  return new Promise((resolve) => {
    page.pushWaiters.set(revision, resolve);
    setTimeout(() => { if (page.pushWaiters.delete(revision)) resolve(null); }, 2000);
  });
}

async function takePush(data) {
  const started = performance.now();
  if (typeof data !== 'string') {
    const words = new Uint32Array(data, 0, 3);
    const whole = words[1] === 0;
    if (!whole && words[2] !== meshView.revision + 1) return;  // had it already, or missed one
    const changes = updateMesh(data);
    // Another tab's cut is a new gesture here too: the marks so far grow older.
    if (changes) { ageMarks(); markChanges(changes); } else clearMarks();
    drawMesh(meshCanvas, page.state.camera);
    const patched = performance.now();
    requestAnimationFrame(() => afterPaint(() => {
      page.timings.push({ kind: 'push', ms: performance.now() - started, mesh_ms: patched - started });
    }));
    return;
  }
  const { status } = JSON.parse(data);
  const seen = page.status || {};
  const same = ['revision', 'current_object', 'current_only', 'unsaved', 'undo', 'redo']
    .every((key) => seen[key] === status[key]);
  if (!same || status.revision !== meshView.revision) await syncState();
}

// This tab's state as the server has it now, with the rules the page keeps to.
async function readState() {
  const response = await fetchOrGone('/api/state?client=' + encodeURIComponent(page.client));
  if (!response.ok) throw new Error(`the view could not be read (${response.status})`);
  page.state = await response.json();
  page.rules = page.state.rules;
}

// This tab's state as the server has it now: the camera (showing or hiding objects frames it
// anew), the object list, the status and, when it moved on, the mesh.
async function syncState() {
  await readState();
  layout();
  if (page.state.status.revision !== meshView.revision) {
    await loadMesh();
    clearMarks();
  }
  showStatus(page.state.status);
  drawMesh(meshCanvas, page.state.camera);
  drawGuides();
}

async function cameraOp(body) {
  const state = await post('/api/camera', body);
  page.state = state;
  page.guides = state.guides;
  layout();
  showStatus(state.status);
  drawMesh(meshCanvas, page.state.camera);
  drawGuides();
}

async function command(path, body) {
  const answer = await post(path, body);
  if (path === '/api/undo' || path === '/api/redo') clearMarks();
  page.note = '';
  await afterAnswer(answer, path, performance.now());
  drawMesh(meshCanvas, page.state.camera);
}

// Save, unless another program has changed the file since it was read or saved: then the page
// asks whether to save over it anyway or to download the mesh instead.
async function saveFile(replace) {
  try {
    await command('/api/save', replace ? { replace: true } : {});
    $('conflict').hidden = true;
  } catch (error) {
    if (!error.answer || !error.answer.conflict) throw error;
    $('conflict-text').textContent = error.message + ' ';
    $('conflict').hidden = false;
  }
}

// Without its server the page can only draw what it has: that is said plainly, every control
// that asks the server is disabled, and the unsaved marker stays as it was.
function serverGone() {
  if (page.gone) return;
  page.gone = true;
  page.gesture = false;
  page.camera = null;
  page.snapTarget = null;
  $('offline').hidden = false;
  $('conflict').hidden = true;
  for (const control of document.querySelectorAll('header button, header select, header input')) {
    if (control.id !== 'wireframe') control.disabled = true;
  }
  $('download').classList.add('disabled');
  $('download').removeAttribute('href');
  $('guides').style.cursor = 'not-allowed';
  showStatus();
  drawGuides();
}

// ---- The plug-in's guides, where the host projects them --------------------------------------

function cssColor(c) {
  return `rgb(${Math.round(c[0] * 255)}, ${Math.round(c[1] * 255)}, ${Math.round(c[2] * 255)})`;
}

// Exactly the drawing objects the plug-in made in its last draw, at the host's pixels: a
// one-point face is a point, a two-point face a line, in the object's colour. The snap target
// is the page's own mark, a ring, beneath them.
function drawGuides() {
  overlay.setTransform(devicePixelRatio, 0, 0, devicePixelRatio, 0, 0);
  overlay.clearRect(0, 0, guideCanvas.width, guideCanvas.height);
  if (page.snapTarget) {
    const [x, y] = page.snapTarget;
    for (const [color, width] of [['#000000', 4], ['#ff66ff', 2]]) {
      overlay.strokeStyle = color;
      overlay.lineWidth = width;
      overlay.beginPath();
      overlay.arc(x + 0.5, y + 0.5, 9, 0, 2 * Math.PI);
      overlay.stroke();
    }
  }
  for (const guide of page.guides) {
    const css = cssColor(guide.color_enabled ? guide.color : [1, 1, 1]);
    // The middle of the host pixel's square.
    const pixels = guide.pixels.map(([x, y]) => [x + 0.5, y + 0.5]);
    for (const face of guide.faces) {
      if (face.length === 1) {
        const [x, y] = pixels[face[0]];
        overlay.fillStyle = css;
        overlay.fillRect(Math.floor(x) - 3, Math.floor(y) - 3, 7, 7);
      } else {
        overlay.strokeStyle = css;
        overlay.lineWidth = 2;
        overlay.beginPath();
        face.forEach((v, i) => (i ? overlay.lineTo : overlay.moveTo).call(overlay, ...pixels[v]));
        if (face.length > 2) overlay.closePath();
        overlay.stroke();
      }
    }
  }
}

// ---- Layout, status, controls ------------------------------------------------------------------

function layout() {
  const { width, height } = page.state.camera;
  $('view').style.width = width + 'px';
  $('view').style.height = height + 'px';
  for (const canvas of [meshCanvas, guideCanvas]) {
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.width = Math.round(width * devicePixelRatio);
    canvas.height = Math.round(height * devicePixelRatio);
  }
  $('projection').textContent = page.state.camera.perspective ? 'Orthographic' : 'Perspective';
  const joined = $('joined'), view = page.state.camera.view;
  joined.value = [...joined.options].some((o) => o.value === view) ? view : '';
  showViewName();
  drawTriad();
}

// Which view this is, its projection and its zoom against the last framing.
function showViewName() {
  const c = page.state.camera;
  const zoom = c.zoom ? ` · zoom ${Math.round(c.zoom * 100)}%` : '';
  $('view-name').textContent = `${c.view || 'orbited'} · ${c.perspective ? 'perspective' : 'orthographic'}${zoom}`;
}

// The world axes as the view turns them, in the corner: x red, y green, z blue, from the
// direction toward the eye with +y up on screen, as the host's views are built.
function drawTriad() {
  const canvas = $('triad'), ratio = devicePixelRatio;
  if (canvas.width !== 64 * ratio) canvas.width = canvas.height = 64 * ratio;
  const g = canvas.getContext('2d');
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.clearRect(0, 0, 64, 64);
  const [tx, ty, tz] = page.state.camera.toward_eye;
  // Looking straight down or up, the far side is up on screen.
  const level = Math.hypot(tx, tz) > 1e-4;
  let right = level ? [tz, 0, -tx] : [1, 0, 0];
  const length = Math.hypot(...right);
  right = right.map((v) => v / length);
  const up = [ty * right[2] - tz * right[1], tz * right[0] - tx * right[2], tx * right[1] - ty * right[0]];
  const axes = [['x', [1, 0, 0], '#ff5a5a'], ['y', [0, 1, 0], '#5ad75a'], ['z', [0, 0, 1], '#5a8cff']];
  const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  // The axis pointing away is drawn first, under the others.
  axes.sort((a, b) => dot(a[1], [tx, ty, tz]) - dot(b[1], [tx, ty, tz]));
  g.font = 'bold 11px system-ui, sans-serif';
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  for (const [name, axis, color] of axes) {
    const x = 32 + 22 * dot(axis, right), y = 32 - 22 * dot(axis, up);
    g.strokeStyle = g.fillStyle = color;
    g.lineWidth = 2;
    g.beginPath();
    g.moveTo(32, 32);
    g.lineTo(x, y);
    g.stroke();
    g.fillText(name, 32 + 28 * dot(axis, right), 32 - 28 * dot(axis, up));
  }
}

function modifierText() {
  const snap = page.gesture && (page.modifiers & (kHost.right | kHost.alt));
  const shift = page.modifiers & kHost.shift;
  if (snap) return ' · snap: the release ends on the vertex under the pointer';
  if (shift) return ' · shift: kept horizontal or vertical';
  return '';
}

function showStatus(status, error) {
  // An error stays until the user's next request; it is said first, where it is seen.
  if (error) $('error').textContent = error;
  if (status) {
    page.status = status;
    $('undo').disabled = status.undo === 0;
    $('redo').disabled = status.redo === 0;
    $('save').disabled = !status.can_save;
    $('weld').disabled = !status.weldable;
    $('unsaved').hidden = !status.unsaved;
    document.title = (status.unsaved ? '* ' : '') + 'Kerfmark view';
    showObjects();
  }
  const s = page.status;
  if (!s) return;
  const gesture = page.note || (s.summary ? `last gesture: ${s.summary}` : '');
  $('status').textContent = `${s.vertices} vertices, ${s.faces} faces` + (gesture ? ` · ${gesture}` : '') +
    ` · undo ${s.undo}, redo ${s.redo}` + (s.saved ? ` · ${s.saved}` : '') + modifierText() +
    (meshView.lost ? ' · the graphics context was lost: restoring the view…' : '');
  $('frame-cut').disabled = !s.cut_framable;
  // The cut report, line for line as `kerfmark cut` prints it on standard error, but for the
  // option that is the Weld button here.
  $('report').textContent = (s.report || '').replaceAll('--weld', 'the Weld button');
  $('replay').textContent = s.replay || '';
  // What a press on the vertex under the pointer would pick, when it is not the one in view.
  $('hover').textContent = s.hover || '';
}

// The object list: names, hidden ones marked, the current one chosen; and the host's option.
function showObjects() {
  const list = $('current');
  const objects = (page.state && page.state.objects) || [];
  const names = objects.map((o, i) => (o.empty ? `(empty slot ${i})` : o.name + (o.visible ? '' : ' (hidden)')));
  if (list.options.length !== objects.length || names.some((name, i) => list.options[i].textContent !== name)) {
    list.replaceChildren(...objects.map((o, i) => {
      const option = document.createElement('option');
      option.value = String(i);
      option.textContent = names[i];
      option.disabled = !!o.empty;
      return option;
    }));
  }
  list.value = String(page.status.current_object);
  $('current-only').checked = page.status.current_only;
  showObjectRows(objects);
  meshView.current = page.status.current_object;
}

// One row per object in the Objects list: shown or hidden (the host's own state, saved with the
// file) and its name, the current one marked; choosing a name makes that object current.
function showObjectRows(objects) {
  // Made again only when the list or the current object changed.
  const key = JSON.stringify([objects, page.status.current_object]);
  if (key === page.objectRows) return;
  page.objectRows = key;
  const rows = objects.map((o, i) => {
    if (o.empty) return null;
    const row = document.createElement('div');
    const shown = document.createElement('input');
    shown.type = 'checkbox';
    shown.checked = o.visible;
    shown.title = 'shown';
    shown.addEventListener('change', () => { shown.blur(); objectsOp({ object: i, visible: shown.checked }); });
    const name = document.createElement('button');
    name.textContent = o.name;
    name.className = i === page.status.current_object ? 'current' : '';
    name.addEventListener('click', () => { name.blur(); objectsOp({ current: i }); });
    row.append(shown, name);
    return row;
  });
  $('object-list').replaceChildren(...rows.filter((row) => row));
}

// An object request answers with the whole state: what is shown changes the mesh and the view's
// depth range, and the list itself.
function objectsOp(body) {
  run(async () => {
    const state = await post('/api/objects', body);
    page.state = state;
    page.note = '';
    layout();
    await afterAnswer(state, 'objects', performance.now());
    drawMesh(meshCanvas, page.state.camera);
  });
}

function viewSize() {
  const fixed = /^(\d+)x(\d+)$/.exec(kSearch.get('size') || '');
  if (fixed) return [Number(fixed[1]), Number(fixed[2])];
  const stage = $('stage'), [least, most] = page.rules.view_pixels;
  const side = (pixels) => Math.min(most, Math.max(least, pixels));
  return [side(stage.clientWidth), side(stage.clientHeight)];
}

// The host's view follows the space the page gives it, but never during a gesture: the gesture
// is played in the view it began in, and the size follows after its release.
function followSize() {
  if (!page.state) return;
  if (page.gesture) {
    page.resizeWaiting = true;
    fitDuringGesture();
    return;
  }
  page.resizeWaiting = false;
  $('view').style.transform = '';
  const [width, height] = viewSize();
  if (width === page.state.camera.width && height === page.state.camera.height) return;
  enqueue({ merge: 'size', run: () => cameraOp({ op: 'size', width, height }) });
}
new ResizeObserver(() => followSize()).observe($('stage'));

// Until the release the view is shown smaller, whole, where the window shrank under it; the
// pointer's pixels are the view's own still, as offsets within a scaled element are.
function fitDuringGesture() {
  if (kSearch.has('size')) return;
  const { width, height } = page.state.camera, stage = $('stage');
  const scale = Math.min(1, stage.clientWidth / width, stage.clientHeight / height);
  $('view').style.transform = scale < 1 ? `scale(${scale})` : '';
}

function hostButtons(e) {
  return (e.buttons & 1 ? kHost.left : 0) | (e.buttons & 2 ? kHost.right : 0) |
    (e.buttons & 4 ? kHost.middle : 0) | (e.shiftKey ? kHost.shift : 0) |
    (e.ctrlKey ? kHost.ctrl : 0) | (e.altKey ? kHost.alt : 0);
}

function noteModifiers(buttons) {
  const bits = buttons & (kHost.shift | kHost.right | kHost.alt);
  if (bits === page.modifiers) return;
  page.modifiers = bits;
  showStatus();
}

// The pointer's pixel: the one whose square it is over, as the host reports mouse positions.
function pixelOf(e) { return [Math.floor(e.offsetX), Math.floor(e.offsetY)]; }

function endGesture(x, y, buttons, started) {
  page.gesture = false;
  sendEvent('release', x, y, buttons, started);
  if (page.resizeWaiting) followSize();
}

function onPointerDown(e) {
  if (page.gone) return;
  const started = e.timeStamp;
  const [x, y] = pixelOf(e);
  if (page.gesture) {
    // Another button during the knife's gesture (the right button snaps): the gesture goes on
    // until the left button comes up. Chromium sends this for a second button only sometimes.
    sendEvent('drag', x, y, hostButtons(e), started);
  } else if (e.button === 0 && !page.camera) {
    guideCanvas.setPointerCapture(e.pointerId);
    page.gesture = true;
    ++page.gestureNumber;
    $('error').textContent = '';
    page.note = '';
    ageMarks();
    drawMesh(meshCanvas, page.state.camera);
    sendEvent('press', x, y, hostButtons(e), started);
  } else if ((e.button === 1 || e.button === 2) && !page.camera) {
    startCameraDrag(e);
  }
}

// The middle or the right button turns the view (Shift: pans) while no knife gesture is held;
// during one, the right button keeps its snapping meaning.
function startCameraDrag(e) {
  e.preventDefault();
  guideCanvas.setPointerCapture(e.pointerId);
  page.camera = { op: e.shiftKey ? 'pan' : 'orbit', x: e.clientX, y: e.clientY, button: e.button };
}

function onPointerMove(e) {
  const started = e.timeStamp;
  page.pointer = pixelOf(e);
  noteModifiers(hostButtons(e));
  if (page.camera) {
    const dx = e.clientX - page.camera.x, dy = e.clientY - page.camera.y;
    page.camera.x = e.clientX;
    page.camera.y = e.clientY;
    const op = page.camera.op;
    run(() => cameraOp({ op, dx, dy }));
    return;
  }
  const [x, y] = pixelOf(e);
  if (!page.gesture && page.refusedGesture === page.gestureNumber && (e.buttons & 1)) return;
  if (page.gesture && !(e.buttons & 1)) {
    // The left button came up while another is still held: a chorded move, not a pointerup.
    endGesture(x, y, hostButtons(e), started);
    return;
  }
  sendEvent(page.gesture ? 'drag' : 'move', x, y, hostButtons(e), started);
}

function onPointerUp(e) {
  const started = e.timeStamp;
  const [x, y] = pixelOf(e);
  if (page.gesture && !(e.buttons & 1)) {
    endGesture(x, y, hostButtons(e), started);
  } else if (page.gesture) {
    // Another button came up while the left is held: the gesture goes on.
    sendEvent('drag', x, y, hostButtons(e), started);
  } else if (page.camera && e.button === page.camera.button) {
    page.camera = null;
  }
  noteModifiers(hostButtons(e));
}

// The tool is given up, as for a closed tab: the host forgets the gesture.
function giveUp(note) {
  page.gesture = false;
  page.snapTarget = null;
  run(async () => {
    const answer = await post('/api/leave');
    page.guides = answer.guides;
    page.note = answer.cancelled ? note : page.note;
    showStatus(answer.status);
    drawGuides();
  });
  if (page.resizeWaiting) followSize();
}

guideCanvas.addEventListener('contextmenu', (e) => e.preventDefault());
guideCanvas.addEventListener('pointerdown', onPointerDown);
// Raw updates come as the pointer moves; pointermove is held back for the next frame.
// frameMoves (a benchmark's switch) takes the moves from pointermove all the same.
const kRawMoves = 'onpointerrawupdate' in guideCanvas;
guideCanvas.addEventListener('pointermove', (e) => { if (!kRawMoves || page.frameMoves) onPointerMove(e); });
if (kRawMoves) guideCanvas.addEventListener('pointerrawupdate', (e) => { if (!page.frameMoves) onPointerMove(e); });
guideCanvas.addEventListener('pointerup', onPointerUp);
guideCanvas.addEventListener('pointerleave', () => { page.pointer = null; });
guideCanvas.addEventListener('lostpointercapture', (e) => {
  // A capture lost with the left button still down (another button's press can do that) is
  // taken back; only a capture lost for good gives the gesture up.
  if (page.gesture && (e.buttons & 1)) {
    try {
      guideCanvas.setPointerCapture(e.pointerId);
      return;
    } catch (error) { /* the pointer is gone */ }
  }
  if (page.gesture) giveUp('gesture given up: the view lost the pointer');
  page.camera = null;
});
guideCanvas.addEventListener('wheel', (e) => {
  e.preventDefault();
  if (page.gesture) return;
  const [x, y] = pixelOf(e);
  run(() => cameraOp({ op: 'zoom', steps: -Math.sign(e.deltaY), x, y }));
}, { passive: false });
// A tab that goes away mid-gesture gives it back, so the next gesture anywhere works.
addEventListener('pagehide', () => {
  fetch('/api/leave', { method: 'POST', keepalive: true, headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ client: page.client }) });
});

// Closing or reloading the tab with unsaved changes asks first, as editors do.
addEventListener('beforeunload', (e) => {
  if (!page.status || !page.status.unsaved) return;
  e.preventDefault();
  e.returnValue = '';
});

// ---- Buttons and keys --------------------------------------------------------------------------

// The command line's joined views: two or three of the six directions, no opposite pair.
function joinedViews() {
  const pairs = [['front', 'back'], ['right', 'left'], ['top', 'bottom']];
  const names = [];
  for (const a of pairs[0]) {
    for (const b of pairs[1]) {
      names.push(`${a}-${b}`);
      for (const c of pairs[2]) names.push(`${a}-${b}-${c}`);
    }
    for (const c of pairs[2]) names.push(`${a}-${c}`);
  }
  for (const b of pairs[1]) for (const c of pairs[2]) names.push(`${b}-${c}`);
  return names;
}

function setView(name) { run(() => cameraOp({ op: 'view', name })); }
function toggleProjection() { run(() => cameraOp({ op: 'projection', perspective: !page.state.camera.perspective })); }
function toggleWireframe() {
  meshView.wireframe = !meshView.wireframe;
  $('wireframe').textContent = meshView.wireframe ? 'Solid' : 'Wireframe';
  drawMesh(meshCanvas, page.state.camera);
}

// Smooth as the file says, or every face flat: the buffers are written again either way.
function toggleShading() {
  meshView.smooth = !meshView.smooth;
  $('shading').textContent = meshView.smooth ? 'Flat' : 'Smooth';
  buildBuffers();
  drawMesh(meshCanvas, page.state.camera);
}

function bindControls() {
  for (const button of document.querySelectorAll('[data-view]')) {
    button.addEventListener('click', () => setView(button.dataset.view));
  }
  const joined = $('joined');
  for (const name of joinedViews()) joined.add(new Option(name, name));
  joined.addEventListener('change', () => { if (joined.value) setView(joined.value); });
  $('projection').addEventListener('click', toggleProjection);
  $('wireframe').addEventListener('click', toggleWireframe);
  $('shading').addEventListener('click', toggleShading);
  $('frame').addEventListener('click', () => frame('all'));
  $('frame-object').addEventListener('click', () => frame('object'));
  $('frame-cut').addEventListener('click', () => frame('cut'));
  $('undo').addEventListener('click', () => run(() => command('/api/undo')));
  $('redo').addEventListener('click', () => run(() => command('/api/redo')));
  $('weld').addEventListener('click', () => run(() => command('/api/weld')));
  $('save').addEventListener('click', () => run(() => saveFile(false)));
  $('save-anyway').addEventListener('click', () => run(() => saveFile(true)));
  $('download-instead').addEventListener('click', () => {
    $('conflict').hidden = true;
    $('download').click();
  });
  $('current').addEventListener('change', () => objectsOp({ current: Number($('current').value) }));
  $('current-only').addEventListener('change', () => objectsOp({ current_only: $('current-only').checked }));
  // A list or box keeps the keyboard once chosen from: give it back to the view's keys.
  for (const id of ['current', 'current-only', 'joined']) $(id).addEventListener('change', (e) => e.target.blur());
}

function frame(target) { run(() => cameraOp({ op: 'frame', target })); }

const kViewKeys = { f: 'front', b: 'back', l: 'left', r: 'right', t: 'top', u: 'bottom' };
function onKey(e) {
  const key = e.key.toLowerCase();
  if (e.target instanceof HTMLSelectElement || e.target instanceof HTMLInputElement) return;
  if (key === 'escape' && page.gesture) giveUp('gesture cancelled (Esc): nothing cut');
  else if (e.ctrlKey && key === 'z') run(() => command(e.shiftKey ? '/api/redo' : '/api/undo'));
  else if (e.ctrlKey && key === 'y') run(() => command('/api/redo'));
  else if (e.ctrlKey && key === 's') run(() => saveFile(false));
  else if (e.ctrlKey || e.altKey || e.metaKey) return;
  else if (kViewKeys[key]) setView(kViewKeys[key]);
  else if (key === 'p') toggleProjection();
  else if (key === 'w') toggleWireframe();
  else if (key === 's') toggleShading();
  else if (key === 'a' || key === 'home') frame('all');
  else if (key === 'o') frame('object');
  else if (key === 'c' && page.pointer) objectsOp({ pick: page.pointer });
  else if (key === 'k') frame('cut');
  else if (key === 'd') $('download').click();
  else return;
  e.preventDefault();
}
addEventListener('keydown', (e) => {
  noteModifiers((page.modifiers & ~(kHost.shift | kHost.alt)) | (e.shiftKey ? kHost.shift : 0) | (e.altKey ? kHost.alt : 0));
  onKey(e);
});
addEventListener('keyup', (e) => {
  noteModifiers((page.modifiers & ~(kHost.shift | kHost.alt)) | (e.shiftKey ? kHost.shift : 0) | (e.altKey ? kHost.alt : 0));
});

// ---- A lost graphics context -------------------------------------------------------------------

meshCanvas.addEventListener('webglcontextlost', (e) => {
  e.preventDefault();  // asks for it back
  meshView.lost = true;
  showStatus();
});
meshCanvas.addEventListener('webglcontextrestored', () => {
  meshView.lost = false;
  initGl(meshCanvas);
  drawMesh(meshCanvas, page.state.camera);
  showStatus();
});

// ---- Start -----------------------------------------------------------------------------------

page.ready = (async () => {
  if (!initGl(meshCanvas)) showStatus(null, 'this browser cannot draw WebGL');
  bindControls();
  await readState();
  const [width, height] = viewSize();
  await cameraOp({ op: 'size', width, height, frame: true });
  await loadMesh();
  showStatus(page.state.status);
  drawMesh(meshCanvas, page.state.camera);
  drawGuides();
  $('download').download = page.state.file;
  // The download is in the format it was read in: the link says which.
  $('download').textContent = page.state.file.endsWith('.mqo') ? 'Download .mqo' : 'Download OBJ';
  openSocket();
})();
