// The live page of the stand-in host in Debian's chromium, against velahost-web with the real
// navlens plug-in on the sample building: the key-in line, the camera handles under the mouse
// (tool tip, drag, reset), a walk by the mouse with collision, the tool settings dialog by mouse and
// keyboard, the request checks, and the frame rate of one 800 x 600 view during a drag.
//   VELAHOST_WEB=build/release/bin/velahost-web SCENE=velahost/scenes/building.json node --test live.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { execFileSync } from 'node:child_process';
import {
  startServer, launchChromium, waitFor, pageState, camera, pagePoint, canvasDigest, framesOf, openPage, keyin,
} from './harness.mjs';

const binary = process.env.VELAHOST_WEB;
const scene = process.env.SCENE;
const out = process.env.VELAHOST_WEB_OUT || os.tmpdir();
assert.ok(binary && scene, 'VELAHOST_WEB and SCENE name the program and the scene');

const kPlan = 0;
const kCamera = 2;
let browser;

before(async () => {
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
});

// A fresh server and page for each test; the preferences go to a folder of the test's own.
async function session(extra = [], prefix = [], viewport) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velahost-web-'));
  const server = await startServer(binary, scene, ['--prefs', path.join(dir, 'prefs'), ...extra], prefix);
  const page = await openPage(browser, server.url, viewport);
  return {
    server, page,
    async close() {
      await page.close();
      assert.equal(await server.stop(), 0, 'velahost-web ends cleanly on SIGTERM');
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

const editing = async (page) => (await pageState(page)).editing;

// The camera editor drags a handle from one data button to the next: the release of the first
// leaves it dragging, and a second click puts it down.
async function putDown(page, x, y) {
  await page.mouse.up();
  await waitFor(async () => (await editing(page)).dragHandle === 1, 'the eye still on the pointer after the release');
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.up();
  await waitFor(async () => (await editing(page)).dragHandle === 0, 'the eye put down');
}

test('camera edit through the key-in line: the eye handle tells its name, follows the mouse and a reset restores it', async () => {
  const { page, close } = await session();
  try {
    // Completion from the plug-in's command table, then the view number.
    await page.locator('#keyin').fill('camera ed');
    await page.locator('#keyin').press('Tab');
    assert.equal(await page.locator('#keyin').inputValue(), 'camera edit ');
    await page.locator('#keyin').type('3');
    await page.locator('#keyin').press('Enter');
    const start = await waitFor(async () => {
      const s = await pageState(page);
      return s.editing.cameraToolActive && s.editing.handles.length === 10 && s.editing.handlePoints['1'] && s;
    }, 'the camera editing tool with its ten handles');
    assert.equal(start.editing.cameraView, kCamera);
    // History: Up brings the key-in back.
    await page.locator('#keyin').press('ArrowUp');
    assert.equal(await page.locator('#keyin').inputValue(), 'camera edit 3');
    await page.locator('#keyin').fill('');

    // Hover the eye in the plan: it is highlighted, and after the rest delay its tool tip shows.
    const eye = start.editing.handlePoints['1'];
    const at = await pagePoint(page, kPlan, eye);
    await page.mouse.move(at.x - 20, at.y);
    await page.mouse.move(at.x, at.y, { steps: 4 });
    await waitFor(async () => (await editing(page)).hovered === 1, 'the eye to be hovered');
    await waitFor(() => page.locator('#tooltip').isVisible(), 'the tool tip');
    assert.equal(await page.locator('#tooltip').textContent(), 'Eye');

    // Drag the eye 40 pixels down the plan (-y in design): the camera view is redrawn during the
    // drag, and the glyph's eye follows the pointer.
    const cameraBefore = camera(start, kCamera);
    const pictureBefore = await canvasDigest(page, kCamera);
    const framesBefore = await framesOf(page, kCamera);
    await page.mouse.down();
    await page.mouse.move(at.x, at.y + 20, { steps: 5 });
    await waitFor(async () => (await framesOf(page, kCamera)) > framesBefore, 'a redraw of the camera view during the drag');
    const during = await waitFor(async () => {
      const c = camera(await pageState(page), kCamera);
      return c.eye[1] < cameraBefore.eye[1] - 500 && c;
    }, 'the eye to move while dragging');
    assert.ok(during.eye[1] > cameraBefore.eye[1] - 3000, 'half way, the eye is half way');
    await page.mouse.move(at.x, at.y + 40, { steps: 5 });
    await putDown(page, at.x, at.y + 40);
    const moved = await pageState(page);
    const cameraAfter = camera(moved, kCamera);
    assert.ok(Math.abs(cameraAfter.eye[1] - (cameraBefore.eye[1] - 40 * 60)) < 300,
      `the eye moved about 2.4 m (${cameraBefore.eye[1]} -> ${cameraAfter.eye[1]})`);
    assert.notEqual(await canvasDigest(page, kCamera), pictureBefore, 'the camera view shows the new eye');
    const glyph = await pagePoint(page, kPlan, moved.editing.handlePoints['1']);
    assert.ok(Math.hypot(glyph.x - at.x, glyph.y - (at.y + 40)) < 3, 'the eye handle is where the pointer let go');

    // A second drag ended by the reset button puts the camera back where this drag began.
    await page.mouse.move(glyph.x, glyph.y, { steps: 3 });
    await waitFor(async () => (await editing(page)).hovered === 1, 'the eye to be hovered again');
    await page.mouse.down();
    await page.mouse.move(glyph.x + 30, glyph.y, { steps: 5 });
    await waitFor(async () => camera(await pageState(page), kCamera).eye[0] > cameraAfter.eye[0] + 500, 'the second drag');
    await page.mouse.down({ button: 'right' });
    await page.mouse.up({ button: 'right' });
    const restored = await waitFor(async () => {
      const c = camera(await pageState(page), kCamera);
      return Math.abs(c.eye[0] - cameraAfter.eye[0]) < 1e-6 && Math.abs(c.eye[1] - cameraAfter.eye[1]) < 1e-6 && c;
    }, 'the reset to restore the camera');
    assert.deepEqual(restored.target, cameraAfter.target);
    await page.mouse.up();
  } finally {
    await close();
  }
});

test('navigate simple: a walk by dragging in the camera view moves the eye until collision stops it at a wall', async () => {
  const { page, close } = await session();
  try {
    // The corridor camera into the west room, 4 m from the south wall, looking east at the wall
    // between the rooms (x = 9.9 m): typed into the eye and focus texts of the dialog.
    await keyin(page, 'camera edit 3');
    await page.locator('#dialog-toggle').click();
    const dialog = page.locator('.dialog[data-dialog="-79"]');
    for (const id of [101, 104]) {
      const text = dialog.locator(`.item[data-type="dTxt"][data-id="${id}"] input`);
      await text.fill('4');
      await text.press('Enter');
    }
    const before = await waitFor(async () => {
      const c = camera(await pageState(page), kCamera);
      return c.eye[1] === 4000 && c.target[1] === 4000 && c;
    }, 'the camera in the west room');

    await keyin(page, 'navigate simple');
    await keyin(page, 'navigate collision 1');
    await waitFor(async () => (await pageState(page)).navigation.collision === true, 'collision on');
    // Press in the middle of the camera view and drag up with Ctrl (glide): the eye moves forward
    // while the pointer rests there, at the speed its distance from the press sets.
    const box = await page.locator(`canvas[data-view="${kCamera}"]`).boundingBox();
    await page.mouse.move(box.x + 200, box.y + 150);
    await page.keyboard.down('Control');
    await page.mouse.down();
    await waitFor(async () => (await pageState(page)).navigation.navigating, 'the navigation to start');
    await page.mouse.move(box.x + 200, box.y + 110, { steps: 6 });
    const walking = await waitFor(async () => {
      const c = camera(await pageState(page), kCamera);
      return c.eye[0] > before.eye[0] + 500 && c;
    }, 'the eye to walk forward', 20000);
    assert.ok(walking.eye[0] < 9900, 'in front of the wall');
    assert.equal(walking.eye[1], before.eye[1], 'straight ahead');
    // Collision stops the walk in front of the wall; the message field says so.
    await waitFor(async () => (await pageState(page)).message?.text === 'Collision: movement stopped',
      'the collision message', 30000);
    const stopped = camera(await pageState(page), kCamera).eye[0];
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(camera(await pageState(page), kCamera).eye[0], stopped, 'the eye stays at the wall');
    assert.ok(stopped > 9000 && stopped < 9900, `stopped in front of the wall at x = ${stopped}`);
    await page.mouse.up();
    await page.keyboard.up('Control');
    // The reset button gives back the camera of the press.
    await page.mouse.click(box.x + 200, box.y + 110, { button: 'right' });
    await waitFor(async () => camera(await pageState(page), kCamera).eye[0] === before.eye[0], 'the reset');
  } finally {
    await close();
  }
});

test('the tool settings dialog as the host lays it out: typed speed and eye height take effect, keys step, help opens and closes', async () => {
  const { page, close } = await session();
  try {
    // The prompt field: a navigation started without a camera view asks for one.
    await keyin(page, 'navigate simple');
    const box = await page.locator(`canvas[data-view="${kCamera}"]`).boundingBox();
    await page.mouse.click(box.x + 200, box.y + 150);
    await waitFor(async () => (await page.locator('#prompt').textContent()) === 'Select the camera view', 'the prompt');
    await page.mouse.click(box.x + 200, box.y + 150, { button: 'right' });

    await keyin(page, 'camera edit 3');
    await page.locator('#dialog-toggle').click();
    const dialog = page.locator('.dialog[data-dialog="-79"]');
    await waitFor(() => dialog.isVisible(), 'the dialog');
    assert.equal(await dialog.locator('.title').textContent(), 'Camera navigation');
    // Items stand where the host's layout puts them.
    const state = await pageState(page);
    const laid = state.dialogs.find((d) => d.dialog === -79).items.find((i) => i.type === 'dTxt' && i.id === 4);
    const moveBox = await dialog.locator('.item[data-type="dTxt"][data-id="4"]').boundingBox();
    const bodyBox = await dialog.locator('.body').boundingBox();
    assert.ok(Math.abs(moveBox.x - bodyBox.x - laid.rect[0]) < 1.5 && Math.abs(moveBox.y - bodyBox.y - laid.rect[1]) < 1.5);

    // The move speed: typed into its text and taken with Enter (keyboard only).
    const move = dialog.locator('.item[data-type="dTxt"][data-id="4"] input');
    await move.click();
    await move.fill('12');
    await move.press('Enter');
    const speed = await waitFor(async () => {
      const n = (await pageState(page)).navigation;
      return Math.abs(n.mouseMoveSpeed - 12 / 3.6) < 0.01 && n;
    }, 'the move speed of 12 km/h');
    assert.ok(Math.abs(speed.keyMoveSpeed - 12 / 3.6) < 0.01, 'both move speeds');
    await waitFor(async () => (await move.inputValue()) === '12 km/h', 'the text rewritten by the plug-in');

    // Keys typed in a view go to the host's queue, where the dialog's key monitor takes the arrows
    // as steps of the camera; the direction pad's "Forward" steps it too.
    const x0 = camera(await pageState(page), kCamera).eye[0];
    await page.locator(`canvas[data-view="${kCamera}"]`).focus();
    await page.keyboard.press('ArrowUp');
    const x1 = await waitFor(async () => {
      const x = camera(await pageState(page), kCamera).eye[0];
      return x > x0 + 1 && x;
    }, 'a step forward by the up arrow');
    await dialog.locator('.item[data-type="bGrp"] button:visible', { hasText: 'Forward' }).click();
    await waitFor(async () => camera(await pageState(page), kCamera).eye[0] > x1 + 1, 'a step forward by the pad');
    // Page Up raises the camera, the left arrow turns it.
    const c0 = camera(await pageState(page), kCamera);
    await page.locator(`canvas[data-view="${kCamera}"]`).focus();
    await page.keyboard.press('PageUp');
    await waitFor(async () => camera(await pageState(page), kCamera).eye[2] > c0.eye[2] + 1, 'a step up by Page Up');
    await page.keyboard.press('ArrowLeft');
    await waitFor(async () => camera(await pageState(page), kCamera).target[1] > c0.target[1] + 1, 'a turn left');

    // The eye height: the "Height" toggle by the keyboard (Space), then the height typed in; the
    // camera stands 1.2 m above the floor.
    const height = dialog.locator('.item[data-type="tBtn"][data-id="29"] input');
    await height.focus();
    await height.press('Space');
    await waitFor(async () => (await pageState(page)).navigation.height === true, 'the Height option');
    const eyeText = dialog.locator('.item[data-type="dTxt"][data-id="1"] input');
    await waitFor(async () => !(await eyeText.isDisabled()), 'the eye height text to be enabled');
    await eyeText.fill('1.2');
    await eyeText.press('Enter');
    const raised = await waitFor(async () => {
      const s = await pageState(page);
      return Math.abs(s.navigation.eyeHeight - 1200) < 1e-6 && Math.abs(camera(s, kCamera).eye[2] - 1200) < 1 && s;
    }, 'the camera at eye height 1.2 m');
    assert.equal(raised.navigation.height, true);

    // The help window opens from "?" as a dialog of its own and closes on Escape in its list.
    await dialog.locator('.item[data-type="iCmd"] button', { hasText: '?' }).click();
    const help = page.locator('.dialog[data-dialog="101"]');
    await waitFor(() => help.isVisible(), 'the help window');
    assert.ok((await help.locator('select').first().locator('option').count()) > 3, 'the help lists');
    await help.locator('select').first().focus();
    await page.keyboard.press('Escape');
    await waitFor(async () => !(await help.isVisible()), 'the help window to close');

    // A section folds closed with its button.
    const section = dialog.locator('.item[data-type="iCmd"]', { hasText: '- Camera' });
    await section.locator('button').click();
    await waitFor(async () => (await dialog.locator('.item[data-type="iCmd"]', { hasText: '+ Camera' }).isVisible()),
      'the Camera section to fold');
  } finally {
    await close();
  }
});

// Raw HTTP, so that the Host and Origin headers are what the test says.
function request(url, { method = 'GET', headers = {}, body } = {}) {
  const u = new URL(url);
  return new Promise((resolve, reject) => {
    const req = http.request({ host: u.hostname, port: u.port, path: u.pathname, method, headers }, (res) => {
      let text = '';
      res.on('data', (c) => (text += c));
      res.on('end', () => resolve({ status: res.statusCode, text }));
    });
    req.on('error', reject);
    if (body) req.write(body);
    req.end();
  });
}

test('requests from another origin, to another host name or without the token are refused', async () => {
  const token = 'a-token-of-twenty-chars';
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velahost-web-'));
  const server = await startServer(binary, scene, ['--token', token]);
  try {
    const u = new URL(server.url);
    const self = `${u.hostname}:${u.port}`;
    const json = { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` };
    const keyinBody = JSON.stringify({ text: 'camera edit 3' });
    const cases = [
      { what: 'the page, without the token', path: '/', headers: { Host: self }, status: 200 },
      { what: 'the state without the token', path: '/api/state', headers: { Host: self }, status: 401 },
      { what: 'the state with a wrong token', path: '/api/state', headers: { Host: self, Authorization: 'Bearer nope' }, status: 401 },
      { what: 'the state with the token', path: '/api/state', headers: { Host: self, Authorization: `Bearer ${token}` }, status: 200 },
      { what: 'a name that only starts like a loopback address', path: '/', headers: { Host: `127.0.0.1.example.com:${u.port}` }, status: 403 },
      { what: 'another port', path: '/', headers: { Host: `${u.hostname}:1` }, status: 403 },
      { what: 'a DNS name', path: '/', headers: { Host: `example.com:${u.port}` }, status: 403 },
      { what: 'localhost', path: '/', headers: { Host: `localhost:${u.port}` }, status: 200 },
      { what: 'a key-in from the page', method: 'POST', path: '/api/keyin', headers: { Host: self, Origin: `http://${self}`, ...json }, body: keyinBody, status: 200 },
      { what: 'a key-in from another origin', method: 'POST', path: '/api/keyin', headers: { Host: self, Origin: 'http://example.com', ...json }, body: keyinBody, status: 403 },
      { what: 'a key-in from another port', method: 'POST', path: '/api/keyin', headers: { Host: self, Origin: `http://${u.hostname}:1`, ...json }, body: keyinBody, status: 403 },
      { what: 'a key-in from a cross-site fetch', method: 'POST', path: '/api/keyin', headers: { Host: self, 'Sec-Fetch-Site': 'cross-site', ...json }, body: keyinBody, status: 403 },
      { what: 'a key-in sent as a form', method: 'POST', path: '/api/keyin', headers: { Host: self, Authorization: `Bearer ${token}`, 'Content-Type': 'text/plain' }, body: keyinBody, status: 415 },
      { what: 'an unknown field', method: 'POST', path: '/api/keyin', headers: { Host: self, ...json }, body: JSON.stringify({ text: 'x', more: 1 }), status: 400 },
      { what: 'a coordinate past the largest whole number', method: 'POST', path: '/api/input', headers: { Host: self, ...json }, body: '{"kind":"motion","view":0,"x":18446744073709551615,"y":0}', status: 400 },
      { what: 'a command number too large for the host', method: 'POST', path: '/api/keyin', headers: { Host: self, ...json }, body: JSON.stringify({ text: '0xFFFFFFFFFFFFFFFFFFFF' }), status: 409 },
      { what: 'a key the host does not know', method: 'POST', path: '/api/input', headers: { Host: self, ...json }, body: JSON.stringify({ kind: 'key', code: 0x1234 }), status: 400 },
    ];
    for (const c of cases) {
      const reply = await request(new URL(c.path, server.url), c);
      assert.equal(reply.status, c.status, `${c.what}: ${reply.text}`);
    }
    // The server is still there after the refusals.
    const alive = await request(new URL('/api/state', server.url), { headers: { Host: self, Authorization: `Bearer ${token}` } });
    assert.equal(alive.status, 200);
    // The page takes the token from its address and keeps it for the tab.
    const page = await browser.newPage();
    await page.goto(server.url + '#token=' + token);
    await waitFor(async () => (await page.locator('.view canvas').count()) >= 4, 'the views with the token');
    await page.close();
  } finally {
    assert.equal(await server.stop(), 0);
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// One core for the server, when taskset is there to pin it.
function oneCore() {
  try {
    execFileSync('sh', ['-c', 'command -v taskset'], { stdio: 'ignore' });
    const cpus = os.cpus().length;
    return ['taskset', '-c', String(Math.max(0, cpus - 1))];
  } catch (e) {
    return [];
  }
}

test('one 800 x 600 view during a drag: the frames the page shows (figure)', async () => {
  const { page, close } = await session(['--view-size', '800x600'], oneCore(), { width: 1800, height: 1500 });
  try {
    await keyin(page, 'camera edit 3');
    await waitFor(async () => (await pageState(page)).editing.cameraToolActive, 'the camera tool');
    // Dragging inside the camera view turns the camera about its eye: every motion redraws it.
    const box = await page.locator(`canvas[data-view="${kCamera}"]`).boundingBox();
    await page.mouse.move(box.x + 400, box.y + 300);
    await page.mouse.down();
    const framesBefore = await framesOf(page, kCamera);
    const publishedBefore = await page.evaluate((v) => window.velahostFigures.published[v], kCamera);
    const t0 = Date.now();
    let i = 0;
    while (Date.now() - t0 < 3000) {
      const a = (i++ % 120) / 120 * 2 * Math.PI;
      await page.mouse.move(box.x + 400 + 150 * Math.cos(a), box.y + 300 + 100 * Math.sin(a));
      await new Promise((r) => setTimeout(r, 4));
    }
    const seconds = (Date.now() - t0) / 1000;
    const frames = (await framesOf(page, kCamera)) - framesBefore;
    const published = await page.evaluate((v) => window.velahostFigures.published[v], kCamera);
    await page.mouse.up();
    const timing = await page.evaluate(() => {
      const f = window.velahostFigures;
      const mean = (a) => a.slice(-60).reduce((x, y) => x + y, 0) / Math.max(1, Math.min(60, a.length));
      return { fetchMs: mean(f.fetchMs || []), decodeMs: mean(f.decodeMs || []) };
    });
    const figures = { view: '800x600', seconds, pointerMoves: i, framesDrawn: published - publishedBefore,
                      framesShown: frames, framesPerSecond: frames / seconds, pictureFetchMs: timing.fetchMs,
                      pictureDecodeMs: timing.decodeMs, serverPinnedToOneCore: oneCore().length > 0 };
    fs.writeFileSync(path.join(out, 'velahost-web-figures.json'), JSON.stringify(figures, null, 1) + '\n');
    console.log('velahost-web frame rate:', JSON.stringify(figures));
    assert.ok(frames > 10, 'the camera view was redrawn on the page during the drag');
  } finally {
    await close();
  }
});
