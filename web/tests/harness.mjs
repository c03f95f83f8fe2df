// What the browser tests share: the page served by web/serve.py on a free loopback port,
// Debian's chromium (or CELESTRA_CHROMIUM) driven by playwright-core, and the native program's
// headless run of the same keys as the expected screen.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const source = path.resolve(here, '../..');
export const webBuild = path.resolve(source, process.env.CELESTRA_WEB_BUILD ?? 'build-web');
export const nativeProgram = path.resolve(source, process.env.CELESTRA_NATIVE ?? 'build/celestra');

export function findChromium() {
  if (process.env.CELESTRA_CHROMIUM) return process.env.CELESTRA_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (set CELESTRA_CHROMIUM)');
}

// Starts the server on a free port; resolves to {url, stop}.
export function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(source, 'web/serve.py'), '--directory', webBuild,
                                     '--port', '0', '--quiet'], {stdio: ['ignore', 'pipe', 'inherit']});
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const match = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (match) resolve({url: `http://127.0.0.1:${match[1]}/celestra.html`, stop: () => server.kill()});
    });
    server.on('exit', (code) => reject(new Error(`serve.py ended with ${code}: ${out}`)));
  });
}

export async function launch() {
  // Without these, chromium keeps trying to reach its own services, which a closed network
  // refuses many times over.
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  return chromium.launch({executablePath: findChromium(), headless: true, args});
}

// Opens the page and fails the test on any error the page reports.
export async function openPage(browser, url) {
  const context = await browser.newContext({acceptDownloads: true});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('response', (response) => { if (response.status() >= 400) errors.push(`${response.status()} ${response.url()}`); });
  await page.goto(url);
  await page.evaluate(() => window.celestra.ready);
  return {page, errors};
}

// Waits until the program waits for a key with nothing typed ahead.
export async function settled(page) {
  await page.waitForFunction(() => window.celestra.waitingForKey(), null, {timeout: 20000});
}

const KEY_NAMES = {'\n': 'Enter', '{ESC}': 'Escape', '{F1}': 'F1', '{UP}': 'ArrowUp', '{DOWN}': 'ArrowDown'};

// Types a key script (the headless run's notation: a newline is Enter), a line at a time: the
// program drops keys typed ahead of some prompts, as the PC did.
export async function type(page, script) {
  for (const token of script.match(/\{[A-Z0-9]+\}|[\s\S]/gu)) {
    await settled(page);
    if (token in KEY_NAMES) await page.keyboard.press(KEY_NAMES[token]);
    else await page.keyboard.type(token);
  }
  await settled(page);
}

// The native program's screen after the same keys, in a folder of its own that keeps its files
// between runs (as the page's storage does).
export class NativeRun {
  constructor() { this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'celestra-web-')); }
  screen(script, env = {}) {
    const run = spawnSync(nativeProgram, ['--keys', '-'], {cwd: this.dir, input: script, encoding: 'utf8',
                                                          env: {...process.env, ...env}});
    if (run.status !== 0) throw new Error(`native run failed (${run.status}): ${run.stderr}`);
    return run.stdout;
  }
  remove() { fs.rmSync(this.dir, {recursive: true, force: true}); }
}
