// The OSC server in the program: made over the program's link, in the window's run and the
// headless one alike, told of every change the window hears of. Whether it serves, where,
// and who may write are the user's settings ("osc/..." in the settings file), which --osc
// overrides for the run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/core/cmdline.h"
#include "osc/osc_admin.h"

namespace vorante {

class link_session;
class osc_server;
class qt_ui_port;
class user_settings;

osc_settings load_osc_settings(const user_settings& settings);
bool save_osc_settings(user_settings& settings, const osc_settings& values);

// The server of this run: listening where --osc asks, or where the settings say when they
// turn it on; null when neither does. An address or port it cannot listen on is logged and
// leaves OSC off, the program running; a writers list that cannot be read lets nobody write.
std::unique_ptr<osc_server> make_osc(link_session& session, qt_ui_port& port, const user_settings& settings,
                                     const std::optional<osc_request>& request);

// Puts the settings into effect on a running program's server (the OSC page's switch):
// listens, moves or stops; `server` is made when it is null and OSC is turned on.
void apply_osc_settings(std::unique_ptr<osc_server>& server, link_session& session, qt_ui_port& port,
                        const osc_settings& values);

// The OSC page's view of the program's server: the program owns the server, this carries
// the page's choices out on it and keeps them in the settings.
class osc_control final : public osc_admin {
 public:
  osc_control(std::unique_ptr<osc_server>& server, link_session& session, qt_ui_port& port, user_settings& settings)
      : server_(server), session_(session), port_(port), settings_(settings) {}
  osc_settings settings() const override;
  bool apply(const osc_settings& s, std::string& why) override;
  bool running() const override;
  std::string status() const override;
  std::size_t subscribers() const override;

 private:
  std::unique_ptr<osc_server>& server_;
  link_session& session_;
  qt_ui_port& port_;
  user_settings& settings_;
};

}  // namespace vorante
