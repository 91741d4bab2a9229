// The ptzweb demo: the panel on the simulated fleet in headless chromium. It turns a camera with
// the right arrow, starts tracking, waits until the tracker reports the face and saves a
// screenshot of the page.
//   node demo.mjs PTZWEB_BINARY OUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import { startPtzweb, launchChromium, getJson, waitFor } from './harness.mjs';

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
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 760 } });
  await page.goto(server.url);
  await page.locator('#connection', { hasText: 'connected' }).waitFor();
  await page.locator('#cameras li').first().waitFor();
  note(`page at ${server.url}: ${(await page.locator('#cameras li').allInnerTexts()).map((t) => t.replace(/\n/g, ', ')).join('; ')}`);
  const sim = async (camera) => (await getJson(server.url, '/api/sim')).cameras[camera];

  await page.locator('#cameras li[data-camera="0"]').click();
  const before = await sim(0);
  await page.keyboard.down('ArrowRight');
  await waitFor(async () => (await sim(0)).panDirection === 1, 'camera 0 to turn');
  await new Promise((r) => setTimeout(r, 500));
  await page.keyboard.up('ArrowRight');
  const after = await waitFor(async () => {
    const s = await sim(0);
    return s.panDirection === 0 && s;
  }, 'camera 0 to stop');
  note(`right arrow held on camera 0 (Canon VC-C): pan ${before.pan} -> ${after.pan}`);

  await page.locator('#cameras li[data-camera="1"]').click();
  const start = await sim(1);
  await page.locator('#tracking').click();
  await page.locator('#face', { hasText: 'face at' }).waitFor({ timeout: 30000 });
  await waitFor(async () => {
    const t = await getJson(server.url, '/api/tracking');
    return t.facesSeen >= 10;
  }, 'the tracker to follow the face', 30000);
  const end = await sim(1);
  note(`tracking on camera 1 (VISCA): pan ${start.pan} -> ${end.pan}, tilt ${start.tilt} -> ${end.tilt}`);
  await new Promise((r) => setTimeout(r, 1500));
  const shot = path.join(outDir, 'panel.png');
  await page.screenshot({ path: shot });
  note(`screenshot: ${shot}`);
  fs.writeFileSync(path.join(outDir, 'demo.txt'), lines.join('\n') + '\n');
} finally {
  await browser.close();
  await server.stop();
}
