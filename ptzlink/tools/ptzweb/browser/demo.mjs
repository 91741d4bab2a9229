// The ptzweb demo: the panel on the simulated fleet in headless chromium. It turns a camera with
// the right arrow, starts tracking and saves the wall of cameras; it clicks the face in a camera's
// picture and saves the picture before and after the camera turned it to the centre; and it saves
// the page as a phone shows it.
//   node demo.mjs PTZWEB_BINARY OUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import { startPtzweb, launchChromium, getJson, postJson, waitFor } from './harness.mjs';

const [binary, outDir] = process.argv.slice(2);
if (!binary || !outDir) {
  console.error('usage: node demo.mjs PTZWEB_BINARY OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const server = await startPtzweb(binary);
const browser = await launchChromium();
const lines = [];
const note = (line) => {
  lines.push(line);
  console.log(line);
};
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(server.url);
  await page.locator('#connection', { hasText: 'connected' }).waitFor();
  await page.locator('#cameras li').first().waitFor();
  const choose = (camera) => page.locator(`#cameras li[data-camera="${camera}"] .caption`).click();
  note(`page at ${server.url}: ${(await page.locator('#cameras .caption').allInnerTexts()).map((t) => t.replace(/\n/g, ', ')).join('; ')}`);
  const sim = async (camera) => (await getJson(server.url, '/api/sim')).cameras[camera];

  await choose(0);
  const before = await sim(0);
  await page.keyboard.down('ArrowRight');
  await waitFor(async () => (await sim(0)).panDirection === 1, 'camera 0 to turn');
  await pause(500);
  await page.keyboard.up('ArrowRight');
  const after = await waitFor(async () => {
    const s = await sim(0);
    return s.panDirection === 0 && s;
  }, 'camera 0 to stop');
  note(`right arrow held on camera 0 (Canon VC-C): pan ${before.pan} -> ${after.pan}`);

  await choose(1);
  const start = await sim(1);
  await page.locator('#tracking').click();
  await page.locator('#face', { hasText: 'face at' }).waitFor({ timeout: 30000 });
  await waitFor(async () => {
    const t = await getJson(server.url, '/api/tracking');
    return t.facesSeen >= 10;
  }, 'the tracker to follow the face', 30000);
  const end = await sim(1);
  note(`tracking on camera 1 (VISCA): pan ${start.pan} -> ${end.pan}, tilt ${start.tilt} -> ${end.tilt}`);
  await pause(1500);
  const wall = path.join(outDir, 'wall.png');
  await page.screenshot({ path: wall });
  note(`screenshot of the wall: ${wall}`);
  await page.locator('#tracking').click();
  await page.locator('#tracking[aria-pressed="false"]').waitFor();

  // Click to centre on camera 0, looking at its start with the face up and to the right.
  await choose(0);
  await postJson(server.url, '/api/position', { camera: 0, pan: 32768, tilt: 32768, zoom: 0 });
  const at = await waitFor(async () => {
    const s = await sim(0);
    return s.pan === 32768 && s.tilt === 32768 && s.panDirection === 0 && s;
  }, 'camera 0 to go to its start');
  await pause(1000);
  const img = await page.locator('#cameras li[data-camera="0"] img').boundingBox();
  const click = { x: img.x + ((at.faceAt.x + 0.5) * img.width) / 352, y: img.y + ((at.faceAt.y + 0.5) * img.height) / 288 };
  // A ring shows where the click goes (taken away before the click).
  await page.evaluate(({ x, y }) => {
    const ring = document.createElement('div');
    ring.id = 'demo-ring';
    Object.assign(ring.style, { position: 'absolute', left: `${x - 14 + scrollX}px`, top: `${y - 14 + scrollY}px`, width: '28px',
      height: '28px', border: '3px solid #ff3030', borderRadius: '50%', pointerEvents: 'none', zIndex: 10 });
    document.body.append(ring);
  }, click);
  const beforeShot = path.join(outDir, 'centre-before.png');
  await page.screenshot({ path: beforeShot, clip: { x: img.x - 8, y: img.y - 40, width: img.width + 16, height: img.height + 48 } });
  await page.evaluate(() => document.getElementById('demo-ring').remove());
  await page.mouse.click(click.x, click.y);
  const turned = await waitFor(async () => {
    const s = await sim(0);
    return s.pan !== 32768 && s.panDirection === 0 && s;
  }, 'camera 0 to turn to the clicked point');
  await pause(1200);
  const afterShot = path.join(outDir, 'centre-after.png');
  await page.screenshot({ path: afterShot, clip: { x: img.x - 8, y: img.y - 40, width: img.width + 16, height: img.height + 48 } });
  note(`click at picture point ${at.faceAt.x},${at.faceAt.y} on camera 0: pan ${at.pan} -> ${turned.pan}, tilt ${at.tilt} -> ${turned.tilt}; ` +
    `the face now at ${turned.faceAt.x.toFixed(1)},${turned.faceAt.y.toFixed(1)} (the centre is 176,144): ${beforeShot}, ${afterShot}`);
  await page.close();

  const phone = await browser.newPage({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  await phone.goto(server.url);
  await phone.locator('#connection', { hasText: 'connected' }).waitFor();
  await phone.locator('#cameras li').first().waitFor();
  await pause(1500);
  const phoneShot = path.join(outDir, 'phone.png');
  await phone.screenshot({ path: phoneShot, fullPage: true });
  const width = await phone.evaluate(() => document.documentElement.scrollWidth);
  note(`phone layout at 390 px (page ${width} px wide): ${phoneShot}`);
  fs.writeFileSync(path.join(outDir, 'demo.txt'), lines.join('\n') + '\n');
} finally {
  await browser.close();
  await server.stop();
}
