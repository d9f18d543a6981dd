// How the phone page paces its fader moves. The program drops whatever a phone sends beyond
// its limit of sets in any window of time, so the page keeps all its faders together to
// four fifths of that limit (the final position of a release is never one of the dropped
// ones, and a hello or a ping still has room) and each fader to about thirty sets a second
// while it is dragged. No page and no timers here: the caller says what time it is and
// sends what it is handed, so this is tested on its own.
'use strict';

(function (root) {
  // A dragged fader sends at most this often (~30 a second), less when the limit is low.
  const fader_interval_ms = 33;

  // What the page keeps to under a limit of `limit` sets in `window_ms`.
  function pace_of(limit, window_ms) {
    const budget = Math.max(1, Math.floor(limit * 4 / 5));
    return {
      budget: budget,
      window_ms: window_ms,
      fader_interval_ms: Math.max(fader_interval_ms, Math.ceil(window_ms / budget)),
    };
  }

  class set_pacer {
    constructor(limit, window_ms) {
      this.pace = pace_of(limit, window_ms);
      this.pending = new Map();    // param -> position not yet sent
      this.last_sent = new Map();  // param -> time of its last set
      this.recent = [];            // times of the sets within the last window
    }

    // The fader's newest position, sent when the pace allows (an older one still waiting
    // is replaced: only the newest matters).
    queue(param, pos) {
      this.pending.set(param, pos);
    }

    // Keeps only the waiting positions whose fader `keep(param)` still holds.
    retain(keep) {
      for (const param of [...this.pending.keys()]) {
        if (!keep(param)) this.pending.delete(param);
      }
    }

    clear() {
      this.pending.clear();
    }

    // What may go out at `now`: `send`, a list of [param, pos] in the order they were
    // queued, and `wait_ms`, how long until the next waiting one may (Infinity when none
    // waits). The `urgent` fader (a release) is not held to its own pace, only to the
    // budget of all.
    take(now, urgent) {
      const p = this.pace;
      while (this.recent.length && now - this.recent[0] >= p.window_ms) this.recent.shift();
      const send = [];
      let wait = Infinity;
      for (const [param, pos] of this.pending) {
        const budget_wait = this.recent.length >= p.budget ? this.recent[0] + p.window_ms - now : 0;
        const last = this.last_sent.get(param);
        const pace_wait = param === urgent || last === undefined ? 0 : last + p.fader_interval_ms - now;
        const w = Math.max(budget_wait, pace_wait);
        if (w > 0) {
          wait = Math.min(wait, w);
          continue;
        }
        this.pending.delete(param);
        this.last_sent.set(param, now);
        this.recent.push(now);
        send.push([param, pos]);
      }
      return {send: send, wait_ms: this.pending.size ? wait : Infinity};
    }
  }

  const api = {pace_of: pace_of, set_pacer: set_pacer};
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    root.remote_pacing = api;
  }
})(this);
