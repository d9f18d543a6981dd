#!/usr/bin/env python3
"""The phone page in a real browser against a scripted stand-in of the program's server:
the code, the faders and what they send, values and meters, read-only, a lost connection
and a goodbye. The journeys with the real program are in journeys.py."""

import os
import sys
import unittest

# The browser, the stand-in and the processes of a journey are the tests' shared rig.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'browser'))
import browser  # noqa: E402
from browser import By  # noqa: E402
from standin import Standin, sample_mix  # noqa: E402

browser.skip_unless_browser()


def sets(standin, param=None):
    return [m for m in standin.of_kind('set') if param is None or m['param'] == param]


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = browser.start_browser()

    @classmethod
    def tearDownClass(cls):
        browser.stop_browser(cls.driver)

    def setUp(self):
        self.standin = Standin().start()
        # Every case starts on a phone that remembers nothing.
        self.driver.get(self.standin.url('/remote.css'))
        self.driver.execute_script('localStorage.clear()')

    def tearDown(self):
        self.driver.get('about:blank')
        self.standin.stop()

    def open_mix(self, remembered=None):
        d = self.driver
        if remembered is not None:
            d.execute_script('localStorage.setItem("vorante.remote.code.3", arguments[0])',
                             remembered)
        d.get(self.standin.url('/mix/3'))

    def welcomed(self):
        self.open_mix()
        browser.wait(self.driver, lambda d: browser.visible(d, '#code'))
        browser.enter_code(self.driver, '4711')
        browser.wait(self.driver, lambda d: browser.visible(d, '.strip'))

    def test_code_is_asked_remembered_and_forgotten_when_refused(self):
        d = self.driver
        self.open_mix()
        browser.wait(d, lambda d: browser.visible(d, '#code'))
        self.assertEqual(d.find_element(By.ID, 'code').get_attribute('inputmode'), 'numeric')
        # Not digits, or too short: nothing is sent.
        for typed in ['12', 'abcd', '12a4', '']:
            browser.enter_code(d, typed)
            browser.wait(d, lambda d: 'digits' in browser.text(d, '#login-reason'))
        self.assertEqual(self.standin.of_kind('hello'), [])

        browser.enter_code(d, '1234')
        browser.wait(d, lambda d: browser.text(d, '#login-reason') == 'Wrong code')
        self.assertTrue(browser.visible(d, '#code'))
        browser.screenshot(d, 'phone-wrong-code-standin.png')
        self.assertIsNone(d.execute_script('return localStorage.getItem("vorante.remote.code.3")'))

        browser.enter_code(d, '4711')
        browser.wait(d, lambda d: browser.visible(d, '.strip'))
        self.assertFalse(browser.visible(d, '#login'))
        self.assertEqual(self.standin.of_kind('hello')[-1], {'kind': 'hello', 'mix': 3, 'code': '4711'})
        self.assertEqual(browser.text(d, '#mix-name'), 'AUX3')
        names = [e.text for e in d.find_elements(By.CSS_SELECTOR, '#sources .name')]
        self.assertEqual(names, ['Kick', 'Snare', 'Bass', 'Gtr L', 'Vox'])
        self.assertEqual(browser.fader_text(d, 2000), '0.0 dB')
        self.assertAlmostEqual(browser.fader_pos(d, 2000), 0.75)

        # The phone remembers the code for this mix: the next visit goes straight in.
        self.standin.clear()
        d.refresh()
        browser.wait(d, lambda d: browser.visible(d, '.strip'))
        self.assertEqual(self.standin.of_kind('hello'), [{'kind': 'hello', 'mix': 3, 'code': '4711'}])
        self.assertFalse(browser.visible(d, '#login'))

        # The engineer changed the code: the remembered one is refused, forgotten, and the
        # phone asks again with the reason.
        self.standin.code = '9999'
        d.refresh()
        browser.wait(d, lambda d: browser.text(d, '#login-reason') == 'Wrong code')
        self.assertIsNone(d.execute_script('return localStorage.getItem("vorante.remote.code.3")'))
        # Codes are per mix: another mix's page does not use this one's.
        d.execute_script('localStorage.setItem("vorante.remote.code.3", "9999")')
        self.standin.clear()
        d.get(self.standin.url('/mix/4'))
        browser.wait(d, lambda d: browser.visible(d, '#code'))
        self.assertEqual(self.standin.of_kind('hello'), [])

    def test_a_refusal_that_is_not_about_the_code_keeps_it(self):
        d = self.driver
        self.standin.refuse_code = 'mix_off'
        self.standin.refuse_reason = 'this mix is off'
        self.open_mix(remembered='5555')
        browser.wait(d, lambda d: browser.text(d, '#login-reason') == 'This mix is off')
        self.assertEqual(d.execute_script('return localStorage.getItem("vorante.remote.code.3")'),
                         '5555')

    def test_a_link_to_no_mix_says_so(self):
        d = self.driver
        for path in ['/mix/0', '/mix/9', '/mix/12']:
            d.get(self.standin.url(path))
            browser.wait(d, lambda d: 'names no mix' in browser.text(d, '#closed-reason'))
            self.assertFalse(browser.visible(d, '#reconnect'))
        self.assertEqual(self.standin.connections, 0)

    def test_names_from_the_console_are_text(self):
        d = self.driver
        evil = '<img src=x onerror="window.hit=1">'
        self.standin.welcome = sample_mix(names=[evil, 'B&amp;B'])
        self.standin.welcome['name'] = '<b>AUX3</b>'
        self.standin.welcome['faders'][0]['colour'] = 'red;background:url(http://x/)'
        self.welcomed()
        names = [e.text for e in d.find_elements(By.CSS_SELECTOR, '#sources .name')]
        self.assertEqual(names, [evil, 'B&amp;B'])
        self.assertEqual(browser.text(d, '#mix-name'), '<b>AUX3</b>')
        self.assertEqual(d.find_elements(By.CSS_SELECTOR, '#mix img, #top b'), [])
        self.assertIsNone(d.execute_script('return window.hit'))
        self.assertEqual(d.execute_script(
            'return arguments[0].style.getPropertyValue("--colour")', browser.strip(d, 1000)),
            '#808080')

    def test_a_drag_sends_at_a_bounded_pace_and_ends_on_the_release(self):
        d = self.driver
        self.welcomed()
        start = browser.fader_pos(d, 1001)
        d.execute_script('window.moves = 0; addEventListener("pointermove", () => ++window.moves, true)')
        finger = browser.Finger(d, 1001)
        finger.press()
        try:
            finger.move(-150, steps=60, paced=False)   # as fast as the finger can
            # Values for the dragged fader do not move it: it stays under the finger. The
            # others move.
            browser.settle(d)
            held = browser.fader_pos(d, 1001)
            self.standin.push({'kind': 'values', 'faders': [
                {'param': 1001, 'pos': 0.05, 'text': '-60.0'},
                {'param': 1002, 'pos': 0.25, 'text': '-30.0'}]})
            browser.wait(d, lambda d: browser.fader_pos(d, 1002) == 0.25)
            self.assertEqual(browser.fader_pos(d, 1001), held)
            # Its level text is the console's and is read while dragging.
            self.assertEqual(browser.fader_text(d, 1001), '-60.0 dB')
            finger.move(-40, steps=4, paced=False)
        finally:
            finger.release()
        browser.settle(d)
        final = browser.fader_pos(d, 1001)
        self.assertGreater(final, start + 0.2)

        # The last set is the position the fader was let go at.
        last = self.standin.wait_for(
            lambda r: [m for _, m in r if m.get('kind') == 'set' and m['param'] == 1001
                       and abs(m['pos'] - final) < 1e-3])
        self.assertTrue(last, sets(self.standin, 1001)[-3:])
        self.assertEqual({m['param'] for m in sets(self.standin)}, {1001})
        positions = [m['pos'] for m in sets(self.standin)]
        self.assertEqual(positions, sorted(positions))
        # ~30 a second at most, however fast the finger: the moves outnumber the sets, and
        # no second holds more than the program takes (50): a busy machine may bunch their
        # arrival, so the bound is the program's limit, not the page's own pace.
        moves = d.execute_script('return window.moves')
        times = [t for t, m in self.standin.received if m.get('kind') == 'set']
        self.assertGreater(moves, len(times))
        busiest = max(sum(1 for u in times if t <= u < t + 1) for t in times)
        self.assertLess(busiest, 50, (moves, times))

        # After the release the fader follows the program again.
        self.standin.push({'kind': 'values', 'faders': [{'param': 1001, 'pos': 0.4, 'text': '-20.0'}]})
        browser.wait(d, lambda d: browser.fader_pos(d, 1001) == 0.4)
        self.assertEqual(browser.fader_text(d, 1001), '-20.0 dB')

    def test_a_touch_on_a_fader_does_not_move_it(self):
        d = self.driver
        self.welcomed()
        finger = browser.Finger(d, 1003)
        finger.press()
        finger.release()
        browser.settle(d)
        # A tap on the track far from the thumb does not make it jump either.
        track = browser.strip(d, 1003).find_element(By.CSS_SELECTOR, '.track')
        browser.ActionChains(d).move_to_element_with_offset(track, 0, -100).click().perform()
        self.standin.push({'kind': 'values', 'faders': [{'param': 1004, 'pos': 0.9, 'text': '+5.0'}]})
        browser.wait(d, lambda d: browser.fader_pos(d, 1004) == 0.9)
        self.assertEqual(sets(self.standin), [])
        self.assertEqual(browser.fader_pos(d, 1003), 0.5)

    def test_a_sideways_swipe_scrolls_the_sources_and_a_fader_drag_scrolls_nothing(self):
        d = self.driver
        self.standin.welcome = sample_mix(names=['CH%d' % i for i in range(1, 17)])
        self.welcomed()
        scrolled = 'return [document.getElementById("sources").scrollLeft, scrollX, scrollY]'
        self.assertEqual(d.execute_script(scrolled), [0, 0, 0])
        # A drag along a fader, even a slanted one, moves the fader and nothing else.
        finger = browser.Finger(d, 1001)
        finger.press()
        try:
            for step in range(1, 9):
                finger.x -= 10
                finger.move(-10, steps=1)
        finally:
            finger.release()
        browser.settle(d)
        self.assertEqual(d.execute_script(scrolled), [0, 0, 0])
        self.assertGreater(browser.fader_pos(d, 1001), 0.5)
        # A swipe on the names scrolls the row sideways, and sets nothing.
        self.standin.clear()
        name = browser.strip(d, 1002).find_element(By.CSS_SELECTOR, '.name')
        browser.swipe(d, name, -200, 0)
        browser.wait(d, lambda d: d.execute_script(scrolled)[0] > 100)
        self.assertEqual(d.execute_script(scrolled)[1:], [0, 0])
        self.assertEqual(sets(self.standin), [])

    def test_the_mouse_drags_and_the_wheel_steps(self):
        # A computer's browser: no touch screen.
        d = browser.start_browser(size=browser.LANDSCAPE, touch=False)
        try:
            d.get(self.standin.url('/mix/3'))
            browser.enter_code(d, '4711')
            browser.wait(d, lambda d: browser.visible(d, '.strip'))
            browser.screenshot(d, 'phone-landscape-standin.png')
            browser.drag(d, browser.thumb(d, 2000), 80, steps=8, touch=False)
            self.assertLess(browser.fader_pos(d, 2000), 0.75)
            self.assertTrue(self.standin.wait_for(
                lambda r: [m for _, m in r if m.get('kind') == 'set' and m['param'] == 2000
                           and abs(m['pos'] - browser.fader_pos(d, 2000)) < 1e-3]))
            self.standin.clear()
            before = browser.fader_pos(d, 1000)
            browser.ActionChains(d).scroll_from_origin(
                browser.ScrollOrigin.from_element(browser.thumb(d, 1000)), 0, -100).perform()
            got = self.standin.wait_for(lambda r: [m for _, m in r if m.get('kind') == 'set'])
            self.assertEqual(got[0]['param'], 1000)
            self.assertGreater(got[0]['pos'], before)
        finally:
            browser.stop_browser(d)

    def test_names_read_whole_on_a_narrow_phone_and_a_wide_screen(self):
        # Names that share their start must not read the same, a short one keeps the full
        # size, and a name too long for any size stays inside its box.
        names = ['Lead Vocal', 'Lead Gtr', 'Kick', 'Drummer In-Ears', 'Acoustic Guitar Mic',
                 'Backing Vocals 2', 'Drummer In-Ears Left Stand Mic']
        whole = names[:-1]
        read = ('return [...document.querySelectorAll(".strip .name")].map(b => {'
                '  const t = b.firstElementChild;'
                '  return {text: t.textContent, cut: b.classList.contains("cut"),'
                '          px: parseFloat(getComputedStyle(t).fontSize),'
                '          full_px: parseFloat(getComputedStyle(b).fontSize),'
                '          wide: t.scrollWidth > t.clientWidth,'
                '          tall: t.offsetHeight > b.clientHeight}; })')
        for label, size in [('narrow', (320, 640)), ('tablet', (1024, 768))]:
            with self.subTest(size=label):
                standin = Standin().start()
                standin.welcome = sample_mix(names=names)
                d = browser.start_browser(size=size)
                try:
                    d.get(standin.url('/mix/3'))
                    browser.enter_code(d, '4711')
                    browser.wait(d, lambda d: browser.visible(d, '.strip'))
                    browser.screenshot(d, 'phone-names-%s-standin.png' % label)
                    shown = {n['text']: n for n in d.execute_script(read)}
                    for name in whole:
                        n = shown[name]
                        self.assertFalse(n['cut'] or n['wide'] or n['tall'], n)
                        self.assertGreaterEqual(n['px'], 10, n)
                    self.assertEqual(shown['Kick']['px'], shown['Kick']['full_px'])
                    # Cut or not, its lines stay in the box (a cut one ends in "...").
                    self.assertFalse(shown[names[-1]]['tall'], shown[names[-1]])
                finally:
                    browser.stop_browser(d)
                    standin.stop()

    def test_values_and_meters_show_at_once(self):
        d = self.driver
        self.welcomed()
        self.standin.push({'kind': 'values', 'faders': [
            {'param': 1000, 'pos': 0, 'text': '-inf'},
            {'param': 2000, 'pos': 1, 'text': '+10.0'},
            {'param': 4242, 'pos': 0.3, 'text': '-1.0'}]})   # not a fader of this mix
        browser.wait(d, lambda d: browser.fader_text(d, 1000) == '-inf dB')
        self.assertEqual(browser.fader_pos(d, 1000), 0)
        self.assertEqual(browser.fader_pos(d, 2000), 1)
        self.assertEqual(browser.fader_text(d, 2000), '+10.0 dB')

        def meter(param):
            return d.execute_script(
                'return arguments[0].querySelector(".cover").style.transform',
                browser.strip(d, param))
        # One level per fader in the welcome's order, then the master; -128 is silence.
        self.standin.push({'kind': 'meters', 'levels': [-128, 0, -60, 10, -30, -6]})
        browser.wait(d, lambda d: meter(2000) != '')
        self.assertEqual([meter(p) for p in [1000, 1001, 1002, 1003, 1004, 2000]],
                         ['scaleY(1)', 'scaleY(0.143)', 'scaleY(1)', 'scaleY(0)',
                          'scaleY(0.571)', 'scaleY(0.229)'])
        browser.screenshot(d, 'phone-portrait-standin.png')

    def test_read_only_mix_and_a_lost_console_disable_the_faders(self):
        d = self.driver
        self.standin.welcome = sample_mix(access='read_only')
        self.welcomed()
        self.assertTrue(browser.visible(d, '#read-only'))
        browser.screenshot(d, 'phone-read-only-standin.png')
        self.assertIn('disabled', d.find_element(By.ID, 'mix').get_attribute('class'))

        def try_drag():
            browser.drag(d, browser.thumb(d, 1002), -60, steps=6)
        try_drag()
        self.assertEqual(browser.fader_pos(d, 1002), 0.5)

        # The engineer allows it: live, no reload.
        self.standin.push({'kind': 'access', 'access': 'allowed'})
        browser.wait(d, lambda d: not browser.visible(d, '#read-only'))
        try_drag()
        self.assertGreater(browser.fader_pos(d, 1002), 0.5)
        self.assertTrue(self.standin.wait_for(lambda r: [m for _, m in r if m.get('kind') == 'set']))

        def meters():
            return d.execute_script('return [...document.querySelectorAll(".cover")]'
                                    '.map(c => c.style.transform)')
        self.standin.push({'kind': 'meters', 'levels': [-6] * 6})
        browser.wait(d, lambda d: meters() == ['scaleY(0.229)'] * 6)
        self.standin.push({'kind': 'link', 'up': False})
        browser.wait(d, lambda d: browser.visible(d, '#banner'))
        self.assertIn('console', browser.text(d, '#banner'))
        # Without the console the meters fall silent: the program's last levels are stale.
        self.standin.push({'kind': 'meters', 'levels': [-6] * 6})
        self.standin.push({'kind': 'values', 'faders': [{'param': 1000, 'pos': 0.3, 'text': '-25.0'}]})
        browser.wait(d, lambda d: browser.fader_pos(d, 1000) == 0.3)
        self.assertEqual(meters(), ['scaleY(1)'] * 6)
        self.standin.clear()
        try_drag()
        self.standin.push({'kind': 'link', 'up': True})
        browser.wait(d, lambda d: not browser.visible(d, '#banner'))
        self.assertEqual(sets(self.standin), [])

    def test_a_lost_connection_shows_and_comes_back_by_itself(self):
        d = self.driver
        self.welcomed()
        port = self.standin.port
        self.standin.stop()
        browser.wait(d, lambda d: browser.visible(d, '#banner'))
        self.assertIn('Connection lost', browser.text(d, '#banner'))
        self.assertIn('disabled', d.find_element(By.ID, 'mix').get_attribute('class'))
        browser.screenshot(d, 'phone-connection-lost.png')
        # Down for a while: the page keeps trying (at most every five seconds; not timed
        # here, where the machine may be busy).
        self.standin = Standin(port=port)
        self.standin.welcome['faders'][0]['pos'] = 0.2
        self.standin.start()
        hello = self.standin.wait_for(lambda r: [m for _, m in r if m.get('kind') == 'hello'],
                                      timeout=20)
        self.assertEqual(hello, [{'kind': 'hello', 'mix': 3, 'code': '4711'}])
        browser.wait(d, lambda d: not browser.visible(d, '#banner'))
        browser.wait(d, lambda d: browser.fader_pos(d, 1000) == 0.2)
        self.assertNotIn('disabled', d.find_element(By.ID, 'mix').get_attribute('class'))

    def test_a_silent_connection_is_taken_for_lost(self):
        # A phone that walks out of the Wi-Fi keeps a socket that never closes: once the
        # meters stop, the page gives up on it and connects again.
        d = self.driver
        self.welcomed()
        self.standin.push({'kind': 'meters', 'levels': [-20] * 6})
        self.assertTrue(self.standin.wait_for(
            lambda r: len([m for _, m in r if m.get('kind') == 'hello']) == 2, timeout=20))
        self.assertEqual(self.standin.connections, 2)
        browser.wait(d, lambda d: not browser.visible(d, '#banner'))

    def test_after_a_bye_the_page_waits_for_the_musician(self):
        d = self.driver
        self.welcomed()
        self.standin.clear()
        self.standin.bye('disconnected by the engineer')
        browser.wait(d, lambda d: browser.visible(d, '#reconnect'))
        self.assertEqual(browser.text(d, '#closed-reason'), 'Disconnected by the engineer')
        self.assertFalse(browser.visible(d, '#banner'))
        browser.screenshot(d, 'phone-bye-standin.png')
        # It does not come back by itself: two backoff steps pass without a hello.
        self.assertIsNone(self.standin.wait_for(
            lambda r: [m for _, m in r if m.get('kind') == 'hello'], timeout=1.8))
        d.find_element(By.ID, 'reconnect').click()
        self.assertTrue(self.standin.wait_for(
            lambda r: [m for _, m in r if m.get('kind') == 'hello']))
        browser.wait(d, lambda d: not browser.visible(d, '#closed'))
        browser.wait(d, lambda d: 'disabled' not in d.find_element(By.ID, 'mix').get_attribute('class'))


if __name__ == '__main__':
    unittest.main(verbosity=2)
