// Starts ptzweb on the simulated fleet and Debian's chromium for the browser tests and the demo.
// No browser is downloaded: chromium is the one on PATH, run headless on a closed network.
import { spawn, execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

// Starts `binary --simulate --port 0` and resolves once it listens.
export async function startPtzweb(binary, extra = []) {
  const child = spawn(binary, ['--simulate', '--port', '0', ...extra], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('ptzweb did not start: ' + text)), 60000);
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const m = text.match(/listening on (http:\/\/\S+\/)/);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    child.on('exit', (code) => reject(new Error(`ptzweb ended with ${code}: ${text}`)));
  });
  return {
    url,
    async stop() {
      if (child.exitCode !== null) return;
      const ended = new Promise((resolve) => child.on('exit', resolve));
      child.kill('SIGTERM');
      await ended;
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

// Headless chromium that reaches nothing but the pages it is sent to. The sandbox needs an
// unprivileged user, so it is turned off only when running as root.
export function launchChromium() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: [
      '--headless',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-default-apps',
      '--disable-domain-reliability',
      '--disable-sync',
      '--no-first-run',
      '--no-pings',
      '--metrics-recording-only',
      '--disable-features=Translate,OptimizationHints,MediaRouter,AutofillServerCommunication',
      '--proxy-server=direct://',
      '--proxy-bypass-list=*',
    ],
  });
}

// GET a JSON endpoint from the test's side (not the page's).
export async function getJson(base, path) {
  const response = await fetch(new URL(path, base));
  return response.json();
}

// Polls `probe` until it returns a truthy value or `timeoutMs` passes; returns the value.
export async function waitFor(probe, what, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 25));
  }
}

// POST a JSON body from the test's side; resolves to {status, body}.
export async function postJson(base, path, body) {
  const response = await fetch(new URL(path, base), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  return { status: response.status, body: await response.json() };
}
