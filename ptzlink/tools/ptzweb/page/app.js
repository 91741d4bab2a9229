// The ptzweb page: talks to the JSON API of the server that served it.
'use strict';

const $ = (selector) => document.querySelector(selector);
const PICTURE_WIDTH = 352;
const PICTURE_HEIGHT = 288;
const state = {
  cameras: [],
  selected: 0,
  detail: null, // the selected camera's detail: position, named positions
  session: null,
  leaseMs: 1000,
  token: sessionStorage.getItem('ptzweb-token') || '',
  held: null, // {kind: 'move'|'zoom', value, camera, group, button, source, started: Promise}
  chain: Promise.resolve(), // the last hold command sent: the next one goes after it
  tracking: false,
};

// A token given as #token=... in the address is kept for this tab and taken out of the address.
if (location.hash.startsWith('#token=')) {
  state.token = decodeURIComponent(location.hash.slice(7));
  sessionStorage.setItem('ptzweb-token', state.token);
  history.replaceState(null, '', location.pathname);
}

function headers(json) {
  const h = {};
  if (json) h['Content-Type'] = 'application/json';
  if (state.token) h.Authorization = 'Bearer ' + state.token;
  return h;
}

// The address of a stream that the browser fetches without our headers (the picture of an
// <img>): with a token, it carries a short-lived ticket for one use instead of the token itself.
async function streamUrl(path) {
  if (!state.token) return path;
  const data = await post('/api/ticket', {});
  return path + (path.includes('?') ? '&' : '?') + 'ticket=' + encodeURIComponent(data.ticket);
}

// Shows a camera's picture stream in `img`, and asks again (with a new ticket) when it ends.
async function showLive(img, camera) {
  try {
    img.src = await streamUrl(`/live.mjpg?camera=${camera}`);
  } catch (e) {
    setTimeout(() => { if (img.isConnected) showLive(img, camera); }, 2000);
  }
}

// Messages: each group shows the outcome of its last command. A message about a camera shows only
// while that camera is selected; the list group (the scan) stays until the next command.
function show(group, text, ok) {
  const out = document.querySelector(`.msg[data-for="${group}"]`);
  if (!out) return;
  out.textContent = text || '';
  out.classList.toggle('ok', !!ok);
}

function clearCameraMessages() {
  for (const out of document.querySelectorAll('.msg')) if (out.dataset.for !== 'list') show(out.dataset.for, '');
}

async function call(method, path, body) {
  const response = await fetch(path, {
    method,
    headers: headers(body !== undefined),
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  let data = {};
  try { data = await response.json(); } catch (e) { data = { error: 'the server sent no JSON' }; }
  if (response.status === 401) $('#token-form').hidden = false;
  if (!response.ok) throw new Error(data.error || `HTTP ${response.status}`);
  return data;
}

const post = (path, body) => call('POST', path, body);

// Runs a command for a control group and shows its outcome there, unless another camera has been
// selected meanwhile.
async function act(group, path, body) {
  const camera = body && body.camera !== undefined ? body.camera : state.selected;
  if (group !== 'list') show('list', '');
  try {
    const data = await post(path, body);
    if (camera === state.selected || group === 'list') show(group, '');
    return data;
  } catch (e) {
    if (camera === state.selected || group === 'list') show(group, e.message);
    return null;
  }
}

function current() {
  return state.cameras.find((c) => c.camera === state.selected);
}

function can(what) {
  const c = current();
  return !!(c && c.can && c.can[what]);
}

// The wall: one tile per camera, its live picture or a note that it has none. Tiles are made once
// and updated, so that their streams keep running.
function tileFor(c) {
  const li = document.createElement('li');
  li.setAttribute('role', 'option');
  li.tabIndex = 0;
  li.dataset.camera = c.camera;
  const caption = document.createElement('div');
  caption.className = 'caption';
  const title = document.createElement('span');
  title.className = 'name';
  const info = document.createElement('small');
  caption.append(title, info);
  const view = document.createElement('div');
  view.className = 'view';
  if (c.picture) {
    const img = document.createElement('img');
    img.alt = `live picture of camera ${c.camera}`;
    img.width = PICTURE_WIDTH;
    img.height = PICTURE_HEIGHT;
    img.draggable = false;
    img.addEventListener('error', () => setTimeout(() => { if (img.isConnected) showLive(img, c.camera); }, 2000));
    showLive(img, c.camera);
    view.append(img);
    pointOn(view, c.camera);
  } else {
    view.classList.add('none');
    view.textContent = 'no picture';
  }
  li.append(caption, view);
  li.addEventListener('click', (e) => {
    if (c.camera !== state.selected && !e.defaultPrevented) select(c.camera);
  });
  li.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      e.stopPropagation();
      select(c.camera);
    }
  });
  return li;
}

function renderCameras() {
  const list = $('#cameras');
  const key = state.cameras.map((c) => `${c.camera}:${c.slot}:${c.type}:${c.picture}`).join(',');
  if (list.dataset.key !== key) {
    list.replaceChildren(...state.cameras.map(tileFor));
    list.dataset.key = key;
    // The selected camera takes two columns and two rows; the fewest columns (three to six) that
    // put the others beside it, two rows of them, and the rest below.
    let cols = 3;
    while (cols < 6 && 2 * (cols - 2) < state.cameras.length - 1) ++cols;
    list.style.setProperty('--cols', String(state.cameras.length <= 1 ? 2 : cols));
  }
  for (const c of state.cameras) {
    const li = list.querySelector(`li[data-camera="${c.camera}"]`);
    li.setAttribute('aria-selected', String(c.camera === state.selected));
    li.querySelector('.name').textContent = `Camera ${c.camera} · ${c.driver}`;
    const info = li.querySelector('small');
    const st = document.createElement('span');
    st.textContent = c.state;
    st.className = 'state-' + c.state.replace(/\s/g, '-');
    info.replaceChildren(`slot ${c.slot} · `, st);
    const view = li.querySelector('.view');
    view.classList.toggle('steps', !!(c.picture && c.can && c.can.stepMove));
  }
  const cam = current();
  $('#current-name').textContent = cam ? `${cam.camera} (${cam.driver})` : '–';
  $('#presets').hidden = !(cam && cam.can && cam.can.presets);
  $('#goto').hidden = !can('setsPosition');
  $('#speed-row').hidden = !can('speeds');
  $('#tracking').disabled = !(cam && cam.picture) && !state.tracking;
  const zoomable = can('reportsPosition') && can('setsPosition');
  $('#zoom-slider').hidden = !zoomable;
  $('#zoom-value').hidden = !zoomable;
  if (zoomable) $('#zoom-slider').max = String(cam.can.zoomMax);
  $('#picture-hint').textContent = !cam ? ''
    : !cam.picture ? `Camera ${cam.camera} has no picture: no tracking, no pointing.`
    : can('stepMove') ? 'Click the picture to turn that point to the centre' + (can('stepZoom') ? ', drag a box to zoom into it.' : '.')
    : `Camera ${cam.camera} cannot turn by the picture.`;
  renderPad();
}

function renderPad() {
  const cam = current();
  const diagonal = can('diagonal');
  for (const b of document.querySelectorAll('[data-move*="-"]')) {
    b.disabled = !diagonal;
    const label = b.dataset.move;
    b.setAttribute('aria-label', diagonal ? label : `${label}: not on this camera (it turns one axis at a time)`);
    b.title = diagonal ? label : 'No diagonal: this camera turns one axis at a time';
    let why = b.querySelector('.why');
    if (!diagonal && !why) {
      why = document.createElement('span');
      why.className = 'why';
      why.textContent = 'one axis';
      b.append(why);
    } else if (diagonal && why) {
      why.remove();
    }
  }
  $('#pad-note').textContent = cam && !diagonal ? `No diagonals: the ${cam.driver} turns one axis at a time.` : '';
}

async function loadCameras() {
  try {
    const data = await call('GET', '/api/cameras');
    state.cameras = data.cameras;
    state.selected = data.selected;
    showTracking(data.tracking);
    renderCameras();
  } catch (e) {
    show('list', e.message);
  }
}

function describePosition(p) {
  return `pan ${p.pan}  tilt ${p.tilt}  zoom ${p.zoom}`;
}

function showPosition(p) {
  $('#position').textContent = describePosition(p);
  const slider = $('#zoom-slider');
  if (!slider.matches(':active') && document.activeElement !== slider) slider.value = String(p.zoom);
  $('#zoom-value').textContent = String(p.zoom);
}

async function loadDetail() {
  if (state.held) return;
  const camera = state.selected;
  try {
    const d = await call('GET', `/api/cameras/${camera}`);
    if (camera !== state.selected) return;
    state.detail = d;
    if (d.presets) {
      $('#position').textContent = 'a Pelco-D dome reports no position';
    } else if (d.position) {
      showPosition(d.position);
    } else {
      $('#position').textContent = `position unknown (${d.state})`;
    }
    $('#power').textContent = d.power === null || d.power === undefined ? '' : d.power ? 'is on' : 'is off';
    renderPositions(d);
  } catch (e) {
    $('#position').textContent = e.message;
  }
}

async function select(camera) {
  await release();
  if (await act('list', '/api/select', { camera })) {
    state.selected = camera;
    state.detail = null;
    clearCameraMessages();
    renderPositions(null);
    renderCameras();
    loadDetail();
  }
}

// Holding: a move (or zoom) starts on press and stops on release; the stop waits for the start's
// answer so that the camera gets them in order.
function press(kind, value, group, button, source, speed) {
  if (state.held) return;
  if (kind === 'move' && value.includes('-') && !can('diagonal')) return;
  const camera = state.selected;
  const body = { camera };
  if (state.session) body.hold = state.session;
  let path;
  if (kind === 'move') {
    path = '/api/move';
    body.direction = value;
    const chosen = speed !== undefined ? speed : Number($('#speed').value);
    if (chosen > 0 && can('speeds')) body.speed = chosen;
  } else {
    path = '/api/zoom';
    body.action = value;
  }
  if (button) button.classList.add('held');
  // After the stop of an earlier hold, so that a quick press again cannot overtake it.
  const started = state.chain.then(() => act(group, path, body));
  state.chain = started;
  state.held = { kind, value, camera, group, button, source: source || 'pointer', speed, started };
  beat();
}

// While a move is held, the page says every quarter of the lease that it is still here: a page
// that stalls (or a link that dies without a word) lets the server stop the camera.
let beating = null;
function beat() {
  if (beating || !state.session) return;
  const session = state.session;
  beating = setInterval(() => {
    if (!state.held || state.session !== session) {
      clearInterval(beating);
      beating = null;
      return;
    }
    post('/api/beat', { hold: session }).catch(() => {});
  }, Math.max(100, state.leaseMs / 4));
}

async function release() {
  const held = state.held;
  if (!held) return;
  state.held = null;
  if (held.button) held.button.classList.remove('held');
  const body = { camera: held.camera };
  if (state.session) body.hold = state.session;
  if (held.kind !== 'move') body.action = 'stop';
  const stopped = held.started.then(() => act(held.group, held.kind === 'move' ? '/api/stop' : '/api/zoom', body));
  state.chain = stopped;
  if (await stopped) loadDetail();
}

function holdButton(button, kind, value, group) {
  button.addEventListener('pointerdown', (e) => {
    if (button.disabled) return;
    button.setPointerCapture(e.pointerId);
    press(kind, value, group, button, 'pointer');
  });
  for (const ev of ['pointerup', 'pointercancel', 'lostpointercapture'])
    button.addEventListener(ev, () => { if (state.held && state.held.button === button) release(); });
  button.addEventListener('contextmenu', (e) => e.preventDefault());
}

for (const b of document.querySelectorAll('[data-move]')) holdButton(b, 'move', b.dataset.move, 'pad');
for (const b of document.querySelectorAll('[data-zoom]')) holdButton(b, 'zoom', b.dataset.zoom, 'zoom');

async function goHome() {
  if (await act('pad', '/api/home', { camera: state.selected })) setTimeout(loadDetail, 800);
}
$('#home').addEventListener('click', goHome);

// Keys: by the key's position, so that the number pad works with Num Lock on or off.
const codeMoves = {
  ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right',
  Numpad8: 'up', Numpad2: 'down', Numpad4: 'left', Numpad6: 'right',
  Numpad7: 'up-left', Numpad9: 'up-right', Numpad1: 'down-left', Numpad3: 'down-right',
};
const keyZooms = { '+': 'in', '=': 'in', '-': 'out', '_': 'out' };
function typing(e) {
  return (e.target instanceof HTMLInputElement && e.target.type !== 'range') || e.target instanceof HTMLTextAreaElement;
}
document.addEventListener('keydown', (e) => {
  if (typing(e) || e.ctrlKey || e.metaKey || e.altKey) return;
  const move = codeMoves[e.code];
  const zoom = e.code.startsWith('Numpad') && !move ? { NumpadAdd: 'in', NumpadSubtract: 'out' }[e.code] : keyZooms[e.key];
  const home = e.code === 'Home' || e.code === 'Numpad5';
  if (move || zoom || home) e.preventDefault();
  if (e.repeat) return;
  if (move) {
    press('move', move, 'pad', document.querySelector(`[data-move="${move}"]`), 'key:' + e.code);
  } else if (zoom) {
    press('zoom', zoom, 'zoom', document.querySelector(`[data-zoom="${zoom}"]`), 'key:' + e.code);
  } else if (home) {
    goHome();
  }
});
document.addEventListener('keyup', (e) => {
  if (state.held && state.held.source === 'key:' + e.code) release();
});
// A page that loses the focus lets go of what it held.
window.addEventListener('blur', release);
document.addEventListener('visibilitychange', () => { if (document.hidden) release(); });

$('#speed').addEventListener('input', () => {
  const v = Number($('#speed').value);
  $('#speed-value').textContent = v === 0 ? 'default' : String(v);
});

// Pointing on the selected camera's picture: a click turns the clicked point to the centre, a
// dragged box turns its centre there and zooms in by the share of the picture it leaves out.
function pointOn(view, camera) {
  let start = null;
  let box = null;
  const toPicture = (e) => {
    const r = view.getBoundingClientRect();
    const x = Math.round(((e.clientX - r.left) / r.width) * PICTURE_WIDTH);
    const y = Math.round(((e.clientY - r.top) / r.height) * PICTURE_HEIGHT);
    return { x: Math.min(PICTURE_WIDTH - 1, Math.max(0, x)), y: Math.min(PICTURE_HEIGHT - 1, Math.max(0, y)), cx: e.clientX - r.left, cy: e.clientY - r.top };
  };
  view.addEventListener('pointerdown', (e) => {
    if (camera !== state.selected || !can('stepMove') || e.button !== 0) return;
    e.preventDefault();
    view.setPointerCapture(e.pointerId);
    start = toPicture(e);
  });
  view.addEventListener('pointermove', (e) => {
    if (!start || !can('stepZoom')) return;
    const p = toPicture(e);
    if (!box && Math.abs(p.cx - start.cx) + Math.abs(p.cy - start.cy) < 8) return;
    if (!box) {
      box = document.createElement('div');
      box.className = 'box';
      view.append(box);
    }
    Object.assign(box.style, {
      left: Math.min(p.cx, start.cx) + 'px', top: Math.min(p.cy, start.cy) + 'px',
      width: Math.abs(p.cx - start.cx) + 'px', height: Math.abs(p.cy - start.cy) + 'px',
    });
  });
  view.addEventListener('pointerup', (e) => {
    if (!start) return;
    const p = toPicture(e);
    const from = start;
    start = null;
    const body = { camera };
    if (box) {
      box.remove();
      box = null;
      const w = Math.abs(p.x - from.x) + 1;
      const h = Math.abs(p.y - from.y) + 1;
      body.x = Math.round((p.x + from.x) / 2);
      body.y = Math.round((p.y + from.y) / 2);
      const share = Math.max(w / PICTURE_WIDTH, h / PICTURE_HEIGHT);
      body.zoom = Math.max(1, Math.min(100, Math.round(50 * (1 - share))));
    } else {
      body.x = p.x;
      body.y = p.y;
    }
    pointAt(body);
  });
  view.addEventListener('pointercancel', () => {
    start = null;
    if (box) box.remove();
    box = null;
  });
}

async function pointAt(body) {
  const data = await act('pad', '/api/centre', body);
  if (data && body.camera === state.selected) {
    show('pad', data.zoom > 0 ? `turning to ${body.x},${body.y} and zooming in ${data.zoom} %` : `turning to ${body.x},${body.y}`, true);
    setTimeout(loadDetail, 1500);
  }
}

$('#zoom-slider').addEventListener('input', () => { $('#zoom-value').textContent = $('#zoom-slider').value; });
$('#zoom-slider').addEventListener('change', async () => {
  const zoom = Number($('#zoom-slider').value);
  if (await act('zoom', '/api/zoomto', { camera: state.selected, zoom })) {
    show('zoom', `zooming to ${zoom}`, true);
    setTimeout(loadDetail, 1200);
  }
});

// Named positions: stored by the panel, or as the dome's presets.
function renderPositions(d) {
  const list = $('#positions');
  list.replaceChildren();
  const cam = current();
  const keeps = !!(cam && cam.can && (cam.can.presets || (cam.can.reportsPosition && cam.can.setsPosition)));
  $('#store-form').hidden = !keeps;
  $('#positions-none').hidden = keeps || !cam;
  $('#positions-none').textContent = cam ? `Camera ${cam.camera} reports no position and has no presets: it keeps no positions.` : '';
  if (!d || !d.positions) return;
  d.positions.forEach((p, i) => {
    const li = document.createElement('li');
    const go = document.createElement('button');
    go.type = 'button';
    go.className = 'go';
    go.textContent = p.name;
    go.title = i < 4 ? `gamepad button ${i + 1}` : '';
    go.addEventListener('click', () => recall(p.name));
    const info = document.createElement('small');
    info.textContent = p.preset ? `preset ${p.preset}` : `${p.pan}/${p.tilt}/${p.zoom}`;
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'remove';
    remove.textContent = '×';
    remove.setAttribute('aria-label', `remove ${p.name}`);
    remove.addEventListener('click', async () => {
      const data = await act('position', '/api/positions/remove', { camera: state.selected, name: p.name });
      if (data) renderPositions(data);
    });
    li.append(go, info, remove);
    list.append(li);
  });
}

async function recall(name) {
  const camera = state.selected;
  const data = await act('position', '/api/positions/recall', { camera, name });
  if (data && camera === state.selected) {
    show('position', `going to ${name}`, true);
    setTimeout(loadDetail, 1500);
  }
}

$('#store-form').addEventListener('submit', async (e) => {
  e.preventDefault();
  const name = $('#position-name').value.trim();
  const data = await act('position', '/api/positions/store', { camera: state.selected, name });
  if (data) {
    $('#position-name').value = '';
    renderPositions(data);
    show('position', `stored ${name}`, true);
  }
});

function presetBody(action) {
  return { camera: state.selected, action, preset: Number($('#preset').value) };
}
$('#preset-store').addEventListener('click', async () => {
  if (await act('position', '/api/preset', presetBody('store'))) {
    show('position', `stored preset ${$('#preset').value}`, true);
    loadDetail();
  }
});
$('#preset-recall').addEventListener('click', async () => {
  if (await act('position', '/api/preset', presetBody('recall'))) show('position', `going to preset ${$('#preset').value}`, true);
});
$('#goto').addEventListener('submit', async (e) => {
  e.preventDefault();
  const number = (id) => ($(id).value === '' ? null : Number($(id).value));
  const body = { camera: state.selected, pan: number('#pan'), tilt: number('#tilt'), zoom: number('#zoom') };
  if (await act('position', '/api/position', body)) setTimeout(loadDetail, 800);
});
for (const b of document.querySelectorAll('[data-bright]'))
  b.addEventListener('click', () => act('misc', '/api/bright', { camera: state.selected, direction: b.dataset.bright }));
for (const b of document.querySelectorAll('[data-power]'))
  b.addEventListener('click', async () => {
    if (await act('misc', '/api/power', { camera: state.selected, action: b.dataset.power })) loadDetail();
  });

$('#scan').addEventListener('click', async () => {
  const button = $('#scan');
  button.disabled = true;
  show('list', 'scanning every port…', true);
  const data = await act('list', '/api/scan', {});
  button.disabled = false;
  await loadCameras();
  // The result stays until the next command.
  if (data) show('list', `the scan found ${data.found} camera${data.found === 1 ? '' : 's'}`, true);
  loadDetail();
});

function showTracking(t) {
  if (!t) return;
  state.tracking = t.tracking;
  const button = $('#tracking');
  button.setAttribute('aria-pressed', String(t.tracking));
  button.textContent = t.tracking ? `Tracking camera ${t.camera}` : 'Tracking off';
  const cam = current();
  button.disabled = !t.tracking && !(cam && cam.picture);
  const f = t.face;
  $('#face').textContent = !t.tracking ? '' : f ? `face at ${f.x},${f.y} – ${f.right},${f.bottom}` : 'no face';
}
$('#tracking').addEventListener('click', async () => {
  const data = await act('tracking', '/api/tracking', { camera: state.selected, on: !state.tracking });
  if (data) showTracking(data);
});

$('#token-form').addEventListener('submit', (e) => {
  e.preventDefault();
  state.token = $('#token').value;
  sessionStorage.setItem('ptzweb-token', state.token);
  $('#token-form').hidden = true;
  $('#cameras').dataset.key = '';
  start();
});

// A gamepad (the browser's Gamepad API, standard mapping): the left stick moves, faster the
// further it is pushed, and stops when it comes back to rest; the triggers zoom; the first four
// buttons go to the first four named positions.
const STICK_REST = 0.25;
const gamepad = { buttons: [], timer: null };
function stickMove(x, y) {
  const ax = Math.abs(x);
  const ay = Math.abs(y);
  const push = Math.min(1, Math.hypot(x, y));
  if (push < STICK_REST) return null;
  const h = x > 0 ? 'right' : 'left';
  const v = y > 0 ? 'down' : 'up';
  let direction;
  if (can('diagonal') && Math.min(ax, ay) > 0.4 * Math.max(ax, ay)) direction = `${v}-${h}`;
  else direction = ax >= ay ? h : v;
  // Speed by deflection, in steps of 8 so that a trembling thumb does not send a move per poll.
  const speed = can('speeds') ? Math.max(1, Math.min(63, Math.round((push * 63) / 8) * 8)) : 0;
  return { direction, speed };
}
function pollGamepad() {
  const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()).filter(Boolean) : [];
  const pad = pads[0];
  $('#gamepad').hidden = !pad;
  if (!pad) return;
  const held = state.held && state.held.source === 'gamepad' ? state.held : null;
  const other = state.held && !held;
  const move = stickMove(pad.axes[0] || 0, pad.axes[1] || 0);
  const value = (i) => (pad.buttons[i] ? pad.buttons[i].value || (pad.buttons[i].pressed ? 1 : 0) : 0);
  const zoom = value(7) > 0.5 ? 'in' : value(6) > 0.5 ? 'out' : null;
  if (!other) {
    if (move) {
      if (!held || held.kind !== 'move' || held.value !== move.direction || held.speed !== move.speed) {
        if (held) release();
        press('move', move.direction, 'pad', document.querySelector(`[data-move="${move.direction}"]`), 'gamepad', move.speed);
      }
    } else if (zoom) {
      if (!held || held.kind !== 'zoom' || held.value !== zoom) {
        if (held) release();
        press('zoom', zoom, 'zoom', document.querySelector(`[data-zoom="${zoom}"]`), 'gamepad');
      }
    } else if (held) {
      release();
    }
  }
  const positions = state.detail && state.detail.positions ? state.detail.positions : [];
  for (let i = 0; i < 4; ++i) {
    const down = value(i) > 0.5;
    if (down && !gamepad.buttons[i] && positions[i]) recall(positions[i].name);
    gamepad.buttons[i] = down;
  }
}
if (navigator.getGamepads) gamepad.timer = setInterval(pollGamepad, 50);

// The event stream names this page's connection; when it ends, the server stops held moves. While
// a move is held it carries the camera's position. It is read through fetch, which sends the
// token in its header (an EventSource could only put it into the address).
let events = null;
function lost() {
  state.session = null;
  $('#connection').textContent = 'connection lost';
  $('#connection').className = 'badge bad';
}
function onEvent(name, data) {
  if (name === 'hello') {
    const hello = JSON.parse(data);
    state.session = hello.session;
    if (hello.leaseMs) state.leaseMs = hello.leaseMs;
    $('#connection').textContent = 'connected';
    $('#connection').className = 'badge ok';
  } else if (name === 'status') {
    const status = JSON.parse(data);
    showTracking(status);
    if (status.held && state.held && status.held.camera === state.selected) showPosition(status.held);
    // While the tracker steers, the position readout follows every two seconds.
    if (state.tracking && Date.now() - onEvent.lastDetail > 2000) {
      onEvent.lastDetail = Date.now();
      loadDetail();
    }
  }
}
onEvent.lastDetail = 0;
async function connect() {
  if (events) events.abort();
  const controller = new AbortController();
  events = controller;
  try {
    const response = await fetch('/api/events', { headers: headers(false), signal: controller.signal });
    if (response.status === 401) $('#token-form').hidden = false;
    if (!response.ok || !response.body) throw new Error(`HTTP ${response.status}`);
    const reader = response.body.pipeThrough(new TextDecoderStream()).getReader();
    let text = '';
    for (;;) {
      const { value, done } = await reader.read();
      if (done) break;
      text += value;
      let end;
      while ((end = text.indexOf('\n\n')) >= 0) {
        const block = text.slice(0, end);
        text = text.slice(end + 2);
        let name = 'message';
        let data = '';
        for (const line of block.split('\n')) {
          if (line.startsWith('event: ')) name = line.slice(7);
          else if (line.startsWith('data: ')) data += line.slice(6);
        }
        onEvent(name, data);
      }
    }
  } catch (e) {
    // ended or refused; told below
  }
  if (events !== controller) return;  // replaced by a newer connection
  lost();
  setTimeout(() => { if (events === controller) connect(); }, 2000);
}

function start() {
  connect();
  loadCameras().then(loadDetail);
}
start();
setInterval(() => { if (!state.held) loadCameras().then(loadDetail); }, 5000);
