// Figures of the pages as the program draws them, offscreen: a bank change on the strips
// page until the window shows the new bank (and the whole window drawn afresh, the slowest
// case: a screen that must redraw everything, say after being uncovered), the input
// editor opened on another channel, a full frame of the fader overview's sends view,
// a frame of a long text list scrolled (4 ms at most on the 2-core machine), and a drag on
// a GEQ slider until it is redrawn (within a 100 ms tick).
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <array>
#include <memory>

#include "app/params/banks.h"
#include "app/params/ids.h"
#include "tests/support/page_rig.h"
#include "tests/support/page_lookup.h"
#include "tests/support/pointer.h"
#include "ui/shell/shell_navigator.h"
#include "ui/screens/editors/edit_cont.h"
#include "ui/screens/editors/edit_output.h"
#include "ui/widgets/fader.h"
#include "ui/screens/mixer/brief_cont.h"
#include "ui/screens/mixer/brief_fader.h"
#include "ui/widgets/button.h"
#include "ui/widgets/text_list.h"

namespace {

using namespace vorante;

// The window and the program's pages on a session without a console.
struct window_rig {
  QWidget host;
  std::unique_ptr<test::page_rig> pages;

  window_rig() {
    host.resize(1280, 800);
    pages = std::make_unique<test::page_rig>(&host);
    host.show();
    QCoreApplication::processEvents();
  }
  shell_navigator& nav() { return *pages->nav; }
};

// Until a pass of the event loop paints nothing more; the number of widgets painted.
int drain_paints(test::paint_counter& counter) {
  counter.paints = 0;
  int before = -1;
  while (before != counter.paints) {
    before = counter.paints;
    QCoreApplication::processEvents();
  }
  return counter.paints;
}

// A change to the bank `state.range(0)` from the one before it, until it is painted.
void bank_switch(benchmark::State& state) {
  const int bank = static_cast<int>(state.range(0));
  window_rig rig;
  rig.nav().select_bank(0);
  test::paint_counter counter;
  qApp->installEventFilter(&counter);
  drain_paints(counter);
  int painted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.nav().select_bank((bank + bank_count - 1) % bank_count);
    drain_paints(counter);
    state.ResumeTiming();
    rig.nav().select_bank(bank);
    painted = drain_paints(counter);
  }
  qApp->removeEventFilter(&counter);
  state.counters["widgets_painted"] = painted;
  state.SetLabel(std::string(fader_banks[static_cast<std::size_t>(bank)].name));
}
BENCHMARK(bank_switch)->DenseRange(0, bank_count - 1)->Unit(benchmark::kMillisecond);

// The whole window drawn afresh on the strips page.
void window_redrawn(benchmark::State& state) {
  window_rig rig;
  rig.nav().select_bank(0);
  QCoreApplication::processEvents();
  for (auto _ : state) benchmark::DoNotOptimize(rig.host.grab());
}
BENCHMARK(window_redrawn)->Unit(benchmark::kMillisecond);

// The input editor, open on one channel, opened on another.
void editor_open_on_another_channel(benchmark::State& state) {
  window_rig rig;
  rig.nav().open_editor(kind_input, 0);
  QCoreApplication::processEvents();
  constexpr std::array<int, 6> inputs = {1, 2, 16, 5, 24, 9};
  std::size_t next = 0;
  for (auto _ : state) {
    rig.nav().open_editor(kind_input, inputs[next]);
    next = (next + 1) % inputs.size();
  }
}
BENCHMARK(editor_open_on_another_channel)->Unit(benchmark::kMillisecond);

// The fader overview with AUX1's sends on its strips, rendered whole.
void sends_view_full_frame(benchmark::State& state) {
  window_rig rig;
  rig.nav().show_by_name("brief_fader", 0);
  auto* p = test::page_in<brief_fader_page>(rig.nav(), page_brief_cont, page_brief_fader);
  if (p == nullptr) {
    state.SkipWithError("no fader overview");
    return;
  }
  p->send_button(0)->click();
  QCoreApplication::processEvents();
  QImage frame(rig.host.size(), QImage::Format_RGB32);
  rig.host.render(&frame);  // warms the caches, as a page on screen has them
  for (auto _ : state) rig.host.render(&frame);
  state.counters["strips"] = p->placed_sends();
}
BENCHMARK(sends_view_full_frame)->Unit(benchmark::kMillisecond);

// One frame of a list of 2000 rows, scrolled on by 173 pixels each time.
void text_list_scrolled_frame(benchmark::State& state) {
  QWidget host;
  auto* list = new text_list(&host);
  list->set_row_height(20);
  for (int i = 0; i < 2000; ++i) list->insert(-1, QString("row %1").arg(i));
  list->setContentsMargins(0, 10, 0, 10);
  list->resize(300, 600);
  list->select(25);
  QImage frame(list->size(), QImage::Format_ARGB32_Premultiplied);
  list->render(&frame);  // glyphs cached before the clock runs
  int f = 0;
  for (auto _ : state) {
    list->set_offset(-(f++ % 200) * 173);
    list->render(&frame);
  }
  state.counters["rows_drawn"] = list->rows_drawn();
}
BENCHMARK(text_list_scrolled_frame)->Unit(benchmark::kMillisecond);

// A drag on a GEQ band's slider of the output editor, press to release, and the slider
// drawn at its new place: what a hand feels. The program wants it inside one 100 ms tick.
void geq_drag_redrawn(benchmark::State& state) {
  window_rig rig;
  rig.nav().open_editor(kind_bus, 0);
  auto* frame = test::home_page<edit_cont_frame>(rig.nav(), page_edit_cont);
  auto* e = frame ? qobject_cast<edit_output_page*>(frame->host()->hosted(page_edit_input - 1 + kind_bus)) : nullptr;
  if (e == nullptr) {
    state.SkipWithError("no output editor");
    return;
  }
  e->show_tab(output_tab_geq);
  QCoreApplication::processEvents();
  fader* f = e->geq_slider(5);
  const QPoint from = f->rect().center();
  int way = 1;
  for (auto _ : state) {
    const QPoint to = from - QPoint(0, 40 * way);
    QTest::mousePress(f, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, f->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &move);
    QTest::mouseRelease(f, Qt::LeftButton, {}, to);
    f->repaint();
    way = -way;
  }
}
BENCHMARK(geq_drag_redrawn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless told otherwise: the figures need no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
