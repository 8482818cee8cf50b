// The published page as a whole: its text for search and screen readers, its
// title, the end screen after Esc, and loading with nothing from the network,
// from file:// and from a static server on 127.0.0.1.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const web = require("./support.js");

const tools = web.options();
const parts = web.browserParts();
const clock = "10:05:00";

let browser, session, work, withText, withoutText, extracted, first;
before(async () => {
  work = web.workDirectory();
  // The same document with and without the extractor information.
  const informed = web.compile(tools, work, "tour.txt", "informed", ["/e"]);
  const plain = web.compile(tools, work, "tour.txt", "plain", []);
  withText = web.publish(tools, informed, path.join(work, "informed.html"));
  withoutText = web.publish(tools, plain, path.join(work, "plain.html"));
  web.run(tools.unquill, ["informed.exe", "informed.txt", "/u"], work);
  extracted = fs.readFileSync(path.join(work, "informed.txt"), "utf8");
  first = web.quillrunScreen(tools, informed, "", clock);
  browser = await web.launch(parts, work);
  session = await web.openPage(browser, clock);
});
after(async () => browser && browser.close());

// What the page holds for readers who do not see the screen.
const textLayer = page => page.evaluate(() => ({
  title: document.title,
  heading: document.querySelector("main h1").textContent,
  text: document.querySelector("main pre").textContent,
  textShown: getComputedStyle(document.querySelector("main pre")).display !== "none",
  textBelowScreen: document.querySelector("main pre").getBoundingClientRect().top >=
    document.querySelector("#screen").getBoundingClientRect().bottom,
  notice: document.querySelector("footer").textContent.replace(/\s+/g, " "),
}));

test("the text layer holds the extractor's text with /e, the title alone without", async () => {
  // The document's title line; the browser collapses blanks in document.title.
  const title = extracted.split("\r\n")[0].replace(/\s+/g, " ").trim();
  await web.load(session.page, `file://${withText}`);
  const informed = await textLayer(session.page);
  // The HTML parser turns CR LF into LF; the text-end mark is left out.
  assert.equal(informed.text, extracted.replace(/\r\n/g, "\n").replace(/\x1A$/, ""));
  assert.ok(informed.textShown, "the text is shown");
  assert.ok(informed.textBelowScreen, "the text is below the screen, not over it");
  assert.equal(informed.title, title);
  assert.equal(informed.heading.replace(/\s+/g, " ").trim(), title);
  const { version } = require("../../web/node_modules/emulators/package.json");
  assert.ok(informed.notice.includes(`npm package emulators ${version} `), informed.notice);
  assert.match(informed.notice, /GNU General Public License, version 2 \(GPL-2\.0\)/);

  await web.load(session.page, `file://${withoutText}`);
  const plain = await textLayer(session.page);
  assert.equal(plain.text, "");
  assert.equal(plain.title, title);
});

test("Esc ends the document: the end screen, never the DOS prompt, and it opens again", async () => {
  const { page } = session;
  await web.load(page, `file://${withText}`);
  await web.expectScreen(page, first, "before Esc");
  await web.pressKeys(page, "Esc");
  await page.waitForFunction(() => document.body.dataset.state === "ended", { timeout: 10000 });
  const ended = await page.evaluate(() => ({
    canvas: getComputedStyle(document.querySelector("#screen canvas")).visibility,
    // DOSBox's text screen after the program would have resized it.
    size: [document.querySelector("#screen canvas").width, document.querySelector("#screen canvas").height],
    message: document.querySelector("#ended").innerText,
  }));
  assert.equal(ended.canvas, "hidden");
  assert.deepEqual(ended.size, [first.width, first.height]);
  assert.match(ended.message, /the document has ended/i);
  await page.click("#ended button");
  await web.expectScreen(page, first, "opened again");
  await web.pressKeys(page, "PgDn");
  await web.expectScreen(page, web.quillrunScreen(tools, path.join(work, "informed.exe"), "PgDn", clock),
    "a key after opening again");
});

test("the page loads and runs with no request leaving the machine", async t => {
  const server = await web.serve(work);
  t.after(() => server.close());
  const origins = [
    { name: "file://", url: `file://${withText}` },
    { name: "a static server", url: `${server.url}informed.html` },
  ];
  for (const { name, url } of origins) {
    await t.test(name, async () => {
      const { page, record } = await web.openPage(browser, clock);
      await web.load(page, url);
      await web.expectScreen(page, first, `first screen from ${name}`);
      await page.close();
      assert.deepEqual(record.blocked, []);
      assert.deepEqual(record.errors, []);
      // The page itself, then only what it makes in memory.
      assert.equal(record.requests[0], url);
      const others = record.requests.slice(1).filter(request => !/^(data|blob):/.test(request));
      assert.deepEqual(others, []);
    });
  }
});
