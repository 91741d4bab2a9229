// The live page of the stand-in host: views drawn from the host's pictures, the pointer and keys
// as the host's input, the key-in line, the prompt and message fields, tool tips, the dialogs as
// the host lays them out, and the state the runner prints.

// ---- the server ----

const hash = new URLSearchParams(location.hash.slice(1));
if (hash.get('token')) {
  sessionStorage.setItem('token', hash.get('token'));
  history.replaceState(null, '', location.pathname);
}
let token = sessionStorage.getItem('token') || '';

function headers(json) {
  const h = {};
  if (token) h.Authorization = 'Bearer ' + token;
  if (json) h['Content-Type'] = 'application/json';
  return h;
}

async function askToken() {
  const dialog = document.getElementById('token-dialog');
  if (dialog.open) return;
  dialog.showModal();
  await new Promise((done) => dialog.addEventListener('close', done, { once: true }));
  token = document.getElementById('token-input').value;
  sessionStorage.setItem('token', token);
}

async function post(path, body) {
  const reply = await fetch(path, { method: 'POST', headers: headers(true), body: JSON.stringify(body) });
  if (reply.status === 401) await askToken();
  return reply.json().catch(() => ({}));
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// ---- figures the tests read ----

export const figures = { frames: {}, frameTimes: {}, inputs: 0, states: 0 };
window.velahostFigures = figures;

// ---- input: one request at a time, in order; a motion behind a motion replaces it ----

const queue = [];
let sending = false;
function sendInput(body) {
  const last = queue[queue.length - 1];
  if (body.kind === 'motion' && last && last.kind === 'motion') queue[queue.length - 1] = body;
  else queue.push(body);
  pump();
}
async function pump() {
  if (sending) return;
  sending = true;
  while (queue.length) {
    const body = queue.shift();
    try {
      await post('/api/input', body);
      figures.inputs++;
    } catch (e) {
      console.warn('input', e);
    }
  }
  sending = false;
}

// Host key codes: characters, and 0xF0000000 with the virtual key of the special keys.
const keyCodes = {
  ArrowUp: 0xF0000026, ArrowDown: 0xF0000028, ArrowLeft: 0xF0000025, ArrowRight: 0xF0000027,
  PageUp: 0xF0000021, PageDown: 0xF0000022, Home: 0xF0000024, Escape: 0x1B, Enter: 0x0D, ' ': 0x20,
};
function hostKey(event) {
  if (keyCodes[event.key] !== undefined) return keyCodes[event.key];
  if (event.key.length === 1 && event.key.charCodeAt(0) < 256) return event.key.charCodeAt(0);
  return 0;
}
function qualifier(event) {
  return (event.shiftKey ? 4 : 0) | (event.ctrlKey ? 8 : 0) | (event.altKey ? 0x10 : 0);
}

// ---- tool tips ----

const tip = document.getElementById('tooltip');
tip.shownFor = 0;
function showTip(text, n) {
  tip.textContent = text;
  tip.style.left = pointer.x + 14 + 'px';
  tip.style.top = pointer.y + 18 + 'px';
  tip.at = { x: pointer.x, y: pointer.y };
  tip.shownFor = n;
  tip.hidden = false;
}
function hideTip() {
  tip.hidden = true;
}

// ---- views ----

const views = new Map();  // view number -> its element, canvas and picture numbers
const latest = [];        // the newest picture number of each view
const pointer = { x: 0, y: 0 };

function viewPoint(canvas, event) {
  const r = canvas.getBoundingClientRect();
  return {
    x: Math.round((event.clientX - r.left) * canvas.width / r.width),
    y: Math.round((event.clientY - r.top) * canvas.height / r.height),
  };
}

function makeView(v) {
  const box = document.createElement('div');
  box.className = 'view';
  box.dataset.view = v;
  const title = document.createElement('h2');
  const canvas = document.createElement('canvas');
  canvas.tabIndex = 0;
  canvas.dataset.view = v;
  box.append(title, canvas);
  const view = { box, title, canvas, ctx: canvas.getContext('2d'), shown: 0, wanted: 0, loading: false, pressed: 0 };
  // Buttons: left is the data button, right the reset button, middle the tentative point.
  const button = (b) => (b === 0 ? 1 : b === 2 ? 3 : 0);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // Presses and releases come as mouse events: a second button pressed while one is held (a
  // reset during a drag) is no pointer event of its own.
  canvas.addEventListener('pointerdown', (e) => canvas.setPointerCapture(e.pointerId));
  canvas.addEventListener('mousedown', (e) => {
    canvas.focus();
    hideTip();
    const p = viewPoint(canvas, e);
    if (e.button === 1) {
      e.preventDefault();
      sendInput({ kind: 'tentative', view: v, x: p.x, y: p.y });
      return;
    }
    const b = button(e.button);
    if (!b) return;
    view.pressed |= 1 << e.button;
    sendInput({ kind: 'press', view: v, x: p.x, y: p.y, button: b, qualifier: qualifier(e) });
  });
  canvas.addEventListener('pointermove', (e) => {
    pointer.x = e.clientX;
    pointer.y = e.clientY;
    if (!tip.hidden && Math.hypot(pointer.x - tip.at.x, pointer.y - tip.at.y) > 6) hideTip();
    const p = viewPoint(canvas, e);
    sendInput({ kind: 'motion', view: v, x: p.x, y: p.y, qualifier: qualifier(e) });
  });
  canvas.addEventListener('mouseup', (e) => {
    const b = button(e.button);
    if (!b || !(view.pressed & (1 << e.button))) return;
    view.pressed &= ~(1 << e.button);
    const p = viewPoint(canvas, e);
    sendInput({ kind: 'release', view: v, x: p.x, y: p.y, button: b, qualifier: qualifier(e) });
  });
  canvas.addEventListener('pointerleave', () => {
    hideTip();
    if (!view.pressed) sendInput({ kind: 'leave' });
  });
  canvas.addEventListener('keydown', (e) => {
    const code = hostKey(e);
    if (!code) return;
    e.preventDefault();
    sendInput({ kind: 'key', code, qualifier: qualifier(e) });
  });
  return view;
}

async function loadPicture(v) {
  const view = views.get(v);
  if (!view || view.loading || view.wanted <= view.shown) return;
  view.loading = true;
  let progressed = false;
  try {
    const t0 = performance.now();
    const reply = await fetch(`/api/views/${v}.png`, { headers: headers(false) });
    if (reply.ok) {
      const sequence = Number(reply.headers.get('X-Sequence'));
      const blob = await reply.blob();
      const t1 = performance.now();
      const bitmap = await createImageBitmap(blob);
      const t2 = performance.now();
      (figures.fetchMs ||= []).push(t1 - t0);
      (figures.decodeMs ||= []).push(t2 - t1);
      if (sequence > view.shown) {
        if (view.canvas.width !== bitmap.width || view.canvas.height !== bitmap.height) {
          view.canvas.width = bitmap.width;
          view.canvas.height = bitmap.height;
        }
        view.ctx.drawImage(bitmap, 0, 0);
        view.shown = sequence;
        progressed = true;
        figures.frames[v] = (figures.frames[v] || 0) + 1;
        (figures.frameTimes[v] ||= []).push(performance.now());
        if (figures.frameTimes[v].length > 2000) figures.frameTimes[v].shift();
      }
      bitmap.close();
    }
  } catch (e) {
    console.warn('picture', e);
  } finally {
    view.loading = false;
  }
  if (progressed && view.wanted > view.shown) loadPicture(v);
}

function applyViews(list) {
  const container = document.getElementById('views');
  const open = new Set(list.map((v) => v.view));
  for (const [v, view] of views)
    if (!open.has(v)) {
      view.box.remove();
      views.delete(v);
    }
  for (const info of list) {
    let view = views.get(info.view);
    if (!view) {
      view = makeView(info.view);
      views.set(info.view, view);
      const after = [...container.children].find((c) => Number(c.dataset.view) > info.view);
      container.insertBefore(view.box, after || null);
      view.canvas.width = info.width || 400;
      view.canvas.height = info.height || 300;
    }
    view.title.innerHTML = '';
    const name = document.createElement('b');
    name.textContent = info.title;
    view.title.append(name, ' \u2014 ' + info.projection);
    if ((latest[info.view] || 0) > view.wanted) {
      view.wanted = latest[info.view];
      loadPicture(info.view);
    }
  }
}

// ---- key-in line: completion from the command table, history ----

let keyins = [];
const keyinHistory = [];
let historyAt = 0;
const keyinInput = document.getElementById('keyin');
const completions = document.getElementById('completions');

function candidates(text) {
  const t = text.trimStart().toLowerCase();
  if (!t) return [];
  return keyins.filter((w) => w.toLowerCase().startsWith(t) && w.length > t.length);
}
function showCompletions() {
  completions.innerHTML = '';
  for (const word of candidates(keyinInput.value).slice(0, 10)) {
    const li = document.createElement('li');
    li.textContent = word;
    li.addEventListener('mousedown', (e) => {
      e.preventDefault();
      keyinInput.value = word + ' ';
      showCompletions();
    });
    completions.append(li);
  }
}
function complete() {
  const list = candidates(keyinInput.value);
  if (!list.length) return;
  let prefix = list[0];
  for (const w of list) while (!w.toLowerCase().startsWith(prefix.toLowerCase())) prefix = prefix.slice(0, -1);
  keyinInput.value = list.length === 1 ? list[0] + ' ' : prefix;
  showCompletions();
}
keyinInput.addEventListener('input', showCompletions);
keyinInput.addEventListener('blur', () => (completions.innerHTML = ''));
keyinInput.addEventListener('keydown', (e) => {
  if (e.key === 'Tab') {
    e.preventDefault();
    complete();
  } else if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
    e.preventDefault();
    if (!keyinHistory.length) return;
    historyAt = Math.max(0, Math.min(keyinHistory.length, historyAt + (e.key === 'ArrowUp' ? -1 : 1)));
    keyinInput.value = keyinHistory[historyAt] || '';
    showCompletions();
  } else if (e.key === 'Escape') {
    completions.innerHTML = '';
  }
});
document.getElementById('keyin-form').addEventListener('submit', async (e) => {
  e.preventDefault();
  const text = keyinInput.value.trim();
  if (!text) return;
  if (keyinHistory[keyinHistory.length - 1] !== text) keyinHistory.push(text);
  historyAt = keyinHistory.length;
  keyinInput.value = '';
  completions.innerHTML = '';
  await post('/api/keyin', { text });
});

// ---- dialogs as the host lays them out ----

const dialogElements = new Map();  // dialog id -> {box, body, items: Map}

function dialogAction(body) {
  return post('/api/dialog', body);
}

// Keys the host's input monitors want from the items (the navigation keys) go to the item.
function forwardKey(item, e, always) {
  const code = hostKey(e);
  if (!code) return false;
  if (!always && !(code >= 0xF0000000 || code === 0x1B)) return false;
  e.preventDefault();
  dialogAction({ action: 'key', type: item.type, id: item.id, code });
  return true;
}

function makeItem(item) {
  const el = document.createElement('div');
  el.className = 'item ' + item.type;
  el.dataset.type = item.type;
  el.dataset.id = item.id;
  let control = null;
  const focusAction = () => dialogAction({ action: 'focus', type: item.type, id: item.id });
  switch (item.type) {
    case 'tBtn': {
      const label = document.createElement('label');
      label.className = 'toggle';
      control = document.createElement('input');
      control.type = 'checkbox';
      const text = document.createElement('span');
      label.append(control, text);
      el.append(label);
      el.text = text;
      control.addEventListener('change', () =>
        dialogAction({ action: 'set', type: item.type, id: item.id, value: control.checked ? '1' : '0' }));
      control.addEventListener('keydown', (e) => forwardKey(item, e, false));
      break;
    }
    case 'dTxt': {
      control = document.createElement('input');
      control.type = 'text';
      control.style.width = '100%';
      el.append(control);
      control.addEventListener('change', () =>
        dialogAction({ action: 'set', type: item.type, id: item.id, value: control.value }));
      control.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          control.dataset.edited = '';
          dialogAction({ action: 'set', type: item.type, id: item.id, value: control.value });
        } else if (e.key === 'Escape' || e.key.startsWith('Page')) {
          forwardKey(item, e, false);
        }
      });
      control.addEventListener('input', () => (control.dataset.edited = '1'));
      break;
    }
    case 'iCmd':
    case 'pBtn': {
      control = document.createElement('button');
      control.type = 'button';
      control.style.width = '100%';
      control.style.height = '100%';
      el.append(control);
      control.addEventListener('click', () => dialogAction({ action: 'press', type: item.type, id: item.id }));
      control.addEventListener('keydown', (e) => forwardKey(item, e, false));
      break;
    }
    case 'oBtn':
    case 'cmBx':
    case 'lBox': {
      control = document.createElement('select');
      if (item.type === 'lBox') control.size = Math.max(2, Math.floor((item.rect[3] - item.rect[1]) / 16));
      control.style.width = '100%';
      if (item.type === 'lBox') control.style.height = '100%';
      el.append(control);
      control.addEventListener('change', () => {
        const index = control.selectedIndex;
        const value = item.type === 'oBtn' ? String(el.memberValues[index]) : String(index);
        dialogAction({ action: 'set', type: item.type, id: item.id, value });
      });
      control.addEventListener('keydown', (e) => {
        if (e.key === 'Enter' || e.key === 'Escape') forwardKey(item, e, true);
      });
      break;
    }
    case 'bGrp': {
      el.classList.add('pad');
      break;
    }
    case 'scle': {
      el.classList.add('scale');
      control = document.createElement('input');
      control.type = 'range';
      control.step = '1';
      const text = document.createElement('span');
      el.append(control, text);
      el.text = text;
      control.addEventListener('change', () =>
        dialogAction({ action: 'set', type: item.type, id: item.id, value: control.value }));
      control.addEventListener('keydown', (e) => forwardKey(item, e, false) || null);
      break;
    }
    case 'sepr':
    case 'mBar':
      break;
    default: {
      el.text = document.createElement('span');
      el.append(el.text);
    }
  }
  if (control) {
    control.addEventListener('focus', focusAction);
    el.control = control;
  }
  return el;
}

function updateItem(el, item, fontHeight) {
  const [l, t, r, b] = item.rect;
  Object.assign(el.style, { left: l + 'px', top: t + 'px', width: Math.max(0, r - l) + 'px',
                            height: Math.max(0, b - t) + 'px', display: item.visible ? '' : 'none' });
  const c = el.control;
  if (c) c.disabled = !item.enabled;
  const members = item.members || [];
  el.memberValues = item.memberValues || [];
  switch (item.type) {
    case 'tBtn':
      c.checked = item.value >= 0.5;
      el.text.textContent = item.label || '';
      break;
    case 'dTxt':
      if (document.activeElement !== c || !c.dataset.edited) c.value = item.text;
      break;
    case 'iCmd':
    case 'pBtn':
      c.textContent = item.label || item.text || '';
      break;
    case 'oBtn':
    case 'cmBx':
    case 'lBox':
      if (c.options.length !== members.length || [...c.options].some((o, i) => o.text !== members[i])) {
        c.innerHTML = '';
        for (const m of members) c.append(new Option(m.split('\n')[0]));
      }
      c.selectedIndex = item.selected;
      break;
    case 'bGrp':
      if (el.children.length !== members.length) {
        el.innerHTML = '';
        members.forEach((m, i) => {
          const button = document.createElement('button');
          button.type = 'button';
          button.addEventListener('click', () =>
            dialogAction({ action: 'set', type: item.type, id: item.id, value: String(el.memberValues[i]) }));
          el.append(button);
        });
      }
      members.forEach((m, i) => {
        const [first, ...rest] = m.split('\n');
        el.children[i].textContent = first;
        el.children[i].title = rest.join('\n');
        el.children[i].disabled = !item.enabled;
      });
      break;
    case 'scle':
      c.min = item.min ?? 0;
      c.max = item.max ?? 100;
      if (document.activeElement !== c) c.value = item.value;
      el.text.textContent = item.text;
      break;
    case 'sepr':
    case 'mBar':
      break;
    default:
      el.text.textContent = item.label || item.text || '';
  }
  // The label of a text, a scale or a combo stands to the left of it.
  const labelled = ['dTxt', 'cmBx', 'oBtn', 'scle', 'lBox'].includes(item.type) && item.label;
  if (labelled) {
    if (!el.labelElement) {
      el.labelElement = document.createElement('span');
      el.labelElement.className = 'label';
    }
    el.labelElement.textContent = item.label;
    Object.assign(el.labelElement.style, { right: `calc(100% - ${l - 4}px)`, top: t + 'px',
                                           display: item.visible ? '' : 'none' });
  } else if (el.labelElement) {
    el.labelElement.remove();
    el.labelElement = null;
  }
  void fontHeight;
}

function applyDialogs(list) {
  const container = document.getElementById('dialogs');
  const open = new Set(list.map((d) => d.dialog));
  for (const [id, d] of dialogElements)
    if (!open.has(id)) {
      d.box.remove();
      dialogElements.delete(id);
    }
  for (const dialog of list) {
    let d = dialogElements.get(dialog.dialog);
    if (!d) {
      const box = document.createElement('div');
      box.className = 'dialog';
      box.dataset.dialog = dialog.dialog;
      const title = document.createElement('div');
      title.className = 'title';
      const body = document.createElement('div');
      body.className = 'body';
      box.append(title, body);
      container.append(box);
      d = { box, title, body, items: new Map() };
      dialogElements.set(dialog.dialog, d);
    }
    d.title.textContent = dialog.title;
    d.body.style.width = dialog.extent[0] + 'px';
    d.body.style.height = dialog.extent[1] + 'px';
    d.box.style.width = dialog.extent[0] + 'px';
    const seen = new Set();
    dialog.items.forEach((item, index) => {
      const key = `${item.type}:${item.id}:${index}`;
      seen.add(key);
      let el = d.items.get(key);
      if (!el) {
        el = makeItem(item);
        d.items.set(key, el);
        d.body.append(el);
      }
      updateItem(el, item, dialog.fontHeight);
      if (el.labelElement && !el.labelElement.isConnected) d.body.append(el.labelElement);
    });
    for (const [key, el] of d.items)
      if (!seen.has(key)) {
        el.labelElement?.remove();
        el.remove();
        d.items.delete(key);
      }
  }
  document.getElementById('dialog-toggle').textContent = open.has(-79) ? 'Close tool settings' : 'Tool settings';
}

document.getElementById('dialog-toggle').addEventListener('click', () => {
  const open = dialogElements.has(-79);
  dialogAction(open ? { action: 'close' } : { action: 'open', list: 1 });
});

// ---- state ----

let lastState = null;
function applyState(state) {
  lastState = state;
  figures.states++;
  window.velahostState = state;
  keyins = state.keyins || [];
  applyViews(state.views || []);
  document.getElementById('prompt').textContent = state.prompt || '';
  document.getElementById('message').textContent = state.message ? state.message.text : '';
  // A tool tip shows where the pointer rests when the host shows it, and goes when the host
  // clears it or the pointer moves on or presses.
  const tipMessage = (state.messages || []).filter((m) => m.field === 'tooltip').pop();
  if (!state.tooltip) hideTip();
  else if (tipMessage && tipMessage.n > tip.shownFor) showTip(state.tooltip, tipMessage.n);
  applyDialogs(state.dialogs || []);
  // As the runner prints it: one line for each view's camera, the navigation and the editing.
  const lines = (state.views || []).map((v) => `camera ${v.view}: ${JSON.stringify(v.camera)}`);
  lines.push(`navigation: ${JSON.stringify(state.navigation)}`, `editing: ${JSON.stringify(state.editing)}`);
  document.getElementById('state').textContent = lines.join('\n\n');
  const log = document.getElementById('log');
  log.innerHTML = '';
  for (const m of (state.messages || []).slice(-30)) {
    const li = document.createElement('li');
    li.value = m.n;
    li.textContent = `${m.field}: ${m.text}`;
    log.append(li);
  }
}

function onPictures(sequences) {
  figures.published = sequences;
  sequences.forEach((sequence, v) => {
    latest[v] = sequence;
    const view = views.get(v);
    if (view && sequence > view.wanted) {
      view.wanted = sequence;
      loadPicture(v);
    }
  });
}

// The event stream, read through fetch so that it carries the token in its header.
async function events() {
  const status = document.getElementById('connection');
  for (;;) {
    try {
      const reply = await fetch('/api/events', { headers: headers(false) });
      if (reply.status === 401) {
        await askToken();
        continue;
      }
      if (!reply.ok) throw new Error('event stream: ' + reply.status);
      status.textContent = 'live';
      status.className = '';
      const reader = reply.body.pipeThrough(new TextDecoderStream()).getReader();
      let buffer = '';
      for (;;) {
        const { value, done } = await reader.read();
        if (done) break;
        buffer += value;
        for (let end; (end = buffer.indexOf('\n\n')) >= 0;) {
          const block = buffer.slice(0, end);
          buffer = buffer.slice(end + 2);
          let name = 'message';
          let data = '';
          for (const line of block.split('\n')) {
            if (line.startsWith('event: ')) name = line.slice(7);
            else if (line.startsWith('data: ')) data += line.slice(6);
          }
          if (name === 'state') applyState(JSON.parse(data));
          else if (name === 'pictures') onPictures(JSON.parse(data));
        }
      }
    } catch (e) {
      console.warn(e);
    }
    status.textContent = 'reconnecting';
    status.className = 'off';
    await sleep(500);
  }
}

events();
