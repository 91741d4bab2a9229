// Starts velahost-web on the sample building and Debian's chromium, for the browser tests and
// the demo. No browser is downloaded: chromium is the one on PATH, headless, reaching nothing but
// the page.
import { spawn, execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

// Starts `velahost-web --scene SCENE --port 0 ...extra` (under `prefix`, e.g. taskset) and
// resolves once it listens.
export async function startServer(binary, scene, extra = [], prefix = []) {
  const argv = [...prefix, binary, '--scene', scene, '--port', '0', ...extra];
  const child = spawn(argv[0], argv.slice(1), { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('velahost-web did not start: ' + text)), 30000);
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const m = text.match(/listening on (http:\/\/\S+\/)/);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    child.on('error', (e) => reject(new Error(`velahost-web could not be started: ${e.message}`)));
    child.on('exit', (code, signal) => reject(new Error(`velahost-web ended with ${code ?? signal}: ${text}`)));
  });
  return {
    url,
    child,
    async stop() {
      if (child.exitCode !== null) return child.exitCode;
      const ended = new Promise((resolve) => child.on('exit', resolve));
      child.kill('SIGTERM');
      return ended;
    },
  };
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch (e) {
    throw new Error('chromium is not on PATH (Debian package chromium)');
  }
}

// The sandbox needs an unprivileged user, so it is turned off only when running as root.
export function launchChromium() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: [
      '--disable-background-networking', '--disable-component-update', '--disable-default-apps',
      '--disable-sync', '--no-first-run', '--no-pings', '--metrics-recording-only',
      '--disable-features=Translate,OptimizationHints,MediaRouter', '--proxy-server=direct://',
      '--proxy-bypass-list=*',
    ],
  });
}

// Polls `probe` until it returns a truthy value or `timeoutMs` passes; returns the value.
export async function waitFor(probe, what, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 25));
  }
}

// The state the page last received.
export function pageState(page) {
  return page.evaluate(() => window.velahostState || null);
}

export function camera(state, view) {
  const v = state && state.views.find((x) => x.view === view);
  return v ? v.camera : null;
}

// Where a design point appears in a view, in page coordinates (asked of the server by the page
// itself, so that it passes the same checks as the page's own requests).
export async function pagePoint(page, view, point) {
  const pixel = await page.evaluate(async ({ view, point }) => {
    const reply = await fetch('/api/pixel', {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ view, point }),
    });
    return reply.json();
  }, { view, point });
  if (pixel.error) throw new Error(pixel.error);
  const box = await page.locator(`canvas[data-view="${view}"]`).boundingBox();
  return { x: box.x + pixel.x, y: box.y + pixel.y, pixel };
}

// A digest of what a view's canvas shows now.
export function canvasDigest(page, view) {
  return page.evaluate((view) => {
    const c = document.querySelector(`canvas[data-view="${view}"]`);
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let h = 0;
    for (let i = 0; i < data.length; i += 7) h = (h * 31 + data[i]) >>> 0;
    return h;
  }, view);
}

export function framesOf(page, view) {
  return page.evaluate((view) => window.velahostFigures.frames[view] || 0, view);
}

// Opens the page and waits for its views.
export async function openPage(browser, url, viewport = { width: 1700, height: 1300 }) {
  const page = await browser.newPage({ viewport });
  page.on('pageerror', (e) => console.error('page error:', e));
  await page.goto(url);
  await waitFor(async () => (await page.locator('.view canvas').count()) >= 4, 'the views');
  await waitFor(() => framesOf(page, 2), 'a picture of view 3');
  return page;
}

export async function keyin(page, text) {
  await page.locator('#keyin').fill(text);
  await page.locator('#keyin').press('Enter');
}
