/*
 * Connects one channel's EQ graph to the parameter store in both directions. eq_param_block
 * derives the channel's parameter IDs. show_eq_param and show_eq_params turn raw stored values
 * into physical units and push them into the graph. write_eq_drags subscribes to the graph's drag
 * and reset signals and writes raw values back with linked_set. One eq_param_ids value serves both
 * directions, so the IDs that are shown are the same IDs that are written.
 */
#include "ui/widgets/eq_graph_binding.h"

#include "app/params/convert.h"
#include "app/params/store.h"
#include "ui/widgets/eq_graph.h"

namespace vorante {

eq_param_ids eq_param_block(int kind, int index, int filter_code, int band_code, int bands) {
  eq_param_ids ids;
  ids.highpass_type = param_id(kind, index, filter_code);
  ids.highpass_frequency = param_id(kind, index, filter_code + 1);
  ids.lowpass_type = param_id(kind, index, filter_code + 2);
  ids.lowpass_frequency = param_id(kind, index, filter_code + 3);
  for (int b = 0; b < bands; ++b) {
    // Each band's group starts at its own offset; the code at first itself (the band type) gets no
    // ID here, only the three codes after it.
    const int first = band_code + codes_per_band * b;
    ids.bands.push_back({param_id(kind, index, first + 1), param_id(kind, index, first + 2),
                         param_id(kind, index, first + 3)});
  }
  return ids;
}

bool show_eq_param(eq_graph& g, const eq_param_ids& ids, unsigned id, uint16_t raw) {
  // Unset fields hold no_param_id, so this check keeps an unset ID from matching one of them and
  // reporting a parameter that does not exist.
  if (id == no_param_id) return false;
  if (id == ids.highpass_type) {
    g.set_highpass_type(raw);
  } else if (id == ids.highpass_frequency) {
    g.set_highpass_frequency(to_physical(value_type::highpass_frequency, raw));
  } else if (id == ids.lowpass_type) {
    g.set_lowpass_type(raw);
  } else if (id == ids.lowpass_frequency) {
    g.set_lowpass_frequency(to_physical(value_type::lowpass_frequency, raw));
  } else {
    // Bands are searched in order and the first match wins; an ID found in no band returns false
    // without touching the graph.
    for (int b = 0; b < static_cast<int>(ids.bands.size()); ++b) {
      const eq_band_ids& band = ids.bands[static_cast<size_t>(b)];
      if (id == band.frequency) {
        g.set_band_frequency(b, to_physical(value_type::peq_frequency, raw));
        return true;
      }
      if (id == band.gain) {
        g.set_band_gain(b, to_physical(value_type::peq_gain, raw));
        return true;
      }
      if (id == band.q) {
        g.set_band_q(b, to_physical(value_type::peq_q, raw));
        return true;
      }
    }
    return false;
  }
  return true;
}

void show_eq_params(eq_graph& g, const eq_param_ids& ids, const param_store& store) {
  for (unsigned id : {ids.highpass_type, ids.highpass_frequency, ids.lowpass_type, ids.lowpass_frequency})
    show_eq_param(g, ids, id, store.get(id));
  for (const auto& b : ids.bands)
    for (unsigned id : {b.frequency, b.gain, b.q}) show_eq_param(g, ids, id, store.get(id));
}

namespace {

// A drag reports the handle's every value at every move; only a value that changed goes
// to the console.
void set_if_changed(param_store& store, unsigned id, uint16_t raw) {
  if (store.get(id) != raw) store.linked_set(id, raw);
}

}  // namespace

void write_eq_drags(eq_graph& g, const eq_param_ids& ids, param_store& store) {
  // ids is captured by copy, so the caller's struct may go out of scope, while store is captured
  // by reference and must outlive g; with g as the context object each connection ends when g is
  // destroyed.
  QObject::connect(&g, &eq_graph::highpass_dragged, &g, [ids, &store](uint16_t raw) {
    set_if_changed(store, ids.highpass_frequency, raw);
  });
  QObject::connect(&g, &eq_graph::lowpass_dragged, &g, [ids, &store](uint16_t raw) {
    set_if_changed(store, ids.lowpass_frequency, raw);
  });
  QObject::connect(&g, &eq_graph::band_dragged, &g,
                   [ids, &store](int band, uint16_t frequency, uint16_t gain) {
                     // A band index that the IDs do not cover is ignored rather than read past the
                     // end of the vector.
                     if (band < 0 || band >= static_cast<int>(ids.bands.size())) return;
                     const eq_band_ids& b = ids.bands[static_cast<size_t>(band)];
                     set_if_changed(store, b.frequency, frequency);
                     set_if_changed(store, b.gain, gain);
                   });
  // A band goes back whole (frequency, gain and Q), a filter to its default frequency; the
  // band's type stays as the engineer chose it.
  QObject::connect(&g, &eq_graph::handle_reset, &g, [ids, &store](eq_handle h) {
    // Each ID goes back to the store's own default through linked_set; IDs left as no_param_id are
    // skipped.
    auto to_default = [&store](unsigned id) {
      if (id != no_param_id) store.linked_set(id, store.default_of(id));
    };
    switch (h.kind) {
      case curve_kind::high_pass: to_default(ids.highpass_frequency); break;
      case curve_kind::low_pass: to_default(ids.lowpass_frequency); break;
      case curve_kind::band:
        if (h.band < 0 || h.band >= static_cast<int>(ids.bands.size())) return;
        for (unsigned id : {ids.bands[static_cast<size_t>(h.band)].frequency, ids.bands[static_cast<size_t>(h.band)].gain,
                            ids.bands[static_cast<size_t>(h.band)].q})
          to_default(id);
        break;
    }
  });
}

}  // namespace vorante
