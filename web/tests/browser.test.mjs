// The page in chromium: the typed chart's screen is the native one, a saved chart is still
// listed after a reload, the wheel is drawn on the canvas, and the page reports no error.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {NativeRun, launch, openPage, serve, settled, type} from './harness.mjs';

// CALCULATE CHARTS: birth data typed as in the dialogue.
const kChart = '2\n03.21.1985\nam\n10.30\n5\n73.57\n40.45\ny';
// The same chart saved under a name, then the main menu.
const kSave = 'n6\nMaximiliana\nDoe\nm\nfirst one\ny8\n';
// REVIEW SAVED CHARTS.
const kReview = '3\ny';
// CUSTOM SET-UP answered Y (the wheel after the table), then a chart.
const kWheel = `5\ny${kChart}`;

let server;
let browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

async function screenOf(page) { return page.evaluate(() => window.celestra.screenText()); }

test('the first screen is the main menu, as natively', async () => {
  const native = new NativeRun();
  const {page, errors} = await openPage(browser, server.url);
  await settled(page);
  assert.equal(await screenOf(page), native.screen(''));
  assert.deepEqual(errors, []);
  native.remove();
  await page.context().close();
});

test('a typed chart, saved, is listed after a reload; the wheel is drawn', async () => {
  const native = new NativeRun();
  const {page, errors} = await openPage(browser, server.url);

  await type(page, kChart);
  const chart = await screenOf(page);
  assert.equal(chart, native.screen(kChart));
  assert.match(chart, /PLACIDUS/);

  await type(page, kSave);
  assert.equal(await screenOf(page), native.screen(kChart + kSave));
  // No wait for the storage: the save's syncs waited for it, as a disk's do.
  await page.reload();
  await page.evaluate(() => window.celestra.ready);
  await type(page, kReview);
  const review = await screenOf(page);
  assert.equal(review, native.screen(kReview));
  assert.match(review, /MAXIMILIANA|Maximiliana/);

  await page.reload();
  await page.evaluate(() => window.celestra.ready);
  await type(page, kWheel);
  assert.equal(await screenOf(page), native.screen(kWheel));
  const drawn = await page.evaluate(() => {
    const canvas = document.getElementById('graphics');
    if (getComputedStyle(canvas).display === 'none') return -1;
    const {data} = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let lit = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] > 0) ++lit;
    return lit;
  });
  assert.ok(drawn > 5000, `the wheel's canvas has ${drawn} lit pixels`);
  assert.deepEqual(errors, []);
  native.remove();
  await page.context().close();
});

test('a printed chart is offered as a download of the printout', async () => {
  const native = new NativeRun();
  const {page, errors} = await openPage(browser, server.url);
  const download = page.waitForEvent('download');
  await type(page, `${kChart}y `);
  const file = await download;
  assert.match(file.suggestedFilename(), /^PRINTOUT\d+\.TXT$/);
  const printout = fs.readFileSync(await file.path(), 'utf8');
  assert.equal(await screenOf(page), native.screen(`${kChart}y `, {CELESTRA_PRINTER: 'file:PRINTED.TXT'}));
  assert.equal(printout, fs.readFileSync(path.join(native.dir, 'PRINTED.TXT'), 'utf8'));
  assert.deepEqual(errors, []);
  native.remove();
  await page.context().close();
});

test('a second tab on the same storage is refused while the first is open', async () => {
  const {page, errors} = await openPage(browser, server.url);
  const second = await page.context().newPage();
  await second.goto(server.url);
  await second.waitForFunction(() => /open in another tab/.test(document.getElementById('status').textContent));
  await page.close();
  // Once the first tab is gone, a reload of the second one starts the program.
  await second.reload();
  await second.evaluate(() => window.celestra.ready);
  assert.match(await second.evaluate(() => window.celestra.screenText()), /MAIN MENU/);
  assert.deepEqual(errors, []);
  await second.context().close();
});

test('the compatibility search runs on its threads beside the program', async () => {
  const native = new NativeRun();
  const {page, errors} = await openPage(browser, server.url);
  const saves = ['2\n5.5.1955\nam\n9.00\n5\n74.00\n40.45\nyn6\nDan\nDelta\nm\n\ny8\n',
                 '2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\nyn6\nAnn\nDoe\nf\n\ny8\n'];
  for (const keys of saves) {
    await type(page, keys);
    native.screen(keys);
  }
  const search = '4\nall\nN\n\n\n\n\n0000\n500\n0500\n0\nF\nout.txt\n';
  await type(page, search);
  assert.equal(await screenOf(page), native.screen(search));
  assert.deepEqual(errors, []);
  native.remove();
  await page.context().close();
});

test('a tab closed during a save leaves the charts as before it or after it', async () => {
  const before = new NativeRun();
  const after = new NativeRun();
  const dialogue = '2\n5.5.1955\nam\n9.00\n5\n74.00\n40.45\nyn6\nDan\nDelta\nm\n\n';
  after.screen(`${dialogue}y8\n`);
  const expected = [before.screen('3\ny'), after.screen('3\ny')];
  // Closed at once the save has not begun; after 40 ms it is done; between, its steps.
  for (const delay of [0, 6, 8, 10, 14, 40]) {
    const context = await browser.newContext();
    const errors = [];
    let page = await context.newPage();
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(server.url);
    await page.evaluate(() => window.celestra.ready);
    await type(page, dialogue);
    await page.keyboard.press('y');  // the save begins
    await new Promise((resolve) => setTimeout(resolve, delay));
    await page.close();
    page = await context.newPage();
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(server.url);
    await page.evaluate(() => window.celestra.ready);
    await type(page, '3\ny');
    const review = await screenOf(page);
    assert.ok(expected.includes(review), `after ${delay} ms:\n${review}`);
    assert.deepEqual(errors, []);
    await context.close();
  }
  before.remove();
  after.remove();
});
