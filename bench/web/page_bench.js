// The published page of the guided tour: its size, and the time from opening
// it (navigation start) to the first picture and to the program's whole first
// screen (equal to quillrun's), in headless Chromium from file://, the median
// of several loads. Targets: at most 2.5 MB and 0.5 s.
//   node page_bench.js --quillweb Q --quillex Q --unquill U --quillrun R --examples DIR [--loads N]
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const web = require("../../tests/web/support.js");

const tools = web.options();
const parts = web.browserParts();
const loads = Number(tools.loads || 7);
const clock = "10:05:00";
const sizeTarget = 2.5e6;
const timeTarget = 500;

// Watches the page from its first script on: the time of the first picture
// painted into the canvas and of the first equal to the expected screen.
function watch(expected) {
  const raw = atob(expected);
  const want = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) want[i] = raw.charCodeAt(i);
  window.quillexTimes = {};
  const paint = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    paint.call(this, image, ...rest);
    const times = window.quillexTimes;
    const now = performance.now();
    if (times.picture === undefined) times.picture = now;
    if (times.screen !== undefined || image.data.length !== want.length) return;
    for (let i = 0; i < want.length; i++) if (image.data[i] !== want[i]) return;
    times.screen = now;
  };
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const work = web.workDirectory();
  const program = web.compile(tools, work, "tour.txt", "tour", ["/e"]);
  const page = web.publish(tools, program, path.join(work, "tour.html"));
  const size = fs.statSync(page).size;
  const expected = web.quillrunScreen(tools, program, "", clock).rgba.toString("base64");
  const browser = await web.launch(parts, work);
  const pictures = [];
  const screens = [];
  try {
    for (let i = 0; i < loads; i++) {
      // No request interception here: it would slow the load it measures.
      const tab = await browser.newPage();
      await web.pinClock(tab, clock);
      await tab.evaluateOnNewDocument(watch, expected);
      await tab.goto(`file://${page}`);
      await tab.waitForFunction(() => window.quillexTimes.screen !== undefined, { timeout: 20000 });
      const times = await tab.evaluate(() => window.quillexTimes);
      pictures.push(times.picture);
      screens.push(times.screen);
      await tab.close();
    }
  } finally {
    await browser.close();
  }
  const row = (what, value, target, unit) =>
    console.log(`| ${what.padEnd(34)} | ${value.padStart(10)} | ${target.padStart(8)} | ${unit} |`);
  console.log(`| ${"guided tour page (/e)".padEnd(34)} | ${"measured".padStart(10)} | ${"target".padStart(8)} |    |`);
  console.log(`|${"-".repeat(36)}|${"-".repeat(12)}|${"-".repeat(10)}|----|`);
  row("size", (size / 1e6).toFixed(2), (sizeTarget / 1e6).toFixed(1), "MB");
  row(`first picture, median of ${loads}`, (median(pictures) / 1000).toFixed(3), "", "s ");
  row(`first screen, median of ${loads}`, (median(screens) / 1000).toFixed(3), (timeTarget / 1000).toFixed(1), "s ");
  const met = size <= sizeTarget && median(screens) <= timeTarget;
  console.log(met ? "Both targets met." : "A target is missed.");
})().catch(error => {
  console.error(`page_bench: ${error.message}`);
  process.exit(1);
});
