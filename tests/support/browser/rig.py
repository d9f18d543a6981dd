"""The processes of a browser journey: the console simulator with its frame log, and the
program headless with the remote, each started and stopped by its own process id."""

import os
import re
import signal
import socket
import subprocess
import tempfile
import threading
import time

WRITE_PARAMS = 3  # the message code of a parameter write


def free_port():
    s = socket.socket()
    s.bind(('127.0.0.1', 0))
    port = s.getsockname()[1]
    s.close()
    return port


def loopback_env(extra=None):
    env = dict(os.environ)
    env['VORANTE_ADAPTERS'] = '127.0.0.1'
    env['QT_QPA_PLATFORM'] = 'offscreen'
    env.update(extra or {})
    return env


class Process:
    """A child whose output lines are read as they come."""

    def __init__(self, args, env=None, stdin=False):
        self.args = args
        self.proc = subprocess.Popen(
            args, env=env, text=True, bufsize=1,
            stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.output = []
        self.ended = False
        self.read_to = 0  # lines before this were taken by expect()
        self.cond = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            with self.cond:
                self.output.append(line.rstrip('\n'))
                self.cond.notify_all()
        with self.cond:
            self.ended = True
            self.cond.notify_all()

    def _wait(self, pattern, start, timeout):
        deadline = time.monotonic() + timeout
        with self.cond:
            i = start
            while True:
                while i < len(self.output):
                    m = re.search(pattern, self.output[i])
                    i += 1
                    if m:
                        return m, i
                left = deadline - time.monotonic()
                if self.ended or left <= 0:
                    raise TimeoutError('%s (%s): no line like %r in:\n%s'
                                       % (self.args[0], 'ended %s' % self.proc.poll()
                                          if self.ended else 'running', pattern,
                                          '\n'.join(self.output[-30:])))
                self.cond.wait(left)

    def expect(self, pattern, timeout=15):
        """The first match of pattern in the lines not yet taken; takes them."""
        m, self.read_to = self._wait(pattern, self.read_to, timeout)
        return m

    def printed(self, pattern, timeout=15):
        """The first match of pattern in everything printed so far or still to come."""
        return self._wait(pattern, 0, timeout)[0]

    def stop(self, sig=signal.SIGTERM):
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.reader.join(timeout=5)
        for pipe in (self.proc.stdin, self.proc.stdout):
            if pipe:
                pipe.close()


class Simulator:
    """vorante-sim on a loopback port, logging its frames; restartable on the same port."""

    def __init__(self, path, folder):
        self.path = path
        self.folder = folder
        self.port = 0
        self.runs = 0
        self.proc = None
        self.start()

    def start(self):
        self.runs += 1
        self.proc = Process([self.path, '--port', str(self.port), '--log', self.log(self.runs),
                             '--meters'],
                            env=loopback_env(), stdin=True)
        self.port = int(self.proc.expect(r'^udp 127\.0\.0\.1:(\d+)').group(1))
        self.proc.expect(r'^ready$')

    def stop(self):
        if self.proc:
            self.proc.stop()
            self.proc = None

    def log(self, run):
        return os.path.join(self.folder, 'frames-%d.log' % run)

    def command(self, line):
        """One line command on the simulator's standard input, and its one-line answer."""
        self.proc.proc.stdin.write(line + '\n')
        self.proc.proc.stdin.flush()
        return self.proc.expect(r'^(ok|error:.*|\d+ \d+)$').group(1)

    def get(self, param):
        return int(self.command('get %d' % param).split()[1])

    def writes(self):
        """Every (param, value) the console was written, in order, over all its runs."""
        out = []
        for run in range(1, self.runs + 1):
            try:
                with open(self.log(run)) as f:
                    lines = f.readlines()
            except FileNotFoundError:
                continue
            for line in lines:
                fields = line.split()
                if len(fields) < 5 or fields[1] != 'R' or int(fields[3]) != WRITE_PARAMS:
                    continue
                frame = bytes(int(h, 16) for h in fields[4:])
                payload = frame[3:-2]
                for i in range(0, len(payload) - 3, 4):
                    out.append((payload[i] << 8 | payload[i + 1],
                                payload[i + 2] << 8 | payload[i + 3]))
        return out


class Program:
    """vorante without a window, serving the remote on a fixed loopback port (so that a
    restart comes back where the phones look for it), with user settings of its own."""

    def __init__(self, path, sim_port, folder, web_port=None):
        self.path = path
        self.sim_port = sim_port
        self.web_port = web_port or free_port()
        self.config = os.path.join(folder, 'config')
        self.proc = None

    def start(self, display=None, show=None):
        """Without a window, or with DISPLAY `display` given, the program's window on that X
        server, opening on page `show`."""
        args = [self.path, '--web', '127.0.0.1:%d' % self.web_port,
                '--connect', '127.0.0.1:%d' % self.sim_port]
        env = {'XDG_CONFIG_HOME': self.config}
        if display:
            env.update({'DISPLAY': display, 'QT_QPA_PLATFORM': 'xcb'})
            if show:
                args += ['--show', show]
        else:
            args.insert(1, '--no-window')
        self.proc = Process(args, env=loopback_env(env))
        return self.proc

    def stop(self):
        if self.proc:
            self.proc.stop()
            self.proc = None

    def url(self, mix):
        return 'http://127.0.0.1:%d/mix/%d' % (self.web_port, mix)


def temp_folder():
    return tempfile.mkdtemp(prefix='vorante-journey-')


class XServer:
    """Xvfb on a display of its own, the size of the console's screen, so that the program's
    window opens at 100 % and a point of the screen is a point of the window."""

    def __init__(self, width=1280, height=800):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write_end), '-screen', '0', '%dx%dx24' % (width, height),
             '-nolisten', 'tcp'],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.stop()
            raise RuntimeError('Xvfb did not start')
        self.display = ':' + number

    def run(self, *args):
        env = dict(os.environ, DISPLAY=self.display)
        return subprocess.run(['xdotool'] + list(args), env=env, text=True,
                              capture_output=True, timeout=20).stdout.strip()

    def window(self, name, timeout=15):
        """The id of the window named `name`, once it is mapped."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ids = self.run('search', '--onlyvisible', '--name', name).split()
            if ids:
                return ids[-1]
            time.sleep(0.1)  # polling for the window to appear, not waiting for time
        raise TimeoutError('no window named %s' % name)

    def drag(self, window, x, y0, y1, steps=8):
        """A press at (x, y0) in the window, a move in steps to (x, y1), a release."""
        self.run('mousemove', '--window', window, str(x), str(y0), 'mousedown', '1')
        for i in range(1, steps + 1):
            self.run('mousemove', '--window', window, str(x), str(round(y0 + (y1 - y0) * i / steps)))
        self.run('mouseup', '1')

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
