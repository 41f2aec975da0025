// The page's side of the web backend, continued: the message box, the menu,
// the browser's timers, storage, sound and links.
var DuploraPageServices = {
  // ---- the message box and the menu ------------------------------------------
  duplora_message: function (title, text, handler) {
    var back = document.createElement('div');
    back.className = 'modal-backdrop';
    back.style.cssText = 'position:fixed;inset:0;z-index:' + (2000000 + (++DP.top)) + ';';
    // A press beside the box leaves the keyboard in it.
    back.addEventListener('mousedown', function (e) { e.preventDefault(); });
    var box = document.createElement('div');
    box.className = 'message';
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-label', UTF8ToString(title));
    box.style.cssText = 'position:fixed;left:50%;top:40%;transform:translate(-50%,-50%);' +
      'background:#f0f0f0;border:1px solid #888;box-shadow:2px 2px 8px rgba(0,0,0,.4);' +
      'min-width:200px;font:12px "Liberation Sans",sans-serif;z-index:' + (2000000 + (++DP.top)) + ';';
    var bar = document.createElement('div');
    bar.textContent = UTF8ToString(title);
    bar.style.cssText = 'background:#0a246a;color:#fff;font-weight:bold;padding:3px 6px;';
    var p = document.createElement('p');
    p.textContent = UTF8ToString(text);
    p.style.cssText = 'margin:16px 20px;white-space:pre-wrap;';
    var ok = document.createElement('button');
    ok.textContent = 'OK';
    ok.style.cssText = 'display:block;margin:0 auto 12px;min-width:75px;';
    var before = document.activeElement;
    var done = false;
    var dismiss = function () {
      if (done) return;
      done = true;
      back.remove();
      box.remove();
      var again = document.querySelector('.play-again');
      if (again && !document.querySelector('.message')) again.focus();
      else if (before && before.focus && document.contains(before)) before.focus({ preventScroll: true });
      _duplora_message_dismissed(handler);
    };
    ok.addEventListener('click', dismiss);
    box.addEventListener('keydown', function (e) {
      e.stopPropagation();
      if (e.key === 'Escape' || e.key === 'Enter') { e.preventDefault(); dismiss(); }
      if (e.key === 'Tab') { e.preventDefault(); }
    });
    box.appendChild(bar);
    box.appendChild(p);
    box.appendChild(ok);
    document.body.appendChild(back);
    document.body.appendChild(box);
    ok.focus();
  },
  duplora_menu: function (menu, items, count, x, y) {
    var old = document.querySelector('.menu');
    if (old) old.remove();
    var list = document.createElement('div');
    list.className = 'menu';
    list.setAttribute('role', 'menu');
    list.style.cssText = 'position:fixed;left:' + x + 'px;top:' + y + 'px;background:#f0f0f0;' +
      'border:1px solid #888;box-shadow:2px 2px 6px rgba(0,0,0,.4);padding:2px 0;' +
      'font:12px "Liberation Sans",sans-serif;z-index:2100000000;';
    var first = null;
    var close = function () { list.remove(); document.removeEventListener('pointerdown', outside, true); };
    var outside = function (e) { if (!list.contains(e.target)) close(); };
    for (var i = 0; i < count; i++) {
      var caption = UTF8ToString(HEAP32[(items >> 2) + i]);
      if (caption === '-') {
        var sep = document.createElement('hr');
        sep.style.cssText = 'margin:2px 0;border:0;border-top:1px solid #aaa;';
        list.appendChild(sep);
        continue;
      }
      var item = document.createElement('div');
      item.setAttribute('role', 'menuitem');
      item.tabIndex = -1;
      item.textContent = DP.shown(caption);
      item.style.cssText = 'padding:3px 20px;cursor:default;';
      (function (i, item) {
        // The arrows go to the next item, over the separators.
        var step = function (next) {
          var to = item[next];
          while (to && to.getAttribute('role') !== 'menuitem') to = to[next];
          if (to) to.focus();
        };
        item.addEventListener('click', function () { close(); _duplora_menu_chosen(menu, i); });
        item.addEventListener('keydown', function (e) {
          if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); close(); _duplora_menu_chosen(menu, i); }
          if (e.key === 'Escape') { e.preventDefault(); close(); }
          if (e.key === 'ArrowDown') { e.preventDefault(); step('nextSibling'); }
          if (e.key === 'ArrowUp') { e.preventDefault(); step('previousSibling'); }
          e.stopPropagation();
        });
        item.addEventListener('mouseenter', function () { item.focus(); });
      })(i, item);
      list.appendChild(item);
      if (!first) first = item;
    }
    document.body.appendChild(list);
    document.addEventListener('pointerdown', outside, true);
    if (first) first.focus();
  },

  // ---- timers, storage, sound, links ------------------------------------------
  duplora_soon: function () {
    Promise.resolve().then(function () { _duplora_flush(); });
  },
  duplora_later: function (task) {
    setTimeout(function () { _duplora_run_later(task); }, 0);
  },
  duplora_interval: function (timer, ms) {
    return setInterval(function () { _duplora_timer(timer); }, ms);
  },
  duplora_interval_stop: function (id) { clearInterval(id); },
  duplora_store_get: function (key, out) {
    try {
      var v = localStorage.getItem(UTF8ToString(key));
      if (v === null || !/^-?[0-9]+$/.test(v)) return 0;
      HEAP32[out >> 2] = parseInt(v, 10) | 0;
      return 1;
    } catch (e) { return 0; }
  },
  duplora_store_open: function () {
    try { return typeof localStorage !== 'undefined' && localStorage !== null ? 1 : 0; } catch (e) { return 0; }
  },
  duplora_store_put: function (key, value) {
    try { localStorage.setItem(UTF8ToString(key), String(value)); return 1; } catch (e) { return 0; }
  },
  duplora_play_sound: function () {
    if (!DP.audio || !DP.sound) return;
    if (DP.audio.state === 'suspended') DP.audio.resume();
    if (DP.playing) { try { DP.playing.stop(); } catch (e) {} }
    var source = DP.audio.createBufferSource();
    source.buffer = DP.sound;
    source.connect(DP.audio.destination);
    source.start();
    DP.playing = source;
  },
  duplora_open_url: function (url) {
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },
  duplora_cursor: function (shape) {
    document.body.style.cursor = shape === -3 ? 'crosshair' : shape === -21 ? 'pointer' : '';
  },
  duplora_hint: function (surfaceEl, text) {
    var el = DP.els[surfaceEl];
    var t = UTF8ToString(text);
    if (el.title !== t) el.title = t;
  },
  duplora_local_milliseconds: function () {
    var d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
  },
  duplora_twelve_hour: function () {
    try {
      var c = new Intl.DateTimeFormat(undefined, { hour: 'numeric' }).resolvedOptions().hourCycle;
      return c === 'h12' || c === 'h11' ? 1 : 0;
    } catch (e) { return 0; }
  },
  // The double-size art the page decoded before the start (index.html).
  duplora_art: function (name, w, h, pixels) {
    var art = Module.duploraArt && Module.duploraArt[UTF8ToString(name)];
    if (!art || art.width !== w || art.height !== h) return 0;
    HEAPU8.set(art.data, pixels);
    return 1;
  },
  duplora_claimed: function () { return Module.claimed === false ? 0 : 1; },
};

autoAddDeps(DuploraPageServices, '$DP');
mergeInto(LibraryManager.library, DuploraPageServices);
