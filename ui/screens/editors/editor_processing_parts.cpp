// The processing parts of the editors: EQ graphs and the PEQ grid, dynamics curves and the
// compressor cells, meters, thumbnails and the phase cell.
#include "ui/screens/editors/editor_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "app/params/channel_state.h"
#include "app/params/convert.h"
#include "app/params/ids.h"
#include "app/params/input_editor.h"
#include "app/params/names.h"
#include "app/params/solo.h"
#include "app/protocol/name_tables.h"
#include "app/link/session.h"
#include "app/params/channel_colours.h"
#include "ui/foundation/res_images.h"
#include "ui/foundation/resource_volume.h"
#include "ui/pages/page.h"
#include "ui/widgets/button.h"
#include "ui/widgets/dyn_curves.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/fader_strip.h"
#include "ui/widgets/level_meter.h"
#include "ui/widgets/long_press.h"
#include "ui/widgets/name_button_fader_strip.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/widget_fonts.h"
#include "ui/widgets/ui_text.h"

namespace vorante::editor_parts {

// The width is fixed at peq_side_width. The column has no margins, and the caller adds both
// buttons to it. BYPASS is a checkable type 4 button named "peq_bypass"; RESET is type 1.
peq_side make_peq_side(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setFixedWidth(peq_side_width);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  button* bypass = push(tr_text("BYPASS"), box, 4, true);
  bypass->setObjectName("peq_bypass");
  return {box, column, bypass, push(tr_text("RESET"), box, 1)};
}

// The filters start at their initial frequencies and codes, and the bands are spread before any
// channel values arrive. The Ignored policy lets the graph take whatever room it is given.
eq_graph* make_eq_graph(QWidget* parent, int bands) {
  auto* g = new eq_graph(parent);
  g->add_highpass(initial_highpass_hz, initial_highpass_code);
  g->add_lowpass(initial_lowpass_hz, initial_lowpass_code);
  g->spread_bands(bands);
  g->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  g->setMinimumSize(0, 0);
  return g;
}

// The thumbnail is the same graph made compact and drawn without an outline. It ignores the mouse,
// so clicks fall through to what lies beneath it.
eq_graph* make_peq_thumbnail(QWidget* parent, int bands) {
  eq_graph* g = make_eq_graph(parent, bands);
  g->setObjectName("peq_thumbnail");
  g->set_compact(true);
  g->set_outline(false);
  g->setAttribute(Qt::WA_TransparentForMouseEvents);
  return g;
}

// The high-pass type code is filter_code and the low-pass type code is filter_code + 2, with each
// frequency one above its type. A band's frequency, gain and Q sit at +1..+3 past band_code +
// codes_per_band * band. For band 2, the frequency is band_code + 1 + 2 * codes_per_band.
void connect_peq_drags(eq_graph* g, QObject* context, int filter_code, int band_code, int bands,
                       const std::function<void(int code, uint16_t raw)>& write,
                       const std::function<void(int code)>& reset) {
  QObject::connect(g, &eq_graph::handle_reset, context, [reset, filter_code, band_code, bands](eq_handle h) {
    switch (h.kind) {
      case curve_kind::high_pass: reset(filter_code + 1); break;
      case curve_kind::low_pass: reset(filter_code + 3); break;
      case curve_kind::band:
        // Handles outside 0..bands-1 are ignored, so extra handles on the graph reset nothing.
        if (h.band < 0 || h.band >= bands) return;
        // Only fields 1..3 (frequency, gain, Q) are reset; field 0, the band's type, keeps its
        // value.
        for (int field = 1; field <= 3; ++field) reset(band_code + field + codes_per_band * h.band);
        break;
    }
  });
  QObject::connect(g, &eq_graph::highpass_dragged, context, [write, filter_code](uint16_t raw) { write(filter_code + 1, raw); });
  QObject::connect(g, &eq_graph::lowpass_dragged, context, [write, filter_code](uint16_t raw) { write(filter_code + 3, raw); });
  // A band drag makes two writes, frequency first and then gain. Out-of-range bands write nothing.
  QObject::connect(g, &eq_graph::band_dragged, context, [write, bands, band_code](int band, uint16_t frequency, uint16_t gain) {
    if (band < 0 || band >= bands) return;
    write(band_code + 1 + codes_per_band * band, frequency);
    write(band_code + 2 + codes_per_band * band, gain);
  });
}

level_meter* make_meter(QWidget* parent) {
  auto* m = new level_meter(parent);
  m->show_scale(false);
  m->setFixedWidth(meter_width);
  return m;
}

button* make_thumb_header(const char* title, QWidget* parent) {
  button* header = push(tr_text(title), parent);
  // The object name uses the untranslated title, so the name stays the same in every language.
  header->setObjectName(QString("thumb_%1").arg(title));
  fix_height(header, header_height);
  return header;
}

// `icon` is an out parameter; the caller passes it to show_phase_icon whenever the phase value
// changes. The icon ignores the mouse, so the tile receives the clicks.
tile_with_child* make_phase_cell(QWidget* parent, QLabel*& icon) {
  auto* phase = new tile_with_child(parent);
  phase->setObjectName("cell_phase");
  phase->set_title(tr_text("PHASE"));
  icon = new QLabel(phase);
  icon->setAlignment(Qt::AlignCenter);
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  phase->set_child(icon);
  return phase;
}

// Any nonzero value shows the positive picture, and zero shows the negative one. The image is
// loaded from its file on every call.
void show_phase_icon(QLabel* icon, uint16_t value) {
  icon->setPixmap(QPixmap::fromImage(
      image_file_load(res_path(value ? "res/common/img_phase_positive.png" : "res/common/img_phase_negative.png"))));
}

void add_comp_cells(QGridLayout* g, QWidget* box, const std::array<int, 5>& codes,
                    const std::function<QWidget*(int code)>& cell) {
  constexpr const char* titles[] = {"GAIN", "THRESHOLD", "RATIO", "ATTACK", "RELEASE"};
  for (int n = 0; n < 5; ++n) {
    // Row 0 is left for the ON/RESET row. GAIN (n=0) lands at r=1, c=1, alone on the right.
    // THRESHOLD and RATIO land at r=3 in columns 0 and 1, and ATTACK and RELEASE at r=5. Each cell
    // goes one row below its title.
    const int r = 1 + 2 * ((n + 1) / 2);
    const int c = (n + 1) % 2;
    g->addWidget(plain_label(tr_text(titles[n]), box), r, c);
    g->addWidget(cell(codes[n]), r + 1, c);
  }
}

// Column 0 holds the filter row titles, columns 1 and 2 hold HP and LP, column 3 holds the band
// row titles, and the bands start at column 4. Row 0 holds the headings.
QWidget* build_peq_grid(QWidget* parent, int filter_code, int band_code, std::span<const QString> band_names,
                        const cell_fn& cell, const step_fn& step, filter_buttons& out) {
  auto* box = new QWidget(parent);
  QGridLayout* g = grid_of(box);
  const char* filter_rows[] = {"FREQ", "FILTER", "SLOPE"};
  for (int r = 0; r < 3; ++r) g->addWidget(plain_label(tr_text(filter_rows[r]), box), r + 1, 0);
  for (int f = 0; f < 2; ++f) {
    // HP uses filter_code and LP uses filter_code + 2. The frequency cell takes type_code + 1,
    // matching the codes that connect_peq_drags writes.
    const int type_code = filter_code + 2 * f;
    g->addWidget(plain_label(tr_text(f == 0 ? "HP" : "LP"), box), 0, f + 1);
    g->addWidget(cell(box, type_code + 1, "400Hz"), 1, f + 1);
    // These texts stand only until the channel's values are shown.
    button* type = push("BUTTER\nWORTH", box);
    button* slope = push("12dB", box);
    type->setObjectName(f == 0 ? "hp_filter" : "lp_filter");
    slope->setObjectName(f == 0 ? "hp_slope" : "lp_slope");
    out.type[static_cast<std::size_t>(f)] = type;
    out.slope[static_cast<std::size_t>(f)] = slope;
    // `step` gets the filter's type code, with field 0 for the type button and 1 for the slope
    // button.
    QObject::connect(type, &QAbstractButton::clicked, box, [step, type_code] { step(type_code, 0); });
    QObject::connect(slope, &QAbstractButton::clicked, box, [step, type_code] { step(type_code, 1); });
    g->addWidget(type, 2, f + 1);
    g->addWidget(slope, 3, f + 1);
  }
  const char* band_rows[] = {"FREQ", "GAIN", "Q"};
  const char* initial[] = {"400Hz", "0.0dB", "1.00"};
  const int first_band_column = 4;
  for (int r = 0; r < 3; ++r) g->addWidget(plain_label(tr_text(band_rows[r]), box), r + 1, first_band_column - 1);
  for (std::size_t b = 0; b < band_names.size(); ++b) {
    const int column = first_band_column + static_cast<int>(b);
    g->addWidget(plain_label(band_names[b], box), 0, column);
    for (int r = 0; r < 3; ++r)
      g->addWidget(cell(box, band_code + 1 + 4 * static_cast<int>(b) + r, initial[r]), r + 1, column);
    g->setColumnStretch(column, 1);
  }
  // The HP, LP and band columns stretch alike, while the title columns 0 and 3 get no stretch.
  // Rows 1..3 stretch alike; heading row 0 does not.
  for (int c : {1, 2}) g->setColumnStretch(c, 1);
  for (int r = 1; r <= 3; ++r) g->setRowStretch(r, 1);
  return box;
}

}  // namespace vorante::editor_parts
