// The screenshot of a published page for the documentation: the whole
// viewport of the headless browser once the program's first screen is still.
//   node screenshot.js PAGE.html OUT.png
"use strict";
const path = require("node:path");
const web = require("./support.js");

const [pageFile, out] = process.argv.slice(2);
const parts = web.browserParts();

(async () => {
  const browser = await web.launch(parts, web.workDirectory());
  try {
    const { page } = await web.openPage(browser, "10:05:00");
    // Wide enough to show the 4:3 screen kept, at twice its pixels.
    await page.setViewport({ width: 1440, height: 960 });
    await web.load(page, `file://${path.resolve(pageFile)}`);
    let last = null;
    for (;;) {
      await new Promise(resolve => setTimeout(resolve, 300));
      const screen = (await web.canvasScreen(page)).rgba;
      if (last && screen.equals(last)) break;
      last = screen;
    }
    await page.screenshot({ path: out });
  } finally {
    await browser.close();
  }
})().catch(error => {
  console.error(`screenshot: ${error.message}`);
  process.exit(1);
});
