// The mesh as the host holds it (object slots, face slots, corners) and its drawing in WebGL:
// lit faces, edges where they stay a few pixels apart, line objects, points, and the last cut's
// new edges and vertices. It knows nothing of the knife; app.js feeds it the server's answers.
'use strict';

const kEdgeColor = [0.07, 0.07, 0.09];
const kWireColor = [0.78, 0.80, 0.84];
// Edges of objects other than the current one, drawn fainter, so that the current one stands out.
const kOtherEdgeColor = [0.36, 0.37, 0.41];
const kOtherWireColor = [0.44, 0.46, 0.50];
const kNewMark = [1.0, 0.23, 0.42];  // the command line's picture marks new edges so
// Earlier cuts' edges, by how many gestures ago: fading toward the background, thin, no points.
const kOldMarks = [[0.72, 0.36, 0.50], [0.56, 0.33, 0.43], [0.42, 0.30, 0.36]];
// Edges shorter than this on screen are not drawn: a dense mesh stays readable, and the lines
// cost nothing to rasterise.
const kMinEdgePixels = 4.0;

const meshView = {
  objects: [],    // per object slot: its positions, face slots and corners, as the host has them
  revision: -1,
  wireframe: false,
  smooth: true,   // shaded as the file says (its smooth normals), else every face flat
  current: -1,    // the current object's slot: its edges are drawn in their own colour
  // The marks of the last cuts, newest first: {lines, points (world points), age, gpu buffers}.
  marks: [],
  gl: null,
  lost: false,
};

// ---- The mesh answer --------------------------------------------------------------------------

function grow(array, needed) {
  if (array.length >= needed) return array;
  const bigger = new array.constructor(Math.max(needed, array.length * 2, 64));
  bigger.set(array);
  return bigger;
}

function emptyObject() {
  return { positions: new Float32Array(0), vertexCount: 0, counts: new Int32Array(0),
    starts: new Uint32Array(0), slotCount: 0, corners: new Uint32Array(0), colors: new Uint32Array(0),
    normals: null, cornerCount: 0, drawn: null };
}

// Reads one object's patch at words[at]; returns where the next begins and records the change.
function applyPatch(words, floats, at, changes) {
  const index = words[at++];
  const flags = words[at++];
  let o = meshView.objects[index];
  if (!o || (flags & 2)) o = meshView.objects[index] = emptyObject();
  o.visible = (flags & 1) !== 0;
  const vertexFrom = words[at++];
  const newVertices = words[at++];
  o.positions = grow(o.positions, (vertexFrom + newVertices) * 3);
  o.positions.set(floats.subarray(at, at + newVertices * 3), vertexFrom * 3);
  at += newVertices * 3;
  o.vertexCount = vertexFrom + newVertices;
  const change = { object: index, fresh: (flags & 2) !== 0, removed: [], vertexFrom, slotFrom: 0, slotTo: 0 };
  const removed = words[at++];
  for (let r = 0; r < removed; ++r) {
    const slot = words[at++];
    change.removed.push([slot, o.counts[slot]]);
    o.counts[slot] = 0;  // its corners stay in place: the highlight compares with them
  }
  const slotFrom = words[at++];
  const newSlots = words[at++];
  o.counts = grow(o.counts, slotFrom + newSlots);
  o.starts = grow(o.starts, slotFrom + newSlots);
  const cornerCount = words[at + newSlots];
  o.corners = grow(o.corners, o.cornerCount + cornerCount);
  o.colors = grow(o.colors, o.cornerCount + cornerCount);
  let corner = o.cornerCount;
  for (let s = 0; s < newSlots; ++s) {
    const count = words[at++];
    o.counts[slotFrom + s] = count;
    o.starts[slotFrom + s] = corner;
    corner += count;
  }
  at += 1;
  o.slotCount = slotFrom + newSlots;
  change.slotFrom = slotFrom;
  change.slotTo = slotFrom + newSlots;
  o.corners.set(words.subarray(at, at + cornerCount), o.cornerCount);
  at += cornerCount;
  o.colors.set(words.subarray(at, at + cornerCount), o.cornerCount);
  at += cornerCount;
  if (flags & 4) {
    // The file's smooth normals per corner (NaN: a flat face).
    o.normals = grow(o.normals || new Float32Array(0), (o.cornerCount + cornerCount) * 3);
    o.normals.set(floats.subarray(at, at + cornerCount * 3), o.cornerCount * 3);
    at += cornerCount * 3;
  } else if (o.normals) {
    o.normals = grow(o.normals, (o.cornerCount + cornerCount) * 3);
    o.normals.fill(NaN, o.cornerCount * 3, (o.cornerCount + cornerCount) * 3);
  }
  o.cornerCount += cornerCount;
  changes.push(change);
  return at;
}

// Takes a mesh answer (all of it, or a cut's change) into meshView.objects and the buffers.
function updateMesh(buffer) {
  const words = new Uint32Array(buffer);
  const floats = new Float32Array(buffer);
  if (words[0] !== 0x31504D4B) throw new Error('not a mesh answer');
  const isChange = words[1] === 1;
  meshView.revision = words[2];
  const objectCount = words[3];
  const patches = words[4];
  const sameObjects = objectCount === meshView.objects.length;
  meshView.objects.length = objectCount;
  const changes = [];
  let at = 5;
  for (let p = 0; p < patches; ++p) at = applyPatch(words, floats, at, changes);
  if (!(isChange && sameObjects && writeChanges(changes))) buildBuffers();
  return isChange ? changes : null;
}

// ---- Buffers ---------------------------------------------------------------------------------
//
// Four kinds of primitive, each in its own buffers: triangles (position, colour, normal) from
// faces of three or more corners, their edges (each end beside the other and the face's next
// corner, so that the vertex shader can measure the edge and its face on screen), lines from two-point faces (position, colour), points
// from one-point faces. Per face slot, o.drawn keeps where its triangles, line or point start
// and where its edges start; a cut blanks emptied slots and writes new ones on the end.

// Floats per primitive in each kind's position buffer.
const kFloats = {
  faces: 9,    // 3 corners x xyz; colours 3 words, normals 9 floats
  edges: 18,   // 2 ends x (xyz, the other end's xyz, the face's next corner's xyz)
  lines: 6,    // 2 ends x xyz; colours 2 words
  points: 3,
};

const store = { faces: null, faceColors: null, normals: null, edges: null, lines: null, lineColors: null,
  points: null, used: { faces: 0, edges: 0, lines: 0, points: 0 }, gpu: null };

// Primitives of slots [from, to) of o by kind.
function countSlots(o, from, to) {
  const n = { faces: 0, edges: 0, lines: 0, points: 0 };
  for (let s = from; s < to; ++s) {
    const c = o.counts[s];
    if (c >= 3) { n.faces += c - 2; n.edges += c; }
    if (c === 2) n.lines += 1;
    if (c === 1) n.points += 1;
  }
  return n;
}

function putPoint(array, at, P, v) {
  array[at] = P[v]; array[at + 1] = P[v + 1]; array[at + 2] = P[v + 2];
}

// Writes one triangle fan of slot corners first..first+n-1, with flat normals.
function writeFan(o, first, n, u) {
  const P = o.positions, C = o.corners, K = o.colors;
  const F = store.faces, N = store.normals, Q = store.faceColors;
  const S = meshView.smooth ? o.normals : null;
  const v0 = C[first] * 3;
  for (let i = 2; i < n; ++i) {
    const v1 = C[first + i - 1] * 3, v2 = C[first + i] * 3, at = u.faces * 9;
    putPoint(F, at, P, v0); putPoint(F, at + 3, P, v1); putPoint(F, at + 6, P, v2);
    const ax = P[v1] - P[v0], ay = P[v1 + 1] - P[v0 + 1], az = P[v1 + 2] - P[v0 + 2];
    const bx = P[v2] - P[v0], by = P[v2 + 1] - P[v0 + 1], bz = P[v2 + 2] - P[v0 + 2];
    const nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    for (let k = 0; k < 9; k += 3) { N[at + k] = nx; N[at + k + 1] = ny; N[at + k + 2] = nz; }
    if (S) {
      // The corners' smooth normals where the file smooths the face.
      const corners = [first, first + i - 1, first + i];
      for (let k = 0; k < 3; ++k) {
        const c = corners[k] * 3;
        if (S[c] === S[c]) { N[at + k * 3] = S[c]; N[at + k * 3 + 1] = S[c + 1]; N[at + k * 3 + 2] = S[c + 2]; }
      }
    }
    Q[u.faces * 3] = K[first]; Q[u.faces * 3 + 1] = K[first + i - 1]; Q[u.faces * 3 + 2] = K[first + i];
    ++u.faces;
  }
  // Each end of an edge with the other end and the face's next corner, which gives the spacing
  // to the face's next edge across it.
  for (let i = 0; i < n; ++i) {
    const a = C[first + i] * 3, b = C[first + (i + 1) % n] * 3, c = C[first + (i + 2) % n] * 3;
    const E = store.edges, at = u.edges * 18;
    putPoint(E, at, P, a); putPoint(E, at + 3, P, b); putPoint(E, at + 6, P, c);
    putPoint(E, at + 9, P, b); putPoint(E, at + 12, P, a); putPoint(E, at + 15, P, c);
    ++u.edges;
  }
}

// Writes slots [from, to) of o at the store's used counts, advancing them; no allocation per face.
function writeSlots(o, from, to) {
  const u = store.used, P = o.positions, C = o.corners;
  const firstEdge = u.edges;
  for (let s = from; s < to; ++s) {
    const n = o.counts[s], first = o.starts[s];
    o.drawn[s * 2] = n === 1 ? u.points : n === 2 ? u.lines : u.faces;
    o.drawn[s * 2 + 1] = u.edges;
    if (n === 1) {
      putPoint(store.points, u.points++ * 3, P, C[first] * 3);
    } else if (n === 2) {
      putPoint(store.lines, u.lines * 6, P, C[first] * 3);
      putPoint(store.lines, u.lines * 6 + 3, P, C[first + 1] * 3);
      store.lineColors[u.lines * 2] = o.colors[first];
      store.lineColors[u.lines * 2 + 1] = o.colors[first + 1];
      ++u.lines;
    } else if (n >= 3) {
      writeFan(o, first, n, u);
    }
  }
  // The object's edges lie in runs: one from the whole build, one more for each cut.
  const last = o.edgeRuns[o.edgeRuns.length - 1];
  if (last && last[1] === firstEdge) last[1] = u.edges;
  else if (u.edges > firstEdge) o.edgeRuns.push([firstEdge, u.edges]);
}

// Everything from scratch, with room to grow: a cut's new faces go on the end.
function buildBuffers() {
  const total = { faces: 0, edges: 0, lines: 0, points: 0 };
  for (const o of meshView.objects) {
    if (!o || !o.visible) continue;
    const n = countSlots(o, 0, o.slotCount);
    for (const k in total) total[k] += n[k];
  }
  const room = (n) => Math.ceil(n * 1.25) + 4096;
  store.faces = new Float32Array(room(total.faces) * 9);
  store.normals = new Float32Array(room(total.faces) * 9);
  store.faceColors = new Uint32Array(room(total.faces) * 3);
  store.edges = new Float32Array(room(total.edges) * 18);
  store.lines = new Float32Array(room(total.lines) * 6);
  store.lineColors = new Uint32Array(room(total.lines) * 2);
  store.points = new Float32Array(room(total.points) * 3);
  store.used = { faces: 0, edges: 0, lines: 0, points: 0 };
  for (const o of meshView.objects) {
    if (!o || !o.visible) continue;
    o.drawn = new Int32Array(o.counts.length * 2);
    o.edgeRuns = [];
    writeSlots(o, 0, o.slotCount);
  }
  uploadAll();
}

// The arrays each buffer is filled from.
function sources() {
  return [['faces', store.faces], ['normals', store.normals], ['faceColors', store.faceColors],
    ['edges', store.edges], ['lines', store.lines], ['lineColors', store.lineColors], ['points', store.points]];
}

// The values per primitive of each buffer, and the primitive kind that counts them.
const kPerPrimitive = { faces: ['faces', 9], normals: ['faces', 9], faceColors: ['faces', 3],
  edges: ['edges', 18], lines: ['lines', 6], lineColors: ['lines', 2], points: ['points', 3] };

function uploadAll() {
  const gl = meshView.gl;
  if (!gl || meshView.lost || !store.faces) return;
  for (const [name, array] of sources()) {
    gl.bindBuffer(gl.ARRAY_BUFFER, store.gpu[name]);
    gl.bufferData(gl.ARRAY_BUFFER, array, gl.STATIC_DRAW);
  }
}

function uploadRange(name, from, to) {
  const gl = meshView.gl;
  if (!gl || meshView.lost || to <= from) return;
  const array = store[name];
  gl.bindBuffer(gl.ARRAY_BUFFER, store.gpu[name]);
  gl.bufferSubData(gl.ARRAY_BUFFER, from * array.BYTES_PER_ELEMENT, array.subarray(from, to));
}

// A cut's change: emptied slots are blanked (NaN positions draw nothing) and new slots go on the
// end, each buffer with one upload per range. False when a change cannot be written so (an object
// afresh, no room left): then everything is rebuilt.
function writeChanges(changes) {
  const before = Object.assign({}, store.used), low = {}, high = {};
  const mark = (name, from, to) => {
    low[name] = Math.min(low[name] ?? Infinity, from);
    high[name] = Math.max(high[name] ?? -Infinity, to);
  };
  for (const c of changes) {
    const o = meshView.objects[c.object];
    if (c.fresh || !o.drawn || !o.visible) return false;
    const n = countSlots(o, c.slotFrom, c.slotTo);
    for (const k in n) if ((store.used[k] + n[k]) * kFloats[k] > store[k].length) return false;
    for (const [slot, count] of c.removed) {
      const blank = (name, first, values) => {
        store[name].fill(NaN, first, first + values);
        mark(name, first, first + values);
      };
      if (count === 1) blank('points', o.drawn[slot * 2] * 3, 3);
      if (count === 2) blank('lines', o.drawn[slot * 2] * 6, 6);
      if (count >= 3) {
        blank('faces', o.drawn[slot * 2] * 9, (count - 2) * 9);
        blank('edges', o.drawn[slot * 2 + 1] * 18, count * 18);
      }
    }
    if (o.drawn.length < o.slotCount * 2) {
      const grown = new Int32Array(o.counts.length * 2);
      grown.set(o.drawn);
      o.drawn = grown;
    }
    writeSlots(o, c.slotFrom, c.slotTo);
  }
  for (const [name, [kind, per]] of Object.entries(kPerPrimitive)) {
    uploadRange(name, before[kind] * per, store.used[kind] * per);
    if (low[name] !== undefined) uploadRange(name, low[name], high[name]);
  }
  return true;
}

// ---- The last cuts' new edges and vertices ----------------------------------------------------
//
// New edges are those of the new faces that no replaced face had, except the two pieces of a
// split edge (a new vertex on the segment between two old ones); new vertices are those past the
// old count. Both are marked brightly until the next gesture; then the edges fade over the next
// few gestures, so that earlier cuts stay visible on a dense mesh. Undo clears them all.

function edgeKey(a, b) { return a < b ? a * 4294967296 + b : b * 4294967296 + a; }

function onSegment(P, m, a, b) {
  const d = (i, j) => Math.hypot(P[i * 3] - P[j * 3], P[i * 3 + 1] - P[j * 3 + 1], P[i * 3 + 2] - P[j * 3 + 2]);
  const whole = d(a, b);
  return whole > 0 && Math.abs(d(a, m) + d(m, b) - whole) <= whole * 1e-5;
}

function markChanges(changes) {
  const lines = [], points = [];
  for (const c of changes || []) {
    const o = meshView.objects[c.object];
    if (!o || !o.visible) continue;
    const P = o.positions, C = o.corners;
    const oldEdges = new Set(), neighbours = new Map();
    for (const [slot, n] of c.removed) {
      const first = o.starts[slot];
      for (let i = 0; i < n; ++i) {
        const a = C[first + i], b = C[first + (i + 1) % n];
        oldEdges.add(edgeKey(a, b));
        for (const [x, y] of [[a, b], [b, a]]) {
          if (!neighbours.has(x)) neighbours.set(x, []);
          neighbours.get(x).push(y);
        }
      }
    }
    const seen = new Set();
    for (let s = c.slotFrom; s < c.slotTo; ++s) {
      const n = o.counts[s], first = o.starts[s];
      for (let i = 0; i < (n === 2 ? 1 : n); ++i) {
        const a = C[first + i], b = C[first + (i + 1) % n], key = edgeKey(a, b);
        if (n < 2 || oldEdges.has(key) || seen.has(key)) continue;
        seen.add(key);
        const oldEnd = a < c.vertexFrom ? a : b, newEnd = a < c.vertexFrom ? b : a;
        const piece = (a < c.vertexFrom) !== (b < c.vertexFrom) &&
          (neighbours.get(oldEnd) || []).some((other) => onSegment(P, newEnd, oldEnd, other));
        if (!piece) lines.push(P[a * 3], P[a * 3 + 1], P[a * 3 + 2], P[b * 3], P[b * 3 + 1], P[b * 3 + 2]);
      }
    }
    for (let v = c.vertexFrom; v < o.vertexCount; ++v) points.push(P[v * 3], P[v * 3 + 1], P[v * 3 + 2]);
  }
  // A second change of the same gesture (its weld) replaces the first's marks.
  if (meshView.marks[0] && meshView.marks[0].age === 0) dropMark(meshView.marks.shift());
  if (!lines.length && !points.length) return;
  const mark = { lines: new Float32Array(lines), points: new Float32Array(points), age: 0, gpu: null };
  meshView.marks.unshift(mark);
  uploadMark(mark);
}

// Everything marked goes (undo, redo, a mesh taken afresh: the marked edges may be gone).
function clearMarks() {
  for (const mark of meshView.marks) dropMark(mark);
  meshView.marks = [];
}

// A new gesture: the marks so far are older by one, the oldest beyond the last few go.
function ageMarks() {
  for (const mark of meshView.marks) ++mark.age;
  for (const mark of meshView.marks.filter((m) => m.age > kOldMarks.length)) dropMark(mark);
  meshView.marks = meshView.marks.filter((m) => m.age <= kOldMarks.length);
}

function uploadMark(mark) {
  const gl = meshView.gl;
  if (!gl || meshView.lost) return;
  mark.gpu = { lines: gl.createBuffer(), points: gl.createBuffer() };
  gl.bindBuffer(gl.ARRAY_BUFFER, mark.gpu.lines);
  gl.bufferData(gl.ARRAY_BUFFER, mark.lines, gl.STATIC_DRAW);
  gl.bindBuffer(gl.ARRAY_BUFFER, mark.gpu.points);
  gl.bufferData(gl.ARRAY_BUFFER, mark.points, gl.STATIC_DRAW);
}

function dropMark(mark) {
  if (mark.gpu && meshView.gl && !meshView.lost) {
    meshView.gl.deleteBuffer(mark.gpu.lines);
    meshView.gl.deleteBuffer(mark.gpu.points);
  }
  mark.gpu = null;
}

// ---- WebGL -------------------------------------------------------------------------------------

// Back faces (those the host does not count as visible, so the knife does not cut them) are dark
// red and hatched; front faces are lit by a light at the eye.
const kFaceShaders = [`
  attribute vec3 position; attribute vec4 color; attribute vec3 normal;
  uniform mat4 clip; uniform vec3 eye; varying vec4 v_color; varying float v_light;
  void main() {
    gl_Position = clip * vec4(position, 1.0);
    v_color = color;
    float len = length(normal);
    v_light = len > 0.0 ? abs(dot(normal / len, eye)) : 1.0;
  }`, `
  precision mediump float; varying vec4 v_color; varying float v_light;
  void main() {
    vec3 c = v_color.rgb * (0.45 + 0.55 * v_light);
    if (!gl_FrontFacing) {
      float hatch = mod(floor((gl_FragCoord.x + gl_FragCoord.y) / 4.0), 2.0);
      c = mix(vec3(0.30, 0.06, 0.08), v_color.rgb * 0.35, 0.35 + 0.25 * hatch);
    }
    gl_FragColor = vec4(c, 1.0);
  }`];
// An edge shorter on screen than kMinEdgePixels, or closer than that to the face's next corner
// (the next edge across the face), is moved out of the clip volume: long thin faces packed
// together do not turn into a solid field of lines.
const kEdgeShaders = [`
  attribute vec3 position; attribute vec3 other; attribute vec3 third;
  uniform mat4 clip; uniform vec2 half_size;
  void main() {
    vec4 a = clip * vec4(position, 1.0), b = clip * vec4(other, 1.0), c = clip * vec4(third, 1.0);
    float spacing = 1e9;
    if (a.w > 0.0 && b.w > 0.0 && c.w > 0.0) {
      vec2 pa = a.xy / a.w * half_size, pb = b.xy / b.w * half_size, pc = c.xy / c.w * half_size;
      vec2 d = pb - pa;
      float len = length(d);
      float across = len > 0.0 ? abs(d.x * (pc.y - pa.y) - d.y * (pc.x - pa.x)) / len : 0.0;
      spacing = min(len, across);
    }
    gl_Position = spacing < ${kMinEdgePixels.toFixed(1)} ? vec4(2.0, 2.0, 2.0, 1.0) : a;
  }`, `
  precision mediump float; uniform vec3 tint;
  void main() { gl_FragColor = vec4(tint, 1.0); }`];
// Line objects and points in their own colours, raised to stay readable on the dark background;
// the new-edge marks in one colour, shifted by a pixel offset to draw them thicker.
const kPlainShaders = [`
  attribute vec3 position; attribute vec4 color; uniform mat4 clip; uniform float size;
  uniform vec2 offset; varying vec4 v_color;
  void main() {
    gl_Position = clip * vec4(position, 1.0);
    gl_Position.xy += offset * gl_Position.w;
    gl_PointSize = size;
    v_color = color;
  }`, `
  precision mediump float; varying vec4 v_color; uniform vec3 tint; uniform float lift;
  void main() {
    vec3 c = tint;
    if (lift > 0.0) c = mix(v_color.rgb, vec3(1.0), max(0.0, lift - dot(v_color.rgb, vec3(0.3, 0.59, 0.11))));
    gl_FragColor = vec4(c, 1.0);
  }`];

function compile(gl, [vertexSource, fragmentSource]) {
  const program = gl.createProgram();
  for (const [type, source] of [[gl.VERTEX_SHADER, vertexSource], [gl.FRAGMENT_SHADER, fragmentSource]]) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    gl.attachShader(program, shader);
  }
  gl.linkProgram(program);
  const locate = (kind, names) => Object.fromEntries(names.map((n) => [n, gl[kind](program, n)]));
  return Object.assign({ program },
    locate('getAttribLocation', ['position', 'color', 'normal', 'other', 'third']),
    locate('getUniformLocation', ['clip', 'eye', 'size', 'half_size', 'offset', 'tint', 'lift']));
}

// Programs and buffers, made again after a lost context comes back.
function initGl(canvas) {
  const gl = canvas.getContext('webgl', { antialias: false, preserveDrawingBuffer: true });
  meshView.gl = gl;
  if (!gl) return false;
  meshView.programs = { faces: compile(gl, kFaceShaders), edges: compile(gl, kEdgeShaders), plain: compile(gl, kPlainShaders) };
  store.gpu = {};
  for (const name of ['faces', 'normals', 'faceColors', 'edges', 'lines', 'lineColors', 'points']) {
    store.gpu[name] = gl.createBuffer();
  }
  uploadAll();
  for (const mark of meshView.marks) uploadMark(mark);
  return true;
}

function attribute(gl, location, buffer, size, type = gl.FLOAT, normalized = false, stride = 0, offset = 0) {
  if (location < 0) return;
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.enableVertexAttribArray(location);
  gl.vertexAttribPointer(location, size, type, normalized, stride, offset);
}

function drawFaces(gl, clip, camera) {
  const p = meshView.programs.faces;
  gl.useProgram(p.program);
  gl.uniformMatrix4fv(p.clip, false, clip);
  gl.uniform3fv(p.eye, camera.toward_eye || [0, 0, 1]);
  gl.enable(gl.POLYGON_OFFSET_FILL);
  gl.polygonOffset(1, 1);
  attribute(gl, p.position, store.gpu.faces, 3);
  attribute(gl, p.normal, store.gpu.normals, 3);
  attribute(gl, p.color, store.gpu.faceColors, 4, gl.UNSIGNED_BYTE, true);
  gl.drawArrays(gl.TRIANGLES, 0, store.used.faces * 3);
  gl.disableVertexAttribArray(p.normal);
  gl.disableVertexAttribArray(p.color);
  gl.disable(gl.POLYGON_OFFSET_FILL);
}

function drawEdges(gl, clip, camera) {
  const p = meshView.programs.edges;
  gl.useProgram(p.program);
  gl.uniformMatrix4fv(p.clip, false, clip);
  gl.uniform2f(p.half_size, camera.width / 2, camera.height / 2);
  const current = meshView.objects[meshView.current];
  const runs = (current && current.visible && current.edgeRuns) || [];
  attribute(gl, p.position, store.gpu.edges, 3, gl.FLOAT, false, 36, 0);
  attribute(gl, p.other, store.gpu.edges, 3, gl.FLOAT, false, 36, 12);
  attribute(gl, p.third, store.gpu.edges, 3, gl.FLOAT, false, 36, 24);
  // Each edge once: the current object's runs in its colour, the stretches between them fainter.
  // Without a current object to stand out, every edge is drawn as the current one's.
  const own = meshView.wireframe ? kWireColor : kEdgeColor;
  const others = runs.length ? (meshView.wireframe ? kOtherWireColor : kOtherEdgeColor) : own;
  const draw = (tint, from, to) => {
    if (to <= from) return;
    gl.uniform3fv(p.tint, tint);
    gl.drawArrays(gl.LINES, from * 2, (to - from) * 2);
  };
  let at = 0;
  for (const [from, to] of [...runs].sort((a, b) => a[0] - b[0])) {
    draw(others, at, from);
    draw(own, from, to);
    at = to;
  }
  draw(others, at, store.used.edges);
  gl.disableVertexAttribArray(p.other);
  gl.disableVertexAttribArray(p.third);
}

// Lines and points in their colours (lift: the least brightness), or marks in one tint.
function drawPlain(gl, clip, { buffer, colors, mode, count, size = 1, tint = [1, 1, 1], lift = 0, offset = [0, 0] }) {
  const p = meshView.programs.plain;
  gl.useProgram(p.program);
  gl.uniformMatrix4fv(p.clip, false, clip);
  gl.uniform1f(p.size, size);
  gl.uniform3fv(p.tint, tint);
  gl.uniform1f(p.lift, lift);
  gl.uniform2fv(p.offset, offset);
  attribute(gl, p.position, buffer, 3);
  if (colors) {
    attribute(gl, p.color, colors, 4, gl.UNSIGNED_BYTE, true);
  } else {
    gl.disableVertexAttribArray(p.color);
    gl.vertexAttrib4f(p.color, 1, 1, 1, 1);
  }
  gl.drawArrays(mode, 0, count);
  if (colors) gl.disableVertexAttribArray(p.color);
}

// The oldest first, so that the newest lies on top.
function drawMarks(gl, clip, camera) {
  gl.disable(gl.DEPTH_TEST);
  const px = 2 / camera.width, py = 2 / camera.height;
  for (const mark of [...meshView.marks].reverse()) {
    if (!mark.gpu) continue;
    const lines = mark.lines.length / 3, points = mark.points.length / 3;
    if (mark.age > 0) {
      drawPlain(gl, clip, { buffer: mark.gpu.lines, mode: gl.LINES, count: lines, tint: kOldMarks[mark.age - 1] });
      continue;
    }
    for (const offset of [[0, 0], [px, 0], [0, py], [px, py]]) {
      drawPlain(gl, clip, { buffer: mark.gpu.lines, mode: gl.LINES, count: lines, tint: kNewMark, offset });
    }
    drawPlain(gl, clip, { buffer: mark.gpu.points, mode: gl.POINTS, count: points, size: 9, tint: [1, 1, 1] });
    drawPlain(gl, clip, { buffer: mark.gpu.points, mode: gl.POINTS, count: points, size: 6, tint: kNewMark });
  }
  gl.enable(gl.DEPTH_TEST);
}

// The whole view in the camera's matrix: the host's scene, pixel for pixel.
function drawMesh(canvas, camera) {
  const gl = meshView.gl;
  if (!gl || meshView.lost || !camera || !store.faces) return;
  const clip = new Float32Array(camera.matrix);
  gl.viewport(0, 0, canvas.width, canvas.height);
  gl.clearColor(0.16, 0.17, 0.19, 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  gl.enable(gl.DEPTH_TEST);
  gl.depthFunc(gl.LEQUAL);
  // The faces the host counts as visible wind counter-clockwise once drawn.
  gl.frontFace(gl.CCW);
  if (!meshView.wireframe) drawFaces(gl, clip, camera);
  drawEdges(gl, clip, camera);
  drawPlain(gl, clip, { buffer: store.gpu.lines, colors: store.gpu.lineColors, mode: gl.LINES,
    count: store.used.lines * 2, lift: 0.6 });
  drawPlain(gl, clip, { buffer: store.gpu.points, mode: gl.POINTS, count: store.used.points, size: 4, tint: [0.9, 0.9, 0.9] });
  drawMarks(gl, clip, camera);
}
