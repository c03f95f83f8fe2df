// The page of the browser edition: the PC's screen through xterm.js, its graphics page on a
// canvas, the keyboard, the browser's storage as the working directory (loaded before the
// program starts, written back whenever a file the program wrote is closed, renamed or
// removed), one tab at a time on that storage, and the printer as a download.
'use strict';

(function () {
  const PALETTE = [
    [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170],
    [170, 85, 0], [170, 170, 170], [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255],
    [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255]];
  // The PC's two-byte codes of the extended keys (0 then the scan code).
  const SCAN_CODES = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79, PageUp: 73,
    PageDown: 81, Insert: 82, Delete: 83, F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64,
    F7: 65, F8: 66, F9: 67, F10: 68};
  const CONTROL_KEYS = {Enter: 13, Backspace: 8, Tab: 9, Escape: 27};
  const STORAGE = '/celestra';

  const status = document.getElementById('status');
  const graphics = document.getElementById('graphics');
  const term = new Terminal({
    cols: 80, rows: 25, disableStdin: true, cursorBlink: true, fontSize: 18,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", monospace', scrollback: 0,
    theme: {background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa'}});
  term.open(document.getElementById('terminal'));

  let screenText = '';
  let resolveReady;
  const ready = new Promise((resolve) => { resolveReady = resolve; });
  let firstScreen = true;

  function colour(index) { return PALETTE[index & 15].join(';'); }

  // The screen as one write: every cell in its colours, then the cursor.
  function drawText(cells) {
    let out = '\x1b[?25l\x1b[H';
    let last = -1;
    for (let row = 0; row < 25; ++row) {
      out += `\x1b[${row + 1};1H`;
      for (let col = 0; col < 80; ++col) {
        const at = (row * 80 + col) * 2;
        const attr = cells[at + 1];
        if (attr !== last) {
          out += `\x1b[38;2;${colour(attr & 255)};48;2;${colour(attr >> 8)}m`;
          last = attr;
        }
        out += String.fromCodePoint(cells[at] || 32);
      }
    }
    return out + '\x1b[0m';
  }

  function present(cells, row, col, cursor, text, picture, width, height) {
    screenText = text;
    if (picture) {
      const image = new ImageData(width, height);
      for (let i = 0, j = 0; i < picture.length; i += 3, j += 4) {
        image.data[j] = picture[i];
        image.data[j + 1] = picture[i + 1];
        image.data[j + 2] = picture[i + 2];
        image.data[j + 3] = 255;
      }
      const box = document.getElementById('terminal');
      if (box.style.display !== 'none') {
        // The graphics page takes the terminal's width at the PC's 4:3 shape.
        const w = box.offsetWidth;
        graphics.style.width = w + 'px';
        graphics.style.height = Math.round(w * 3 / 4) + 'px';
        box.style.display = 'none';
        graphics.style.display = 'block';
      }
      graphics.getContext('2d').putImageData(image, 0, 0);
    } else {
      if (graphics.style.display === 'block') {
        graphics.style.display = 'none';
        document.getElementById('terminal').style.display = 'block';
      }
      term.write(drawText(cells) + `\x1b[${row};${col}H` + (cursor ? '\x1b[?25h' : ''));
    }
    if (firstScreen) {
      firstScreen = false;
      status.textContent = '';
      term.write('', () => resolveReady());
    }
  }

  // --- storage ---
  // The working directory is the browser's storage for this page (IDBFS), loaded before the
  // program starts. The program's fsync waits for a write-back (web/durable_fsync.cpp); a file
  // closed, renamed or removed is written back too, without waiting. A write-back is one
  // IndexedDB transaction: it is stored whole or not at all. Requests made while one runs are
  // served together by the next.
  let syncing = false;
  let again = false;
  let waiting = [];   // called when the write-back under way ends
  let queued = [];    // called when the next one ends
  let storageError = null;
  function writeBack(done) {
    if (done) queued.push(done);
    if (syncing) { again = true; return; }
    syncing = true;
    again = false;
    waiting = queued;
    queued = [];
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) {
        storageError = String(error);
        status.textContent = 'The browser did not keep the last changes: ' + error;
      }
      const served = waiting;
      waiting = [];
      served.forEach((callback) => callback(Boolean(error)));
      if (again || queued.length > 0) writeBack();
    });
  }
  function inStorage(path) { return typeof path === 'string' && path.startsWith(STORAGE + '/'); }
  function watchChanges() {
    const close = FS.close;
    FS.close = function (stream) {
      const wrote = (stream.flags & 3) !== 0;
      const path = stream.path;
      const result = close.apply(this, arguments);
      if (wrote && inStorage(path)) writeBack();
      return result;
    };
    for (const name of ['rename', 'unlink', 'rmdir']) {
      const original = FS[name];
      FS[name] = function (path) {
        const result = original.apply(this, arguments);
        if (inStorage(path[0] === '/' ? path : FS.cwd() + '/' + path)) writeBack();
        return result;
      };
    }
  }

  function refuse(text) {
    status.textContent = text;
    term.write('\r\n  ' + text + '\r\n');
  }

  // --- keyboard ---
  document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    let character = 0;
    let scan = 0;
    if (event.key in SCAN_CODES) {
      scan = SCAN_CODES[event.key];
    } else if (event.key in CONTROL_KEYS) {
      character = CONTROL_KEYS[event.key];
    } else if ([...event.key].length === 1) {
      character = event.key.codePointAt(0);
    } else {
      return;
    }
    event.preventDefault();
    if (Module.calledRun) Module._celestra_type(character, scan);
  });

  // --- printer ---
  let printouts = 0;
  function print(text) {
    try {
      const blob = new Blob([text], {type: 'text/plain;charset=utf-8'});
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `PRINTOUT${++printouts}.TXT`;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
      return 1;
    } catch (error) {
      return 0;
    }
  }

  let audio = null;
  function beep() {
    try {
      audio = audio ?? new AudioContext();
      const tone = audio.createOscillator();
      tone.type = 'square';
      tone.frequency.value = 800;
      tone.connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.25);
    } catch (error) { /* no sound */ }
  }

  const params = new URLSearchParams(location.search);
  window.Module = {
    celestraPresent: present,
    celestraPrint: print,
    celestraBeep: beep,
    celestraWriteBack: writeBack,
    celestraEnded: () => { status.textContent = 'The program has ended. Reload the page to start it again.'; },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    preRun: [() => {
      if (params.get('mono') === '1') ENV.CELESTRA_MONO = '1';
      addRunDependency('celestra-storage');
      const load = () => {
        FS.mkdir(STORAGE);
        FS.mount(IDBFS, {}, STORAGE);
        FS.syncfs(true, (error) => {
          if (error) { refuse('The browser\'s storage cannot be read: ' + error); return; }
          FS.chdir(STORAGE);
          watchChanges();
          removeRunDependency('celestra-storage');
        });
      };
      // One tab at a time: flock does nothing here, so the lock is the browser's.
      if (!navigator.locks) { load(); return; }
      navigator.locks.request('celestra-storage', {ifAvailable: true}, (lock) => {
        if (!lock) { refuse('CELESTRA is open in another tab.'); return; }
        load();
        return new Promise(() => {});  // held while the tab is open
      });
    }],
  };

  window.celestra = {
    ready,
    screenText: () => screenText,
    // Whether the program waits for a key with none typed ahead.
    waitingForKey: () => Module.calledRun === true && Module._celestra_waiting_for_key() === 1,
    // Resolves once every change made so far is in the browser's storage.
    synced: () => (syncing || again ? new Promise((resolve) => writeBack(resolve)) : Promise.resolve()),
    storageError: () => storageError,
  };
})();
