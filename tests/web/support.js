// What the browser tests of the published page share: the programs they run
// (quillex, quillweb, quillrun, unquill, given on the command line), one
// headless Chromium per test file, a static server on 127.0.0.1, the record of
// every request a page makes, and screens compared as RGBA.
"use strict";
const assert = require("node:assert/strict");
const childProcess = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");

// The exit code CTest counts as skipped (SKIP_RETURN_CODE).
const skipCode = 77;

// --name value pairs: --quillex --quillweb --quillrun --unquill --examples.
function options() {
  const result = {};
  const args = process.argv.slice(2);
  for (let i = 0; i + 1 < args.length; i += 2) result[args[i].replace(/^--/, "")] = args[i + 1];
  for (const name of ["quillex", "quillweb", "quillrun", "unquill", "examples"]) {
    if (!result[name]) {
      console.error(`${path.basename(process.argv[1])}: --${name} is missing`);
      process.exit(2);
    }
    // The programs run in scratch folders: paths from here on are absolute.
    result[name] = path.resolve(result[name]);
  }
  return result;
}

// Chromium from QUILLEX_CHROMIUM or PATH; puppeteer-core from web/node_modules.
// Either missing: the test says so and counts as skipped.
function browserParts() {
  let executable = process.env.QUILLEX_CHROMIUM || "";
  if (!executable) {
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
      for (const name of ["chromium", "chromium-browser"]) {
        const candidate = path.join(dir, name);
        if (!executable && fs.existsSync(candidate)) executable = candidate;
      }
    }
  }
  let puppeteer = null;
  try {
    puppeteer = require(path.join(__dirname, "..", "..", "web", "node_modules", "puppeteer-core"));
  } catch {
    puppeteer = null;
  }
  const missing = !executable || !fs.existsSync(executable) ? "no chromium (PATH or QUILLEX_CHROMIUM)"
    : !puppeteer ? "no web/node_modules (npm ci in web/)" : "";
  if (missing) {
    console.log(`skipped: ${missing}`);
    process.exit(skipCode);
  }
  return { executable, puppeteer };
}

function workDirectory() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "quillex-web-"));
  process.on("exit", () => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// Headless, no network services of its own, a new empty profile.
async function launch(parts, work) {
  const profile = fs.mkdtempSync(path.join(work, "profile-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return parts.puppeteer.launch({
    executablePath: parts.executable, headless: true, args,
    ignoreDefaultArgs: ["--headless=new"], defaultViewport: { width: 800, height: 600 },
  });
}

// A page that records every request and lets through only file:, data:, blob:
// and 127.0.0.1; `clock` (HH:MM:SS) pins the time of day the emulator reads.
async function openPage(browser, clock) {
  const page = await browser.newPage();
  const record = { requests: [], blocked: [], errors: [] };
  page.on("pageerror", error => record.errors.push(error.message));
  await page.setRequestInterception(true);
  page.on("request", request => {
    const url = request.url();
    record.requests.push(url);
    const scheme = url.slice(0, url.indexOf(":"));
    const local = ["file", "data", "blob"].includes(scheme) || new URL(url).hostname === "127.0.0.1";
    if (local) {
      request.continue();
    } else {
      record.blocked.push(url);
      request.abort("blockedbyclient");
    }
  });
  if (clock) await pinClock(page, clock);
  return { page, record };
}

// The page's test hook: the time of day (HH:MM:SS) the emulator reads.
function pinClock(page, clock) {
  return page.evaluateOnNewDocument(value => { window.quillexTestClock = value; }, clock);
}

// Opens the page and waits for the program's first picture.
async function load(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state === "running", { timeout: 20000 });
}

// A static server of one folder on 127.0.0.1, on a free port.
function serve(dir) {
  const server = http.createServer((request, response) => {
    const file = path.join(dir, path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)));
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { "Content-Type": file.endsWith(".html") ? "text/html" : "application/octet-stream" });
      response.end(data);
    });
  });
  return new Promise(resolve => server.listen(0, "127.0.0.1", () =>
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() })));
}

// Runs a program; its standard input is closed, a failure names what ran.
function run(program, args, cwd, input = "") {
  const result = childProcess.spawnSync(program, args, { cwd, input, encoding: "buffer" });
  assert.equal(result.status, 0, `${program} ${args.join(" ")}: ${result.stderr}`);
  return result.stdout;
}

// The example SOURCE (a path below examples/) compiled into `dir` as NAME.exe
// with the extra options, beside the pictures it may name; quillex takes DOS names.
function compile(tools, dir, source, name, extra) {
  for (const file of [source, "quill.bmp", "map.bmp"]) {
    fs.copyFileSync(path.join(tools.examples, file), path.join(dir, path.basename(file)));
  }
  run(tools.quillex, [path.basename(source), `${name}.exe`, ...extra], dir);
  return path.join(dir, `${name}.exe`);
}

// quillweb PROGRAM PAGE, both in one folder, by plain names (DOS names or host
// paths alike).
function publish(tools, program, page) {
  assert.equal(path.dirname(page), path.dirname(program));
  run(tools.quillweb, [path.basename(program), path.basename(page)], path.dirname(program));
  return page;
}

// Decoded 8-bit RGB or RGBA PNG (what quillrun writes): {width, height, rgba}.
function decodePng(data) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString("latin1", offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, "PNG: 8 bits a sample");
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, `PNG: colour type ${body[9]}`);
      assert.equal(body[12], 0, "PNG: not interlaced");
    } else if (type === "IDAT") {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rows[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0, j = 0; i < rows.length; i += channels, j += 4) {
    rgba[j] = rows[i];
    rgba[j + 1] = rows[i + 1];
    rgba[j + 2] = rows[i + 2];
    rgba[j + 3] = channels === 4 ? rows[i + 3] : 255;
  }
  return { width, height, rgba };
}

// quillrun's headless screen of PROGRAM after KEYS, the clock at CLOCK.
function quillrunScreen(tools, program, keys, clock) {
  const shot = path.join(path.dirname(program), "quillrun-screen.png");
  run(tools.quillrun, ["--headless", "--clock", clock, "--keys", keys, "--screenshot", shot, program],
    path.dirname(program));
  return decodePng(fs.readFileSync(shot));
}

// The page's canvas as RGBA.
async function canvasScreen(page) {
  const [width, height, base64] = await page.evaluate(() => {
    const canvas = document.querySelector("#screen canvas");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return [canvas.width, canvas.height, btoa(text)];
  });
  return { width, height, rgba: Buffer.from(base64, "base64") };
}

// Waits until the canvas shows EXPECTED; on time-out, fails naming how many pixels differ.
async function expectScreen(page, expected, what, timeout = 10000) {
  await page.evaluate((width, height, base64) => {
    const raw = atob(base64);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    window.quillexExpected = { width, height, bytes };
  }, expected.width, expected.height, expected.rgba.toString("base64"));
  const equal = () => {
    const canvas = document.querySelector("#screen canvas");
    const want = window.quillexExpected;
    if (document.body.dataset.state !== "running" || canvas.width !== want.width || canvas.height !== want.height) return false;
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < data.length; i++) if (data[i] !== want.bytes[i]) return false;
    return true;
  };
  try {
    await page.waitForFunction(equal, { timeout, polling: 50 });
  } catch {
    const actual = await canvasScreen(page);
    let differing = 0;
    for (let i = 0; i < actual.rgba.length; i += 4) {
      if (actual.rgba.compare(expected.rgba, i, i + 4, i, i + 4) !== 0) differing++;
    }
    assert.fail(`${what}: the canvas (${actual.width}x${actual.height}) is not quillrun's screen ` +
      `(${expected.width}x${expected.height}), ${differing} pixels differ`);
  }
}

// A key of quillrun's script language pressed in the page, as a reader would.
const keyNames = {
  Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft", Right: "ArrowRight", PgUp: "PageUp",
  PgDn: "PageDown", Home: "Home", End: "End", Esc: "Escape", Tab: "Tab", Enter: "Enter",
  Space: "Space", Backspace: "Backspace",
};
for (let i = 1; i <= 10; i++) keyNames[`F${i}`] = `F${i}`;

async function pressKeys(page, script) {
  for (const key of script.split(" ").filter(Boolean)) {
    const modifier = key.startsWith("Shift+") ? "Shift" : key.startsWith("Ctrl+") ? "Control" : "";
    const name = modifier ? key.slice(key.indexOf("+") + 1) : key;
    let code = keyNames[name];
    if (!code) {
      assert.equal(name.length, 1, `key ${key}`);
      code = name;
    }
    if (modifier) await page.keyboard.down(modifier);
    await page.keyboard.press(code);
    if (modifier) await page.keyboard.up(modifier);
    // The viewer reads one key a pass; a short pause keeps presses apart as typing does.
    await new Promise(resolve => setTimeout(resolve, 60));
  }
}

module.exports = {
  options, browserParts, workDirectory, launch, openPage, pinClock, load, serve, run, compile, publish,
  decodePng, quillrunScreen, canvasScreen, expectScreen, pressKeys,
};
