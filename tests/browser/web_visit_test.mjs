// A whole visit in a real browser: the door's --listen-web page in headless Chromium (Debian's,
// found on PATH or in MOONPURSE_CHROMIUM), driven by playwright-core. The notice appears in the
// terminal's rows, Enter and a name lead to the main menu (saved as a screenshot), one Lucky Dice
// roll is played, 7 leaves; the WebSocket is closed normally and SCORES.DAT holds the balance the
// board showed. The notice's blinking line blinks; a second page closed at the menu is a carrier
// loss.
//
// node web_visit_test.mjs DOOR_BINARY BUILD_DIR SCREENSHOT_PNG
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const require = createRequire(import.meta.url);
const here = path.dirname(fileURLToPath(import.meta.url));  // (Node 18 has no import.meta.dirname)
const { chromium } = require(path.join(here, "../../web/node_modules/playwright-core"));

const [door, buildDir, screenshot] = process.argv.slice(2);
const STEP_MS = 15000;
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}`);
  if (!ok) failures++;
  return ok;
}

function findChromium() {
  if (process.env.MOONPURSE_CHROMIUM) return process.env.MOONPURSE_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (scripts/deps installs Debian's)");
}

// A data directory of its own: the door and its word lists.
function makeDataDir() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "moonpurse-web-"));
  fs.copyFileSync(door, path.join(dir, "moonpurse"));
  fs.chmodSync(path.join(dir, "moonpurse"), 0o755);
  for (const list of ["WORDS1.LST", "WORDS2.LST", "WORDS3.LST"]) {
    const from = path.join(buildDir, list);
    if (fs.existsSync(from)) fs.copyFileSync(from, path.join(dir, list));
  }
  return dir;
}

// Starts the door on a port the kernel picks; resolves with the process and the port.
function startDoor(dir) {
  return new Promise((resolve, reject) => {
    const p = spawn(path.join(dir, "moonpurse"), ["--listen-web", "127.0.0.1:0"], { cwd: dir, stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    const timer = setTimeout(() => reject(new Error("the door did not say where it listens: " + out)), 10000);
    p.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/listening on 127\.0\.0\.1:(\d+)/);
      if (m) {
        clearTimeout(timer);
        resolve({ proc: p, port: Number(m[1]), output: () => out });
      }
    });
    p.on("exit", (code) => reject(new Error("the door ended with " + code + ": " + out)));
  });
}

const rows = (page) => page.evaluate(() => window.moonpurse.rows());

// Waits until some row holds the text and, when field is set, the input field (" _ ") is drawn
// after it: the door drops keys typed before its field is there.
async function waitForPrompt(page, text, field = true) {
  await page.waitForFunction(
    ([t, f]) => window.moonpurse.rows().some((r) => {
      const at = r.indexOf(t);
      return at >= 0 && (!f || r.indexOf("_", at + t.length) >= 0);
    }),
    [text, field], { timeout: STEP_MS });
}

// A new name's password at the door's own host, chosen and typed again.
async function choosePassword(page) {
  for (const prompt of ["CHOOSE A PASSWORD:", "TYPE IT AGAIN:"]) {
    await waitForPrompt(page, prompt);
    await page.keyboard.type("Open Sesame");
    await page.keyboard.press("Enter");
  }
}

async function main() {
  const dir = makeDataDir();
  const { proc, port, output } = await startDoor(dir);
  const args = ["--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic",
                "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"];
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });
  try {
    const page = await browser.newPage({ viewport: { width: 1000, height: 620 } });
    await page.goto(`http://127.0.0.1:${port}/`);
    check(await page.title() === "MOONPURSE", "the page has its title");
    check((await page.textContent("#leave")).includes("choose 7 at the main menu"), "the page says how to leave, in the door's words");

    await waitForPrompt(page, "Press [Q] to Quit, or [ENTER] to Play...", false);
    check(true, "the notice is in the terminal's rows");
    // The notice's blinking line: it alternates by itself, and its text is hidden in one phase and
    // drawn in the other (each phase held while the terminal is photographed).
    const flips = await page.evaluate(() => new Promise((done) => {
      const seen = new Set();
      const timer = setInterval(() => seen.add(window.moonpurse.blink().hidden), 50);
      setTimeout(() => { clearInterval(timer); done(seen.size); }, 1500);
    }));
    const term = await page.$("#terminal");
    const phase = async (hiddenWanted) => {
      await page.evaluate((h) => window.moonpurse.holdBlink(h), hiddenWanted);
      return term.screenshot();
    };
    const shown = await phase(false), hiddenShot = await phase(true), shownAgain = await phase(false);
    const hiddenCells = await page.evaluate(() => window.moonpurse.holdBlink(true).then(() => window.moonpurse.blink().cells));
    await page.evaluate(() => window.moonpurse.holdBlink(null));
    check(flips === 2 && hiddenCells > 0 && !shown.equals(hiddenShot) && shown.equals(shownAgain),
          `the blinking line blinks (${flips} phases, ${hiddenCells} runs hidden)`);
    await page.keyboard.press("Enter");
    await waitForPrompt(page, "ENTER YOUR NAME OR HANDLE:");
    await page.keyboard.type("webby");
    await page.keyboard.press("Enter");
    await choosePassword(page);
    await waitForPrompt(page, "Enter the number of your choice:");
    check(true, "the main menu is there");
    await page.waitForTimeout(300);  // the last frame drawn
    await page.screenshot({ path: screenshot });
    console.log(`renderer: ${await page.evaluate(() => window.moonpurse.renderer())}`);

    await page.keyboard.press("2");
    await waitForPrompt(page, "ENTER YOUR COMMAND :");
    const before = await page.evaluate(() => window.moonpurse.state.received);
    await page.keyboard.press("Enter");  // one roll at the default bet
    await page.waitForFunction((n) => window.moonpurse.state.received > n, before, { timeout: STEP_MS });
    await waitForPrompt(page, "ENTER YOUR COMMAND :");
    await page.waitForTimeout(300);
    const board = await rows(page);
    const cash = Number(board[19].substring(18, 32).replace(/[^0-9-]/g, ""));
    check(Number.isInteger(cash) && cash >= 0, `the board shows the balance after the roll (${cash})`);
    await page.keyboard.press("*");
    await waitForPrompt(page, "Enter the number of your choice:");
    await page.keyboard.press("7");
    await page.waitForFunction(() => window.moonpurse.state.closed, null, { timeout: STEP_MS });
    const state = await page.evaluate(() => window.moonpurse.state);
    check(state.closeCode === 1000 && state.wasClean, `the WebSocket closed normally (${state.closeCode})`);

    const scores = fs.readFileSync(path.join(dir, "SCORES.DAT"), "latin1");
    const lines = scores.split("\r\n");
    const at = lines.indexOf("WEBBY");
    check(at >= 0 && Number(lines[at + 1]) === cash, `SCORES.DAT holds WEBBY at ${cash}: ${JSON.stringify(lines.slice(at, at + 2))}`);

    // A second caller closes the page at the main menu: the visit ends as a carrier loss, in the
    // caller log, and the balance is saved as if the caller had left.
    const tab = await browser.newPage();
    await tab.goto(`http://127.0.0.1:${port}/`);
    await waitForPrompt(tab, "Press [Q] to Quit, or [ENTER] to Play...", false);
    await tab.keyboard.press("Enter");
    await waitForPrompt(tab, "ENTER YOUR NAME OR HANDLE:");
    await tab.keyboard.type("tabby");
    await tab.keyboard.press("Enter");
    await choosePassword(tab);
    await waitForPrompt(tab, "Enter the number of your choice:");
    await tab.close();
    const deadline = Date.now() + STEP_MS;
    while (!/ carrier /.test(output()) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
    check(/ carrier /.test(output()), "a closed page is a carrier loss in the caller log");
    const saved = fs.readFileSync(path.join(dir, "SCORES.DAT"), "latin1").split("\r\n");
    const tabby = saved.indexOf("TABBY");
    check(tabby >= 0 && Number(saved[tabby + 1]) === 500, `and saves the balance (${JSON.stringify(saved.slice(tabby, tabby + 2))})`);
    // The page fits its window: at 640 x 480 all 80 columns are on the screen, at 1920 x 1080 the
    // terminal grows past its 16 px; a click outside the terminal leaves the keys with it.
    for (const [width, height] of [[640, 480], [1920, 1080]]) {
      const small = await browser.newPage({ viewport: { width, height } });
      await small.goto(`http://127.0.0.1:${port}/`);
      await waitForPrompt(small, "Press [Q] to Quit, or [ENTER] to Play...", false);
      await small.waitForTimeout(300);
      const fits = await small.evaluate(() => {
        const r = document.querySelector(".xterm-screen").getBoundingClientRect();
        return { left: r.left, right: r.right, bottom: r.bottom, size: window.moonpurse.fontSize(),
                 w: window.innerWidth, h: window.innerHeight };
      });
      check(fits.left >= 0 && fits.right <= fits.w && fits.bottom <= fits.h,
            `at ${width}x${height} the 80 x 25 terminal is inside the window (${JSON.stringify(fits)})`);
      if (width > 1000) check(fits.size > 16, `at ${width}x${height} the font grows (${fits.size} px)`);
      await small.mouse.click(5, 5);  // the page's margin, outside the terminal
      await small.keyboard.press("Enter");
      await waitForPrompt(small, "ENTER YOUR NAME OR HANDLE:");
      check(true, `at ${width}x${height} keys reach the terminal after a click outside it`);
      await small.close();
    }
  } finally {
    await browser.close();
    proc.kill("SIGTERM");
    await new Promise((r) => proc.on("exit", r));
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().then(() => {
  console.log(failures ? `${failures} check(s) failed` : "browser visit: all checks passed");
  process.exit(failures ? 1 : 0);
}, (e) => {
  console.error(e);
  process.exit(1);
});
