// The page's own script, run before the program (vemra.js): the module's
// canvas, the notice over it, the line that says why the program could not
// be loaded or started (or stopped), with a tap that loads it afresh, and
// the service worker that keeps the page for offline play. It is a file of
// its own because the page's policy runs no script written into the page.
'use strict';
var Module = (function () {
  var notice = document.getElementById('notice');

  // What the notice over the canvas shows (nothing hides it); a tap on it
  // runs onTap, where one is given.
  function showNotice(text, onTap) {
    notice.textContent = text;
    notice.hidden = !text;
    notice.onclick = onTap || null;
  }

  // The page again with every file fetched from the server: the worker
  // passes over its kept copies and the browser over its cache. Offline, the
  // kept copies that are whole still serve.
  function loadAfresh() {
    var address = new URL(location.href);
    address.searchParams.set('fresh', '');
    location.replace(address.href);
  }

  // The first reason the program could not be loaded, started or kept
  // running stays on the notice; the worker's word that its kept copy is
  // damaged takes the place of any other.
  var failed = false, damaged = false;
  function fail(why) {
    if (failed || damaged || Module.vemraState === 'ended') return;
    failed = true;
    var running = Module.vemraState === 'running';
    Module.vemraState = 'failed';
    var reason = String(why).slice(0, 200);
    showNotice((running ? 'Vemra has stopped: ' : 'Vemra cannot start: ') + reason + '. Tap to load it afresh.',
               loadAfresh);
  }

  // A script that could not be fetched, and an error thrown in the
  // program's own script (a file of its data that could not be had, the
  // program failing as it runs).
  window.addEventListener('error', function (event) {
    if (event.target instanceof HTMLScriptElement) {
      fail(event.target.getAttribute('src') + ' could not be loaded');
    } else if (event.filename && new URL(event.filename, location.href).pathname.endsWith('/vemra.js')) {
      fail(event.message);
    }
  }, true);

  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.addEventListener('message', function (event) {
      if (!event.data || !event.data.vemraDamaged) return;
      damaged = true;
      Module.vemraState = 'failed';
      showNotice(event.data.vemraDamaged, loadAfresh);
    });
    navigator.serviceWorker.startMessages();
    // Once the page's own files are in, so that the worker's copies of them
    // do not compete with the page for the network.
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('service-worker.js').catch(function (error) {
        console.warn('Vemra: the page cannot be kept for offline play', error);
      });
    });
  }

  return {
    canvas: document.getElementById('canvas'),
    vemraNotice: showNotice,
    vemraLoadAfresh: loadAfresh,
    // The program runs: the notice goes, and a load afresh is not repeated
    // by a reload.
    vemraStarted: function () {
      showNotice('');
      var address = new URL(location.href);
      if (!address.searchParams.has('fresh')) return;
      address.searchParams.delete('fresh');
      history.replaceState(history.state, '', address.href);
    },
    // The module's own end when it aborts (its code cannot be compiled, it
    // runs out of memory, it fails an assertion).
    onAbort: fail,
  };
})();
