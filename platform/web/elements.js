// The page's side of the web backend, continued: the windowed controls as the
// page's own elements, and what a screen reader finds over a canvas
// (platform/web/library.js holds the forms and the canvases).
var DuploraElements = {
  // ---- windowed controls -------------------------------------------------------
  duplora_element_create: function (parentEl, control, kind, caption, group) {
    var box = DP.els[parentEl];
    var el;
    var text = DP.shown(UTF8ToString(caption));
    if (kind === 4) { // memo
      el = document.createElement('textarea');
      el.readOnly = true;
      el.style.cssText = 'position:absolute;border:0;resize:none;overflow:hidden;padding:2px;margin:0;outline:none;box-sizing:border-box;';
      el.addEventListener('input', function () { _duplora_control_event(control, 2); });
      el.addEventListener('click', function () { _duplora_control_event(control, 3); });
    } else if (kind === 5 || kind === 6) { // check box, radio button
      el = document.createElement('label');
      el.style.cssText = 'position:absolute;display:flex;align-items:center;gap:4px;white-space:nowrap;user-select:none;';
      var input = document.createElement('input');
      input.type = kind === 5 ? 'checkbox' : 'radio';
      if (kind === 6) input.name = 'group' + group;
      input.style.margin = '0';
      input.addEventListener('change', function () { _duplora_control_event(control, 0); });
      el.appendChild(input);
      el.appendChild(document.createTextNode(text));
      el.input = input;
    } else if (kind === 7) { // push button
      el = document.createElement('button');
      el.textContent = text;
      el.style.cssText = 'position:absolute;padding:0;margin:0;';
      el.addEventListener('click', function () { _duplora_control_event(control, 1); });
      el.input = el;
    }
    (box.client || box).appendChild(el);
    return DP.add(el);
  },
  duplora_element_destroy: function (id) {
    var el = DP.els[id];
    if (el && el.parentNode) el.parentNode.removeChild(el);
    DP.els[id] = null;
  },
  duplora_element_place: function (id, x, y, w, h) {
    var st = DP.els[id].style;
    st.left = x + 'px'; st.top = y + 'px'; st.width = w + 'px'; st.height = h + 'px';
  },
  duplora_element_show: function (id, visible) {
    var el = DP.els[id];
    var had = !visible && el.contains(document.activeElement);
    el.style.visibility = visible ? 'visible' : 'hidden';
    // The keyboard of a control that goes out of sight goes back to its form.
    var form = had && el.closest('div.form');
    if (form) form.focus({ preventScroll: true });
  },
  duplora_element_font: function (id, name, height, bold, color, background) {
    var st = DP.els[id].style;
    st.font = DP.font(name, height, bold);
    st.color = DP.css(color);
    if (background >= 0) st.background = DP.css(background);
  },
  duplora_element_caption: function (id, caption) {
    var el = DP.els[id];
    var span = el.captionSpan;
    if (!span) {
      span = document.createElement('span');
      span.style.cssText = 'position:absolute;inset:0;display:flex;align-items:center;' +
        'justify-content:center;pointer-events:none;white-space:nowrap;';
      el.appendChild(span);
      el.captionSpan = span;
    }
    span.textContent = DP.shown(UTF8ToString(caption));
  },
  duplora_element_checked: function (id) { return DP.els[id].input.checked ? 1 : 0; },
  duplora_element_set_checked: function (id, on) { DP.els[id].input.checked = !!on; },
  duplora_element_text: function (id, text) { DP.els[id].value = UTF8ToString(text); },
  duplora_element_focus: function (id) {
    var el = DP.els[id];
    (el.input || el).focus({ preventScroll: true });
  },
  duplora_element_focused: function (id) {
    var el = DP.els[id];
    return document.activeElement === (el.input || el) ? 1 : 0;
  },
  // Tab order: the parent's elements in that order (Tab follows the page's order).
  // A plain panel holds controls but is no stop of its own.
  duplora_element_tab: function (id) {
    var el = DP.els[id];
    if (el.tagName !== 'DIV' || el.getAttribute('role')) (el.input || el).tabIndex = 0;
    el.parentNode.appendChild(el);
  },
  // A panel named a button: the keyboard and assistive technologies press it
  // (a click of the pointer reaches it through its canvas).
  duplora_element_name: function (id, role, name, press) {
    var el = DP.els[id];
    var r = UTF8ToString(role);
    if (r) el.setAttribute('role', r);
    el.setAttribute('aria-label', UTF8ToString(name));
    if (r === 'button' && !el.input) {
      el.tabIndex = 0;
      el.addEventListener('keydown', function (e) {
        if (e.key === ' ') { e.preventDefault(); _duplora_press(press); }
      });
      el.addEventListener('click', function (e) { if (e.detail === 0) _duplora_press(press); });
    }
  },

  // ---- what a screen reader finds over a picture --------------------------
  // An element over an area of a canvas: the pointer goes through it to the
  // canvas; the keyboard and assistive technologies reach it.
  duplora_overlay: function (surfaceEl, kind, name, x, y, w, h, press, href) {
    var box = DP.els[surfaceEl];
    var el = document.createElement(kind === 2 ? 'a' : 'div');
    el.style.cssText = 'position:absolute;left:' + x + 'px;top:' + y + 'px;width:' + w +
      'px;height:' + h + 'px;pointer-events:none;outline-offset:-2px;';
    el.setAttribute('aria-label', UTF8ToString(name));
    if (kind === 2) {
      el.href = UTF8ToString(href);
      el.target = '_blank';
      el.rel = 'noopener';
      el.tabIndex = -1;
      el.addEventListener('click', function (e) { e.preventDefault(); _duplora_press(press); });
    } else if (kind === 1) {
      el.setAttribute('role', 'button');
      el.addEventListener('click', function () { _duplora_press(press); });
    } else if (kind === 3) {
      el.setAttribute('role', 'grid');
    } else {
      el.setAttribute('role', 'img');
    }
    box.appendChild(el);
    return DP.add(el);
  },
  duplora_grid_cells: function (gridEl, grid, columns, rows, cw, ch) {
    var el = DP.els[gridEl];
    el.cells = [];
    for (var r = 0; r < rows; r++) {
      var row = document.createElement('div');
      row.setAttribute('role', 'row');
      for (var c = 0; c < columns; c++) {
        var cell = document.createElement('div');
        cell.setAttribute('role', 'gridcell');
        cell.id = 'cell-' + gridEl + '-' + c + '-' + r;
        cell.style.cssText = 'position:absolute;left:' + c * cw + 'px;top:' + r * ch + 'px;width:' +
          cw + 'px;height:' + ch + 'px;';
        (function (c, r) {
          cell.addEventListener('click', function () { _duplora_grid_press(grid, c, r); });
        })(c, r);
        row.appendChild(cell);
        el.cells.push(cell);
      }
      el.appendChild(row);
    }
  },
  duplora_grid_name: function (gridEl, index, name) {
    var cell = DP.els[gridEl].cells[index];
    var n = UTF8ToString(name);
    if (cell.getAttribute('aria-label') !== n) cell.setAttribute('aria-label', n);
  },
  duplora_grid_focus: function (gridEl, index) {
    var el = DP.els[gridEl];
    var cell = el.cells[index];
    if (cell) el.setAttribute('aria-activedescendant', cell.id);
  },
  duplora_overlay_remove: function (id) {
    var el = DP.els[id];
    if (el && el.parentNode) el.parentNode.removeChild(el);
    DP.els[id] = null;
  },

};

autoAddDeps(DuploraElements, '$DP');
mergeInto(LibraryManager.library, DuploraElements);
