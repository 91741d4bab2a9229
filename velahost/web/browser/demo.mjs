// The live page demo: velahost-web with the navlens plug-in on the sample building in headless
// chromium. It starts camera editing by a key-in, hovers and drags the corridor camera's eye in
// the plan (camera-edit.png), opens the tool settings dialog and changes the move speed and the
// eye height (dialog.png), then walks through the west room with the mouse until the wall stops
// it (walk.png); demo.txt says what each picture shows.
//   node demo.mjs VELAHOST_WEB SCENE OUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { startServer, launchChromium, waitFor, pageState, camera, pagePoint, openPage, keyin } from './harness.mjs';

const [binary, scene, outDir] = process.argv.slice(2);
if (!binary || !scene || !outDir) {
  console.error('usage: node demo.mjs VELAHOST_WEB SCENE OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const prefs = fs.mkdtempSync(path.join(os.tmpdir(), 'velahost-web-demo-'));
const server = await startServer(binary, scene, ['--prefs', path.join(prefs, 'prefs')]);
const browser = await launchChromium();
const lines = [];
const note = (line) => {
  lines.push(line);
  console.log(line);
};
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const eyeText = (c) => c.eye.map((v) => (v / 1000).toFixed(2)).join(', ');
try {
  const page = await openPage(browser, server.url, { width: 1680, height: 1000 });
  note(`page at ${server.url}`);

  // Camera editing: the handles of the corridor camera in the plan and the oblique view.
  await keyin(page, 'camera edit 3');
  const start = await waitFor(async () => {
    const s = await pageState(page);
    return s.editing.handles.length === 10 && s.editing.handlePoints['1'] && s;
  }, 'the handles');
  const at = await pagePoint(page, 0, start.editing.handlePoints['1']);
  await page.mouse.move(at.x - 15, at.y);
  await page.mouse.move(at.x, at.y, { steps: 3 });
  await waitFor(() => page.locator('#tooltip').isVisible(), 'the tool tip');
  await page.mouse.down();
  await page.mouse.move(at.x + 10, at.y + 30, { steps: 6 });
  await page.mouse.up();
  await pause(300);
  await page.locator('#state-panel summary').click();
  await page.screenshot({ path: path.join(outDir, 'camera-edit.png') });
  const dragging = camera(await pageState(page), 2);
  note(`camera-edit.png: "camera edit 3" typed in; the eye of the corridor camera hovered in the plan ` +
       `(tool tip "${await page.locator('#tooltip').textContent()}") and dragged 30 px down, 10 px right, still ` +
       `on the pointer: eye at ${eyeText(dragging)} m; the camera view redrawn from there, the state panel open`);
  await page.mouse.click(at.x + 10, at.y + 30);
  await page.locator('#state-panel summary').click();

  // The dialog: move speed 12 km/h and the eye at 1.2 m above the floor, typed in.
  await page.locator('#dialog-toggle').click();
  const dialog = page.locator('.dialog[data-dialog="-79"]');
  await dialog.waitFor();
  const move = dialog.locator('.item[data-type="dTxt"][data-id="4"] input');
  await move.fill('12');
  await move.press('Enter');
  await dialog.locator('.item[data-type="tBtn"][data-id="29"] input').check();
  const eye = dialog.locator('.item[data-type="dTxt"][data-id="1"] input');
  await waitFor(async () => !(await eye.isDisabled()), 'the eye height text');
  await eye.fill('1.2');
  await eye.press('Enter');
  const raised = await waitFor(async () => {
    const s = await pageState(page);
    return Math.abs(camera(s, 2).eye[2] - 1200) < 1 && s;
  }, 'the eye height');
  await pause(300);
  await page.screenshot({ path: path.join(outDir, 'dialog.png') });
  note(`dialog.png: the tool settings dialog as the host lays it out, move speed 12 km/h ` +
       `(${raised.navigation.mouseMoveSpeed.toFixed(3)} m/s) and Height on at 1.2 m typed in: ` +
       `the camera view from ${eyeText(camera(raised, 2))} m`);

  // A walk: the camera into the west room (eye and focus y typed in), then navigate simple with
  // collision, a press in the camera view and a drag up with Ctrl held.
  for (const id of [101, 104]) {
    const text = dialog.locator(`.item[data-type="dTxt"][data-id="${id}"] input`);
    await text.fill('4');
    await text.press('Enter');
  }
  await dialog.locator('.item[data-type="tBtn"][data-id="29"] input').uncheck();
  await waitFor(async () => camera(await pageState(page), 2).eye[1] === 4000, 'the camera in the west room');
  await keyin(page, 'navigate simple');
  await keyin(page, 'navigate collision 1');
  const box = await page.locator('canvas[data-view="2"]').boundingBox();
  await page.mouse.move(box.x + 200, box.y + 150);
  await page.keyboard.down('Control');
  await page.mouse.down();
  await page.mouse.move(box.x + 200, box.y + 110, { steps: 5 });
  const walked = await waitFor(async () => {
    const s = await pageState(page);
    return camera(s, 2).eye[0] > 4000 && s;
  }, 'the walk', 30000);
  await page.screenshot({ path: path.join(outDir, 'walk.png') });
  note(`walk.png: "navigate simple" with collision, a drag up in the camera view with Ctrl (glide): ` +
       `the eye walking east through the west room at ${eyeText(camera(walked, 2))} m, the glyph following in the plan`);
  const stopped = await waitFor(async () => {
    const s = await pageState(page);
    return s.message?.text === 'Collision: movement stopped' && s;
  }, 'the wall', 30000);
  await pause(300);
  await page.screenshot({ path: path.join(outDir, 'walk-stopped.png') });
  note(`walk-stopped.png: collision stopped the walk in front of the wall between the rooms: eye at ` +
       `${eyeText(camera(stopped, 2))} m, "${stopped.message.text}" in the message field`);
  await page.mouse.up();
  await page.keyboard.up('Control');
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(prefs, { recursive: true, force: true });
  fs.writeFileSync(path.join(outDir, 'demo.txt'), lines.join('\n') + '\n');
}
