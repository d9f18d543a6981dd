#!/usr/bin/env python3
"""The layering check on small trees of its own: each rule must catch its breach (and name
the file, the line and the rule), a tree that keeps the rules must pass, and the list of
known breaches must only shrink."""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check_layers")


def load_checker():
    loader = importlib.machinery.SourceFileLoader("check_layers", SCRIPT)
    found = importlib.util.spec_from_loader("check_layers", loader)
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    return module


checker = load_checker()

# A tree that keeps every rule: each folder includes itself, those below it and those
# beside it; the ui areas include what they may.
CLEAN_TREE = {
    "app/core/clock.h": [],
    "app/params/ids.h": ["app/core/clock.h"],
    "app/protocol/frame.h": ["app/params/ids.h", "app/core/clock.h", "<cstdint>"],
    "app/os/udp.h": ["app/protocol/frame.h"],
    "app/media/client.h": ["app/protocol/frame.h", "app/os/udp.h"],
    "app/scenes/file.cpp": ["app/params/ids.h", "scenes_local.h"],
    "app/scenes/scenes_local.h": [],
    "app/link/session.h": ["app/media/client.h", "app/scenes/file.cpp"],
    "ui/foundation/maths.h": ["app/params/ids.h"],
    "ui/widgets/fader.h": ["ui/foundation/maths.h", "<QWidget>"],
    "ui/pages/page.h": ["ui/widgets/fader.h", "app/link/session.h"],
    "ui/screens/mixer/strips.cpp": ["ui/pages/page.h", "ui/screens/mixer/strips.h", "ui/widgets/fader.h"],
    "ui/screens/mixer/strips.h": ["ui/screens/shared/page_ids.h"],
    "ui/screens/media/player.cpp": ["ui/screens/shared/page_ids.h", "ui/pages/page.h"],
    "ui/screens/shared/page_ids.h": [],
    "ui/shell/program.cpp": ["ui/screens/mixer/strips.h", "ui/platform/loop.h"],
    "ui/platform/loop.h": ["<QTimer>", "ui/widgets/fader.h"],
    "ui/main.cpp": ["ui/shell/program.cpp", "ui/platform/loop.h", "app/core/clock.h"],
    "tools/cli/main.cpp": ["app/link/session.h", "tools/cli/args.h"],
    "tools/cli/args.h": [],
    "tools/sim/model.h": ["app/params/ids.h"],
    "tests/unit/ids_test.cpp": ["app/params/ids.h", "tests/support/rig.h", "tests/unit/fixture.h"],
    "tests/unit/fixture.h": [],
    "tests/sim/model_test.cpp": ["tools/sim/model.h", "tests/support/rig.h"],
    "tests/ui/page_test.cpp": ["ui/shell/program.cpp", "remote/server.h", "tests/support/rig.h"],
    "tests/support/rig.h": ["tools/sim/model.h", "ui/pages/page.h"],
    "bench/pages_bench.cpp": ["tests/support/rig.h", "tools/sim/model.h"],
    "remote/server.cpp": ["remote/server.h", "app/link/session.h", "app/params/fader_laws.h",
                          "app/params/channel_colours.h", "<QWebSocket>"],
    "remote/server.h": ["remote/remote_admin.h"],
    "remote/remote_admin.h": ["<QObject>"],
    "ui/shell/remote_link.cpp": ["remote/server.h"],
    "ui/screens/settings/remote_page.cpp": ["remote/remote_admin.h"],
    "osc/server.cpp": ["osc/server.h", "app/link/session.h", "app/params/fader_laws.h", "<QSocketNotifier>"],
    "osc/server.h": ["osc/osc_admin.h"],
    "osc/osc_admin.h": [],
    "ui/shell/osc_link.cpp": ["osc/server.h"],
    "ui/screens/settings/osc_page.cpp": ["osc/osc_admin.h"],
}

# One breach per row: the file and include added to the clean tree, and words of the rule
# the check must name.
BREACHES = [
    ("app/core/numbers.h", "app/params/ids.h", "sits above it"),
    ("app/params/store.h", "app/protocol/frame.h", "sits above it"),
    ("app/protocol/engine.h", "app/scenes/file.cpp", "sits above it"),
    ("app/media/client.cpp", "app/link/session.h", "sits above it"),
    ("app/core/numbers.cpp", "../params/ids.h", "sits above it"),
    ("app/params/ids.cpp", "ui/foundation/maths.h", "includes nothing of ui/"),
    ("app/protocol/frame.cpp", "tests/support/rig.h", "includes nothing of tests/"),
    ("app/core/log.cpp", "<QString>", "no Qt header"),
    ("app/core/log.cpp", "<QtCore/QObject>", "no Qt header"),
    ("app/gadgets/thing.h", "app/core/clock.h", "no place in the layer order"),
    ("ui/pages/page.cpp", "ui/screens/mixer/strips.h", "page framework"),
    ("ui/pages/page.cpp", "ui/shell/program.cpp", "page framework"),
    ("ui/pages/page.cpp", "ui/platform/loop.h", "page framework"),
    ("ui/screens/mixer/strips.cpp", "ui/platform/loop.h", "neither ui/platform/ nor ui/shell/"),
    ("ui/screens/media/player.cpp", "ui/shell/program.cpp", "neither ui/platform/ nor ui/shell/"),
    ("ui/screens/media/player.cpp", "ui/screens/mixer/strips.h", "no other family"),
    ("ui/screens/shared/page_ids.h", "ui/screens/mixer/strips.h", "no other family"),
    ("ui/widgets/fader.cpp", "ui/pages/page.h", "ui/widgets/ includes no screen"),
    ("ui/foundation/maths.cpp", "ui/screens/mixer/strips.h", "ui/foundation/ includes no screen"),
    ("app/link/session.cpp", "remote/server.h", "includes nothing of remote/"),
    ("remote/server.cpp", "ui/widgets/fader.h", "remote/ includes nothing of ui/"),
    ("remote/server.cpp", "ui/foundation/maths.h", "remote/ includes nothing of ui/"),
    ("remote/server.h", "tests/support/rig.h", "remote/ includes nothing of tests/"),
    ("ui/platform/loop.h", "ui/shell/program.cpp", "ui/platform/ includes no shell"),
    ("ui/platform/loop.h", "ui/screens/mixer/strips.h", "ui/platform/ includes no shell"),
    ("ui/platform/loop.h", "ui/pages/page.h", "ui/platform/ includes no shell"),
    ("ui/foundation/maths.h", "ui/widgets/fader.h", "ui/foundation/ includes no widget"),
    ("ui/shell/program.cpp", "ui/main.cpp", "the program's start"),
    ("ui/widgets/fader.h", "tests/support/rig.h", "ui/ includes nothing of tests/"),
    ("tools/cli/main.cpp", "ui/platform/loop.h", "a tool (tools/cli/) includes of the tree only app/"),
    ("tools/cli/main.cpp", "remote/server.h", "a tool (tools/cli/) includes of the tree only app/"),
    ("tools/sim/model.h", "tools/cli/args.h", "includes no other tool"),
    ("tools/sim/model.h", "tests/support/rig.h", "tools/ includes nothing of tests/"),
    ("tests/sim/model_test.cpp", "tests/unit/fixture.h", "a test folder (tests/sim/)"),
    ("tests/support/rig.h", "tests/unit/fixture.h", "a test folder (tests/support/)"),
    ("ui/screens/settings/remote_page.cpp", "remote/server.h", "only remote/remote_admin.h"),
    ("app/link/session.cpp", "osc/server.h", "includes nothing of osc/"),
    ("osc/server.cpp", "ui/widgets/fader.h", "osc/ includes nothing of ui/"),
    ("osc/server.cpp", "ui/foundation/fader_math.h", "osc/ includes nothing of ui/"),
    ("ui/screens/settings/remote_page.cpp", "osc/server.h", "ui/ includes only osc/osc_admin.h outside ui/shell/"),
]


def write_tree(root, tree):
    for path, targets in tree.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write("// fixture\n#pragma once\n")
            for t in targets:
                f.write("#include %s\n" % (t if t.startswith("<") else '"%s"' % t))


class check_layers_test(unittest.TestCase):
    def problems(self, tree, known=()):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, tree)
            return checker.problems(root, known)

    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(self.problems(CLEAN_TREE), [])

    def test_each_rule_names_the_file_line_and_rule(self):
        for path, target, rule in BREACHES:
            with self.subTest(path=path, target=target):
                tree = dict(CLEAN_TREE)
                tree[path] = tree.get(path, []) + ["<vector>", target]
                found = self.problems(tree)
                self.assertEqual(len(found), 1, found)
                # The include is the last line of the fixture: the comment, the pragma, the
                # includes before it, then this one.
                line = 2 + len(tree[path])
                self.assertTrue(found[0].startswith("%s:%d: " % (path, line)), found[0])
                self.assertIn(rule, found[0])

    def test_only_the_platform_reaches_the_view_that_scales_the_screen(self):
        # No include shows a widget climbing to the graphics view that draws it; the lines do.
        climb = ("QWidget* top = w->window();\n"
                 "if (auto* proxy = top->graphicsProxyWidget(); proxy) return proxy;  // the view\n")
        cases = [
            # file, its text, the lines named (empty: it passes)
            ("ui/screens/scenes/files.cpp", climb, ["ui/screens/scenes/files.cpp:2: names graphicsProxyWidget"]),
            ("ui/widgets/fader.cpp", "#include <QGraphicsView>\nQList<QGraphicsView*> v = s->views();\n",
             ["ui/widgets/fader.cpp:1: names QGraphicsView", "ui/widgets/fader.cpp:2: names QGraphicsView"]),
            ("ui/shell/program.cpp", "QGraphicsScene scene;\n", ["ui/shell/program.cpp:1: names QGraphicsScene"]),
            ("ui/platform/screen_view.cpp", climb + "QGraphicsView view;\n", []),
            ("ui/screens/mixer/strips.cpp", "// not QGraphicsView: the dialog is handed its window\n", []),
            ("ui/widgets/glow.cpp", "auto* e = new QGraphicsOpacityEffect(this);\n", []),
        ]
        for path, text, named in cases:
            with self.subTest(path=path):
                with tempfile.TemporaryDirectory() as root:
                    write_tree(root, CLEAN_TREE)
                    full = os.path.join(root, path)
                    os.makedirs(os.path.dirname(full), exist_ok=True)
                    with open(full, "w") as f:
                        f.write(text)
                    found = checker.problems(root, ())
                    self.assertEqual([f.split(": only ui/platform/ knows the view")[0] for f in found], named, found)

    def test_folders_side_by_side_may_not_form_a_loop(self):
        tree = dict(CLEAN_TREE)
        tree["app/os/udp.cpp"] = ["app/scenes/scenes_local.h"]
        tree["app/scenes/scenes_local.h"] = ["app/media/client.h"]
        found = self.problems(tree)
        # os -> scenes -> media -> os: every include on the loop is named.
        self.assertEqual(len(found), 3, found)
        for f in found:
            self.assertIn("include each other", f)
        self.assertTrue(any(f.startswith("app/os/udp.cpp:3: ") for f in found), found)

    def test_known_breaches_pass_and_may_only_shrink(self):
        tree = dict(CLEAN_TREE)
        tree["ui/pages/page.cpp"] = ["ui/screens/mixer/strips.h"]
        known = [("ui/pages/page.cpp", "ui/screens/mixer/strips.h")]
        self.assertEqual(self.problems(tree, known), [])
        # Another breach of the same file still fails.
        tree["ui/pages/page.cpp"] = ["ui/screens/mixer/strips.h", "ui/platform/loop.h"]
        found = self.problems(tree, known)
        self.assertEqual(len(found), 1, found)
        self.assertIn("ui/platform/loop.h", found[0])
        # Once the include is gone, the entry itself fails.
        tree["ui/pages/page.cpp"] = []
        found = self.problems(tree, known)
        self.assertEqual(len(found), 1, found)
        self.assertIn("no longer breaks", found[0])

    def test_the_script_fails_on_a_breach_and_passes_this_tree(self):
        with tempfile.TemporaryDirectory() as root:
            tree = dict(CLEAN_TREE)
            tree["app/core/numbers.h"] = ["app/link/session.h"]
            write_tree(root, tree)
            run = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
            self.assertEqual(run.returncode, 1, run.stdout)
            self.assertIn("app/core/numbers.h:3:", run.stdout)
        run = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)


if __name__ == "__main__":
    unittest.main()
