// The page's side of the web backend, run before the program: the user
// folder kept in IndexedDB and the lock that lets one tab write it, the
// sound that may start only once the player has touched the page, the lines
// the page shows (on the notice of loader.js, and below the frame), and what
// the page keeps for whoever watches it (the sounds started, a script's
// shots, states and errors, the game's state).
Module.vemraSounds = [];
Module.vemraShots = new Map();
Module.vemraStates = new Map();
Module.vemraErrors = [];
Module.vemraState = 'loading';  // then 'running', then 'ended'
Module.vemraExitCode = null;

// A scripted run starts from an empty user folder and keeps nothing: it
// plays as a headless run on a fresh installation does, and a link with a
// script can never touch the player's own files.
Module.vemraKeepsFiles = !new URLSearchParams(location.search).has('script');

Module.preRun = [].concat(Module.preRun || [], function () {
  FS.mkdir('/user');
  if (!Module.vemraKeepsFiles) return;
  // The user folder comes back from IndexedDB before the program starts,
  // and only once this tab holds the storage: what it reads is then what
  // the last tab to hold it stored, and no other tab stores over it.
  FS.mount(IDBFS, {}, '/user');
  addRunDependency('vemra-user-folder');
  Module.vemraHoldStorage(function () {
    FS.syncfs(true, function (error) {
      if (error) console.error('Vemra: the saved files cannot be read', error);
      removeRunDependency('vemra-user-folder');
    });
  });
});

// One tab at a time writes the shared storage, as one copy of the desktop
// program does: the one that holds this lock, which it keeps while it is
// open. Another tab says so and waits for it; once it has it, held runs.
// 'held', 'waiting', or 'none' where the browser has no Web Locks (the page
// then works as it did before them).
Module.vemraStorageLock = 'none';
Module.vemraHoldStorage = function (held) {
  if (!navigator.locks) {
    held();
    return;
  }
  var forever = new Promise(function () {});
  var take = function () {
    Module.vemraStorageLock = 'held';
    held();
    return forever;  // released when the tab goes
  };
  navigator.locks.request('vemra-storage', { ifAvailable: true }, function (lock) {
    if (lock) return take();
    Module.vemraStorageLock = 'waiting';
    Module.vemraNotice('Vemra is open in another tab. It starts here once that tab is closed.');
    return navigator.locks.request('vemra-storage', function () {
      Module.vemraNotice('Loading Vemra…');
      return take();
    });
  });
};

// Stores of the user folder run one at a time; a store asked for while one
// runs follows it.
Module.vemraStore = { busy: false, again: false, done: 0 };
Module.vemraStoreUserFolder = function () {
  var store = Module.vemraStore;
  if (!Module.vemraKeepsFiles) return;
  if (store.busy) {
    store.again = true;
    return;
  }
  store.busy = true;
  FS.syncfs(false, function (error) {
    if (error) console.error('Vemra: the files cannot be saved', error);
    store.busy = false;
    store.done++;
    if (store.again) {
      store.again = false;
      Module.vemraStoreUserFolder();
    }
  });
};

Module.vemraAudio = {
  context: null,
  gain: null,
  source: null,
  volume: 1,
  started: 0,  // sounds that really played
  // The browser lets sound start only from a touch, a click or a key.
  unlock: function () {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (!this.context) {
      this.context = new Context();
      this.gain = this.context.createGain();
      this.gain.gain.value = this.volume;
      this.gain.connect(this.context.destination);
    }
    if (this.context.state === 'suspended') this.context.resume();
  },
  play: function (buffer, volume) {
    this.setGain(volume);
    var source = this.context.createBufferSource();
    source.buffer = buffer;
    source.connect(this.gain);
    source.start();
    this.source = source;
    this.started++;
  },
  stop: function () {
    if (!this.source) return;
    try { this.source.stop(); } catch (e) { /* it had ended */ }
    this.source.disconnect();
    this.source = null;
  },
  setGain: function (volume) {
    this.volume = volume;
    if (this.gain) this.gain.gain.value = volume;
  },
};
['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
  document.addEventListener(type, function () { Module.vemraAudio.unlock(); }, true);
});

// The game's state as the headless runner's "state" command writes it.
Module.vemraGameState = function () {
  return JSON.parse(UTF8ToString(Module._VemraGameState()));
};

Module.vemraRunning = function () {
  Module.vemraState = 'running';
  Module.vemraStarted();
};
Module.vemraError = function (text) {
  Module.vemraErrors.push(text);
  console.error('Vemra: ' + text);
};
// A start-up that failed (a file of the game that cannot be loaded, say):
// a load afresh may mend what a kept or cached copy spoilt.
Module.vemraStartFailed = function (text) {
  Module.vemraError(text);
  Module.vemraState = 'ended';
  Module.vemraExitCode = 1;
  Module.vemraNotice('Vemra cannot start: ' + text + '. Tap to load it afresh.', Module.vemraLoadAfresh);
};
// What became of the saved files: the console has the whole line, the page
// a short one outside the canvas; the game goes on with what it holds.
Module.vemraStorageLine = function (text) {
  var line = document.getElementById('storage-line');
  if (!line) return;
  line.textContent = text;
  line.hidden = false;
};
Module.vemraSaveFailed = function (text) {
  console.error('Vemra: ' + text);
  Module.vemraStorageLine('Not saved: ' + text.replace(/^cannot save /, ''));
};
// A stored file of the wrong kind (a folder where the scores belong) that a
// save replaced.
Module.vemraStorageMended = function (text) {
  console.warn('Vemra: ' + text);
  Module.vemraStorageLine('Mended: ' + text);
};
// A problem the game goes on with (a file it does without, a kept game it
// dropped).
Module.vemraProblem = function (text) {
  console.warn('Vemra: ' + text);
};
Module.vemraEnd = function (code) {
  Module.vemraState = 'ended';
  Module.vemraExitCode = code;
  var why = Module.vemraErrors.length ? Module.vemraErrors[Module.vemraErrors.length - 1] + '. ' : '';
  Module.vemraNotice(why + 'Vemra has ended. Tap to play again.', function () { location.reload(); });
};
