#!/usr/bin/env python3
"""The link check on a small tree of its own: each kind of broken link is caught with its
line and reason, what is not a link (code, other sites) is left alone, and the project's
own pages pass."""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check_links")


def load_checker():
    loader = importlib.machinery.SourceFileLoader("check_links", SCRIPT)
    found = importlib.util.spec_from_loader("check_links", loader)
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    return module


checker = load_checker()

GUIDE = """# The guide

## Scenes: call, save, DIFF

## Keys

## Keys

Text.
"""

# Each line of the page under test, and the reason the checker must give for it (None: the
# line holds no broken link).
CASES = [
    ("[guide](docs/guide.md)", None),
    ("[scenes](docs/guide.md#scenes-call-save-diff)", None),
    ("[the second Keys](docs/guide.md#keys-1)", None),
    ("[top](#the-page)", None),
    ("![strips](docs/pictures/strips.png)", None),
    ('<img src="docs/pictures/strips.png" width="300">', None),
    ("[folder](docs/pictures/)", None),
    ("[site](https://example.org/x.md) and <mailto:a@example.org>", None),
    ("`[not a link](nowhere.md)` in code", None),
    ("[gone](docs/gone.md)", "no such file"),
    ("![picture](docs/pictures/gone.png)", "no such file"),
    ('<img src="docs/pictures/gone.png">', "no such file"),
    ("[bad part](docs/guide.md#sound-check)", 'no heading "sound-check" in docs/guide.md'),
    ("[no third](docs/guide.md#keys-2)", 'no heading "keys-2" in docs/guide.md'),
    ("[own part](#nowhere)", 'no heading "nowhere" in README.md'),
    ("[escape](../elsewhere.md)", "outside the repository"),
]


class CheckLinks(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        os.makedirs(os.path.join(self.root, "docs", "pictures"))
        with open(os.path.join(self.root, "docs", "guide.md"), "w") as f:
            f.write(GUIDE)
        open(os.path.join(self.root, "docs", "pictures", "strips.png"), "wb").close()

    def tearDown(self):
        self.tmp.cleanup()

    def check(self, text):
        page = os.path.join(self.root, "README.md")
        with open(page, "w") as f:
            f.write(text)
        return checker.broken_links(page, self.root)

    def test_each_kind_of_link(self):
        lines = ["# The page", ""] + [line for line, _ in CASES]
        found = {number: reason for number, _, reason in self.check("\n".join(lines) + "\n")}
        for n, (line, reason) in enumerate(CASES, 3):
            with self.subTest(line=line):
                self.assertEqual(found.get(n), reason)

    def test_fenced_code_is_not_read_and_the_page_goes_on_after_it(self):
        text = "# Page\n\n```sh\n[x](gone.md)\n```\n\n~~~\n```\n[y](gone.md)\n~~~\n\n[z](also-gone.md)\n"
        self.assertEqual(self.check(text), [(12, "also-gone.md", "no such file")])

    def test_the_projects_pages_lead_somewhere(self):
        run = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
