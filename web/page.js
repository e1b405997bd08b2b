// The page around the game: the command line from the address, saves in IndexedDB, the first
// touch that starts the sound, full screen, the back gesture, and what the game says when it ends.
// Tests and measurements read `window.siegeline`.
(function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const message = document.getElementById('message');
  const fullscreen = document.getElementById('fullscreen');
  const notice = document.getElementById('notice');

  const SAVES = '/save';
  const RUN = '/run';
  // Flags of the game's command line the address may carry; the rest need a desktop. A page of
  // another program names its own.
  const VALUE_FLAGS = window.siegelineFlags ||
    ['scene', 'seed', 'pref-int', 'pref-float', 'pref-string', 'max-seconds', 'mission', 'workers',
     'sdk-exit-answer', 'at', 'fixed-dt'];
  const PLAIN_FLAGS = ['autoplay'];

  const hook = window.siegeline = {
    started: performance.now(),
    firstFrameMs: null,   // from the start of the page to the first frame shown
    frames: 0,
    frameTimes: [],       // milliseconds between animation frames the game used
    buildTimes: [],       // milliseconds of each frame the game spent before handing back
    exitStatus: undefined,
    stdout: [],
    stderr: [],
    // The trace asked for with ?trace=1, once the run has ended.
    trace: () => readRunFile('trace.jsonl'),
    // The browser's back gesture, or a test, asks the game what Escape asks.
    back: () => Module._siegeline_back && Module._siegeline_back(),
  };

  function readRunFile(name) {
    try {
      return Module.FS.readFile(RUN + '/' + name, { encoding: 'utf8' });
    } catch (e) {
      return null;
    }
  }

  function showMessage(text) {
    status.style.display = 'none';
    message.textContent = text;
    message.style.display = 'block';
  }

  // The game's warnings and errors while it plays (a save it had to set aside, a missing file),
  // shown for a while at the bottom of the page as the desktop prints them.
  let noticeTimer = null;
  const noticeLines = [];
  function showNotice(line) {
    noticeLines.push(line);
    if (noticeLines.length > 3) noticeLines.shift();
    notice.textContent = noticeLines.join('\n');
    notice.style.display = 'block';
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => {
      notice.style.display = 'none';
      noticeLines.length = 0;
    }, 10000);
  }

  function commandLine() {
    const args = [];
    for (const [key, value] of params) {
      if (PLAIN_FLAGS.includes(key)) {
        args.push('--' + key);
      } else if (VALUE_FLAGS.includes(key)) {
        args.push('--' + key, value);
      }
    }
    if (params.has('script')) args.push('--script', RUN + '/script.jsonl');
    if (params.get('trace') === '1') args.push('--trace', RUN + '/trace.jsonl');
    return args;
  }

  let fetchProblem = null;
  let lastFrame = null;
  let persistTimer = null;
  let persisting = false;
  let persistAgain = false;

  // Writes the in-memory save folder to IndexedDB; a save during a write is written after it.
  function persistSaves() {
    if (persisting) {
      persistAgain = true;
      return;
    }
    persisting = true;
    Module.FS.syncfs(false, (error) => {
      persisting = false;
      if (error) console.warn('siegeline: saving to the browser storage failed: ' + error);
      hook.savesPersisted = (hook.savesPersisted || 0) + 1;
      if (persistAgain) {
        persistAgain = false;
        persistSaves();
      }
    });
  }

  const Module = window.Module = {
    canvas: canvas,
    noInitialRun: true,
    print: (line) => { hook.stdout.push(line); console.log(line); },
    // The game's warnings and errors; a failed start shows them in the page.
    printErr: (line) => {
      hook.stderr.push(line);
      console.warn(line);
      if (/^\[(Warning|Error)\]/.test(line)) showNotice(line);
    },
    preRun: [() => {
      const FS = Module.FS;
      FS.mkdir(SAVES);
      FS.mkdir(RUN);
      FS.mount(FS.filesystems.IDBFS, {}, SAVES);
      Module.ENV.XDG_DATA_HOME = SAVES;
      Module.addRunDependency('saves');
      FS.syncfs(true, (error) => {
        if (error) console.warn('siegeline: the saved games cannot be read: ' + error);
        Module.removeRunDependency('saves');
      });
      const script = params.get('script');
      if (script) {
        Module.addRunDependency('script');
        fetch(script).then((r) => {
          if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
          return r.text();
        }).then((text) => {
          FS.writeFile(RUN + '/script.jsonl', text);
        }).catch((e) => {
          // The game then reports the missing file as it would on the desktop.
          fetchProblem = 'siegeline: cannot fetch the script ' + script + ': ' + e.message;
          console.warn(fetchProblem);
        }).finally(() => Module.removeRunDependency('script'));
      }
    }],
    onRuntimeInitialized: () => {
      Module.callMain(commandLine());
    },
    siegelineFrameBuilt: () => {
      if (lastFrame !== null) hook.buildTimes.push(performance.now() - lastFrame);
    },
    // Called by the game at every animation frame it waits for (the first before any drawing).
    siegelineFrame: () => {
      const now = performance.now();
      hook.frames += 1;
      if (hook.frames === 2) {
        hook.firstFrameMs = now - hook.started;
        status.style.display = 'none';
      }
      if (lastFrame !== null) hook.frameTimes.push(now - lastFrame);
      lastFrame = now;
    },
    siegelinePersistSaves: () => {
      clearTimeout(persistTimer);
      persistTimer = setTimeout(persistSaves, 50);
    },
    siegelineExited: (code) => {
      hook.exitStatus = code;
      clearTimeout(persistTimer);
      persistSaves();
      if (code !== 0) {
        const lines = [fetchProblem, ...hook.stderr.filter((l) => l.startsWith('siegeline:'))]
          .filter(Boolean);
        showMessage((lines.length ? lines : hook.stderr.slice(-5)).join('\n') ||
                    'The game stopped (status ' + code + ').');
      } else if (!params.has('max-seconds') && !window.siegelineFlags) {
        // The player said yes to leaving: the page goes, not the tab.
        location.href = 'start.html';
      }
    },
    onAbort: (what) => {
      showMessage('The game stopped: ' + what);
    },
  };

  window.addEventListener('error', (event) => {
    if (hook.exitStatus === undefined && !hook.firstFrameMs) showMessage(String(event.message));
  });

  // Browsers let a page make sound only after a touch, a click or a key.
  function startSound() {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  for (const type of ['pointerdown', 'touchend', 'keydown']) {
    window.addEventListener(type, startSound, { capture: true, passive: true });
  }

  function updateFullscreenButton() {
    fullscreen.style.display = document.fullscreenElement ? 'none' : 'block';
  }
  fullscreen.addEventListener('click', () => {
    const root = document.documentElement;
    if (root.requestFullscreen) root.requestFullscreen().catch(() => {});
  });
  document.addEventListener('fullscreenchange', updateFullscreenButton);
  updateFullscreenButton();

  // The back gesture is the phone's back key: one step of history stands between it and leaving.
  history.pushState({ siegeline: true }, '');
  window.addEventListener('popstate', () => {
    hook.back();
    history.pushState({ siegeline: true }, '');
  });

  // A closed tab or a page sent to the background keeps what was saved.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && Module.FS) persistSaves();
  });
  canvas.focus();
})();
