// The phone page of the monitor-mix remote: see docs/remote.md for its messages.
//
// One mix per page, read from the path (/mix/N). The program enforces every rule; this page
// only keeps a musician from fighting it: it holds the access code, draws the faders and
// meters, sends fader moves at a pace the program accepts (pacing.js, under the limits the
// program serves in limits.js) and comes back by itself when the connection drops.
'use strict';

(function () {
  // After a release, values for that fader are held this long: echoes of the positions sent
  // during the drag are still on their way and would pull the fader back for a moment.
  const release_settle_ms = 150;
  // Reconnecting: the first try after half a second, doubling up to five seconds.
  const reconnect_first_ms = 500;
  const reconnect_max_ms = 5000;
  // Meters come about ten times a second; this long without any message means the
  // connection is gone even if the socket has not noticed (a phone leaving the Wi-Fi).
  const silence_limit_ms = 3000;
  // How long the note of a move that did not land stays.
  const notice_ms = 8000;
  // Wheel and arrow keys move a fader by this much of its travel.
  const step_fine = 0.01;
  const step_coarse = 0.1;
  // The meters show -60 dB .. +10 dB; -128 is silence.
  const meter_floor_db = -60;
  const meter_top_db = 10;
  const meter_silence_db = -128;
  // The smallest letters of a strip's name, and the height of its lines against the letters.
  const name_min_px = 10;
  const name_line_height = 1.15;

  const el = (id) => document.getElementById(id);
  const ui = {
    top_name: el('mix-name'),
    read_only: el('read-only'),
    banner: el('banner'),
    notice: el('notice'),
    login: el('login'),
    login_form: el('login-form'),
    login_title: el('login-title'),
    code: el('code'),
    login_reason: el('login-reason'),
    closed: el('closed'),
    closed_title: el('closed-title'),
    closed_reason: el('closed-reason'),
    reconnect: el('reconnect'),
    mix: el('mix'),
    sources: el('sources'),
    master: el('master'),
  };

  const mix = mix_from_path(location.pathname);
  const code_key = 'vorante.remote.code.' + mix;

  const state = {
    socket: null,
    welcomed: false,   // the current socket has a welcome
    meters_seen: false, // the current socket has had meters
    was_open: false,   // some socket of this page has been open
    tries: 0,          // connections failed or lost since the last open one
    closed_by_bye: false,
    link_up: true,
    access: 'allowed',
    sent_code: '',     // the code of the hello awaiting its answer
    retry_ms: reconnect_first_ms,
    retry_timer: 0,
    silence_timer: 0,
    faders: new Map(), // param -> fader
    order: [],         // the faders in the order of the meters
  };

  // ---- the code, remembered per mix ----

  function remembered_code() {
    try {
      return localStorage.getItem(code_key) || '';
    } catch (e) {
      return '';  // storage off (private browsing): the musician types it each time
    }
  }

  function remember_code(code) {
    try {
      localStorage.setItem(code_key, code);
    } catch (e) { /* kept for this visit only */ }
  }

  function forget_code() {
    try {
      localStorage.removeItem(code_key);
    } catch (e) { /* nothing kept */ }
  }

  function mix_from_path(path) {
    const m = /^\/mix\/([1-9][0-9]*)\/?$/.exec(path);
    const n = m ? Number(m[1]) : 0;
    return n <= remote_limits.mixes ? n : 0;
  }

  // ---- what is on screen ----

  function show_only(panel) {
    ui.login.hidden = panel !== ui.login;
    ui.closed.hidden = panel !== ui.closed;
    ui.mix.hidden = panel !== ui.mix && !(panel === ui.closed && state.faders.size > 0);
    if (!ui.mix.hidden) fit_names();
  }

  function set_banner(text) {
    ui.banner.textContent = text;
    ui.banner.hidden = text === '';
  }

  // A move of this phone the console did not take (it was unreachable for a moment): the
  // fader already shows the console's level again; the musician is told why it moved back.
  let notice_timer = 0;
  function show_lost(list) {
    const names = [];
    for (const v of list) {
      const f = v && state.faders.get(Number(v.param));
      if (!f) continue;
      take_value(f, v);
      names.push(String(v.name ?? '') + ' ' + String(v.text ?? ''));
    }
    if (names.length === 0) return;
    ui.notice.textContent = 'Your move did not reach the console; it is back at ' + names.join(', ') + '.';
    ui.notice.hidden = false;
    clearTimeout(notice_timer);
    notice_timer = setTimeout(() => { ui.notice.hidden = true; }, notice_ms);
  }

  function update_banner() {
    if (state.closed_by_bye) {
      set_banner('');
    } else if (!state.socket || state.socket.readyState !== WebSocket.OPEN) {
      // The first try gets its moment before anything alarms the musician.
      if (state.tries > 0) {
        set_banner(state.was_open ? 'Connection lost. Reconnecting…' :
                                    'Cannot connect. Trying again…');
      }
    } else if (!state.link_up) {
      set_banner('The console is not reachable.');
    } else {
      set_banner('');
    }
  }

  function faders_enabled() {
    return state.welcomed && state.link_up && state.access === 'allowed' &&
        !state.closed_by_bye;
  }

  function update_enabled() {
    const on = faders_enabled();
    ui.mix.classList.toggle('disabled', !on);
    ui.read_only.hidden = !(state.welcomed && state.access !== 'allowed');
    for (const f of state.faders.values()) {
      f.track.setAttribute('aria-disabled', on ? 'false' : 'true');
      if (!on) end_drag(f, false);
    }
    if (!on) sender.clear();
  }

  function ask_code(reason) {
    state.welcomed = false;
    ui.login_reason.textContent = as_sentence(reason || '');
    ui.code.value = '';
    show_only(ui.login);
    update_enabled();
    ui.code.focus();
  }

  // ---- the faders ----

  // The program's reasons are lower-case phrases ("wrong code"); shown as a sentence.
  function as_sentence(text) {
    return text.charAt(0).toUpperCase() + text.slice(1);
  }

  function clamp01(x) {
    return x < 0 ? 0 : x > 1 ? 1 : x;
  }

  function valid_colour(c) {
    return typeof c === 'string' && /^#[0-9a-fA-F]{6}$/.test(c) ? c : '#808080';
  }

  function make_strip(info, is_master) {
    const strip = document.createElement('div');
    strip.className = is_master ? 'strip master' : 'strip';
    strip.style.setProperty('--colour', valid_colour(info.colour));

    const name = document.createElement('div');
    name.className = 'name';
    const name_text = document.createElement('span');
    name_text.textContent = String(info.name ?? '');  // names are data, never markup
    name.appendChild(name_text);
    strip.appendChild(name);

    const body = document.createElement('div');
    body.className = 'body';
    const meter = document.createElement('div');
    meter.className = 'meter';
    const meter_cover = document.createElement('div');
    meter_cover.className = 'cover';
    meter.appendChild(meter_cover);

    const track = document.createElement('div');
    track.className = 'track';
    track.tabIndex = 0;
    track.setAttribute('role', 'slider');
    track.setAttribute('aria-orientation', 'vertical');
    track.setAttribute('aria-valuemin', '0');
    track.setAttribute('aria-valuemax', '100');
    track.setAttribute('aria-label', name_text.textContent);
    const groove = document.createElement('div');
    groove.className = 'groove';
    const fill = document.createElement('div');
    fill.className = 'fill';
    const thumb = document.createElement('div');
    thumb.className = 'thumb';
    track.append(groove, fill, thumb);
    body.append(meter, track);
    strip.appendChild(body);

    const level = document.createElement('div');
    level.className = 'level';
    const level_value = document.createElement('span');
    const level_unit = document.createElement('span');
    level_unit.className = 'unit';
    level.append(level_value, level_unit);
    strip.appendChild(level);

    const f = {
      param: Number(info.param),
      strip, track, thumb, fill, level, level_value, level_unit, meter_cover,
      pos: 0,
      drag: null,          // {pointer, start_y, start_pos, height} while dragged
      held_until: 0,       // values ignored until then after a release
      held_value: null,    // the newest value that came while held
      held_timer: 0,
      meter_level: null,
    };
    strip.dataset.param = String(f.param);
    show_pos(f, Number(info.pos));
    show_text(f, info.text);
    attach_input(f);
    return f;
  }

  // A name takes the largest letters, down to name_min_px, in which every word fits whole
  // on the lines its box holds: names that differ are seen to differ ("Lead Vocal" and
  // "Lead Gtr" are never both "Lead ..."). Only a name too long for the smallest letters
  // breaks inside its words and, when even that is not enough, ends in "...".
  function fit_name(box) {
    const text = box.firstElementChild;
    if (!text || box.clientHeight === 0) return;  // not on screen: fitted when shown
    box.classList.remove('cut');
    text.style.fontSize = text.style.lineHeight = text.style.webkitLineClamp = '';
    const largest = Math.round(parseFloat(getComputedStyle(box).fontSize));
    const set_px = (px) => {
      text.style.fontSize = px + 'px';
      text.style.lineHeight = Math.round(px * name_line_height) + 'px';
    };
    for (let px = largest; px >= name_min_px; --px) {
      set_px(px);
      if (text.scrollWidth <= text.clientWidth && text.offsetHeight <= box.clientHeight) return;
    }
    box.classList.add('cut');
    text.style.webkitLineClamp = String(
      Math.max(1, Math.floor(box.clientHeight / Math.round(name_min_px * name_line_height))));
  }

  function fit_names() {
    for (const box of document.querySelectorAll('.strip .name')) fit_name(box);
  }

  function show_pos(f, pos) {
    f.pos = clamp01(Number.isFinite(pos) ? pos : 0);
    f.track.style.setProperty('--pos', String(f.pos));
    f.track.setAttribute('aria-valuenow', String(Math.round(f.pos * 100)));
  }

  function show_text(f, text) {
    const t = typeof text === 'string' ? text : '';
    if (t === f.level_value.textContent) return;
    f.level_value.textContent = t;
    f.level_unit.textContent = t === '' ? '' : ' dB';
    f.track.setAttribute('aria-valuetext', f.level.textContent);
  }

  function show_meter(f, db) {
    if (!Number.isFinite(db) || db === f.meter_level) return;
    f.meter_level = db;
    const x = clamp01((db - meter_floor_db) / (meter_top_db - meter_floor_db));
    f.meter_cover.style.transform = 'scaleY(' + (1 - x).toFixed(3) + ')';
  }

  // A value from the program: shown at once unless the musician's finger is on the fader.
  // Then only its level text is taken: it is how the console took the positions sent, and
  // the musician wants to read it while dragging.
  function take_value(f, v) {
    if (f.drag) {
      show_text(f, v.text);
      return;
    }
    if (performance.now() < f.held_until) {
      show_text(f, v.text);
      f.held_value = v;
      return;
    }
    show_pos(f, Number(v.pos));
    show_text(f, v.text);
  }

  function release_hold(f) {
    f.held_timer = 0;
    f.held_until = 0;
    const v = f.held_value;
    f.held_value = null;
    if (v && !f.drag) take_value(f, v);
  }

  function moved_by_user(f, pos) {
    pos = clamp01(pos);
    if (pos === f.pos) return;
    show_pos(f, pos);
    sender.queue(f.param, pos);
  }

  function attach_input(f) {
    const t = f.track;
    t.addEventListener('pointerdown', (e) => {
      if (!faders_enabled() || f.drag || (e.pointerType === 'mouse' && e.button !== 0)) return;
      e.preventDefault();
      t.setPointerCapture(e.pointerId);
      t.focus({preventScroll: true});
      // The fader moves with the finger from where it is: touching it never makes it jump.
      f.drag = {pointer: e.pointerId, start_y: e.clientY, start_pos: f.pos,
                height: travel_px(f), moved: false};
      clearTimeout(f.held_timer);
      f.held_value = null;
      f.strip.classList.add('dragging');
    });
    t.addEventListener('pointermove', (e) => {
      const d = f.drag;
      if (!d || e.pointerId !== d.pointer) return;
      e.preventDefault();
      const pos = d.start_pos + (d.start_y - e.clientY) / d.height;
      d.moved = true;
      moved_by_user(f, pos);
    });
    const finish = (e) => {
      if (f.drag && e.pointerId === f.drag.pointer) end_drag(f, true);
    };
    t.addEventListener('pointerup', finish);
    t.addEventListener('pointercancel', finish);
    t.addEventListener('lostpointercapture', finish);
    t.addEventListener('wheel', (e) => {
      if (!faders_enabled() || f.drag) return;
      e.preventDefault();
      const dir = e.deltaY < 0 ? 1 : e.deltaY > 0 ? -1 : 0;
      moved_by_user(f, f.pos + dir * (e.shiftKey ? step_coarse : step_fine));
      hold_after_release(f);
    }, {passive: false});
    t.addEventListener('keydown', (e) => {
      if (!faders_enabled() || f.drag) return;
      const steps = {ArrowUp: step_fine, ArrowRight: step_fine, ArrowDown: -step_fine,
                     ArrowLeft: -step_fine, PageUp: step_coarse, PageDown: -step_coarse};
      if (!(e.key in steps)) return;
      e.preventDefault();
      moved_by_user(f, f.pos + steps[e.key]);
      hold_after_release(f);
    });
  }

  function travel_px(f) {
    const h = f.track.clientHeight - f.thumb.offsetHeight;
    return h > 20 ? h : 20;
  }

  function hold_after_release(f) {
    f.held_until = performance.now() + release_settle_ms;
    clearTimeout(f.held_timer);
    f.held_timer = setTimeout(() => release_hold(f), release_settle_ms);
  }

  // Ends a drag; with `send`, the release's position goes out at once (ahead of the pace).
  function end_drag(f, send) {
    const d = f.drag;
    if (!d) return;
    f.drag = null;
    f.strip.classList.remove('dragging');
    if (f.track.hasPointerCapture(d.pointer)) f.track.releasePointerCapture(d.pointer);
    if (send && d.moved) {
      sender.flush(f.param);
      hold_after_release(f);
    }
  }

  // ---- sending sets at a pace the program accepts ----

  const sender = {
    pacer: new remote_pacing.set_pacer(remote_limits.sets_per_second, remote_limits.set_window_ms),
    timer: 0,

    queue(param, pos) {
      this.pacer.queue(param, pos);
      this.pump(null);
    },
    // Sends the fader's pending position now if the overall pace allows it.
    flush(param) {
      this.pump(param);
    },
    clear() {
      this.pacer.clear();
      clearTimeout(this.timer);
      this.timer = 0;
    },
    pump(urgent) {
      const due = this.pacer.take(performance.now(), urgent);
      for (const [param, pos] of due.send) {
        send({kind: 'set', param: param, pos: Math.round(pos * 10000) / 10000});
      }
      if (due.wait_ms !== Infinity && !this.timer) {
        this.timer = setTimeout(() => {
          this.timer = 0;
          this.pump(null);
        }, Math.max(1, Math.ceil(due.wait_ms)));
      }
    },
  };

  // ---- the messages ----

  function build_mix(m) {
    for (const f of state.faders.values()) {
      end_drag(f, false);
      clearTimeout(f.held_timer);
    }
    state.faders.clear();
    state.order = [];
    ui.sources.replaceChildren();
    ui.master.replaceChildren();
    const list = Array.isArray(m.faders) ? m.faders : [];
    for (const info of list) {
      const f = make_strip(info, false);
      state.faders.set(f.param, f);
      state.order.push(f);
      ui.sources.appendChild(f.strip);
    }
    if (list.length === 0) {
      const none = document.createElement('p');
      none.className = 'empty';
      none.textContent = 'Nothing sends into this mix.';
      ui.sources.appendChild(none);
    }
    if (m.master && typeof m.master === 'object') {
      const f = make_strip(m.master, true);
      state.faders.set(f.param, f);
      state.order.push(f);
      ui.master.appendChild(f.strip);
    }
    sender.pacer.retain((param) => state.faders.has(param));
  }

  function on_message(m) {
    switch (m.kind) {
      case 'welcome': {
        state.welcomed = true;
        state.retry_ms = reconnect_first_ms;
        if (state.sent_code) remember_code(state.sent_code);
        state.sent_code = '';
        state.access = m.access === 'allowed' ? 'allowed' : 'read_only';
        state.link_up = m.link !== false;
        const name = typeof m.name === 'string' && m.name !== '' ? m.name : 'AUX' + mix;
        ui.top_name.textContent = name;
        document.title = name + ' · Monitor mix';
        build_mix(m);
        show_only(ui.mix);
        break;
      }
      case 'refused': {
        const reason = typeof m.reason === 'string' ? m.reason : 'refused';
        state.retry_ms = reconnect_first_ms;
        // Only a code the program called wrong is forgotten; a mix that is off or a
        // wait after wrong codes says nothing about the code.
        if (m.code === 'wrong_code' && state.sent_code === remembered_code()) forget_code();
        state.sent_code = '';
        ask_code(reason);
        break;
      }
      case 'values': {
        if (!Array.isArray(m.faders)) break;
        for (const v of m.faders) {
          const f = v && state.faders.get(Number(v.param));
          if (f) take_value(f, v);
        }
        return;
      }
      case 'meters': {
        // Without the console the levels are the last it sent: showing them would
        // suggest signal where nobody knows.
        if (!Array.isArray(m.levels) || !state.link_up) return;
        state.meters_seen = true;
        const n = Math.min(m.levels.length, state.order.length);
        for (let i = 0; i < n; ++i) show_meter(state.order[i], Number(m.levels[i]));
        return;
      }
      case 'access':
        state.access = m.access === 'allowed' ? 'allowed' : m.access === 'off' ? 'off' :
            'read_only';
        break;
      case 'lost':
        if (Array.isArray(m.faders)) show_lost(m.faders);
        return;
      case 'link':
        state.link_up = m.up !== false;
        if (!state.link_up) {
          for (const f of state.order) show_meter(f, meter_silence_db);
        }
        break;
      case 'bye': {
        state.closed_by_bye = true;
        state.welcomed = false;
        ui.closed_reason.textContent =
            typeof m.reason === 'string' ? as_sentence(m.reason) : '';
        show_only(ui.closed);
        ui.reconnect.focus();
        if (state.socket) state.socket.close();
        break;
      }
      default:
        return;
    }
    update_enabled();
    update_banner();
  }

  // ---- the connection ----

  function send(m) {
    const s = state.socket;
    if (s && s.readyState === WebSocket.OPEN) s.send(JSON.stringify(m));
  }

  function say_hello(code) {
    state.sent_code = code;
    send({kind: 'hello', mix: mix, code: code});
  }

  function watch_silence() {
    clearTimeout(state.silence_timer);
    state.silence_timer = setTimeout(() => {
      const s = state.socket;
      // Only a page that has been hearing meters, with the console there, expects more:
      // their silence means the program is gone.
      if (s && state.welcomed && state.meters_seen && state.link_up &&
          s.readyState === WebSocket.OPEN) {
        s.close();
      }
    }, silence_limit_ms);
  }

  function connect() {
    clearTimeout(state.retry_timer);
    state.retry_timer = 0;
    if (state.socket) return;
    state.closed_by_bye = false;
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    let s;
    try {
      s = new WebSocket(scheme + location.host + '/ws');
    } catch (e) {
      schedule_reconnect();
      return;
    }
    state.socket = s;
    state.meters_seen = false;
    s.onopen = () => {
      state.was_open = true;
      state.tries = 0;
      const code = remembered_code();
      if (state.sent_code) {
        say_hello(state.sent_code);  // typed while the connection was down
      } else if (code) {
        say_hello(code);
      } else if (ui.login.hidden) {
        ask_code('');
      }
      watch_silence();
      update_banner();
    };
    s.onmessage = (e) => {
      watch_silence();
      if (typeof e.data !== 'string') return;
      let m;
      try {
        m = JSON.parse(e.data);
      } catch (err) {
        return;
      }
      if (m && typeof m === 'object') on_message(m);
    };
    s.onclose = () => {
      if (state.socket !== s) return;
      state.socket = null;
      state.welcomed = false;
      state.tries += 1;
      clearTimeout(state.silence_timer);
      sender.clear();
      if (!state.closed_by_bye) schedule_reconnect();
      update_enabled();
      update_banner();
    };
  }

  function schedule_reconnect() {
    if (state.retry_timer || state.closed_by_bye) return;
    const wait = state.retry_ms;
    state.retry_ms = Math.min(state.retry_ms * 2, reconnect_max_ms);
    state.retry_timer = setTimeout(connect, wait);
  }

  // ---- start ----

  ui.login_form.addEventListener('submit', (e) => {
    e.preventDefault();
    const code = ui.code.value.trim();
    if (!/^[0-9]{4,10}$/.test(code)) {
      ui.login_reason.textContent = 'The code is 4 to 10 digits.';
      ui.code.focus();
      return;
    }
    ui.login_reason.textContent = '';
    if (state.socket && state.socket.readyState === WebSocket.OPEN) {
      say_hello(code);
    } else {
      state.sent_code = code;  // said when the connection is back
      connect();
    }
  });

  ui.reconnect.addEventListener('click', () => {
    state.closed_by_bye = false;
    state.retry_ms = reconnect_first_ms;
    show_only(state.faders.size ? ui.mix : null);
    connect();
    update_banner();
  });

  // A phone that wakes up or finds its network again tries at once instead of waiting out
  // the backoff.
  const retry_now = () => {
    if (!state.socket && state.retry_timer && document.visibilityState === 'visible') {
      state.retry_ms = reconnect_first_ms;
      connect();
    }
  };
  document.addEventListener('visibilitychange', retry_now);
  window.addEventListener('online', retry_now);
  // A phone turned on its side has other boxes; letters loaded late have other widths.
  window.addEventListener('resize', fit_names);
  if (document.fonts) document.fonts.ready.then(fit_names);

  if (!mix) {
    ui.closed_title.textContent = 'No such mix';
    ui.closed_reason.textContent =
        'This link names no mix: it ends in /mix/1 to /mix/' + remote_limits.mixes + '.';
    ui.reconnect.hidden = true;
    show_only(ui.closed);
    return;
  }
  ui.top_name.textContent = 'AUX' + mix;
  ui.login_title.textContent = 'AUX' + mix;
  if (!remembered_code()) ask_code('');
  connect();
  update_banner();
})();
