// The ptzweb page: talks to the JSON API of the server that served it.
'use strict';

const $ = (selector) => document.querySelector(selector);
const state = {
  cameras: [],
  selected: 0,
  session: null,
  leaseMs: 1000,
  token: sessionStorage.getItem('ptzweb-token') || '',
  held: null, // {kind: 'move'|'zoom', camera, group, button, started: Promise}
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

function show(group, text, ok) {
  const out = document.querySelector(`.msg[data-for="${group}"]`);
  if (!out) return;
  out.textContent = text || '';
  out.classList.toggle('ok', !!ok);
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

// Runs a command for a control group and shows its error there.
async function act(group, path, body) {
  try {
    const data = await post(path, body);
    show(group, '');
    return data;
  } catch (e) {
    show(group, e.message);
    return null;
  }
}

function current() {
  return state.cameras.find((c) => c.camera === state.selected);
}

function renderCameras() {
  const list = $('#cameras');
  list.replaceChildren();
  for (const c of state.cameras) {
    const li = document.createElement('li');
    li.setAttribute('role', 'option');
    li.setAttribute('aria-selected', String(c.camera === state.selected));
    li.dataset.camera = c.camera;
    const title = document.createElement('span');
    title.textContent = `Camera ${c.camera} · ${c.driver}`;
    const info = document.createElement('small');
    const st = document.createElement('span');
    st.textContent = c.state;
    st.className = 'state-' + c.state.replace(/\s/g, '-');
    info.append(`slot ${c.slot} · type ${c.type} · `, st);
    li.append(title, info);
    li.addEventListener('click', () => select(c.camera));
    list.append(li);
  }
  const cam = current();
  $('#current-name').textContent = cam ? `${cam.camera} (${cam.driver})` : '–';
  $('#presets').hidden = !(cam && cam.presets);
  $('#goto').hidden = !!(cam && cam.presets);
}

async function loadCameras() {
  try {
    const data = await call('GET', '/api/cameras');
    state.cameras = data.cameras;
    state.selected = data.selected;
    showTracking(data.tracking);
    renderCameras();
    show('list', '');
  } catch (e) {
    show('list', e.message);
  }
}

async function loadDetail() {
  if (state.held) return;
  try {
    const d = await call('GET', `/api/cameras/${state.selected}`);
    if (d.presets) {
      $('#position').textContent = 'a Pelco-D dome reports no position';
    } else if (d.position) {
      const p = d.position;
      $('#position').textContent = `pan ${p.pan}  tilt ${p.tilt}  zoom ${p.zoom}`;
    } else {
      $('#position').textContent = `position unknown (${d.state})`;
    }
    $('#power').textContent = d.power === null || d.power === undefined ? '' : d.power ? 'is on' : 'is off';
  } catch (e) {
    $('#position').textContent = e.message;
  }
}

async function select(camera) {
  await release();
  if (await act('list', '/api/select', { camera })) {
    state.selected = camera;
    renderCameras();
    loadDetail();
  }
}

// Holding: a move (or zoom) starts on press and stops on release; the stop waits for the start's
// answer so that the camera gets them in order.
function press(kind, value, group, button) {
  if (state.held) return;
  const camera = state.selected;
  const body = { camera };
  if (state.session) body.hold = state.session;
  let path;
  if (kind === 'move') {
    path = '/api/move';
    body.direction = value;
    const speed = Number($('#speed').value);
    if (speed > 0) body.speed = speed;
  } else {
    path = '/api/zoom';
    body.action = value;
  }
  if (button) button.classList.add('held');
  // After the stop of an earlier hold, so that a quick press again cannot overtake it.
  const started = state.chain.then(() => act(group, path, body));
  state.chain = started;
  state.held = { kind, camera, group, button, started };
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
    button.setPointerCapture(e.pointerId);
    press(kind, value, group, button);
  });
  for (const ev of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(ev, release);
}

for (const b of document.querySelectorAll('[data-move]')) holdButton(b, 'move', b.dataset.move, 'pad');
for (const b of document.querySelectorAll('[data-zoom]')) holdButton(b, 'zoom', b.dataset.zoom, 'zoom');

async function goHome() {
  if (await act('pad', '/api/home', { camera: state.selected })) setTimeout(loadDetail, 800);
}
$('#home').addEventListener('click', goHome);

const keyMoves = { ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right' };
const keyZooms = { '+': 'in', '=': 'in', '-': 'out', '_': 'out' };
function typing(e) {
  return e.target instanceof HTMLInputElement && e.target.type !== 'range';
}
document.addEventListener('keydown', (e) => {
  if (typing(e) || e.ctrlKey || e.metaKey || e.altKey) return;
  if (keyMoves[e.key] || keyZooms[e.key] || e.key === 'Home') e.preventDefault();
  if (e.repeat) return;
  if (keyMoves[e.key]) {
    press('move', keyMoves[e.key], 'pad', document.querySelector(`[data-move="${keyMoves[e.key]}"]`));
  } else if (keyZooms[e.key]) {
    press('zoom', keyZooms[e.key], 'zoom', document.querySelector(`[data-zoom="${keyZooms[e.key]}"]`));
  } else if (e.key === 'Home') {
    goHome();
  }
});
document.addEventListener('keyup', (e) => {
  if (state.held && (keyMoves[e.key] || keyZooms[e.key])) release();
});
// A page that loses the focus lets go of what it held.
window.addEventListener('blur', release);
document.addEventListener('visibilitychange', () => { if (document.hidden) release(); });

$('#speed').addEventListener('input', () => {
  const v = Number($('#speed').value);
  $('#speed-value').textContent = v === 0 ? 'default' : String(v);
});

function presetBody(action) {
  return { camera: state.selected, action, preset: Number($('#preset').value) };
}
$('#preset-store').addEventListener('click', async () => {
  if (await act('position', '/api/preset', presetBody('store'))) show('position', `stored preset ${$('#preset').value}`, true);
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
  if (data) show('list', `found ${data.found} camera${data.found === 1 ? '' : 's'}`, true);
  loadCameras();
});

function showTracking(t) {
  if (!t) return;
  state.tracking = t.tracking;
  const button = $('#tracking');
  button.setAttribute('aria-pressed', String(t.tracking));
  button.textContent = t.tracking ? `Tracking camera ${t.camera}` : 'Tracking off';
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
  start();
});

// The event stream names this page's connection; when it ends, the server stops held moves. It is
// read through fetch, which sends the token in its header (an EventSource could only put it into
// the address).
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
    showTracking(JSON.parse(data));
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

async function showLive() {
  try {
    $('#live').src = await streamUrl('/live.mjpg');
  } catch (e) {
    setTimeout(showLive, 2000);
  }
}
$('#live').addEventListener('error', () => setTimeout(showLive, 2000));

function start() {
  connect();
  showLive();
  loadCameras().then(loadDetail);
}
start();
setInterval(() => { if (!state.held) loadCameras().then(loadDetail); }, 5000);
