// The page: its loading, its messages, its button twins and live region, and its worker. A file
// of its own, as a strict Content-Security-Policy (script-src 'self') wants it: the page has no
// inline script, handler or style.
"use strict";
document.documentElement.classList.add("scripted");  // the notice for a page whose script never ran stays away
const statusBox = document.getElementById("status");
const statusText = document.getElementById("status-text");
const retryButton = document.getElementById("retry");
const canvas = document.getElementById("canvas");
canvas.addEventListener("contextmenu", (e) => e.preventDefault());
window.lottoBuild = document.querySelector('meta[name="lotto-build"]').content;
let failed = false;
let started = false;

// ---- the player's language ----

// The page's own words in each language the game speaks, put in the page at build time from the
// same catalogues as the game's, so a notice reads in the player's language before the game has
// loaded, or when it never does.
const pageTexts = (() => {
  try {
    return JSON.parse(document.getElementById("page-texts").textContent);
  } catch (e) {
    return { en: {} };
  }
})();
// The language a wanted one names ("vi-VN", "vi_VN.UTF-8", "en-AU"), as the game matches it, or
// null for one the game does not speak.
function matchLanguage(wanted) {
  const tag = String(wanted).split(/[.@]/)[0].replace(/-/g, "_").toLowerCase();
  if (tag === "x_pseudo") return "x-pseudo";
  if (tag === "en" || tag.startsWith("en_")) return "en";
  if (Object.hasOwn(pageTexts, tag)) return tag;
  const language = tag.split("_")[0];
  return language && Object.hasOwn(pageTexts, language) ? language : null;
}
// The address's ?lang=, the choice kept in the browser's storage, then the browser's own list;
// English where none is spoken. The game takes this choice as it starts (window.lottoLanguage).
function chooseLanguage() {
  const wanted = [];
  try {
    wanted.push(new URLSearchParams(location.search).get("lang"));
  } catch (e) { /* no address to read */ }
  try {
    wanted.push(window.localStorage.getItem("lotto-language"));
  } catch (e) { /* a browser that keeps nothing */ }
  wanted.push(...(navigator.languages || [navigator.language]));
  for (const w of wanted) {
    const language = w ? matchLanguage(w) : null;
    if (language) return language;
  }
  return "en";
}
let language = window.lottoLanguage = chooseLanguage();
// Marks a text for the catalogue where it is written, to be looked up where it is shown.
function N_(text) { return text; }
// The page's own words in the player's language, with each "{0}" given its value: from the
// game's catalogue once it has loaded, the page's own copy of its words before.
function tr(text, ...values) {
  let shown = (pageTexts[language] || {})[text] || text;
  if (started && Module.tr) {
    try {
      shown = Module.tr(text);
    } catch (e) { /* the page's own copy stands */ }
  }
  return shown.replace(/\{(\d+)\}/g, (place, i) => (i < values.length ? String(values[i]) : place));
}
// What the page itself says outside the game's canvas: put in the language in use, and again
// whenever the player picks another one on the game's language button.
const pageWords = [
  ["title", null, N_("Lotto Draw")],
  ["h1", null, N_("Lotto Draw")],
  ["#canvas", "aria-label", N_("Lotto Draw game screen: its buttons follow")],
  ["#check-link", null, N_("Check this draw")],
  ["#retry", null, N_("Try again")],
  ["#verdict-close", "aria-label", N_("Close the check")],
  ["#update", null, N_("New version ready — tap to update")],
  ["#footer a", null, N_("Licences of the game, its libraries and fonts")],
];
function showWords() {
  document.documentElement.lang = language;
  for (const [where, attribute, text] of pageWords) {
    for (const element of document.querySelectorAll(where)) {
      if (attribute) element.setAttribute(attribute, tr(text));
      else if (where !== "h1" || !started) element.textContent = tr(text);
    }
  }
  const status = document.getElementById("status-text");
  if (!started && !failed && status.textContent === "Loading…") status.textContent = tr("Loading…");
}
showWords();
// A message in place of the game, never a blank canvas. With a retry, the page starts again;
// a page served by its worker first drops the cached build, which may be what is damaged, so
// the retry comes from the network.
function fail(text, { retry = true } = {}) {
  if (failed) return;
  failed = true;
  statusText.textContent = text;
  statusBox.className = "failed";
  retryButton.hidden = !retry;
  canvas.style.visibility = "hidden";
  document.getElementById("twins").replaceChildren();
}
// A policy of the server's that stops what the game needs (its code, its WebAssembly, its data)
// is said as such, in place of a load that would otherwise only stop.
document.addEventListener("securitypolicyviolation", (e) => {
  if (started) return;
  const directive = e.effectiveDirective || e.violatedDirective;
  fail((e.blockedURI
    ? tr("The server's Content-Security-Policy stops the game: it refuses {0} for {1}.", directive, e.blockedURI)
    : tr("The server's Content-Security-Policy stops the game: it refuses {0}.", directive)) + "\n" +
    tr("The page needs {0} and {1}.", "script-src 'self' 'wasm-unsafe-eval'", "style-src 'self'"),
  { retry: false });
});
retryButton.addEventListener("click", async () => {
  retryButton.disabled = true;
  if (failed && navigator.serviceWorker && navigator.serviceWorker.controller) {
    try {
      for (const r of await navigator.serviceWorker.getRegistrations()) await r.unregister();
      for (const name of await caches.keys()) await caches.delete(name);
    } catch (e) {
      console.warn("could not drop the cached build: " + e);
    }
  }
  location.reload();
});

// A load that stops arriving says so, with a retry, rather than turning its spinner for ever;
// should the game start after all, the message goes.
let lastProgress = performance.now();
const stallAfter = window.lottoStallMs || 15000;
const watchdog = setInterval(() => {
  if (started || failed) return clearInterval(watchdog);
  if (performance.now() - lastProgress < stallAfter) return;
  statusText.textContent = tr("The game has stopped loading: nothing arrived for {0} seconds.",
                              Math.round(stallAfter / 1000)) + "\n" +
    tr("Check the connection, then try again.");
  statusBox.className = "stalled";
  retryButton.hidden = false;
}, 1000);

// A seed the address asks for (?seed=N, for tests and replays) is taken only when it is one, a
// whole number that fits in 32 bits as `lotto --seed` takes it; any other is said once the game
// is up (in the player's language), and the game draws fresh numbers.
const seed = new URLSearchParams(location.search).get("seed");
const seedTaken = seed !== null && /^[0-9]{1,10}$/.test(seed) && Number(seed) <= 4294967295;
// A value from the address, as a notice may show it: quoted, its control characters spelled
// out, and no longer than a line.
function quoted(text) {
  const shown = text.length > 40 ? text.slice(0, 40) + "…" : text;
  return "\"" + shown.replace(/[\u0000-\u001f\u007f-\u009f]/g,
                              (c) => "\\x" + c.charCodeAt(0).toString(16).padStart(2, "0")) + "\"";
}
// A proof to check, as the reveal's `lotto verify` line gives it, as its address spells it:
// the app decodes its percent-encoding as `lotto verify` does, so a link reads the same
// everywhere. Only its length is bounded here, and the app names any fault in it.
const verifyQuery = location.search.match(/[?&]verify=([^&#]*)/);
const proofToVerify = verifyQuery ? "verify=" + verifyQuery[1] : null;
// The files the game's script asks for by their plain names, at the addresses the page preloads
// them from (the site names each for its content, web/finish_site.py).
const preloaded = {};
for (const link of document.querySelectorAll("link[rel=preload][data-file]")) {
  preloaded[link.dataset.file] = link.getAttribute("href");
}
const located = (name) => preloaded[name] || name;
var Module = {
  canvas,
  locateFile: (name, folder) => folder + located(name),
  arguments: seedTaken ? ["--seed", seed] : [],
  print: (line) => console.log(line),
  printErr: (line) => console.warn(line),
  // The data file's progress while it downloads.
  setStatus: (text) => {
    lastProgress = performance.now();
    if (failed || !text || statusBox.className === "stalled") return;
    const m = text.match(/\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/);
    statusText.textContent = m ? tr("Loading… {0}%", Math.round(100 * m[1] / m[2])) : tr("Loading…");
  },
  monitorRunDependencies: () => { lastProgress = performance.now(); },
  // The app calls these: once its first frame is on the canvas, after each frame it presents,
  // and with a message instead.
  lottoReady: () => {
    if (failed) return;
    started = true;
    statusBox.className = "hidden";
    document.documentElement.classList.add("started");
    window.lottoFirstFrame = performance.now();
    followCanvas();
    startWorker();
    if (seed !== null && !seedTaken) {
      showNotice(tr("The address asks for the seed {0}, which is not one: a seed is a whole number from 0 to 4294967295. This game draws fresh numbers instead.",
                    quoted(seed)));
    }
    if (proofToVerify !== null) {
      const verdict = document.getElementById("verdict");
      document.getElementById("verdict-text").textContent = Module.ccall(
          "lotto_verify", "string", ["string", "number"], [proofToVerify.slice(0, 3200), 1]);
      verdict.className = "";
      // The × and Escape close it; that Escape is the bar's alone, the game does not go home on it.
      const close = () => {
        verdict.className = "hidden";
        window.removeEventListener("keydown", onKey, true);
      };
      const onKey = (e) => {
        if (e.key === "Escape") {
          e.stopImmediatePropagation();
          e.preventDefault();
          close();
        }
      };
      window.addEventListener("keydown", onKey, true);
      document.getElementById("verdict-close").addEventListener("click", close);
    }
  },
  lottoPresented: () => followCanvas(),
  lottoMessage: (text) => fail(text),
  onAbort: (what) => fail(tr("The game stopped: {0}", what)),
  // The player picked another language on the game's language button: the page's words follow.
  lottoLanguage: (picked) => {
    language = window.lottoLanguage = picked;
    showWords();
  },
  // For tests and for the curious: the app's state as `lotto run` dumps it, where each button
  // sits on the page, and (in the test page only) a script run on an app of its own.
  dump: () => Module.ccall("lotto_dump", "string", [], []),
  targets: () => JSON.parse(Module.ccall("lotto_targets", "string", [], [])),
  texts: () => JSON.parse(Module.ccall("lotto_texts", "string", [], [])),
  buttons: () => JSON.parse(Module.ccall("lotto_buttons", "string", [], [])),
  view: () => JSON.parse(Module.ccall("lotto_view", "string", [], [])),
  canvasBox: () => JSON.parse(Module.ccall("lotto_canvas", "string", [], [])),
  screen: () => Module.ccall("lotto_screen", "string", [], []),
  verify: (proof) => Module.ccall("lotto_verify", "string", ["string", "number"], [proof, 0]),
  tr: (text) => Module.ccall("lotto_tr", "string", ["string"], [text]),
  runScript: (text, seed) => Module.ccall("lotto_run_script", "string", ["string", "number"],
                                          [text, seed === undefined ? -1 : seed]),
};

// A notice about the address the page was opened with, over the foot of the game, which plays on
// under it; its × closes it.
function showNotice(text) {
  document.getElementById("notice-text").textContent = text;
  document.getElementById("notice-close").setAttribute("aria-label", tr("Close the notice"));
  document.getElementById("notice").className = "";
  document.getElementById("notice-close").addEventListener("click", () => {
    document.getElementById("notice").className = "hidden";
  }, { once: true });
}

// ---- for screen readers, keyboards and switches ----

const announcer = document.getElementById("announce");
// What is still to be said, in order. Each is its own change of the live region, a moment after
// the one before, so that a walk's digits written in one frame are each heard, none said over
// by the next; a repeated text is news too: the region is cleared before each.
const toSay = [];
let saying = null;
function sayNext() {
  const text = toSay.shift();
  if (text === undefined) {
    saying = null;
    return;
  }
  announcer.textContent = "";
  saying = setTimeout(() => {
    announcer.textContent = text;
    saying = setTimeout(sayNext, 250);
  }, 50);
}
function announce(text) {
  toSay.push(text);
  if (saying === null) sayNext();
}
// A new screen: its title is the page's heading, and nothing said about the last one lingers.
const heading = document.querySelector("h1");
function followTitle(title) {
  clearTimeout(saying);
  saying = null;
  toSay.length = 0;
  rolled = false;
  announcer.textContent = "";
  heading.textContent = title || tr("Lotto Draw");
}
const twins = new Map();
let said = null;  // what the live region last reported, to tell what changed
let rolled = false;  // a roll has run since the numbers were last said
let resultSaid = "";
function numbersSentence(balls) {
  const main = balls.filter((b) => b.kind === "main").map((b) => b.text);
  const bonus = balls.filter((b) => b.kind === "bonus").map((b) => b.text);
  return bonus.length ? tr("Numbers {0}. Bonus {1}.", main.join(", "), bonus.join(", "))
                      : tr("Numbers {0}.", main.join(", "));
}
// The digits a walk has written since the last look, in the order it writes them (ball by ball,
// each from its first character): every place that held a placeholder and now holds a digit.
// The page looks a few times a second, so a look may find more than one.
function newDigits(before, now) {
  const out = [];
  now.forEach((b, i) => {
    if (b.kind !== "main") return;
    const was = before[i].text;
    for (let k = 0; k < b.text.length; ++k) {
      if (/[0-9]/.test(b.text[k]) && !/[0-9]/.test(was[k] || "")) out.push(b.text[k]);
    }
  });
  return out;
}
function followView(view) {
  const before = said;
  said = view;
  if (!before || view.title !== before.title) followTitle(view.title);
  if (!before) return;
  if (view.advert !== before.advert) announce(view.advert ? tr("Advert shown.") : tr("Advert closed."));
  if (view.rolling && !before.rolling) announce(tr("Drawing…"));
  if (view.rolling) rolled = true;
  if (view.balls.length !== before.balls.length) return;  // another screen
  const complete = view.balls.length > 0 && view.balls.every((b) => b.number >= 0);
  const news = [];
  if (view.walk) {
    // A walk: each digit as it is written, once; then its bonus pair, which comes whole at its
    // close. Its main numbers were heard digit by digit, and are not said again.
    for (const d of newDigits(before.balls, view.balls)) announce(tr("Digit {0}.", d));
    const bonus = view.balls.filter((b, i) => b.kind === "bonus" && b.number >= 0 &&
                                              before.balls[i].number < 0);
    if (bonus.length) news.push(tr("Bonus {0}.", bonus.map((b) => b.text).join(", ")));
  } else if (complete && rolled && !view.rolling && !view.revealing) {
    // A roll's numbers, once every ball has settled on its own.
    rolled = false;
    news.push(numbersSentence(view.balls));
  }
  // What the ticket matched, once, after the numbers it is measured against.
  if (view.result !== resultSaid && !rolled) {
    if (view.result) news.push(view.result + ".");
    resultSaid = view.result;
  }
  if (news.length) announce(news.join(" "));
}
const checkLink = document.getElementById("check-link");
// The game's keys move its own focus ring round the canvas; Tab from its last pressable thing
// goes on to the link, and Tab from the link back into the game. Enter on the link follows it.
window.addEventListener("keydown", (e) => {
  if (e.key !== "Tab" || e.shiftKey || checkLink.hidden || !started) return;
  if (document.activeElement === checkLink) {
    checkLink.blur();  // the game's handler takes this Tab on round to its first
    return;
  }
  try {
    const check = Module.view().check;
    if (!check || !check.after_last) return;
  } catch (err) {
    return;
  }
  e.preventDefault();
  e.stopImmediatePropagation();
  checkLink.focus();
}, true);
checkLink.addEventListener("keydown", (e) => {
  if (e.key === "Enter") e.stopPropagation();  // the link's own, not the game's
});
function followCheck(view) {
  if (!view.check) {
    checkLink.hidden = true;
    return;
  }
  const box = canvas.getBoundingClientRect();
  // The link takes its line and the QR code above it (a tap on the code opens the check as
  // well), and is at least a fingertip tall, grown round its middle, when there is no code.
  let [x, y, w, h] = view.check.box;
  if (view.check.code) {
    const [cx, cy, cw, ch] = view.check.code;
    const right = Math.max(x + w, cx + cw);
    const bottom = Math.max(y + h, cy + ch);
    x = Math.min(x, cx);
    y = Math.min(y, cy);
    w = right - x;
    h = bottom - y;
  }
  if (h < 44) {
    y -= (44 - h) / 2;
    h = 44;
  }
  if (checkLink.getAttribute("href") !== view.check.href) checkLink.href = view.check.href;
  // The line as the canvas shows it, in the player's language: no English prefix to take off.
  checkLink.setAttribute("aria-label", view.check.text);
  Object.assign(checkLink.style, { left: box.left + x + "px", top: box.top + y + "px",
                                   width: w + "px", height: h + "px" });
  checkLink.hidden = false;
}
function followButtons(buttons, view) {
  const box = canvas.getBoundingClientRect();
  const shown = new Set();
  for (const b of buttons) {
    // An advert on screen takes every press but its own close.
    if (view.advert && b.name !== "Close") continue;
    shown.add(b.name);
    let twin = twins.get(b.name);
    if (!twin) {
      twin = document.createElement("button");
      twin.type = "button";
      twin.className = "twin";
      twin.addEventListener("click", () => {
        const at = twin.lottoBox;
        Module.ccall("lotto_press_at", null, ["number", "number"],
                     [at[0] + at[2] / 2, at[1] + at[3] / 2]);
      });
      // Enter and Space press the twin as they press any button; the game's own keys must not
      // take them first (its handler would keep the button from being pressed).
      for (const type of ["keydown", "keypress", "keyup"]) {
        twin.addEventListener(type, (e) => {
          if (e.key !== "Enter" && e.key !== " ") return;
          e.stopPropagation();
          e.preventDefault();
          if (type === "keydown" && !e.repeat) twin.click();
        });
      }
      twins.set(b.name, twin);
    }
    twin.lottoBox = b.box;
    twin.setAttribute("aria-label", b.caption);
    if (b.lang) twin.lang = b.lang;
    else twin.removeAttribute("lang");
    if (b.pressed === undefined) twin.removeAttribute("aria-pressed");
    else twin.setAttribute("aria-pressed", b.pressed ? "true" : "false");
    twin.dataset.name = b.name;
    Object.assign(twin.style, { left: box.left + b.box[0] + "px", top: box.top + b.box[1] + "px",
                                width: b.box[2] + "px", height: b.box[3] + "px" });
  }
  for (const [name, twin] of twins) {
    if (!shown.has(name)) { twin.remove(); twins.delete(name); }
  }
  const holder = document.getElementById("twins");
  // In drawing order, which is the reading order; the focused one stays where it is.
  buttons.filter((b) => shown.has(b.name)).forEach((b) => {
    const twin = twins.get(b.name);
    if (twin.parentNode !== holder) holder.appendChild(twin);
  });
}
// The screen's words that the canvas alone gives a screen reader none of, as a list in reading
// order, after the buttons: on the history the game shown, its chart's captions, its best result
// and its rows of draws (each with its ticket); elsewhere the ticket's status ("Left to pick: ...")
// and what a ticket matched, as the canvas shows them.
const reading = document.createElement("ul");
reading.className = "sr-only";
reading.id = "reading";
document.getElementById("twins").after(reading);
let readingSaid = "";
function followReading(screen, texts, buttons, view) {
  const lines = [view.status, view.result].filter((t) => t);
  if (screen === "History") {
    const pressable = new Set(buttons.map((b) => b.name));
    const byName = new Map(texts.map((t) => [t.name, t.text]));
    for (const { name, text } of texts) {
      if (pressable.has(name) || name === "Title" || /^(Axis|Ticket)\d/.test(name)) continue;
      const row = name.match(/^Row(\d+)$/);
      const ticket = row ? byName.get("Ticket" + row[1]) : "";
      lines.push(ticket ? text + ". " + ticket : text);
    }
  }
  const joined = lines.join("\n");
  if (joined === readingSaid) return;
  readingSaid = joined;
  reading.replaceChildren(...lines.map((line) => {
    const item = document.createElement("li");
    item.textContent = line;
    return item;
  }));
}
// At most a few times a second, and once more after the last present, so the twins and the
// live region keep up without costing the frames anything.
let followAt = 0;
let followTimer = 0;
function followCanvas() {
  if (failed || !started) return;
  const now = performance.now();
  clearTimeout(followTimer);
  if (now - followAt < 200) {
    followTimer = setTimeout(followCanvas, 220);
    return;
  }
  followAt = now;
  // Called from the game's frame: whatever goes wrong here must not stop the game.
  try {
    const view = Module.view();
    if (!view) return;
    const screen = Module.screen();
    followScreen(screen);
    const buttons = Module.buttons();
    followButtons(buttons, view);
    followReading(screen, Module.texts(), buttons, view);
    followCheck(view);
    followView(view);
  } catch (e) {
    console.warn("the page's buttons and announcements could not follow the game: " + e);
  }
}
window.addEventListener("resize", () => setTimeout(followCanvas, 50));
// A bar of the page's shown or closed changes the canvas's room but not the viewport's: the
// game is told as it is when the phone turns, and lays itself out in what is left.
if (window.ResizeObserver) {
  let last = null;
  new ResizeObserver(() => {
    const box = canvas.getBoundingClientRect();
    const now = `${box.top} ${box.width} ${box.height}`;
    if (last !== null && now !== last) window.dispatchEvent(new Event("resize"));
    last = now;
  }).observe(canvas);
}

// ---- offline play: the service worker (sw.js) ----

// Registered once the game is up, so that its copy of the files does not compete with the
// first load. A page that a new build takes over before the game started loads again whole;
// one already playing goes on, its files all in memory, and the next opening gets the new one.
// A new build, once its worker has cached it whole, waits: the page offers it where the player
// sees it ("New version ready — tap to update"), and takes it at the tap or at the next change
// of screen, where a reload costs the player nothing in the middle of a draw. Until then the
// running build's cache stays, and the worker lets it go only once no window runs it.
const updateButton = document.getElementById("update");
let waitingWorker = null;
let takingUpdate = false;
let screenWhenOffered = null;
function offerUpdate(worker) {
  if (waitingWorker === worker) return;
  waitingWorker = worker;
  screenWhenOffered = null;
  updateButton.hidden = false;
  announce(tr("New version ready: tap to update."));
}
function takeUpdate() {
  if (!waitingWorker || takingUpdate) return;
  takingUpdate = true;
  updateButton.disabled = true;
  waitingWorker.postMessage("take-over");
}
function followScreen(screen) {
  if (!waitingWorker) return;
  if (screenWhenOffered === null) screenWhenOffered = screen;
  else if (screen !== screenWhenOffered) takeUpdate();
}
updateButton.addEventListener("click", takeUpdate);
function startWorker() {
  if (!("serviceWorker" in navigator) || !/^https?:$/.test(location.protocol)) return;
  const container = navigator.serviceWorker;
  // The worker asks each window which build it runs before it lets an old cache go.
  container.addEventListener("message", (e) => {
    if (e.data === "which-build" && e.ports[0]) e.ports[0].postMessage({ running: window.lottoBuild });
  });
  container.startMessages();
  container.addEventListener("controllerchange", () => {
    if (takingUpdate) location.reload();
  });
  container.register("sw.js").then((registration) => {
    // A worker waiting from an earlier visit, or one that finishes installing now; on a first
    // visit (no build running from a worker yet) there is nothing to update.
    const watch = (worker) => {
      if (!worker) return;
      const ready = () => {
        if (worker.state === "installed" && container.controller) offerUpdate(worker);
      };
      worker.addEventListener("statechange", ready);
      ready();
    };
    watch(registration.waiting);
    registration.addEventListener("updatefound", () => watch(registration.installing));
    if (container.controller) container.controller.postMessage("tidy");
  }, (e) => {
    // The game plays on from the network; only offline play is lost.
    console.warn("offline play is not available: " + e);
  });
}
if ("serviceWorker" in navigator && navigator.serviceWorker.controller) {
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (!started && !failed) location.reload();
  });
}

// ---- loading ----

// Settles once the data file's trouble, if any, is known, so that its plain message wins.
let dataCheck = Promise.resolve();
// The data file's own loader tells of a missing or failed file only in words for developers:
// ask the server the same way (a plain GET, which every server answers; the body is not read),
// and say it plainly.
function diagnoseData() {
  const abort = new AbortController();
  dataCheck = fetch(located("lotto.data"), { signal: abort.signal, cache: "no-store" }).then((r) => {
    abort.abort();
    // Only a 404 (or a 410) says the file is not there; any other failure is the server's own,
    // which a new copy of the folder would not mend.
    const status = "HTTP " + r.status + (r.statusText ? " " + r.statusText : "");
    if (r.status === 404 || r.status === 410) {
      fail(tr("The game data (lotto.data) is missing from the server ({0}).", status) + "\n" +
           tr("Serve the whole folder that the web build made."));
    } else if (r.status >= 500) {
      fail(tr("The server failed to send the game data (lotto.data): it answered {0}, an error " +
              "of its own.", status) + "\n" +
           tr("Try again later; if it goes on, the server's log says why."));
    } else if (!r.ok) {
      fail(tr("The server refused the game data (lotto.data): it answered {0}.", status) + "\n" +
           tr("The server must let this page read every file of the folder that the web build " +
              "made."));
    }
  }, () => fail(tr("The game data (lotto.data) could not be fetched from the server.")));
  return dataCheck;
}
function loadFailed(what) {
  if (started) return;
  diagnoseData().finally(() => fail(tr("The game could not load: {0}", what)));
}
window.addEventListener("error", (e) => loadFailed(e.message));
window.addEventListener("unhandledrejection", (e) => loadFailed(String(e.reason)));
if (location.protocol === "file:") {
  fail(tr("This page must be served over HTTP: a browser does not let a page opened from a file " +
          "load its game data.") + "\n" +
       tr("Serve this folder, for instance with\n{0}\nand open {1}",
          "web/node_modules/.bin/http-server build/web/site -a 127.0.0.1 -p 8000 --brotli --gzip -c0",
          "http://127.0.0.1:8000/"),
       { retry: false });
} else if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
  fail(tr("This browser cannot run the game: it has no WebAssembly.") + "\n" +
       tr("Any current browser on a phone or a computer can."), { retry: false });
} else if (!WebAssembly.validate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0,
                                                 13, 3, 1, 0, 0]))) {
  // The game is built with WebAssembly's own exceptions: a module of one exception tag tells
  // whether this browser has them, rather than a failed compile in words for developers.
  fail(tr("This browser cannot run the game: its WebAssembly is too old (it has no exceptions).") +
       "\n" + tr("Any current browser on a phone or a computer can."), { retry: false });
} else {
  const tag = document.getElementById("app-script").content.querySelector("script");
  const script = document.createElement("script");
  script.src = tag.getAttribute("src");
  script.onload = () => { lastProgress = performance.now(); };
  script.onerror = () => fail(tr("The game ({0}) did not load.", tag.getAttribute("src")));
  document.body.appendChild(script);
}
