#!/usr/bin/env python3
"""A musician's phone on a monitor mix, in a real browser, against the program running
headless with the remote and the console simulator, all on loopback.

Usage: journeys.py --sim PATH --program PATH [unittest arguments]
"""

import os
import shutil
import sys
import time
import unittest

# The browser, the stand-in and the processes of a journey are the tests' shared rig.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'browser'))
import browser  # noqa: E402
import rig  # noqa: E402
from browser import By  # noqa: E402

SIM = PROGRAM = None

# The codes the program starts with: set in its user settings before it starts. Mix 2 is
# read-only for the engineer.
CODES = {1: '4711', 2: '5150'}
SETTINGS = '[remote]\ncode1=4711\ncode2=5150\naccess2=read_only\n'
LEVEL_BITS = 0x3FFF  # a level's 14 bits; bits 14 and 15 are flags the console keeps


# CH1's send fader in the fader overview's sends view, in the window at 100 %: off at the
# bottom of its travel, and about -4 dB a little below the 0 dB mark.
CH1_SEND_X, CH1_SEND_OFF_Y, CH1_SEND_DRAGGED_Y = 64, 315, 200

COLOUR_BASE = 3110  # a channel's colour index, by logical channel


def strip_colour(driver, param):
    return driver.execute_script('return arguments[0].style.getPropertyValue("--colour")',
                                 browser.strip(driver, param))


def level_raw(db):
    """A fader level as the console holds it: 0 dB is 1200, a step is 0.1 dB."""
    return 1200 + round(db * 10)


class RemoteJourney(unittest.TestCase):
    def setUp(self):
        self.folder = rig.temp_folder()
        os.makedirs(os.path.join(self.folder, 'config', 'vorante'))
        with open(os.path.join(self.folder, 'config', 'vorante', 'vorante.conf'), 'w') as f:
            f.write(SETTINGS)
        self.sim = rig.Simulator(SIM, self.folder)
        self.program = rig.Program(PROGRAM, self.sim.port, self.folder)
        self.start_program()
        self.driver = browser.start_browser()
        self.shots = os.environ.get('VORANTE_SHOTS', '')

    def tearDown(self):
        browser.stop_browser(self.driver)
        self.program.stop()
        self.sim.stop()
        if self.failed():
            print('program output:\n' + '\n'.join(self.program_output[-40:]))
        shutil.rmtree(self.folder, ignore_errors=True)

    def failed(self):
        outcome = getattr(self, '_outcome', None)
        result = getattr(outcome, 'result', None)
        return bool(result and (result.failures or result.errors))

    def start_program(self, **how):
        proc = self.program.start(**how)
        self.program_output = proc.output
        proc.printed(r'^remote: serving the monitor mixes on 127\.0\.0\.1:%d$'
                     % self.program.web_port)
        # The console read done: the mix has its sources.
        proc.printed(r'^read finished!$', timeout=20)

    # ---- what the phone does and sees ----

    def open_mix(self, mix, driver=None):
        d = driver or self.driver
        d.get(self.program.url(mix))
        browser.wait(d, lambda d: browser.visible(d, '#code'))
        browser.enter_code(d, CODES[mix])
        browser.wait(d, lambda d: browser.visible(d, '#sources .strip'))

    def params(self):
        return browser.params(self.driver)

    def mix_enabled(self):
        return 'disabled' not in self.driver.find_element(By.ID, 'mix').get_attribute('class')

    def writes_to(self, param, since=0):
        return [v for p, v in self.sim.writes()[since:] if p == param]

    def wait_for_write(self, param, since=0, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            w = self.writes_to(param, since)
            if w:
                return w
            time.sleep(0.05)  # polling the frame log, not waiting for time to pass
        self.fail('no write of %d at the console' % param)

    # ---- the journeys ----

    def test_musician_moves_a_send_and_sees_the_console_move_it(self):
        d = self.driver
        d.get(self.program.url(1))
        browser.wait(d, lambda d: browser.visible(d, '#code'))
        browser.enter_code(d, '0000')
        browser.wait(d, lambda d: browser.text(d, '#login-reason') == 'Wrong code')
        browser.enter_code(d, CODES[1])
        browser.wait(d, lambda d: browser.visible(d, '#sources .strip'))
        self.assertEqual(browser.text(d, '#mix-name'), 'AUX1')
        names = [e.text for e in d.find_elements(By.CSS_SELECTOR, '#sources .name')]
        self.assertEqual(names[:2], ['CH1', 'CH2'])

        # A drag up on CH1's send: the console is written that send, rising, and the last
        # write is the level the page shows once the drag is over.
        param = self.params()[0]
        before = self.sim.get(param)
        since = len(self.sim.writes())
        browser.drag(d, browser.thumb(d, param), -120, steps=12)
        writes = self.wait_for_write(param, since)
        self.assertGreater(writes[-1] & LEVEL_BITS, before & LEVEL_BITS)
        self.assertEqual(writes[-1] & ~LEVEL_BITS, before & ~LEVEL_BITS)  # flags kept
        browser.wait(d, lambda d: self.sim.get(param) & LEVEL_BITS ==
                     self.writes_to(param, since)[-1] & LEVEL_BITS)

        # The same send moved on the console: the page follows.
        raw = (self.sim.get(param) & ~LEVEL_BITS) | level_raw(-20)
        pos_before = browser.fader_pos(d, param)
        self.assertEqual(self.sim.command('set %d %d' % (param, raw)), 'ok')
        browser.wait(d, lambda d: browser.fader_text(d, param) == '-20.0 dB' and
                     browser.fader_pos(d, param) != pos_before)

        # The engineer colours the channels and sets a few sends: the page shows it all live.
        grey = strip_colour(d, param)
        for i, colour in enumerate([9, 3, 1, 5, 11, 6, 8, 2]):
            self.sim.command('set %d %d' % (COLOUR_BASE + i, colour))
        for p, db in zip(self.params()[1:6], [-6, -12, 0, -3.5, -18]):
            self.sim.command('set %d %d' % (p, (self.sim.get(p) & ~LEVEL_BITS) | level_raw(db)))
        master = browser.params(d, '#master .strip')[0]
        self.sim.command('set %d %d' % (master, (self.sim.get(master) & ~LEVEL_BITS) | level_raw(0)))
        browser.wait(d, lambda d: browser.fader_text(d, self.params()[5]) == '-18.0 dB')
        browser.wait(d, lambda d: browser.fader_text(d, master) == '0.0 dB')
        browser.wait(d, lambda d: strip_colour(d, self.params()[0]) not in ('', grey))
        self.assertEqual(browser.fader_text(d, param), '-20.0 dB')  # kept over the rebuild
        browser.screenshot(d, 'phone-portrait.png')

        # Landscape: the same mix on a phone turned sideways.
        wide = browser.start_browser(size=browser.LANDSCAPE)
        try:
            wide.get(self.program.url(1))
            browser.wait(wide, lambda w: browser.visible(w, '#code'))
            browser.enter_code(wide, CODES[1])
            browser.wait(wide, lambda w: browser.fader_text(w, self.params()[5]) == '-18.0 dB')
            browser.wait(wide, lambda w: wide.execute_script(
                'return document.querySelector("#master .cover").style.transform') != '')
            browser.screenshot(wide, 'phone-landscape.png')
        finally:
            browser.stop_browser(wide)

    def test_two_phones_on_one_mix_follow_each_other(self):
        d = self.driver
        other = browser.start_browser(size=browser.LANDSCAPE)
        try:
            self.open_mix(1)
            self.open_mix(1, driver=other)
            param = self.params()[2]
            since = len(self.sim.writes())
            browser.drag(d, browser.thumb(d, param), -150, steps=15)
            self.wait_for_write(param, since)
            # Both phones end where the finger let go, with the level the console took.
            browser.wait(d, lambda d: browser.fader_pos(d, param) > 0.1 and
                         browser.fader_text(d, param) == browser.fader_text(other, param))
            self.assertNotEqual(browser.fader_text(other, param), '-inf dB')
            self.assertAlmostEqual(browser.fader_pos(other, param), browser.fader_pos(d, param),
                                   delta=0.01)

            # How long a change on the console takes to show on a phone, as the phone's
            # own clock sees it arrive.
            other.execute_script(
                'window.seen = {};'
                'new MutationObserver(() => {'
                '  const t = document.querySelector(`.strip[data-param="${arguments[0]}"] .level`);'
                '  if (t && !(t.innerText in window.seen)) window.seen[t.innerText] = Date.now();'
                '}).observe(document.getElementById("mix"),'
                '           {subtree: true, childList: true, characterData: true});', param)
            delays = []
            for i in range(10):
                db = -30 + i
                expected = '%.1f dB' % db
                raw = (self.sim.get(param) & ~LEVEL_BITS) | level_raw(db)
                sent = time.time() * 1000
                self.sim.command('set %d %d' % (param, raw))
                arrived = browser.wait(other, lambda o: o.execute_script(
                    'return window.seen[arguments[0]]', expected))
                delays.append(arrived - sent)
            delays.sort()
            print('console change to a phone: median %.0f ms, slowest %.0f ms'
                  % (delays[len(delays) // 2], delays[-1]))
            self.assertEqual(browser.fader_text(d, param), '-21.0 dB')
        finally:
            browser.stop_browser(other)

    def test_a_read_only_mix_is_shown_but_not_written(self):
        d = self.driver
        self.open_mix(2)
        browser.wait(d, lambda d: browser.visible(d, '#read-only'))
        self.assertFalse(self.mix_enabled())
        browser.screenshot(d, 'phone-read-only.png')
        param = self.params()[0]
        pos = browser.fader_pos(d, param)
        since = len(self.sim.writes())
        browser.drag(d, browser.thumb(d, param), -120, steps=12)
        self.assertEqual(browser.fader_pos(d, param), pos)
        # The console still moves it for everyone to see.
        raw = (self.sim.get(param) & ~LEVEL_BITS) | level_raw(-30)
        self.sim.command('set %d %d' % (param, raw))
        browser.wait(d, lambda d: browser.fader_text(d, param) == '-30.0 dB')
        self.assertEqual(self.writes_to(param, since), [])

    def test_the_console_lost_and_back(self):
        d = self.driver
        self.open_mix(1)
        self.assertTrue(self.mix_enabled())
        self.sim.stop()
        browser.wait(d, lambda d: 'console' in browser.text(d, '#banner'), timeout=20)
        self.assertFalse(self.mix_enabled())
        browser.screenshot(d, 'phone-console-lost.png')
        self.sim.start()
        browser.wait(d, lambda d: not browser.visible(d, '#banner'), timeout=20)
        self.assertTrue(self.mix_enabled())
        # And the way to the console works again.
        param = self.params()[1]
        since = len(self.sim.writes())
        browser.drag(d, browser.thumb(d, param), -80, steps=8)
        self.wait_for_write(param, since)

    def test_the_engineer_moves_the_send_in_the_program(self):
        # The program with its window this time, on the fader overview's sends to AUX1, at
        # 100 % on a screen of its size: CH1's send fader is at the left of the first row.
        self.program.stop()
        x = rig.XServer(1280, 800)
        try:
            self.start_program(display=x.display, show='brief_fader:0:AUX1')
            window = x.window('VORANTE9M')
            d = self.driver
            self.open_mix(1)
            param = self.params()[0]  # CH1's send to AUX1
            self.assertEqual(browser.fader_text(d, param), '-inf dB')
            since = len(self.sim.writes())
            x.drag(window, CH1_SEND_X, CH1_SEND_OFF_Y, CH1_SEND_DRAGGED_Y)
            self.wait_for_write(param, since)
            # Once the drag has ended where the pointer let go (a little below 0 dB; a busy
            # machine may still be working through the moves before it), the phone shows the
            # level the console holds, which is the last one the program wrote.
            def db_of(raw):
                return ((raw & LEVEL_BITS) - level_raw(0)) / 10

            def text_of(raw):
                return '%.1f dB' % db_of(raw)

            def settled(d):
                held = self.sim.get(param)
                last = self.writes_to(param, since)[-1]
                return -30 < db_of(held) < 0 and (last & LEVEL_BITS) == (held & LEVEL_BITS) and \
                    browser.fader_text(d, param) == text_of(held)
            try:
                browser.wait(d, settled)
            except Exception:
                self.fail('the phone shows %r, the console holds %s (writes %r)' % (
                    browser.fader_text(d, param), text_of(self.sim.get(param)),
                    self.writes_to(param, since)))
            self.assertGreater(browser.fader_pos(d, param), 0.3)
        finally:
            self.program.stop()
            x.stop()

    def test_the_program_stopped_and_started_again(self):
        d = self.driver
        self.open_mix(1)
        self.program.stop()
        browser.wait(d, lambda d: 'Connection lost' in browser.text(d, '#banner'), timeout=10)
        self.assertFalse(self.mix_enabled())
        self.start_program()
        # The page comes back by itself with the code it remembers: no code asked.
        browser.wait(d, lambda d: not browser.visible(d, '#banner') and self.mix_enabled(),
                     timeout=15)
        self.assertFalse(browser.visible(d, '#login'))
        param = self.params()[0]
        since = len(self.sim.writes())
        browser.drag(d, browser.thumb(d, param), -60, steps=6)
        self.wait_for_write(param, since)


def main():
    global SIM, PROGRAM
    args = sys.argv[1:]
    for name in ('--sim', '--program'):
        if name in args:
            i = args.index(name)
            value = args[i + 1]
            del args[i:i + 2]
            if name == '--sim':
                SIM = value
            else:
                PROGRAM = value
    if not (SIM and PROGRAM):
        sys.exit(__doc__)
    browser.skip_unless_browser()
    unittest.main(argv=[sys.argv[0]] + args, verbosity=2)


if __name__ == '__main__':
    main()
