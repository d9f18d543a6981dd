// The phone page's pacing of fader moves, without a browser: whatever the fingers do, no
// window of the program's length holds more sets than the program takes, a dragged fader
// keeps to its own pace, a release goes out at once, and the newest position of every
// fader is sent in the end.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const {pace_of, set_pacer} = require(path.join(__dirname, '..', '..', 'remote', 'page', 'pacing.js'));

// Runs `ms` of a page on a hand-moved clock: `moves(now)` lists the [param, pos] the fingers
// make at that millisecond, and the pacer is asked as the page's timer would ask it.
function run(limit, window_ms, ms, moves, urgent_at = () => null) {
  const pacer = new set_pacer(limit, window_ms);
  const sent = [];  // [time, param, pos]
  let next_try = Infinity;
  const take = (now, urgent) => {
    const due = pacer.take(now, urgent);
    for (const [param, pos] of due.send) sent.push([now, param, pos]);
    next_try = due.wait_ms === Infinity ? Infinity : now + Math.max(1, Math.ceil(due.wait_ms));
  };
  for (let now = 0; now < ms; ++now) {
    const made = moves(now);
    for (const [param, pos] of made) pacer.queue(param, pos);
    const urgent = urgent_at(now);
    if (made.length || urgent !== null || now >= next_try) take(now, urgent);
  }
  // The fingers have stopped: the timer goes on until nothing waits.
  for (let now = ms; next_try !== Infinity && now < ms + 10 * window_ms; ++now) {
    if (now >= next_try) take(now, null);
  }
  return sent;
}

function busiest(sent, window_ms) {
  let most = 0;
  for (const [t] of sent) most = Math.max(most, sent.filter(([u]) => u >= t && u < t + window_ms).length);
  return most;
}

test('the pace follows the limit the program serves', () => {
  for (const [limit, budget] of [[50, 40], [10, 8], [1, 1], [200, 160]]) {
    const pace = pace_of(limit, 1000);
    assert.equal(pace.budget, budget, `limit ${limit}`);
    assert.ok(pace.budget < limit || limit === 1, `limit ${limit}`);
    // A single fader alone never spends the whole budget.
    assert.ok(pace.fader_interval_ms * pace.budget >= 1000, `limit ${limit}`);
  }
});

test('no window holds more sets than the program takes, however many faders move', () => {
  const cases = [
    {what: 'one fader dragged as fast as a finger goes', limit: 50, faders: 1},
    {what: 'ten faders at once', limit: 50, faders: 10},
    {what: 'a low limit', limit: 5, faders: 3},
    {what: 'a high limit', limit: 200, faders: 40},
  ];
  for (const c of cases) {
    const moves = (now) => Array.from({length: c.faders}, (_, i) => [1000 + i, (now % 997) / 997]);
    const sent = run(c.limit, 1000, 3000, moves);
    assert.ok(sent.length > 0, c.what);
    assert.ok(busiest(sent, 1000) <= pace_of(c.limit, 1000).budget, c.what);
    assert.ok(busiest(sent, 1000) < c.limit || c.limit === 1, c.what);
    // Each fader keeps to its own pace.
    const interval = pace_of(c.limit, 1000).fader_interval_ms;
    for (let i = 0; i < c.faders; ++i) {
      const times = sent.filter(([, p]) => p === 1000 + i).map(([t]) => t);
      for (let k = 1; k < times.length; ++k) assert.ok(times[k] - times[k - 1] >= interval, c.what);
    }
  }
});

test('the newest position of each fader goes out in the end, and only it', () => {
  // Three faders moved for a moment, then let go: what each was left at is the last set.
  const moves = (now) => (now < 200 ? [[1, now], [2, 1000 - now], [3, 500]] : []);
  const sent = run(50, 1000, 200, moves);
  for (const [param, last] of [[1, 199], [2, 801], [3, 500]]) {
    const mine = sent.filter(([, p]) => p === param);
    assert.equal(mine[mine.length - 1][2], last, `fader ${param}`);
  }
  // A position that was overtaken before its turn is never sent.
  assert.ok(sent.filter(([, p]) => p === 1).length < 200 / pace_of(50, 1000).fader_interval_ms + 2);
});

test('a release goes out at once, ahead of its fader\'s pace but not of the budget', () => {
  const pacer = new set_pacer(50, 1000);
  pacer.queue(7, 0.1);
  assert.deepEqual(pacer.take(0, null).send, [[7, 0.1]]);
  pacer.queue(7, 0.2);
  const held = pacer.take(5, null);
  assert.deepEqual(held.send, []);
  assert.equal(held.wait_ms, 28);
  assert.deepEqual(pacer.take(6, 7).send, [[7, 0.2]]);  // the finger lifted
  // With the budget spent, a release waits for the window like any set.
  const spent = new set_pacer(5, 1000);  // a budget of 4
  for (let i = 0; i < 4; ++i) {
    spent.queue(i, 0.5);
    spent.take(i * 40, null);
  }
  spent.queue(9, 0.9);
  const waiting = spent.take(200, 9);
  assert.deepEqual(waiting.send, []);
  assert.equal(waiting.wait_ms, 800);
  assert.deepEqual(spent.take(1000, 9).send, [[9, 0.9]]);
});

test('faders that are gone and a cleared pacer send nothing', () => {
  const pacer = new set_pacer(50, 1000);
  pacer.queue(1, 0.5);
  pacer.queue(2, 0.5);
  pacer.retain((param) => param !== 1);
  assert.deepEqual(pacer.take(0, null).send, [[2, 0.5]]);
  pacer.queue(3, 0.5);
  pacer.clear();
  assert.deepEqual(pacer.take(100, null), {send: [], wait_ms: Infinity});
});
