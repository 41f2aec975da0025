// The page's side of the web backend: the elements that stand for forms,
// panels and windowed controls, the canvases they are drawn on, the browser's
// timers, storage, sound and links. The C++ side keeps every state and every
// rule; this only makes, moves and reads elements and hands events back.
var DuploraPage = {
  $DP: {
    els: [null],
    top: 10,
    audio: null,
    sound: null,
    playing: null,
    add: function (el) { DP.els.push(el); return DP.els.length - 1; },
    // The regular face is readied once the first board is there (nothing on
    // it is regular): a surface that drew a text with it before it came is
    // drawn again then.
    regularReady: false,
    drawnEarly: [],
    readyRegular: function () {
      var arrived = function () {
        DP.regularReady = true;
        var drawn = DP.drawnEarly;
        DP.drawnEarly = [];
        drawn.forEach(function (id) {
          var el = DP.els[id];
          if (el && el.isConnected && el.surface) _duplora_surface_repaint(el.surface);
        });
      };
      document.fonts.load('11px "Liberation Sans"').then(arrived, arrived);
    },
    css: function (color) {
      return 'rgb(' + (color & 255) + ',' + ((color >> 8) & 255) + ',' + ((color >> 16) & 255) + ')';
    },
    font: function (name, height, bold) {
      var face = UTF8ToString(name);
      if (/^(ms sans serif|arial)$/i.test(face)) face = 'Liberation Sans';
      var px = height < 0 ? -height : Math.max(1, Math.round(height / 1.15));
      return (bold ? 'bold ' : '') + px + 'px "' + face + '", sans-serif';
    },
    // The shown form in front (a message box is not a form).
    topForm: function () {
      var best = null;
      for (var i = 1; i < DP.els.length; i++) {
        var f = DP.els[i];
        if (f && f.className === 'form' && f.style.display !== 'none' &&
            (!best || (+f.style.zIndex) > (+best.style.zIndex))) best = f;
      }
      return best;
    },
    shown: function (caption) { return caption.replace(/&(.)/g, '$1'); },
    measurer: null,
    key: function (e) {
      var k = e.key;
      var codes = { ArrowLeft: 0x100, ArrowRight: 0x101, ArrowUp: 0x102, ArrowDown: 0x103,
        Home: 0x104, End: 0x105, PageUp: 0x106, PageDown: 0x107, ' ': 0x108, Enter: 0x109,
        Escape: 0x10a, Tab: 0x10b, F1: 0x10c };
      if (codes[k] !== undefined) return codes[k];
      if (k === 'ContextMenu') return 0x200;
      if (k === 'F10') return 0x201;
      if (e.code && /^Key[A-Z]$/.test(e.code)) return e.code.charCodeAt(3);
      if (e.code && /^Digit[0-9]$/.test(e.code)) return e.code.charCodeAt(5);
      if (k === ',') return 44;
      if (k.length === 1) {
        var u = k.toUpperCase().charCodeAt(0);
        if ((u >= 65 && u <= 90) || (u >= 48 && u <= 57)) return u;
      }
      return 0x10d;
    },
    startSound: function () {
      if (DP.audio) return;
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      DP.audio = new AC();
      fetch('vira.wav').then(function (r) { return r.arrayBuffer(); })
        .then(function (b) { return DP.audio.decodeAudioData(b); })
        .then(function (buffer) { DP.sound = buffer; })
        .catch(function () {});
    },
  },

  // ---- forms ------------------------------------------------------------------
  duplora_form_create__deps: ['$DP'],
  duplora_form_create: function (form, name, caption, w, h, color, titled) {
    var el = document.createElement('div');
    el.className = 'form';
    el.dataset.form = UTF8ToString(name);
    el.setAttribute('role', 'dialog');
    el.setAttribute('aria-label', UTF8ToString(caption));
    el.tabIndex = -1;
    el.style.cssText = 'position:absolute;left:0;top:0;display:none;outline:none;';
    var client = document.createElement('div');
    client.className = 'client';
    client.style.cssText = 'position:relative;width:' + w + 'px;height:' + h + 'px;background:' +
      DP.css(color) + ';overflow:hidden;';
    if (titled) {
      var bar = document.createElement('div');
      bar.className = 'title';
      bar.style.cssText = 'height:20px;line-height:20px;padding:0 4px;background:#0a246a;' +
        'color:#fff;font:bold 12px "Liberation Sans",sans-serif;display:flex;user-select:none;';
      var text = document.createElement('span');
      text.textContent = UTF8ToString(caption);
      text.style.flex = '1';
      var close = document.createElement('button');
      close.setAttribute('aria-label', 'Close');
      close.textContent = '\u00d7';
      close.tabIndex = -1;
      close.style.cssText = 'border:0;background:none;color:#fff;font:inherit;cursor:pointer;padding:0 2px;';
      close.addEventListener('click', function () { _duplora_form_close(form); });
      bar.appendChild(text);
      bar.appendChild(close);
      el.appendChild(bar);
    }
    el.appendChild(client);
    el.addEventListener('keydown', function (e) {
      DP.startSound();
      var onControl = document.activeElement !== el && el.contains(document.activeElement) ? 1 : 0;
      var code = DP.key(e);
      if (_duplora_key(form, code, e.ctrlKey || e.metaKey ? 1 : 0, e.shiftKey ? 1 : 0,
                       e.altKey ? 1 : 0, onControl)) {
        e.preventDefault();
        e.stopPropagation();
        el.usedKey = true;
      } else {
        el.usedKey = false;
        if (e.key === 'Tab') {
          // Tab goes round the form's own controls, as in a window of the desktop.
          var all = Array.prototype.filter.call(
            el.querySelectorAll('input, button, textarea, [tabindex]'), function (x) {
              return x.tabIndex >= 0 && !x.disabled && x.offsetParent !== null &&
                getComputedStyle(x).visibility === 'visible';
            });
          if (all.length) {
            var at = all.indexOf(document.activeElement);
            var next = e.shiftKey ? (at <= 0 ? all.length - 1 : at - 1) : (at + 1) % all.length;
            all[next].focus({ preventScroll: true });
            e.preventDefault();
            el.usedKey = true;
          }
        }
      }
    });
    // Every press in the form is seen before the control beneath gets it; a
    // right click on one of its elements opens the form's menu (a canvas's
    // own right release does, through the program).
    el.addEventListener('pointerdown', function () { _duplora_form_pressed(form); }, true);
    el.addEventListener('contextmenu', function (e) {
      e.preventDefault();
      if (e.target.tagName !== 'CANVAS') _duplora_form_menu(form, e.clientX, e.clientY);
    });
    // Into the page at its first showing: till then it is built apart, and the
    // page does nothing for a form nobody has seen.
    if (!DP.pageFocus) {
      // The keyboard stays within a modal display (or a message box over it).
      DP.pageFocus = true;
      document.addEventListener('focusin', function (e) {
        var front = DP.topForm();
        if (front && front.backdrop && !front.contains(e.target) && !e.target.closest('.message, .menu')) {
          front.focus({ preventScroll: true });
        }
      });
    }
    if (!DP.pageKeys) {
      // Keys pressed while nothing of the page has the focus go to the form in front.
      DP.pageKeys = true;
      document.addEventListener('keydown', function (e) {
        if (e.target !== document.body && e.target !== document.documentElement) return;
        var front = DP.topForm();
        if (front) { front.focus({ preventScroll: true }); front.dispatchEvent(new KeyboardEvent('keydown', e)); if (front.usedKey) e.preventDefault(); }
      });
    }
    var id = DP.add(el);
    DP.els[id].client = client;
    return id;
  },
  duplora_form_destroy: function (id) {
    var el = DP.els[id];
    if (el && el.parentNode) el.parentNode.removeChild(el);
    if (el && el.backdrop && el.backdrop.parentNode) el.backdrop.parentNode.removeChild(el.backdrop);
    DP.els[id] = null;
  },
  duplora_form_place: function (id, x, y) {
    var el = DP.els[id];
    el.style.left = x + 'px';
    el.style.top = y + 'px';
  },
  duplora_form_show: function (id, visible, modal, onTop) {
    var el = DP.els[id];
    if (!visible) {
      var had = el.contains(document.activeElement);
      el.style.display = 'none';
      if (el.backdrop) { el.backdrop.remove(); el.backdrop = null; }
      // The keyboard goes back to the form beneath, as a desktop activates it.
      var next = DP.topForm();
      if (had && next) next.focus({ preventScroll: true });
      return;
    }
    if (!el.parentNode) (document.getElementById('game') || document.body).appendChild(el);
    if (modal && !el.backdrop) {
      var back = document.createElement('div');
      back.className = 'modal-backdrop';
      // Above every form, the ones kept on top too.
      back.style.cssText = 'position:fixed;inset:0;z-index:' + (2000000 + (++DP.top)) + ';';
      el.parentNode.appendChild(back);
      el.backdrop = back;
    }
    el.style.display = 'block';
    el.style.zIndex = el.backdrop ? 2000000 + (++DP.top) : onTop ? 1000000 + (++DP.top) : (++DP.top);
    if (el.contains(document.activeElement)) return;
    // Before the first board is drawn the focus waits for it: a focus forces
    // the page's layout, which the drawing would change again. Keys pressed
    // meanwhile reach the form in front all the same (the page's keydown).
    if (!document.body.dataset.ready) { DP.focusAtReady = el; return; }
    el.focus({ preventScroll: true });
  },
  duplora_form_on_top: function (id, onTop) {
    var el = DP.els[id];
    el.dataset.stayOnTop = onTop ? '1' : '0';
    if (el.style.display !== 'none') el.style.zIndex = onTop ? 1000000 + (++DP.top) : (++DP.top);
  },
  duplora_form_clip: function (id, path) {
    var el = DP.els[id];
    var p = UTF8ToString(path);
    el.style.clipPath = p ? "path('" + p + "')" : '';
  },
  duplora_form_minimize: function (id, form) {
    var el = DP.els[id];
    el.style.display = 'none';
    var b = document.createElement('button');
    b.className = 'restore';
    b.textContent = 'Duplora';
    b.title = 'Restore the game';
    b.style.cssText = 'position:fixed;left:8px;bottom:8px;z-index:2000000000;' +
      'font:12px "Liberation Sans",sans-serif;';
    b.addEventListener('click', function () { b.remove(); _duplora_form_restore(form); });
    document.body.appendChild(b);
    b.focus();
    el.restoreButton = b;
  },
  duplora_form_unminimize: function (id) {
    var el = DP.els[id];
    if (el.restoreButton) { el.restoreButton.remove(); el.restoreButton = null; }
  },
  duplora_page_width: function () { return document.documentElement.clientWidth; },
  duplora_page_height: function () { return document.documentElement.clientHeight; },
  duplora_page_scale: function () { return window.devicePixelRatio >= 1.5 ? 2 : 1; },
  duplora_pointer_x: function () { return DP.pointerX | 0; },
  duplora_pointer_y: function () { return DP.pointerY | 0; },

  // The game has ended: every form goes, and a control starts it again.
  duplora_page_ended: function () {
    for (var i = 1; i < DP.els.length; i++) {
      var el = DP.els[i];
      if (el && el.className === 'form') { el.style.display = 'none'; if (el.backdrop) el.backdrop.remove(); }
    }
    var b = document.createElement('button');
    b.className = 'play-again';
    b.textContent = 'Play again';
    b.style.cssText = 'position:absolute;left:24px;top:24px;font:16px "Liberation Sans",sans-serif;';
    b.addEventListener('click', function () { location.reload(); });
    document.body.appendChild(b);
    if (!document.querySelector('.message')) b.focus(); // else once the message is dismissed
    document.body.dataset.ended = '1';
    if (typeof DPrelease === 'function') DPrelease();
  },
  duplora_page_ready: function () {
    document.body.dataset.ready = '1';
    if (window.performance && performance.mark) performance.mark('duplora-ready');
    // The focus (which lays the page out at once) in a task of its own, after
    // the page has been shown with its first board; the regular face with it.
    setTimeout(function () {
      DP.readyRegular();
      var first = DP.focusAtReady;
      DP.focusAtReady = null;
      var free = !document.activeElement || document.activeElement === document.body;
      if (first && free && first.style.display !== 'none') first.focus({ preventScroll: true });
    }, 0);
  },

  // ---- surfaces: a form's client area or a panel, with a canvas ------------
  duplora_surface_create: function (parentEl, control, x, y, w, h, color, scale) {
    var holder = DP.els[parentEl];
    var box = holder.client || holder;
    var el = document.createElement('div');
    el.style.cssText = 'position:absolute;left:' + x + 'px;top:' + y + 'px;width:' + w +
      'px;height:' + h + 'px;background:' + DP.css(color) + ';overflow:hidden;';
    if (holder.client && !control) el = holder.client;
    var canvas = document.createElement('canvas');
    canvas.width = w * scale;
    canvas.height = h * scale;
    canvas.style.cssText = 'position:absolute;left:0;top:0;width:' + w + 'px;height:' + h + 'px;';
    el.insertBefore(canvas, el.firstChild);
    if (el !== holder.client) box.appendChild(el);
    var id = DP.add(el);
    el.canvas = canvas;
    // The drawing context is made at the first drawing: a surface nobody has
    // seen yet has none.
    el.ctx = null;
    el.scale = scale;
    return id;
  },
  duplora_surface_events: function (id, surface) {
    var el = DP.els[id];
    el.surface = surface;
    var c = el.canvas;
    var report = function (type, e) {
      var r = c.getBoundingClientRect();
      DP.pointerX = e.clientX;
      DP.pointerY = e.clientY;
      var b = e.button === 2 ? 1 : e.button === 1 ? 2 : 0;
      _duplora_pointer(surface, type, b, Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top));
    };
    c.addEventListener('pointerdown', function (e) {
      DP.startSound();
      if (e.button === 0) c.setPointerCapture(e.pointerId);
      report(0, e);
    });
    c.addEventListener('pointermove', function (e) { report(1, e); });
    c.addEventListener('pointerup', function (e) { report(2, e); });
    c.addEventListener('pointerleave', function (e) { report(3, e); });
  },
  duplora_surface_put: function (id, pixels, stride, x, y, w, h) {
    var el = DP.els[id];
    if (w <= 0 || h <= 0) return;
    // The surface's own pixels, seen in place (no copy), of which the canvas
    // takes the changed rectangle.
    var rows = el.canvas.height;
    var all = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, stride * rows * 4), stride, rows);
    (el.ctx || (el.ctx = el.canvas.getContext('2d'))).putImageData(all, 0, 0, x, y, w, h);
  },
  duplora_surface_text: function (id, text, name, height, bold, color, x, y, w, h, cx, cy, cw, ch, fit) {
    var el = DP.els[id];
    var ctx = el.ctx || (el.ctx = el.canvas.getContext('2d'));
    var s = el.scale;
    // The font and the rest set outside the save, so that they stay for the
    // next text (a canvas reads its font string anew on each setting).
    var font = DP.font(name, height, bold);
    if (el.textFont !== font) { ctx.font = font; el.textFont = font; }
    if (!bold && !DP.regularReady && DP.drawnEarly.indexOf(id) < 0) DP.drawnEarly.push(id);
    var fill = DP.css(color);
    if (el.textFill !== fill) { ctx.fillStyle = fill; el.textFill = fill; }
    if (!el.textSet) { ctx.textBaseline = 'top'; el.textSet = true; }
    ctx.save();
    ctx.setTransform(s, 0, 0, s, 0, 0);
    ctx.beginPath();
    ctx.rect(cx, cy, cw, ch);
    ctx.clip();
    var t = DP.shown(UTF8ToString(text));
    if (fit) ctx.fillText(t, x, y, w); else ctx.fillText(t, x, y);
    ctx.restore();
  },
  duplora_measure: function (text, name, height, bold, widthOut, heightOut) {
    if (!DP.measurer) DP.measurer = document.createElement('canvas').getContext('2d');
    var ctx = DP.measurer;
    var font = DP.font(name, height, bold);
    if (DP.measuredFont !== font) { ctx.font = font; DP.measuredFont = font; }
    var m = ctx.measureText(DP.shown(UTF8ToString(text)));
    var px = height < 0 ? -height : Math.max(1, Math.round(height / 1.15));
    var cell = m.fontBoundingBoxAscent !== undefined
      ? Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) : Math.ceil(px * 1.15);
    HEAP32[widthOut >> 2] = Math.ceil(m.width);
    HEAP32[heightOut >> 2] = cell;
  },

};

autoAddDeps(DuploraPage, '$DP');
mergeInto(LibraryManager.library, DuploraPage);
