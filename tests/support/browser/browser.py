"""Headless Chromium for the phone page's tests: a phone-sized window that never reaches
beyond loopback, and the few page reads and gestures the tests share."""

import os
import shutil
import sys
import tempfile

CHROMIUM = shutil.which('chromium') or shutil.which('chromium-browser')
CHROMEDRIVER = shutil.which('chromedriver') or '/usr/lib/chromium/chromedriver'
SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    from selenium.webdriver.common.actions.pointer_input import PointerInput
    from selenium.webdriver.common.actions import interaction
    from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
    from selenium.webdriver.common.by import By
    from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException
    from selenium.webdriver.support.ui import WebDriverWait
    HAVE_SELENIUM = True
except ImportError:
    HAVE_SELENIUM = False

PORTRAIT = (390, 844)
LANDSCAPE = (844, 390)


def skip_unless_browser():
    """Exits with the skip code when there is no browser to test in."""
    missing = []
    if not CHROMIUM:
        missing.append('chromium')
    if not os.path.exists(CHROMEDRIVER):
        missing.append('chromium-driver')
    if not HAVE_SELENIUM:
        missing.append('python3-selenium')
    if missing:
        print('skipped: %s not installed' % ', '.join(missing))
        sys.exit(SKIP)


def start_browser(size=PORTRAIT, touch=True):
    """A headless Chromium the size of a phone, with touch, on loopback only."""
    profile = tempfile.mkdtemp(prefix='vorante-chromium-')
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ['--headless=new', '--disable-gpu', '--disable-dev-shm-usage',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--disable-default-apps', '--disable-extensions',
                 '--no-first-run', '--no-default-browser-check', '--disable-translate',
                 '--metrics-recording-only', '--safebrowsing-disable-auto-update',
                 '--disable-client-side-phishing-detection', '--disable-domain-reliability',
                 '--disable-features=OptimizationHints,MediaRouter,Translate,AutofillServerCommunication',
                 # any name but loopback resolves to nothing
                 '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
                 '--user-data-dir=' + profile,
                 '--window-size=%d,%d' % size]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    options.add_experimental_option('mobileEmulation', {
        'deviceMetrics': {'width': size[0], 'height': size[1], 'pixelRatio': 2.0,
                          'touch': touch}})
    driver = webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=options)
    driver.profile_dir = profile
    return driver


def stop_browser(driver):
    try:
        driver.quit()
    finally:
        shutil.rmtree(getattr(driver, 'profile_dir', ''), ignore_errors=True)


def wait(driver, predicate, timeout=10, message=''):
    # A welcome rebuilds the strips: an element read a moment ago may be gone.
    return WebDriverWait(driver, timeout, poll_frequency=0.05,
                         ignored_exceptions=(StaleElementReferenceException,
                                             NoSuchElementException)).until(
        lambda d: predicate(d), message)


def visible(driver, css):
    els = driver.find_elements(By.CSS_SELECTOR, css)
    return bool(els) and els[0].is_displayed()


def text(driver, css):
    return driver.find_element(By.CSS_SELECTOR, css).text


def strip(driver, param):
    return driver.find_element(By.CSS_SELECTOR, '.strip[data-param="%d"]' % param)


def params(driver, css='#sources .strip'):
    """The params of the strips, in their order on the page."""
    return [int(p) for p in driver.execute_script(
        'return [...document.querySelectorAll(arguments[0])].map(e => e.dataset.param)', css)]


def _strip_read(driver, param, what):
    value = driver.execute_script(
        'const s = document.querySelector(`.strip[data-param="${arguments[0]}"]`);'
        'if (!s) return null;'
        'return arguments[1] === "pos" ?'
        '  getComputedStyle(s.querySelector(".track")).getPropertyValue("--pos") :'
        '  s.querySelector(".level").innerText', param, what)
    if value is None:
        raise NoSuchElementException('no strip %d' % param)
    return value


def fader_pos(driver, param):
    """The position the page shows for a fader, 0..1."""
    return float(_strip_read(driver, param, 'pos'))


def fader_text(driver, param):
    return _strip_read(driver, param, 'text').strip()


def thumb(driver, param):
    return strip(driver, param).find_element(By.CSS_SELECTOR, '.thumb')


def enter_code(driver, code):
    field = driver.find_element(By.ID, 'code')
    field.clear()
    field.send_keys(code)
    driver.find_element(By.ID, 'login-open').click()


class Finger:
    """One touch (or the mouse button) on a fader's thumb, moved in small steps as a real
    drag arrives, and held down between the test's steps. Driven through the browser's
    input pipeline (the same calls the WebDriver actions make), so the page sees genuine
    pointer events."""

    def __init__(self, driver, param, mouse=False):
        self.driver = driver
        self.param = param
        self.mouse = mouse

    def _send(self, kind, x, y):
        if self.mouse:
            types = {'down': 'mousePressed', 'move': 'mouseMoved', 'up': 'mouseReleased'}
            self.driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
                'type': types[kind], 'x': x, 'y': y, 'button': 'left',
                'buttons': 0 if kind == 'up' else 1, 'clickCount': 1})
        else:
            types = {'down': 'touchStart', 'move': 'touchMove', 'up': 'touchEnd'}
            points = [] if kind == 'up' else [{'x': x, 'y': y}]
            self.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                        {'type': types[kind], 'touchPoints': points})

    def press(self):
        self.x, self.y = centre(self.driver, thumb(self.driver, self.param))
        self._send('down', self.x, self.y)

    def move(self, dy, steps=10, paced=True):
        """Moves by dy pixels (negative is up) in steps. Paced, each step waits until the
        page has handled it, as a finger's moves come a frame apart; otherwise they come
        as fast as they can be sent."""
        y0 = self.y
        for i in range(1, steps + 1):
            self.y = y0 + round(dy * i / steps)
            self._send('move', self.x, self.y)
            if paced:
                settle(self.driver)

    def release(self):
        self._send('up', self.x, self.y)


def settle(driver):
    """Returns once the page has handled the input sent so far: touch moves are delivered
    with the frames, so two frames from now they are all in."""
    driver.execute_async_script(
        'const done = arguments[0];'
        'requestAnimationFrame(() => requestAnimationFrame(() => done()));')


def swipe(driver, el, dx, dy, steps=20):
    """A finger across the element, starting at its centre, a frame per step."""
    x, y = centre(driver, el)
    touch = lambda kind, points: driver.execute_cdp_cmd(
        'Input.dispatchTouchEvent', {'type': kind, 'touchPoints': points})
    touch('touchStart', [{'x': x, 'y': y}])
    for i in range(1, steps + 1):
        touch('touchMove', [{'x': x + dx * i // steps, 'y': y + dy * i // steps}])
        settle(driver)
    touch('touchEnd', [])


def centre(driver, el):
    r = driver.execute_script(
        'const r = arguments[0].getBoundingClientRect();'
        'return [r.left + r.width / 2, r.top + r.height / 2];', el)
    return int(r[0]), int(r[1])


def drag(driver, el, dy, steps=10, step_ms=30, touch=True):
    """A finger (or the mouse) pressing the element, moving by dy pixels in steps and letting
    go: one WebDriver action sequence."""
    x, y = centre(driver, el)
    chain = ActionChains(driver, duration=step_ms)
    if touch:
        chain.w3c_actions = ActionBuilder(
            driver, mouse=PointerInput(interaction.POINTER_TOUCH, 'finger'), duration=step_ms)
    chain.w3c_actions.pointer_action.move_to_location(x, y).pointer_down()
    for i in range(1, steps + 1):
        chain.w3c_actions.pointer_action.move_to_location(x, y + round(dy * i / steps))
    chain.w3c_actions.pointer_action.pointer_up()
    chain.perform()


def screenshot(driver, name):
    folder = os.environ.get('VORANTE_SHOTS', '')
    if folder:
        os.makedirs(folder, exist_ok=True)
        driver.save_screenshot(os.path.join(folder, name))
