/*
 * Drives scene export, values-only read and import one tick at a time. A start method resets a
 * progress record and the reply flags it waits on. Each tick then moves its phase on through walk
 * with next_chunk or next_text, resending after a short wait and failing once stalled. Export and
 * read share out_. Import uses in_ and finally reads the scene back over a heap copy of what was
 * sent. The finish methods return the phase to idle before raising events, so success and failure
 * exist only inside a tick.
 */
#include "app/scenes/scene_exchange.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/protocol/ui_port.h"
#include "app/scenes/scene_diff.h"

namespace vorante {

namespace {

// A text longer than 63 characters is cut short by snprintf, not overrun.
std::string with_scene(const char* format, int scene) {
  char text[64];
  std::snprintf(text, sizeof text, format, scene);
  return text;
}

}  // namespace

bool scene_exchange::next_chunk(progress& p) {
  // Steps past the values the last chunk covered. For example, first 0 with chunk 45 gives first
  // 45, and the next chunk asks for at most 60 values, fewer near the end, so first + chunk never
  // passes param_count.
  p.first = static_cast<uint16_t>(p.first + p.chunk);
  if (p.first >= param_count) return false;
  p.chunk = std::min(scene_chunk_values, param_count - p.first);
  return true;
}

bool scene_exchange::next_text(progress& p) {
  // Texts run from 0 to channel_name_count - 1. On the last one the index stays put and false ends
  // the phase.
  if (p.text >= channel_name_count - 1) return false;
  ++p.text;
  return true;
}

template <typename Send>
bool scene_exchange::walk(progress& p, uint32_t now, bool replied, bool (*next)(progress&), Send send) {
  // A reply resets the stall clock and asks for the following item at once, without waiting out
  // the resend interval.
  if (replied) {
    p.last_progress = now;
    if (!next(p)) {
      // Backdating by 200 ms, more than the 100 ms resend wait, lets the next phase's first due()
      // send on the very next tick.
      p.last_send = now - scene_send_at_once;
      return true;
    }
    send(p);
    p.last_send = now;
  } else if (due(p, now, scene_resend_ms)) {
    send(p);
  }
  return false;
}

scene_exchange::progress scene_exchange::started(uint32_t now) {
  progress p;
  p.last_progress = now;
  p.last_send = now - scene_send_at_once;
  return p;
}

bool scene_exchange::due(progress& p, uint32_t now, uint32_t wait) {
  // Unsigned subtraction stays right across a wrap of the millisecond counter. Exactly `wait` ms
  // is not yet due, so with 10 ms ticks a 100 ms wait resends after 110 ms.
  if (now - p.last_send <= wait) return false;
  p.last_send = now;
  return true;
}

bool scene_exchange::start_export(int scene, uint32_t now) {
  return begin_export(scene, now, false, "EXPORT FROM SCENE %d...");
}

bool scene_exchange::start_read(int scene, uint32_t now) {
  return begin_export(scene, now, true, "READING SCENE %d...");
}

bool scene_exchange::begin_export(int scene, uint32_t now, bool values_only, const char* busy_format) {
  if (running()) return false;
  values_only_ = values_only;
  scene_ = scene;
  export_ = export_phase::values;
  out_ = started(now);
  transfer_flags& f = transfer_.replies();
  f.values_read = false;
  // A values-only read never reaches the text or name phases, so it leaves their flags untouched.
  if (!values_only) f.text_read = f.name_read = false;
  if (events_.show_busy) events_.show_busy(with_scene(busy_format, scene));
  return true;
}

void scene_exchange::tick_export(uint32_t now) {
  if (export_ == export_phase::idle) return;
  transfer_flags& f = transfer_.replies();
  progress& p = out_;
  switch (export_) {
    case export_phase::values:
      if (p.chunk == 0 && p.first == 0) {
        // The first chunk has a little less time to answer, as every chunk after it
        // is asked for the moment the previous reply arrived.
        p.chunk = scene_chunk_values;
        // With last_progress 200 ms back, the stall check fails the first chunk about 2800 ms
        // after it was asked for.
        p.last_progress = now - scene_send_at_once;
      }
      // The next chunk starts where the reply ended, however many values it carried.
      if (f.values_read) p.chunk = transfer_.values_received();
      // Stall is judged only on ticks without a reply. A reply resets the clock through walk
      // instead.
      if (!f.values_read && stalled(p, now)) {
        export_ = export_phase::failure;
      } else if (walk(p, now, f.values_read, next_chunk,
                      [&](const progress& q) { transfer_.send_values_read(scene_, q.chunk, q.first); })) {
        export_ = values_only_ ? export_phase::success : export_phase::texts;
        p.text = 0;
        f.text_read = false;
      }
      break;
    case export_phase::texts:
      if (!f.text_read && stalled(p, now)) {
        export_ = export_phase::failure;
      } else if (walk(p, now, f.text_read, next_text,
                      [&](const progress& q) { transfer_.send_text_read(scene_, q.text); })) {
        export_ = export_phase::name;
        f.name_read = false;
      }
      break;
    case export_phase::name:
      if (f.name_read) {
        p.last_progress = p.last_send = now;
        export_ = export_phase::success;
      } else if (stalled(p, now)) {
        export_ = export_phase::failure;
      } else if (due(p, now, scene_resend_ms)) {
        transfer_.send_name_read(scene_);
      }
      break;
    default:
      break;
  }
  // finish_export sets the phase back to idle, so exporting() never reports success or failure
  // outside this call.
  if (export_ == export_phase::success || export_ == export_phase::failure) finish_export();
}

void scene_exchange::finish_export() {
  const bool ok = export_ == export_phase::success;
  export_ = export_phase::idle;
  if (values_only_) {
    // A read tells the user only of a failure. Success is handed on through values_read.
    if (!ok && events_.toast) events_.toast("READ SCENE FAIL!", toast_red, scene_toast_ms, false);
    if (ok && events_.values_read) events_.values_read();
    if (events_.hide_busy) events_.hide_busy();
    return;
  }
  if (events_.toast) events_.toast(ok ? "EXPORT SCENE SUCCESS!" : "EXPORT SCENE FAIL!", ok ? toast_green : toast_red,
                                   scene_toast_ms, false);
  if (ok && events_.save_file) events_.save_file(build_scene_json(transfer_.image(), scene_));
  if (events_.hide_busy) events_.hide_busy();
}

scene_check scene_exchange::start_import(std::string_view text, int scene, uint32_t now) {
  if (running()) return scene_check::busy;
  // Checked into a copy: a refused file leaves the image (and the console) as it was.
  auto checked = std::make_unique<transfer_image>();
  const scene_check result = check_scene_text(text, *checked);
  if (result != scene_check::ok) {
    const scene_check_toast t = scene_check_message(result);
    if (events_.toast) events_.toast(t.text, toast_red, t.ms, true);
    return result;
  }
  transfer_.image() = *checked;
  // running() was false above, so start_upload cannot refuse here.
  start_upload(scene, now);
  return result;
}

bool scene_exchange::start_upload(int scene, uint32_t now) {
  if (running()) return false;
  scene_ = scene;
  import_ = import_phase::values;
  differing_ = 0;
  in_ = started(now);
  transfer_flags& f = transfer_.replies();
  f.values_written = f.text_written = f.name_written = f.write_finished = false;
  if (events_.show_busy) events_.show_busy(with_scene("IMPORT TO SCENE %d...", scene));
  return true;
}

void scene_exchange::tick_import(uint32_t now) {
  if (import_ == import_phase::idle) return;
  transfer_flags& f = transfer_.replies();
  progress& p = in_;
  // Unlike the export, the stall check runs on every tick, reply or not, and in every phase but
  // success. The finish and verify phases reset last_progress as they begin.
  if (import_ != import_phase::success && stalled(p, now)) import_ = import_phase::failure;
  switch (import_) {
    case import_phase::values:
      if (p.chunk == 0 && p.first == 0) {
        p.chunk = scene_chunk_values;
        p.last_progress = now - scene_send_at_once;
      }
      if (walk(p, now, f.values_written, next_chunk,
               [&](const progress& q) { transfer_.send_values_write(scene_, q.chunk, q.first); })) {
        import_ = import_phase::texts;
        p.text = 0;
        f.text_written = false;
      }
      break;
    case import_phase::texts:
      if (walk(p, now, f.text_written, next_text,
               [&](const progress& q) { transfer_.send_text_write(scene_, q.text); })) {
        import_ = import_phase::name;
        f.name_written = false;
      }
      break;
    case import_phase::name:
      if (f.name_written) {
        // Setting last_send to now makes the first finish request wait more than 500 ms.
        p.last_progress = p.last_send = now;
        import_ = import_phase::finish;
        f.write_finished = false;
      } else if (due(p, now, scene_resend_ms)) {
        transfer_.send_name_write(scene_);
      }
      break;
    case import_phase::finish:
      // The console is given half a second before (and between) the finish requests.
      if (f.write_finished) {
        // Read the scene back as the export would, over a copy of what was sent.
        uploaded_ = std::make_unique<std::array<uint16_t, param_count>>(transfer_.image().values);
        import_ = import_phase::verify;
        p.first = 0;
        p.chunk = 0;
        p.last_progress = now;
        p.last_send = now - scene_send_at_once;
        f.values_read = false;
      } else if (due(p, now, scene_finish_resend_ms)) {
        transfer_.send_write_finish(scene_);
      }
      break;
    case import_phase::verify:
      if (p.chunk == 0 && p.first == 0) p.chunk = scene_chunk_values;
      if (f.values_read) p.chunk = transfer_.values_received();
      if (walk(p, now, f.values_read, next_chunk,
               [&](const progress& q) { transfer_.send_values_read(scene_, q.chunk, q.first); })) {
        differing_ = count_differing();
        // Any covered value that came back different fails the import, although every phase was
        // confirmed.
        import_ = differing_ == 0 ? import_phase::success : import_phase::failure;
      }
      break;
    default:
      break;
  }
  if (import_ == import_phase::success || import_ == import_phase::failure) finish_import();
}

int scene_exchange::count_differing() {
  std::array<uint16_t, param_count>& read = transfer_.image().values;
  int n = 0;
  // Only what a scene holds: the console's state words (meters, status) need not come
  // back as they were sent.
  for (unsigned id = 0; id < param_count; ++id)
    if (scene_covers(id) && read[id] != (*uploaded_)[id]) ++n;
  // Putting the uploaded values back means a later start_upload sends the file's values, not the
  // ones the console returned.
  read = *uploaded_;
  uploaded_.reset();
  return n;
}

void scene_exchange::finish_import() {
  const bool ok = import_ == import_phase::success;
  import_ = import_phase::idle;
  // A read-back broken off leaves the image as it was uploaded, not half the console's.
  if (uploaded_) transfer_.image().values = *uploaded_;
  uploaded_.reset();
  // differing_ is non-zero only when the verify phase completed. A stall anywhere else shows the
  // plain failure toast.
  if (!ok && differing_ > 0 && events_.import_differs)
    events_.import_differs(differing_);
  else if (events_.toast)
    events_.toast(ok ? "IMPORT SCENE SUCCESS!" : "IMPORT SCENE FAIL!", ok ? toast_green : toast_red, scene_toast_ms,
                  false);
  if (ok && events_.import_done) events_.import_done();
  if (events_.hide_busy) events_.hide_busy();
}

}  // namespace vorante
