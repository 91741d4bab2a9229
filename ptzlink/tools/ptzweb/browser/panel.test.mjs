// The ptzweb page in a real browser against the simulated fleet: the simulated cameras' own
// state and the bytes on their wires show what the page did.
//   PTZWEB=build/release/bin/ptzweb [PTZWEB_OUT=dir] node --test panel.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { startPtzweb, launchChromium, getJson, postJson, waitFor } from './harness.mjs';

const binary = process.env.PTZWEB;
const outDir = process.env.PTZWEB_OUT || '';
let server;
let browser;
const figures = {};

const sim = async (camera) => (await getJson(server.url, '/api/sim')).cameras[camera];

async function openPage(options = {}, on = server) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 }, ...options });
  await page.goto(on.url);
  await page.locator('#connection', { hasText: 'connected' }).waitFor();
  await page.locator('#cameras li').first().waitFor();
  return page;
}

async function choose(page, camera) {
  await page.locator(`#cameras li[data-camera="${camera}"] .caption`).click();
  await page.locator(`#cameras li[data-camera="${camera}"][aria-selected="true"]`).waitFor();
}

// Frames the camera received after the epoch time `since` (milliseconds).
async function framesSince(camera, since) {
  return (await sim(camera)).frames.filter((f) => f.atMs >= since);
}

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// The first JPEG of a camera's picture stream, as the page's browser decodes it: counts of the
// dead zone's yellow among its pixels.
async function yellowInStream(page, camera) {
  return page.evaluate(async (camera) => {
    const response = await fetch(`/live.mjpg?camera=${camera}`);
    const reader = response.body.getReader();
    let bytes = new Uint8Array(0);
    for (;;) {
      const { value, done } = await reader.read();
      if (done) break;
      const joined = new Uint8Array(bytes.length + value.length);
      joined.set(bytes);
      joined.set(value, bytes.length);
      bytes = joined;
      const start = bytes.findIndex((b, i) => b === 0xff && bytes[i + 1] === 0xd8);
      let end = -1;
      for (let i = Math.max(start, 0); i + 1 < bytes.length; ++i) if (bytes[i] === 0xff && bytes[i + 1] === 0xd9) end = i + 2;
      if (start >= 0 && end > start) {
        await reader.cancel();
        const bitmap = await createImageBitmap(new Blob([bytes.slice(start, end)], { type: 'image/jpeg' }));
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const ctx = canvas.getContext('2d');
        ctx.drawImage(bitmap, 0, 0);
        const d = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
        let n = 0;
        for (let p = 0; p < d.length; p += 4) if (d[p] - d[p + 2] > 60 && d[p + 1] - d[p + 2] > 50) ++n;
        return { width: bitmap.width, yellow: n };
      }
    }
    return null;
  }, camera);
}

// Where the picture point (x, y) of the camera's tile is on the page.
async function pictureToPage(page, camera, x, y) {
  const box = await page.locator(`#cameras li[data-camera="${camera}"] img`).boundingBox();
  return { x: box.x + ((x + 0.5) * box.width) / 352, y: box.y + ((y + 0.5) * box.height) / 288 };
}

before(async () => {
  assert.ok(binary, 'PTZWEB names the ptzweb program');
  server = await startPtzweb(binary);
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
  if (outDir) fs.writeFileSync(path.join(outDir, 'ptzweb-figures.json'), JSON.stringify(figures, null, 2) + '\n');
});

test('the page lists the simulated cameras', async () => {
  const page = await openPage();
  const items = page.locator('#cameras li');
  assert.equal(await items.count(), 5);
  const texts = await items.allInnerTexts();
  for (const [i, driver] of ['Canon VC-C', 'VISCA', 'Pelco-D', 'XOR frame', 'VISCA'].entries()) {
    assert.match(texts[i], new RegExp(`Camera ${i} · ${driver}`));
    assert.match(texts[i], /ready/);
  }
  await page.close();
});

test('holding the right arrow turns the camera and releasing it stops it', async () => {
  const page = await openPage();
  await choose(page, 0);
  const latencies = [];
  for (let round = 0; round < 5; ++round) {
    const before = await sim(0);
    const pressed = Date.now();
    await page.keyboard.down('ArrowRight');
    // The move must be running before it is released (a stop posted while the start is being
    // carried out could be lost).
    await waitFor(async () => (await sim(0)).panDirection === 1, 'the camera to turn right');
    const first = (await framesSince(0, pressed))[0];
    latencies.push(first.atMs - pressed);
    await new Promise((r) => setTimeout(r, 300));
    const released = Date.now();
    await page.keyboard.up('ArrowRight');
    await waitFor(async () => (await sim(0)).panDirection === 0, 'the camera to stop');
    assert.ok((await framesSince(0, released)).length > 0, 'the stop went over the wire');
    const stopped = await sim(0);
    assert.ok(stopped.pan > before.pan, `pan grew: ${before.pan} -> ${stopped.pan}`);
    await new Promise((r) => setTimeout(r, 300));
    assert.equal((await sim(0)).pan, stopped.pan, 'and stays put');
  }
  latencies.sort((a, b) => a - b);
  figures.pressToFirstWireByteMs = { samples: latencies, median: latencies[2] };
  // The pad's button does the same with the pointer.
  const before = await sim(0);
  const button = page.locator('[data-move="left"]');
  await button.hover();
  await page.mouse.down();
  await waitFor(async () => (await sim(0)).panDirection === -1, 'the camera to turn left');
  await new Promise((r) => setTimeout(r, 300));
  await page.mouse.up();
  await waitFor(async () => (await sim(0)).panDirection === 0, 'the camera to stop');
  assert.ok((await sim(0)).pan < before.pan);
  await page.close();
});

test('a preset on the Pelco-D dome is stored and recalled', async () => {
  const page = await openPage();
  await choose(page, 2);
  await page.locator('#presets').waitFor();
  await page.locator('#preset').fill('4');
  const since = Date.now();
  await page.locator('#preset-store').click();
  await page.locator('.msg[data-for="position"]', { hasText: 'stored preset 4' }).waitFor();
  await page.locator('#preset-recall').click();
  await page.locator('.msg[data-for="position"]', { hasText: 'going to preset 4' }).waitFor();
  // Set preset 4 (command 03) and go to preset 4 (command 07), address 1, with their sums.
  const wire = (await framesSince(2, since)).map((f) => f.hex);
  assert.deepEqual(wire.slice(-2), ['ff010003000408', 'ff01000700040c']);
  // Out of range: the error shows beside the preset controls and nothing goes out.
  await page.locator('#preset').fill('21');
  await page.locator('#preset-store').click();
  await page.locator('.msg[data-for="position"]', { hasText: 'preset: expected a whole number from 1 to 20' }).waitFor();
  assert.equal((await framesSince(2, since)).length, 2);
  await page.close();
});

test('tracking shows the face box and turns the camera towards the face', async () => {
  const page = await openPage();
  await choose(page, 1);
  const start = await sim(1);
  await page.locator('#tracking').click();
  await page.locator('#tracking[aria-pressed="true"]').waitFor();
  // The face sits up and to the right of where the camera looked.
  await waitFor(async () => {
    const s = await sim(1);
    return s.panDirection === 0 && s.pan !== start.pan && s.tilt !== start.tilt;
  }, 'the camera to step towards the face', 30000);
  await page.locator('#face', { hasText: 'face at' }).waitFor({ timeout: 30000 });
  // The live picture carries the face box (bright green) drawn by the server.
  const green = await page.evaluate(async () => {
    const img = document.querySelector('#cameras li[data-camera="1"] img');
    const canvas = document.createElement('canvas');
    canvas.width = 352;
    canvas.height = 288;
    const ctx = canvas.getContext('2d');
    for (let i = 0; i < 100; ++i) {
      ctx.drawImage(img, 0, 0, 352, 288);
      const d = ctx.getImageData(0, 0, 352, 288).data;
      let n = 0;
      for (let p = 0; p < d.length; p += 4) if (d[p] < 90 && d[p + 1] > 200 && d[p + 2] < 90) ++n;
      if (n > 100) return n;
      await new Promise((r) => setTimeout(r, 100));
    }
    return 0;
  });
  assert.ok(green > 100, 'green face box pixels in the live picture');
  // Frame rate of the live picture with tracking on, as the browser receives it.
  const rate = await page.evaluate(async () => {
    const response = await fetch('/live.mjpg');
    const reader = response.body.getReader();
    const started = performance.now();
    let frames = -1;
    let tail = '';
    while (performance.now() - started < 4000) {
      const { value, done } = await reader.read();
      if (done) break;
      const text = tail + new TextDecoder('latin1').decode(value);
      frames += text.split('--frame').length - 1;
      tail = text.slice(-8);
    }
    await reader.cancel();
    return frames / ((performance.now() - started) / 1000);
  });
  figures.liveFramesPerSecondTracking = Math.round(rate * 10) / 10;
  assert.ok(rate > 0, "the live picture streams");
  const status = await getJson(server.url, '/api/tracking');
  assert.ok(status.facesSeen > 0);
  if (outDir) await page.screenshot({ path: path.join(outDir, 'ptzweb-tracking.png') });
  await page.locator('#tracking').click();
  await page.locator('#tracking[aria-pressed="false"]').waitFor();
  await page.close();
});

test('closing the page while a move is held stops the camera', async () => {
  const page = await openPage();
  await choose(page, 3);
  await page.keyboard.down('ArrowUp');
  await waitFor(async () => (await sim(3)).tiltDirection === 1, 'the head to tilt up');
  // The page gets no stop out (as when the browser dies or the network goes): only the server's
  // watch over the page's connection can stop the head.
  await page.route('**/api/stop', (route) => route.abort());
  await page.close();
  await waitFor(async () => (await sim(3)).tiltDirection === 0, 'the head to stop after the page went away');
});

test('the wall shows every camera, the selected one larger, and says which have no picture', async () => {
  const page = await openPage();
  await choose(page, 0);
  // The two cameras that render a view stream their pictures; the others say they have none.
  for (const camera of [0, 1]) {
    await page.waitForFunction((c) => {
      const img = document.querySelector(`#cameras li[data-camera="${c}"] img`);
      return img && img.complete && img.naturalWidth === 352;
    }, camera);
  }
  for (const camera of [2, 3]) {
    const tile = page.locator(`#cameras li[data-camera="${camera}"]`);
    assert.equal(await tile.locator('img').count(), 0);
    assert.equal(await tile.locator('.view').innerText(), 'no picture');
  }
  const big = await page.locator('#cameras li[data-camera="0"]').boundingBox();
  const small = await page.locator('#cameras li[data-camera="1"]').boundingBox();
  assert.ok(big.width > 1.8 * small.width, `selected ${big.width} px wide, others ${small.width}`);
  // The dead zone is drawn on pictures only.
  const marked = await yellowInStream(page, 0);
  assert.ok(marked.yellow > 200);
  const none = await yellowInStream(page, 3);
  assert.equal(none.width, 352);
  assert.equal(none.yellow, 0);
  // A click on a picture selects its camera; one without a picture offers no tracking.
  await page.locator('#cameras li[data-camera="1"] img').click();
  await page.locator('#cameras li[data-camera="1"][aria-selected="true"]').waitFor();
  assert.equal(await page.locator('#tracking').isDisabled(), false);
  await choose(page, 3);
  assert.equal(await page.locator('#tracking').isDisabled(), true);
  await page.locator('#picture-hint', { hasText: 'has no picture' }).waitFor();
  const refused = await postJson(server.url, '/api/tracking', { camera: 3, on: true });
  assert.equal(refused.status, 409);
  // The page has an icon.
  const icon = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="icon"]');
    const response = await fetch(link.href);
    return { status: response.status, type: response.headers.get('Content-Type'), text: await response.text() };
  });
  assert.equal(icon.status, 200);
  assert.equal(icon.type, 'image/svg+xml');
  assert.match(icon.text, /^<svg /);
  // The list shows driver names, not type codes, and is reached and used with the keyboard.
  assert.doesNotMatch(await page.locator('#cameras').innerText(), /type \d/);
  await page.locator('#cameras li[data-camera="3"]').focus();
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Enter');
  await page.locator('#cameras li[data-camera="2"][aria-selected="true"]').waitFor();
  await page.close();
});

test('a diagonal hold on the XOR head moves both axes and stops on release', async () => {
  const page = await openPage();
  await choose(page, 3);
  for (const [how, direction, pan] of [['pointer', 'up-right', 1], ['key', 'up-left', -1]]) {
    const since = Date.now();
    const before = await sim(3);
    if (how === 'pointer') {
      await page.locator(`[data-move="${direction}"]`).hover();
      await page.mouse.down();
    } else {
      await page.keyboard.down('Numpad7');
    }
    await waitFor(async () => {
      const s = await sim(3);
      return s.panDirection === pan && s.tiltDirection === 1;
    }, `the head to turn ${direction}`);
    await pause(300);
    if (how === 'pointer') await page.mouse.up();
    else await page.keyboard.up('Numpad7');
    const after = await waitFor(async () => {
      const s = await sim(3);
      return s.panDirection === 0 && s.tiltDirection === 0 && s;
    }, 'the head to stop');
    assert.ok(after.tilt > before.tilt && Math.sign(after.pan - before.pan) === pan, `${before.pan},${before.tilt} -> ${after.pan},${after.tilt}`);
    // On the wire: tilt up, then the pan; a stop per axis.
    const wire = (await framesSince(3, since)).map((f) => f.hex);
    const up = wire.indexOf('010018020912');
    const side = wire.indexOf(pan > 0 ? '010018000910' : '010018010911');
    assert.ok(up >= 0 && side > up, wire.join(' '));
    assert.ok(wire.includes('010013000012') && wire.includes('010014000015'), wire.join(' '));
  }
  // A family that turns one axis at a time says so on its diagonal buttons and sends nothing.
  await choose(page, 0);
  const button = page.locator('[data-move="up-left"]');
  assert.equal(await button.isDisabled(), true);
  assert.match(await button.innerText(), /one axis/);
  assert.match(await button.getAttribute('title'), /one axis at a time/);
  const since = Date.now();
  await page.keyboard.down('Numpad7');
  await pause(300);
  await page.keyboard.up('Numpad7');
  // (The position queries of the readout go on; no pan/tilt drive goes out.)
  const drives = (await framesSince(0, since)).filter((f) => f.hex.startsWith('ff30300060'));
  assert.deepEqual(drives, []);
  await page.close();
});

test('a click on the picture turns the camera so that the clicked point comes to the centre', async () => {
  const page = await openPage();
  await choose(page, 1);
  // Back to where the face shows up and to the right of the centre.
  assert.equal((await postJson(server.url, '/api/position', { camera: 1, pan: 18000, tilt: 6000, zoom: 0 })).status, 200);
  const start = await waitFor(async () => {
    const s = await sim(1);
    return Math.abs(s.faceAt.x - 296) < 2 && Math.abs(s.faceAt.y - 64) < 2 && s;
  }, 'the camera to look at its start');
  const at = await pictureToPage(page, 1, Math.round(start.faceAt.x), Math.round(start.faceAt.y));
  await page.mouse.click(at.x, at.y);
  await page.locator('.msg[data-for="pad"]', { hasText: 'turning to' }).waitFor();
  const end = await waitFor(async () => {
    const s = await sim(1);
    return s.pan !== start.pan && s.panDirection === 0 && s;
  }, 'the camera to turn');
  const off = Math.hypot(end.faceAt.x - 176, end.faceAt.y - 144);
  assert.ok(off < 15, `the clicked point is ${off.toFixed(1)} px from the centre (${end.faceAt.x},${end.faceAt.y})`);
  figures.clickToCentreResidualPx = Math.round(off * 10) / 10;
  // A dragged box also zooms in.
  const a = await pictureToPage(page, 1, 136, 114);
  const b = await pictureToPage(page, 1, 216, 174);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move((a.x + b.x) / 2, (a.y + b.y) / 2, { steps: 3 });
  await page.mouse.move(b.x, b.y, { steps: 3 });
  await page.mouse.up();
  await page.locator('.msg[data-for="pad"]', { hasText: 'zooming in' }).waitFor();
  await waitFor(async () => (await sim(1)).zoom > 0, 'the camera to zoom in');
  await page.close();
});

test('the zoom slider reaches a zoom that the simulator reports', async () => {
  const page = await openPage();
  await choose(page, 0);
  const slider = page.locator('#zoom-slider');
  await slider.waitFor();
  assert.equal(await slider.getAttribute('max'), '2142');
  await slider.fill('1200');
  await waitFor(async () => (await sim(0)).zoom === 1200, 'the Canon to zoom to 1200');
  await page.locator('#position', { hasText: 'zoom 1200' }).waitFor();
  // The dome reports no zoom: no slider.
  await choose(page, 2);
  assert.equal(await slider.isVisible(), false);
  await page.close();
});

test('messages belong to the selected camera and the scan result stays until the next command', async () => {
  const page = await openPage();
  await choose(page, 2);
  await page.locator('#preset').fill('21');
  await page.locator('#preset-store').click();
  const message = page.locator('.msg[data-for="position"]');
  await message.filter({ hasText: 'expected a whole number' }).waitFor();
  await choose(page, 0);
  assert.equal(await message.innerText(), '');
  await page.locator('#scan').click();
  const list = page.locator('.msg[data-for="list"]');
  await list.filter({ hasText: 'the scan found 5 cameras' }).waitFor({ timeout: 60000 });
  await page.evaluate(() => loadCameras());
  assert.match(await list.innerText(), /the scan found 5 cameras/);
  await page.locator('[data-bright="up"]').click();
  await waitFor(async () => (await list.innerText()) === '', 'the next command to clear the scan result');
  await page.close();
});

test('a named position is kept in a file, survives a restart and is recalled on a family without presets', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'ptzweb-positions-'));
  const file = path.join(folder, 'positions.json');
  let own = await startPtzweb(binary, ['--positions', file]);
  const ownSim = async (camera) => (await getJson(own.url, '/api/sim')).cameras[camera];
  try {
    let page = await openPage({}, own);
    await choose(page, 3);
    const start = await ownSim(3);
    const readout = page.locator('#position');
    await readout.filter({ hasText: `pan ${start.pan} ` }).waitFor();
    await page.keyboard.down('ArrowRight');
    await waitFor(async () => (await ownSim(3)).panDirection === 1, 'the head to turn');
    // While the move is held, the readout follows it over the event stream.
    await waitFor(async () => {
      const m = (await readout.innerText()).match(/pan (\d+)/);
      return m && Number(m[1]) > start.pan;
    }, 'the readout to follow the held move');
    await page.keyboard.up('ArrowRight');
    const stored = await waitFor(async () => {
      const s = await ownSim(3);
      return s.panDirection === 0 && s;
    }, 'the head to stop');
    await page.locator('#position-name').fill('Door');
    await page.locator('#store-form button').click();
    await page.locator('#positions li', { hasText: 'Door' }).waitFor();
    // The dome keeps a named position as one of its presets.
    await choose(page, 2);
    const since = Date.now();
    await page.locator('#position-name').fill('Gate');
    await page.locator('#store-form button').click();
    await page.locator('#positions li', { hasText: 'preset 1' }).waitFor();
    await waitFor(async () => (await ownSim(2)).frames.some((f) => f.atMs >= since && f.hex === 'ff010003000105'), 'set preset 1');
    await page.close();
    const saved = JSON.parse(fs.readFileSync(file, 'utf8'));
    assert.equal(saved.cameras['slot 4 type 4'].positions[0].name, 'Door');

    await own.stop();
    own = await startPtzweb(binary, ['--positions', file]);
    page = await openPage({}, own);
    await choose(page, 3);
    const fresh = await ownSim(3);
    assert.equal(fresh.pan, start.pan, 'a new fleet starts where the old one did');
    await page.locator('#positions button.go', { hasText: 'Door' }).click();
    await waitFor(async () => {
      const s = await ownSim(3);
      return s.pan === stored.pan && s.tilt === stored.tilt && s;
    }, 'the head to go back to Door');
    await choose(page, 2);
    const recallSince = Date.now();
    await page.locator('#positions button.go', { hasText: 'Gate' }).click();
    await waitFor(async () => (await ownSim(2)).frames.some((f) => f.atMs >= recallSince && f.hex === 'ff010007000109'), 'go to preset 1');
    // A name can be taken out of the list again.
    await page.locator('#positions button.remove[aria-label="remove Gate"]').click();
    await waitFor(async () => (await page.locator('#positions li').count()) === 0, 'Gate to go');
    await page.close();
  } finally {
    await own.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('on a 390 px wide phone nothing scrolls sideways, every control is in reach and a touch holds a move', async () => {
  const page = await openPage({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  await choose(page, 0);
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(overflow <= 0, `the page is ${overflow} px wider than the screen`);
  const controls = page.locator('main button:visible, main input:visible, #cameras li');
  const count = await controls.count();
  assert.ok(count > 25, `${count} controls`);
  for (let i = 0; i < count; ++i) {
    const control = controls.nth(i);
    await control.scrollIntoViewIfNeeded();
    const box = await control.boundingBox();
    const name = await control.evaluate((e) => e.getAttribute('aria-label') || e.id || e.textContent.trim().slice(0, 20));
    assert.ok(box && box.x >= 0 && box.x + box.width <= 390 && box.width > 0, `${name} at ${JSON.stringify(box)}`);
    const onTop = await control.evaluate((e) => {
      const r = e.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + Math.min(r.height / 2, 10));
      return hit === e || e.contains(hit);
    });
    assert.ok(onTop, `${name} is covered`);
  }
  if (outDir) await page.screenshot({ path: path.join(outDir, 'ptzweb-phone.png'), fullPage: true });
  // Touch: a finger held on a direction button turns the camera until it lifts.
  const button = page.locator('[data-move="right"]');
  await button.scrollIntoViewIfNeeded();
  const box = await button.boundingBox();
  const cdp = await page.context().newCDPSession(page);
  const point = [{ x: box.x + box.width / 2, y: box.y + box.height / 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await waitFor(async () => (await sim(0)).panDirection === 1, 'the camera to turn under the finger');
  await pause(300);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitFor(async () => (await sim(0)).panDirection === 0, 'the camera to stop when the finger lifts');
  await page.close();
});

test('a gamepad moves with speed by deflection, stops at rest, zooms and goes to a named position', async () => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  // The test stands in for the browser's gamepads.
  await page.addInitScript(() => {
    const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.testPad = pad;
    navigator.getGamepads = () => [pad];
  });
  await page.goto(server.url);
  await page.locator('#connection', { hasText: 'connected' }).waitFor();
  await page.locator('#gamepad').waitFor();
  await choose(page, 2);
  const stick = (x, y) => page.evaluate(([x, y]) => { window.testPad.axes = [x, y, 0, 0]; }, [x, y]);
  const button = (i, value) => page.evaluate(([i, value]) => { window.testPad.buttons[i] = { pressed: value > 0.5, value }; }, [i, value]);
  // The dome takes speeds: half way is speed 32, all the way 63.
  for (const [x, speed] of [[0.5, 32], [1, 63]]) {
    await stick(x, 0);
    await waitFor(async () => {
      const s = await sim(2);
      return s.panDirection === 1 && s.panSpeed === speed;
    }, `the dome to pan right at ${speed}`);
  }
  await stick(0.05, -0.1);
  await waitFor(async () => (await sim(2)).panDirection === 0, 'the dome to stop with the stick at rest');
  await button(7, 1);
  await waitFor(async () => (await sim(2)).zoomDirection === 1, 'the right trigger to zoom in');
  await button(7, 0);
  await waitFor(async () => (await sim(2)).zoomDirection === 0, 'the zoom to stop');
  // Button 1 goes to the first named position.
  await choose(page, 0);
  assert.equal((await postJson(server.url, '/api/position', { camera: 0, pan: 32768, tilt: 32768, zoom: 0 })).status, 200);
  await waitFor(async () => (await sim(0)).pan === 32768, 'the Canon to go to its start');
  assert.equal((await postJson(server.url, '/api/positions/store', { camera: 0, name: 'Start' })).status, 200);
  await page.evaluate(() => loadDetail());
  await page.locator('#positions li', { hasText: 'Start' }).first().waitFor();
  await stick(1, 0);
  await waitFor(async () => (await sim(0)).panDirection === 1, 'the Canon to pan right');
  await pause(300);
  await stick(0, 0);
  await waitFor(async () => (await sim(0)).panDirection === 0 && (await sim(0)).pan > 32768, 'the Canon to stop');
  await button(0, 1);
  await waitFor(async () => (await sim(0)).pan === 32768, 'the Canon to go back to Start');
  await button(0, 0);
  await page.close();
});
