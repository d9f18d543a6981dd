// The connect dialog: lists the consoles that answer a discovery round on the local
// networks and lets the user connect to one, or go on without a console ("Demo"). Opening
// it forgets the current console, so nothing is sent until one is chosen.
#pragma once

#include <QButtonGroup>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/os/adapters.h"
#include "app/os/discovery.h"
#include "app/os/udp_transport.h"
#include "ui/screens/mixer/console_address_field.h"
#include "ui/screens/mixer/link_health_section.h"

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace vorante {

class param_store;
class user_settings;
class sync_engine;

// What the dialog changes and where it looks.
struct connect_links {
  param_store& store;
  sync_engine& engine;
  console_target& console;
  // The console port discovery asks on and Connect aims at.
  uint16_t console_port = default_console_port;
  // Told when the dialog opens and closes (the supervision skips status reads meanwhile).
  std::function<void(bool open)> open_changed{};
  std::function<std::vector<adapter>()> adapters = [] { return local_adapters(); };
  std::function<uint32_t()> clock{};  // the steady clock when empty
  // The console's name as it last reported it (the link section shows it); none when empty.
  std::function<std::string()> console_name{};
  // The window the dialog covers.
  QWidget* host = nullptr;
  // Where the last console used is kept (first in the list next time); none when null.
  user_settings* settings = nullptr;
};

// How long a typed address has to answer before the dialog says that nothing does.
constexpr uint32_t typed_answer_wait_ms = 2500;

class connect_dialog : public QObject {
  Q_OBJECT

 public:
  explicit connect_dialog(connect_links links, QObject* parent = nullptr);
  ~connect_dialog() override;

  // Forgets the console (address, link-alive flag, every pending set); then raises the
  // dialog, making it first when it is closed. The first discovery round starts 100 ms
  // after it is made.
  void open();
  bool is_open() const { return layer_ != nullptr && !health_; }

  // The link section alone, over the screen, with "Connect..." (the dialog, which lets go
  // of the console) and "Close": the link, the counters and the meters carry on meanwhile.
  void show_health();
  bool health_shown() const { return layer_ != nullptr && health_; }
  QAbstractButton* health_connect_button() const { return health_connect_; }
  QAbstractButton* health_close_button() const { return health_close_; }

  // Empties the list and runs a discovery round; the list fills when the round is over.
  void refresh();
  bool discovering() const { return round_ != nullptr; }

  // "Connect": the checked console becomes the link's console and everything is read
  // again. With no entry checked the typed address is taken instead (connect_typed);
  // nothing happens while neither is there.
  void connect_checked();
  // The address in the field ("ADDR" or "ADDR:PORT", the console port when none is given)
  // is tried (after one lookup for a host name): the dialog stays open and reads from it,
  // and closes with it as the link's console once it answers. An address where nothing
  // answers within typed_answer_wait_ms is named below the field and dropped; a wrong one
  // is named at once and connects nothing.
  void connect_typed();
  // A host name typed in the field is being looked up.
  bool looking_up() const;
  // A typed address is being tried.
  bool trying() const { return trying_.address != 0; }
  // "Demo": closes; the program runs on its local values.
  void demo();
  // A console chosen without the dialog ("--connect") is the last used from now on, as one
  // chosen in it is.
  void keep_as_last_used(uint32_t address, uint16_t port);

  // The dialog's parts, for the window and for tests.
  QWidget* layer() const { return layer_.data(); }
  const std::vector<device_entry>& entries() const { return entries_; }
  // Whether entry 0 is the last console used, marked so.
  bool first_is_last_used() const { return first_is_last_used_; }
  QAbstractButton* entry_button(int n) const;
  QAbstractButton* refresh_button() const { return refresh_button_; }
  QAbstractButton* connect_button() const { return connect_button_; }
  QAbstractButton* demo_button() const { return demo_button_; }
  // "Back to <name> (<address>)": the console the link had before the dialog opened, in one
  // click (resync); Escape presses it. Not there when there was no such console.
  QAbstractButton* back_button() const { return back_button_; }
  // The field for a console discovery does not reach, and what is wrong with its text
  // (hidden while nothing is).
  QLineEdit* address_field() const { return address_field_; }
  QLabel* address_message() const { return address_message_; }
  // Where the list says what discovery is doing: "Searching..." while a round runs (or
  // is about to), "No console found" after a round that found none, hidden otherwise.
  QLabel* status_label() const { return status_; }
  // The link section below the commands: what the link to the console last chosen did,
  // and "Resync", which aims at that console again and reads everything.
  link_health_section* link_section() const { return link_section_; }
  QAbstractButton* resync_button() const { return link_section_ ? link_section_->resync_button() : nullptr; }
  // Every text of the section, one line each, as shown.
  QString link_texts() const;
  // Fills the section again while the dialog is open; its timeout has refilled it.
  const QTimer* link_refresh_timer() const { return &link_timer_; }
  // Aims at the console the link had before the dialog opened and runs a full read.
  void resync();

 signals:
  void list_filled();

 private:
  void build();
  void build_refresh_row(QWidget* panel, QVBoxLayout* column);
  QScrollArea* build_list(QWidget* panel);
  void build_address_message(QWidget* panel, QVBoxLayout* column);
  void build_commands(QWidget* layer, QWidget* panel, QVBoxLayout* column);
  void close();
  void step_round();
  void fill_list();
  // Up/Down, Page Up/Page Down, Home/End in the list: the checked console moves.
  bool step_choice(QScrollArea* scroller, int key);
  void show_status(const char* english);
  void build_address_field(QWidget* panel, QHBoxLayout* row);
  // The "Back to" button, or nullptr when there is no console to go back to.
  QAbstractButton* build_back_button(QWidget* panel, QVBoxLayout* column);
  void show_address_message(const QString& text);
  // The link's console becomes this one (remembered as the last used), everything is read
  // again and the dialog closes.
  void aim_at(uint32_t address, uint16_t port, const std::string& name);
  void try_typed(uint32_t address, uint16_t port);
  void check_typed();
  void stop_trying();
  void read_last_used();
  void remember(uint32_t address, uint16_t port, std::string name);
  // The last console used goes first in entries_, taking the place of its discovered twin.
  void put_last_used_first();
  // Before discovery answers: the list holds the last console used alone.
  void show_last_used();
  void clear_entry_buttons();
  void add_entry_buttons();
  void build_link_section(QWidget* panel, QVBoxLayout* column);
  void update_link_section();
  uint32_t now() const;

  connect_links links_;
  QPointer<QWidget> layer_;
  QWidget* list_ = nullptr;
  QVBoxLayout* list_column_ = nullptr;
  QLabel* status_ = nullptr;
  console_address_field* address_field_ = nullptr;
  QLabel* address_message_ = nullptr;
  QAbstractButton* refresh_button_ = nullptr;
  QAbstractButton* connect_button_ = nullptr;
  QAbstractButton* demo_button_ = nullptr;
  QAbstractButton* back_button_ = nullptr;
  link_health_section* link_section_ = nullptr;
  bool health_ = false;
  QAbstractButton* health_connect_ = nullptr;
  QAbstractButton* health_close_ = nullptr;
  QTimer link_timer_;
  // The console the link had when the dialog opened (0: none).
  uint32_t last_address_ = 0;
  uint16_t last_port_ = 0;
  std::unique_ptr<QButtonGroup> choices_;
  std::unique_ptr<discovery_round> round_;
  std::vector<device_entry> entries_;
  QTimer step_timer_;
  struct remembered_console {
    uint32_t address = 0;
    uint16_t port = 0;
    std::string name;
  };
  remembered_console last_used_;
  // The typed console being tried, since when, and the timer that watches for its answer.
  remembered_console trying_;
  uint32_t try_started_ = 0;
  QTimer try_timer_;
  // An address was typed since the dialog opened: the list then chooses nothing by itself.
  bool address_typed_ = false;
  bool first_is_last_used_ = false;
};

}  // namespace vorante
