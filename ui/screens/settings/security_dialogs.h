// The lock dialog, the change-password dialog and the factory reset confirmation. The
// console keeps the password and decides; these only send what the user typed and follow
// the console's answers. Each dialog is made on first use and then shown and hidden.
#pragma once

#include <QString>
#include <memory>
#include <string_view>

class QAbstractButton;
class QLabel;
class QWidget;

namespace vorante {

class link_session;
class overlays;
class lock_flow;

// The dialogs' widgets while they exist (tests, screenshots).
struct lock_dialog_parts {
  QWidget* dialog = nullptr;
  QLabel* field = nullptr;
  QAbstractButton* action = nullptr;
  QAbstractButton* cancel = nullptr;
};

struct password_dialog_parts {
  QWidget* dialog = nullptr;
  QLabel* fields[3] = {};
  QAbstractButton* change = nullptr;
  QAbstractButton* cancel = nullptr;
};

struct factory_reset_parts {
  QWidget* dialog = nullptr;
  QLabel* question = nullptr;
  QLabel* progress = nullptr;
  QAbstractButton* ok = nullptr;
  QAbstractButton* cancel = nullptr;
  bool timer_running = false;
};

// The three dialogs of one program over its link: made on first use, then shown and
// hidden. Owned by the shell and reached through page_env.
class security_dialogs {
 public:
  // The dialogs cover the window of `on_screen` and type through its text entry.
  security_dialogs(link_session& session, overlays& on_screen);
  ~security_dialogs();
  security_dialogs(const security_dialogs&) = delete;
  security_dialogs& operator=(const security_dialogs&) = delete;

  // --- lock ---
  // lock set, force clear: lock mode (with "Cancel"); both clear: unlock mode, the console
  // reported the lock; both set: the console's lock key.
  void open_lock_dialog(bool lock, bool force);
  // The console's lock parameter changed.
  void console_lock_changed(bool locked);
  void hide_lock_dialog();
  // Whether the dialog holds the console as locked.
  bool console_lock_flag() const;

  // --- password ---
  void open_password_dialog(QWidget* parent);
  void hide_password_dialog();

  // --- factory reset ---
  void open_factory_reset(QWidget* screen);
  void close_factory_reset();

  // The dialogs' widgets while they exist (tests, screenshots).
  lock_dialog_parts lock_dialog() const;
  password_dialog_parts password_dialog() const;
  factory_reset_parts factory_reset_dialog() const;

 private:
  struct lock_widgets;
  struct password_widgets;
  struct reset_widgets;

  void send_command(std::string_view text);
  void sync_lock_dialog();
  void make_lock_dialog();
  void make_password_dialog(QWidget* parent);
  void make_factory_reset();
  void start_reset();
  void reset_tick();

  link_session& session_;
  overlays& overlays_;
  std::unique_ptr<lock_flow> flow_;
  std::unique_ptr<lock_widgets> lock_;
  std::unique_ptr<password_widgets> password_;
  std::unique_ptr<reset_widgets> reset_;
};

}  // namespace vorante
