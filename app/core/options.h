// The process-wide run-time options, fixed before the main loop starts.
#pragma once

#include <string>

namespace vorante {

enum link_mode : int {
  link_serial = 1,
  link_udp = 2,
  link_tcp = 3,
  link_none = 4,
  link_incompatible = 5,  // opens no transport (a refused console is remembered by the link supervision)
};

struct runtime_options {
  int link_mode = link_udp;
  std::string serial_port = "COM8";
  int baud_rate = 128000;
  bool heartbeat_enabled = true;
  bool meter_polling_disabled = false;
  bool online_lock_poll_disabled = false;
  bool resync_once_only = false;
  // The whole read after the link came up starts once the console has identified itself
  // (else a second after the link-up). The command-line client, whose commands are over in
  // a moment, keeps the second: that read drops the writes still on their way.
  bool resync_at_identification = true;
  // A gap in the link (a missed heartbeat, a write given up) has the whole copy read again.
  // The command-line client has no copy to keep: it reads back what it wrote instead, and a
  // whole read would hold those read-backs up behind 3518 values on a slow link.
  bool heal_gaps = true;
  bool print_panel_data = false;  // kept for the launcher; nothing reads it
  bool print_sent = false;
  bool print_received = false;
  bool surface_takeover = false;
  bool print_writes_by_name = false;
  bool group_bar = false;
  int media_log_level = 2;
  bool local_device = false;
  bool factory_mode = false;

  // The control surface is driven when running on the console or when taking it over.
  bool drives_surface() const { return local_device || surface_takeover; }
};

}  // namespace vorante
