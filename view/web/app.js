// The view page: draws the host's scene and sends the pointer to the host as mouse events. It
// has no knife logic: what the knife does and what it draws come from the plug-in.
'use strict';

const kHost = { left: 0x01, right: 0x02, shift: 0x04, ctrl: 0x08, middle: 0x10, alt: 0x20 };
const kEdgeColor = [0.07, 0.07, 0.09];

const page = {
  client: (crypto.randomUUID ? crypto.randomUUID() : String(Math.random()).slice(2)),
  sequence: 0,
  state: null,
  revision: -1,
  objects: [],
  guides: [],
  timings: [],       // {kind, ms}: from the event to the frame that shows its answer
  frames: 0,
  gesture: false,    // the left button is down over the view
  camera: null,      // {op, x, y} while the middle button drags
};
window.kerfmark = page;

const meshCanvas = document.getElementById('mesh');
const guideCanvas = document.getElementById('guides');
const gl = meshCanvas.getContext('webgl', { antialias: false, preserveDrawingBuffer: true });
const overlay = guideCanvas.getContext('2d');

// ---- Requests ------------------------------------------------------------------------------

async function post(path, body) {
  const response = await fetch(path, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) throw Object.assign(new Error(answer.error || response.statusText), { answer });
  return answer;
}

// One request at a time; pointer moves and drags waiting behind it are merged into the latest.
const queue = [];
let busy = false;
function enqueue(job) {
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
  while (queue.length) {
    const job = queue.shift();
    try {
      await job.run();
    } catch (error) {
      showStatus(null, error.message);
    }
  }
  busy = false;
}

function sendEvent(kind, x, y, buttons, started) {
  enqueue({
    merge: kind === 'move' || kind === 'drag' ? kind + buttons : null,
    run: async () => {
      const sent = performance.now();
      const answer = await post('/api/event',
        { kind, x, y, buttons, client: page.client, seq: ++page.sequence });
      page.guides = answer.guides;
      await afterAnswer(answer.status, kind, started, answer.host_ms, answer.patch, sent - started);
    },
  });
}

const paintChannel = new MessageChannel();
const afterPaintQueue = [];
paintChannel.port1.onmessage = () => afterPaintQueue.shift()();
function afterPaint(callback) {
  afterPaintQueue.push(callback);
  paintChannel.port2.postMessage(0);
}

async function afterAnswer(status, kind, started, hostMs, patch, queuedMs) {
  let cut = false;
  const answered = performance.now();
  if (patch && status.revision === page.revision + 1) {
    const bytes = Uint8Array.from(atob(patch), (c) => c.charCodeAt(0));
    updateMesh(bytes.buffer);
    cut = true;
  } else if (status.revision !== page.revision) {
    await loadMesh();
    cut = true;
  }
  const loaded = performance.now();
  showStatus(status);
  drawGuides();
  if (cut) drawMesh();
  const drawn = performance.now();
  // Painted: the frame that shows the change has run its rendering steps once a task queued
  // from its animation-frame callback runs.
  requestAnimationFrame(() => afterPaint(() => {
    page.frames += 1;
    page.timings.push({ kind: cut ? kind + '+mesh' : kind, ms: performance.now() - started, host_ms: hostMs,
      queued_ms: queuedMs, answer_ms: answered - started, mesh_ms: loaded - answered, draw_ms: drawn - loaded });
    if (page.timings.length > 2000) page.timings.splice(0, 1000);
  }));
}

async function loadMesh() {
  const response = await fetch('/api/mesh?since=' + page.revision);
  updateMesh(await response.arrayBuffer());
}

function updateMesh(buffer) {
  const { isChange, changes } = applyMesh(buffer);
  if (!isChange || !updateBuffers(changes)) buildBuffers();
}

async function loadState() {
  page.state = await (await fetch('/api/state')).json();
  page.guides = page.state.guides;
}

async function cameraOp(body) {
  const state = await post('/api/camera', body);
  page.state = state;
  page.guides = state.guides;
  layout();
  showStatus(state.status);
  drawMesh();
  drawGuides();
}

// ---- The mesh, kept as the host's slots ------------------------------------------------------

function grow(array, needed) {
  if (array.length >= needed) return array;
  const bigger = new array.constructor(Math.max(needed, array.length * 2, 64));
  bigger.set(array);
  return bigger;
}

function applyMesh(buffer) {
  const words = new Uint32Array(buffer);
  const floats = new Float32Array(buffer);
  let at = 0;
  const word = () => words[at++];
  if (word() !== 0x31504D4B) throw new Error('not a mesh answer');
  const kind = word();
  page.revision = word();
  const objectCount = word();
  const patches = word();
  const changes = [];
  page.objects.length = objectCount;
  for (let p = 0; p < patches; ++p) {
    const index = word();
    const flags = word();
    let o = page.objects[index];
    if (!o || (flags & 2)) {
      o = page.objects[index] = { positions: new Float32Array(0), vertexCount: 0, counts: new Int32Array(0),
        starts: new Uint32Array(0), slotCount: 0, corners: new Uint32Array(0), colors: new Uint32Array(0),
        cornerCount: 0 };
    }
    o.visible = (flags & 1) !== 0;
    const vertexFrom = word();
    const newVertices = word();
    o.positions = grow(o.positions, (vertexFrom + newVertices) * 3);
    o.positions.set(floats.subarray(at, at + newVertices * 3), vertexFrom * 3);
    at += newVertices * 3;
    o.vertexCount = vertexFrom + newVertices;
    const removed = word();
    const change = { object: index, fresh: (flags & 2) !== 0, removed: [], slotFrom: 0, slotTo: 0 };
    for (let r = 0; r < removed; ++r) {
      const slot = word();
      change.removed.push([slot, o.counts[slot]]);
      o.counts[slot] = 0;
    }
    const slotFrom = word();
    const newSlots = word();
    o.counts = grow(o.counts, slotFrom + newSlots);
    o.starts = grow(o.starts, slotFrom + newSlots);
    const cornerCount = words[at + newSlots];
    o.corners = grow(o.corners, o.cornerCount + cornerCount);
    o.colors = grow(o.colors, o.cornerCount + cornerCount);
    let corner = o.cornerCount;
    for (let s = 0; s < newSlots; ++s) {
      const count = word();
      o.counts[slotFrom + s] = count;
      o.starts[slotFrom + s] = corner;
      corner += count;
    }
    o.slotCount = slotFrom + newSlots;
    change.slotFrom = slotFrom;
    change.slotTo = slotFrom + newSlots;
    changes.push(change);
    at += 1;
    o.corners.set(words.subarray(at, at + cornerCount), o.cornerCount);
    at += cornerCount;
    o.colors.set(words.subarray(at, at + cornerCount), o.cornerCount);
    at += cornerCount;
    o.cornerCount += cornerCount;
  }
  return { isChange: kind === 1 && objectCount === page.objects.length, changes };
}

// ---- Drawing ---------------------------------------------------------------------------------

const buffers = { faces: gl.createBuffer(), faceColors: gl.createBuffer(), edges: gl.createBuffer(),
  points: gl.createBuffer(), faceCount: 0, edgeCount: 0, pointCount: 0 };

function buildBuffers() {
  let triangles = 0, edges = 0, points = 0;
  for (const o of page.objects) {
    if (!o || !o.visible) continue;
    for (let s = 0; s < o.slotCount; ++s) {
      const n = o.counts[s];
      if (n >= 3) triangles += n - 2;
      if (n >= 2) edges += n === 2 ? 1 : n;
      if (n === 1) points += 1;
    }
  }
  // Room to grow: a cut's new faces go on the end with small uploads.
  const room = (n) => Math.ceil(n * 1.25) + 4096;
  const facePos = new Float32Array(room(triangles) * 9);
  const faceCol = new Uint32Array(room(triangles) * 3);
  const edgePos = new Float32Array(room(edges) * 6);
  const pointPos = new Float32Array(room(points) * 3);
  // Tight loops, no allocation per face: this runs over every face after each load.
  let t = 0, e = 0, q = 0;
  for (const o of page.objects) {
    if (!o || !o.visible) continue;
    const P = o.positions, C = o.corners, K = o.colors, counts = o.counts, starts = o.starts;
    o.drawn = new Int32Array(o.counts.length * 2);  // per slot: first triangle or point, first edge
    for (let s = 0; s < o.slotCount; ++s) {
      const n = counts[s];
      o.drawn[s * 2] = n === 1 ? q : t;
      o.drawn[s * 2 + 1] = e;
      if (n === 0) continue;
      const first = starts[s];
      if (n === 1) {
        const v = C[first] * 3;
        pointPos[q * 3] = P[v]; pointPos[q * 3 + 1] = P[v + 1]; pointPos[q * 3 + 2] = P[v + 2];
        ++q;
        continue;
      }
      const v0 = C[first] * 3;
      for (let i = 2; i < n; ++i) {
        const v1 = C[first + i - 1] * 3, v2 = C[first + i] * 3, at = t * 9;
        facePos[at] = P[v0]; facePos[at + 1] = P[v0 + 1]; facePos[at + 2] = P[v0 + 2];
        facePos[at + 3] = P[v1]; facePos[at + 4] = P[v1 + 1]; facePos[at + 5] = P[v1 + 2];
        facePos[at + 6] = P[v2]; facePos[at + 7] = P[v2 + 1]; facePos[at + 8] = P[v2 + 2];
        faceCol[t * 3] = K[first]; faceCol[t * 3 + 1] = K[first + i - 1]; faceCol[t * 3 + 2] = K[first + i];
        ++t;
      }
      const sides = n === 2 ? 1 : n;
      for (let i = 0; i < sides; ++i) {
        const a = C[first + i] * 3, b = C[first + (i + 1 === n ? 0 : i + 1)] * 3, at = e * 6;
        edgePos[at] = P[a]; edgePos[at + 1] = P[a + 1]; edgePos[at + 2] = P[a + 2];
        edgePos[at + 3] = P[b]; edgePos[at + 4] = P[b + 1]; edgePos[at + 5] = P[b + 2];
        ++e;
      }
    }
  }
  gl.bindBuffer(gl.ARRAY_BUFFER, buffers.faces);
  gl.bufferData(gl.ARRAY_BUFFER, facePos, gl.STATIC_DRAW);
  gl.bindBuffer(gl.ARRAY_BUFFER, buffers.faceColors);
  gl.bufferData(gl.ARRAY_BUFFER, new Uint8Array(faceCol.buffer), gl.STATIC_DRAW);
  gl.bindBuffer(gl.ARRAY_BUFFER, buffers.edges);
  gl.bufferData(gl.ARRAY_BUFFER, edgePos, gl.STATIC_DRAW);
  gl.bindBuffer(gl.ARRAY_BUFFER, buffers.points);
  gl.bufferData(gl.ARRAY_BUFFER, pointPos, gl.STATIC_DRAW);
  buffers.faceCount = t * 3;
  buffers.edgeCount = e * 2;
  buffers.pointCount = q;
  Object.assign(buffers, { facePos, faceCol, edgePos, pointPos, t, e, q });
}

// A cut's change: emptied slots are blanked (NaN positions draw nothing) and new slots go on the
// end, each with one small upload. False when the room is used up: then everything is rebuilt.
function updateBuffers(changes) {
  const b = buffers;
  // Blanked spans are marked in the arrays and uploaded once per buffer, as one range.
  const dirty = new Map();
  const blank = (buffer, array, from, floats) => {
    array.fill(NaN, from, from + floats);
    const span = dirty.get(buffer) || { array, low: Infinity, high: -Infinity };
    span.low = Math.min(span.low, from);
    span.high = Math.max(span.high, from + floats);
    dirty.set(buffer, span);
  };
  let t = b.t, e = b.e, q = b.q;
  for (const c of changes) {
    const o = page.objects[c.object];
    if (c.fresh || !o.drawn || !o.visible) return false;
    for (const [slot, n] of c.removed) {
      if (n === 1) blank(b.points, b.pointPos, o.drawn[slot * 2] * 3, 3);
      if (n >= 3) blank(b.faces, b.facePos, o.drawn[slot * 2] * 9, (n - 2) * 9);
      if (n >= 2) blank(b.edges, b.edgePos, o.drawn[slot * 2 + 1] * 6, (n === 2 ? 1 : n) * 6);
    }
    let triangles = 0, edges = 0, points = 0;
    for (let s = c.slotFrom; s < c.slotTo; ++s) {
      const n = o.counts[s];
      if (n >= 3) triangles += n - 2;
      if (n >= 2) edges += n === 2 ? 1 : n;
      if (n === 1) points += 1;
    }
    if ((t + triangles) * 9 > b.facePos.length || (e + edges) * 6 > b.edgePos.length ||
        (q + points) * 3 > b.pointPos.length) return false;
    if (o.drawn.length < o.slotCount * 2) {
      const grown = new Int32Array(o.counts.length * 2);
      grown.set(o.drawn);
      o.drawn = grown;
    }
    const t0 = t, e0 = e, q0 = q;
    const P = o.positions, C = o.corners, K = o.colors;
    for (let s = c.slotFrom; s < c.slotTo; ++s) {
      const n = o.counts[s], first = o.starts[s];
      o.drawn[s * 2] = n === 1 ? q : t;
      o.drawn[s * 2 + 1] = e;
      if (n === 1) { b.pointPos.set(P.subarray(C[first] * 3, C[first] * 3 + 3), q * 3); ++q; continue; }
      for (let i = 2; i < n; ++i) {
        for (const [k, corner] of [[0, first], [1, first + i - 1], [2, first + i]]) {
          b.facePos.set(P.subarray(C[corner] * 3, C[corner] * 3 + 3), t * 9 + k * 3);
          b.faceCol[t * 3 + k] = K[corner];
        }
        ++t;
      }
      if (n >= 2) {
        for (let i = 0; i < (n === 2 ? 1 : n); ++i) {
          b.edgePos.set(P.subarray(C[first + i] * 3, C[first + i] * 3 + 3), e * 6);
          b.edgePos.set(P.subarray(C[first + (i + 1) % n] * 3, C[first + (i + 1) % n] * 3 + 3), e * 6 + 3);
          ++e;
        }
      }
    }
    const upload = (buffer, array, from, to) => {
      if (to <= from) return;
      gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
      gl.bufferSubData(gl.ARRAY_BUFFER, from * array.BYTES_PER_ELEMENT, array.subarray(from, to));
    };
    upload(b.faces, b.facePos, t0 * 9, t * 9);
    upload(b.faceColors, new Uint8Array(b.faceCol.buffer), t0 * 12, t * 12);
    upload(b.edges, b.edgePos, e0 * 6, e * 6);
    upload(b.points, b.pointPos, q0 * 3, q * 3);
  }
  for (const [buffer, span] of dirty) {
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.bufferSubData(gl.ARRAY_BUFFER, span.low * 4, span.array.subarray(span.low, span.high));
  }
  Object.assign(b, { t, e, q, faceCount: t * 3, edgeCount: e * 2, pointCount: q });
  return true;
}

function compile(vertexSource, fragmentSource) {
  const program = gl.createProgram();
  for (const [type, source] of [[gl.VERTEX_SHADER, vertexSource], [gl.FRAGMENT_SHADER, fragmentSource]]) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    gl.attachShader(program, shader);
  }
  gl.linkProgram(program);
  return program;
}

// Back faces (those the host does not count as visible, so the knife does not cut them) are
// dark red and hatched.
const faceProgram = compile(`
  attribute vec3 position; attribute vec4 color; uniform mat4 clip; varying vec4 v_color;
  void main() { gl_Position = clip * vec4(position, 1.0); v_color = color; }`, `
  precision mediump float; varying vec4 v_color;
  void main() {
    vec3 c = v_color.rgb;
    if (!gl_FrontFacing) {
      float hatch = mod(floor((gl_FragCoord.x + gl_FragCoord.y) / 4.0), 2.0);
      c = mix(vec3(0.30, 0.06, 0.08), c * 0.35, 0.35 + 0.25 * hatch);
    }
    gl_FragColor = vec4(c, 1.0);
  }`);
const lineProgram = compile(`
  attribute vec3 position; uniform mat4 clip; uniform float size;
  void main() { gl_Position = clip * vec4(position, 1.0); gl_PointSize = size; }`, `
  precision mediump float; uniform vec3 color;
  void main() { gl_FragColor = vec4(color, 1.0); }`);

function drawMesh() {
  if (!page.state) return;
  const clip = new Float32Array(page.state.camera.matrix);
  gl.viewport(0, 0, meshCanvas.width, meshCanvas.height);
  gl.clearColor(0.16, 0.17, 0.19, 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  gl.enable(gl.DEPTH_TEST);
  gl.depthFunc(gl.LEQUAL);
  // The faces the host counts as visible wind counter-clockwise once drawn.
  gl.frontFace(gl.CCW);

  gl.useProgram(faceProgram);
  gl.uniformMatrix4fv(gl.getUniformLocation(faceProgram, 'clip'), false, clip);
  gl.enable(gl.POLYGON_OFFSET_FILL);
  gl.polygonOffset(1, 1);
  const position = gl.getAttribLocation(faceProgram, 'position');
  const color = gl.getAttribLocation(faceProgram, 'color');
  gl.bindBuffer(gl.ARRAY_BUFFER, buffers.faces);
  gl.enableVertexAttribArray(position);
  gl.vertexAttribPointer(position, 3, gl.FLOAT, false, 0, 0);
  gl.bindBuffer(gl.ARRAY_BUFFER, buffers.faceColors);
  gl.enableVertexAttribArray(color);
  gl.vertexAttribPointer(color, 4, gl.UNSIGNED_BYTE, true, 0, 0);
  gl.drawArrays(gl.TRIANGLES, 0, buffers.faceCount);
  gl.disableVertexAttribArray(color);
  gl.disable(gl.POLYGON_OFFSET_FILL);

  gl.useProgram(lineProgram);
  gl.uniformMatrix4fv(gl.getUniformLocation(lineProgram, 'clip'), false, clip);
  gl.uniform3fv(gl.getUniformLocation(lineProgram, 'color'), kEdgeColor);
  gl.uniform1f(gl.getUniformLocation(lineProgram, 'size'), 4);
  const linePosition = gl.getAttribLocation(lineProgram, 'position');
  gl.enableVertexAttribArray(linePosition);
  gl.bindBuffer(gl.ARRAY_BUFFER, buffers.edges);
  gl.vertexAttribPointer(linePosition, 3, gl.FLOAT, false, 0, 0);
  gl.drawArrays(gl.LINES, 0, buffers.edgeCount);
  gl.uniform3fv(gl.getUniformLocation(lineProgram, 'color'), [0.9, 0.9, 0.9]);
  gl.bindBuffer(gl.ARRAY_BUFFER, buffers.points);
  gl.vertexAttribPointer(linePosition, 3, gl.FLOAT, false, 0, 0);
  gl.drawArrays(gl.POINTS, 0, buffers.pointCount);
}

// A world point to the host's screen pixel, through the same matrix the mesh is drawn with.
function toPixel(p) {
  const m = page.state.camera.matrix;
  const x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
  const y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
  const w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
  const { width, height } = page.state.camera;
  return [((x / w) + 1) * width / 2, (1 - (y / w)) * height / 2];
}

// Exactly the drawing objects the plug-in made in its last draw: a one-point face is a point,
// a two-point face a line, in the object's colour.
function drawGuides() {
  overlay.setTransform(devicePixelRatio, 0, 0, devicePixelRatio, 0, 0);
  overlay.clearRect(0, 0, guideCanvas.width, guideCanvas.height);
  if (!page.state) return;
  for (const guide of page.guides) {
    const c = guide.color_enabled ? guide.color : [1, 1, 1];
    const css = `rgb(${Math.round(c[0] * 255)}, ${Math.round(c[1] * 255)}, ${Math.round(c[2] * 255)})`;
    const pixels = guide.points.map(toPixel);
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
  for (const canvas of [meshCanvas, guideCanvas]) {
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.width = Math.round(width * devicePixelRatio);
    canvas.height = Math.round(height * devicePixelRatio);
  }
  document.getElementById('projection').textContent =
    page.state.camera.perspective ? 'Orthographic' : 'Perspective';
}

function showStatus(status, error) {
  const line = document.getElementById('status');
  if (status) {
    page.status = status;
    document.getElementById('undo').disabled = status.undo === 0;
    document.getElementById('redo').disabled = status.redo === 0;
    document.getElementById('save').disabled = !status.can_save;
  }
  const s = page.status;
  if (!s) return;
  line.textContent = `${s.vertices} vertices, ${s.faces} faces` +
    (s.summary ? ` · last gesture: ${s.summary}` : '') +
    ` · undo ${s.undo}, redo ${s.redo}` + (s.saved ? ` · ${s.saved}` : '') +
    (error ? ` · ${error}` : '');
  // The cut report, line for line as `kerfmark cut` prints it on standard error.
  document.getElementById('report').textContent = s.report || '';
  // What a press on the vertex under the pointer would pick, when it is not the one in view.
  document.getElementById('hover').textContent = s.hover || '';
}

function viewSize() {
  const fixed = /^(\d+)x(\d+)$/.exec(new URLSearchParams(location.search).get('size') || '');
  if (fixed) return [Number(fixed[1]), Number(fixed[2])];
  const stage = document.getElementById('stage');
  return [Math.max(16, stage.clientWidth), Math.max(16, stage.clientHeight)];
}

function hostButtons(e) {
  return (e.buttons & 1 ? kHost.left : 0) | (e.buttons & 2 ? kHost.right : 0) |
    (e.buttons & 4 ? kHost.middle : 0) | (e.shiftKey ? kHost.shift : 0) |
    (e.ctrlKey ? kHost.ctrl : 0) | (e.altKey ? kHost.alt : 0);
}

// The pointer's pixel: the one whose square it is over, as the host reports mouse positions.
function pixelOf(e) { return [Math.floor(e.offsetX), Math.floor(e.offsetY)]; }

guideCanvas.addEventListener('contextmenu', (e) => e.preventDefault());
guideCanvas.addEventListener('pointerdown', (e) => {
  const started = e.timeStamp;
  const [x, y] = pixelOf(e);
  if (e.button === 0 && !page.camera) {
    guideCanvas.setPointerCapture(e.pointerId);
    page.gesture = true;
    sendEvent('press', x, y, hostButtons(e), started);
  } else if (e.button === 1 && !page.gesture) {
    e.preventDefault();
    guideCanvas.setPointerCapture(e.pointerId);
    page.camera = { op: e.shiftKey ? 'pan' : 'orbit', x: e.clientX, y: e.clientY };
  }
});
guideCanvas.addEventListener('pointermove', (e) => {
  const started = e.timeStamp;
  if (page.camera) {
    const dx = e.clientX - page.camera.x, dy = e.clientY - page.camera.y;
    page.camera.x = e.clientX;
    page.camera.y = e.clientY;
    enqueue({ merge: null, run: () => cameraOp({ op: page.camera ? page.camera.op : 'orbit', dx, dy }) });
    return;
  }
  const [x, y] = pixelOf(e);
  if (page.gesture && !(e.buttons & 1)) {
    // The left button came up while another is still held: a chorded move, not a pointerup.
    page.gesture = false;
    sendEvent('release', x, y, hostButtons(e), started);
    return;
  }
  sendEvent(page.gesture ? 'drag' : 'move', x, y, hostButtons(e), started);
});
guideCanvas.addEventListener('pointerup', (e) => {
  const started = e.timeStamp;
  if (page.gesture) {
    page.gesture = false;
    const [x, y] = pixelOf(e);
    sendEvent('release', x, y, hostButtons(e), started);
  } else if (e.button === 1) {
    page.camera = null;
  }
});
guideCanvas.addEventListener('lostpointercapture', () => {
  if (page.gesture) {
    page.gesture = false;
    enqueue({ merge: null, run: async () => { page.guides = (await post('/api/leave', { client: page.client })).guides; drawGuides(); } });
  }
  page.camera = null;
});
guideCanvas.addEventListener('wheel', (e) => {
  e.preventDefault();
  if (page.gesture) return;
  enqueue({ merge: null, run: () => cameraOp({ op: 'zoom', steps: -Math.sign(e.deltaY) }) });
}, { passive: false });
// A tab that goes away mid-gesture gives it back, so the next gesture anywhere works.
addEventListener('pagehide', () => {
  fetch('/api/leave', { method: 'POST', keepalive: true, headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ client: page.client }) });
});

async function command(path) {
  const answer = await post(path, {});
  if (answer.guides) page.guides = answer.guides;
  await afterAnswer(answer.status, path, performance.now());
}
const run = (job) => enqueue({ merge: null, run: job });
for (const button of document.querySelectorAll('[data-view]')) {
  button.addEventListener('click', () => run(() => cameraOp({ op: 'view', name: button.dataset.view })));
}
document.getElementById('projection').addEventListener('click',
  () => run(() => cameraOp({ op: 'projection', perspective: !page.state.camera.perspective })));
document.getElementById('frame').addEventListener('click', () => run(() => cameraOp({ op: 'frame' })));
document.getElementById('undo').addEventListener('click', () => run(() => command('/api/undo')));
document.getElementById('redo').addEventListener('click', () => run(() => command('/api/redo')));
document.getElementById('save').addEventListener('click', () => run(() => command('/api/save')));

const kViewKeys = { f: 'front', b: 'back', l: 'left', r: 'right', t: 'top', u: 'bottom' };
addEventListener('keydown', (e) => {
  const key = e.key.toLowerCase();
  if (e.ctrlKey && key === 'z') run(() => command(e.shiftKey ? '/api/redo' : '/api/undo'));
  else if (e.ctrlKey && key === 'y') run(() => command('/api/redo'));
  else if (e.ctrlKey && key === 's') run(() => command('/api/save'));
  else if (e.ctrlKey || e.altKey || e.metaKey) return;
  else if (kViewKeys[key]) run(() => cameraOp({ op: 'view', name: kViewKeys[key] }));
  else if (key === 'p') run(() => cameraOp({ op: 'projection', perspective: !page.state.camera.perspective }));
  else if (key === 'a' || key === 'home') run(() => cameraOp({ op: 'frame' }));
  else if (key === 'd') document.getElementById('download').click();
  else return;
  e.preventDefault();
});

// ---- Start -----------------------------------------------------------------------------------

page.ready = (async () => {
  const [width, height] = viewSize();
  await cameraOp({ op: 'size', width, height, frame: true });
  await loadMesh();
  showStatus(page.state.status);
  drawMesh();
  drawGuides();
  document.getElementById('download').download = page.state.file;
})();

// For tests: true when every queued request has been answered and drawn.
window.kerfmarkIdle = () => !busy && queue.length === 0;
