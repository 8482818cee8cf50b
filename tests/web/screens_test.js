// The published page's canvas after each key script equals quillrun's screen
// of the same program after the same keys, pixel for pixel, the clock pinned
// in both.
"use strict";
const { test, before, after } = require("node:test");
const path = require("node:path");
const web = require("./support.js");

const tools = web.options();
const parts = web.browserParts();
const clock = "10:05:00";

// The programs: the guided tour (its own status line) and a document with the
// viewer's built-in status line, which shows the clock and the blinking indicator.
const sources = {
  tour: { source: "tour.txt", options: [] },
  status: { source: "language/status.txt", options: ["/u"] },
};

// Key scripts in quillrun's language, each from a freshly opened page.
const scripts = [
  { program: "tour", name: "first screen", keys: "" },
  { program: "tour", name: "next page", keys: "PgDn" },
  { program: "tour", name: "help box", keys: "F1" },
  { program: "tour", name: "link followed", keys: "Tab Enter" },
  { program: "tour", name: "link followed and back", keys: "Tab Enter Ctrl+Enter" },
  { program: "tour", name: "hot key", keys: "k" },
  { program: "tour", name: "end of the document", keys: "End" },
  { program: "tour", name: "back from the end", keys: "End Up Up Home Shift+Tab" },
  { program: "status", name: "built-in status line with the clock", keys: "" },
  { program: "status", name: "built-in status line, a line down", keys: "Down" },
];

let browser, session;
const programs = {};
before(async () => {
  const work = web.workDirectory();
  for (const [name, { source, options }] of Object.entries(sources)) {
    const program = web.compile(tools, work, source, name, options);
    const url = `file://${web.publish(tools, program, path.join(work, `${name}.html`))}`;
    programs[name] = { program, url, first: web.quillrunScreen(tools, program, "", clock) };
  }
  browser = await web.launch(parts, work);
  session = await web.openPage(browser, clock);
});
after(async () => browser && browser.close());

test("the page's screen after each key script is quillrun's", async t => {
  for (const script of scripts) {
    await t.test(`${script.program}: ${script.name}`, async () => {
      const { program, url, first } = programs[script.program];
      const expected = web.quillrunScreen(tools, program, script.keys, clock);
      await web.load(session.page, url);
      await web.expectScreen(session.page, first, `${script.name}, before the keys`);
      await web.pressKeys(session.page, script.keys);
      await web.expectScreen(session.page, expected, script.name);
    });
  }
});
