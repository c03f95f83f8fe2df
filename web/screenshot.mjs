// Makes the README's picture of the page: a chart typed into the browser edition in chromium
// (make web first). node web/screenshot.mjs [OUT.png]
import path from 'node:path';

import {launch, openPage, serve, source, type} from './tests/harness.mjs';

const out = process.argv[2] ?? path.join(source, 'docs/browser_page.png');
const server = await serve();
const browser = await launch();
try {
  const {page, errors} = await openPage(browser, server.url);
  await page.setViewportSize({width: 1000, height: 620});
  await type(page, '2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\ny');
  await page.screenshot({path: out});
  if (errors.length > 0) throw new Error(errors.join('\n'));
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
  server.stop();
}
