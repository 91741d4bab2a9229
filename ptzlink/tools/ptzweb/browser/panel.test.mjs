// The ptzweb page in a real browser against the simulated fleet: the simulated cameras' own
// state and the bytes on their wires show what the page did.
//   PTZWEB=build/release/bin/ptzweb [PTZWEB_OUT=dir] node --test panel.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startPtzweb, launchChromium, getJson, waitFor } from './harness.mjs';

const binary = process.env.PTZWEB;
const outDir = process.env.PTZWEB_OUT || '';
let server;
let browser;
const figures = {};

const sim = async (camera) => (await getJson(server.url, '/api/sim')).cameras[camera];

async function openPage() {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  await page.goto(server.url);
  await page.locator('#connection', { hasText: 'connected' }).waitFor();
  await page.locator('#cameras li').first().waitFor();
  return page;
}

async function choose(page, camera) {
  await page.locator(`#cameras li[data-camera="${camera}"]`).click();
  await page.locator(`#cameras li[data-camera="${camera}"][aria-selected="true"]`).waitFor();
}

// Frames the camera received after the epoch time `since` (milliseconds).
async function framesSince(camera, since) {
  return (await sim(camera)).frames.filter((f) => f.atMs >= since);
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
  assert.equal(await items.count(), 4);
  const texts = await items.allInnerTexts();
  for (const [i, driver] of ['Canon VC-C', 'VISCA', 'Pelco-D', 'XOR frame'].entries()) {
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
    const img = document.querySelector('#live');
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
