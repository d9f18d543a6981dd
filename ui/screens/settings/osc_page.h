// The OSC page of the settings menu: show control over OSC turned on and off, where it
// listens, who may write and a read-only switch, kept for the next start. The page sees the
// server only as an osc_admin.
#pragma once

#include <QString>
#include <QTimer>

#include "osc/osc_admin.h"
#include "ui/pages/page.h"

class QAbstractButton;
class QLabel;

namespace vorante {

class toggle_button;
class value_field;

class osc_page : public page {
  Q_OBJECT

 public:
  osc_page(QWidget* parent, page_env& env, int id);

  void page_shown() override;
  void refill();

  QAbstractButton* serving_switch() const;
  QAbstractButton* read_only_switch() const;
  QLabel* status_label() const { return status_; }
  value_field* address_field() const { return address_; }
  value_field* port_field() const { return port_; }
  value_field* writers_field() const { return writers_; }

  // What a typed field is taken as; the page refuses with a toast what is none.
  void take_address(const QString& text);
  void take_port(const QString& text);
  void take_writers(const QString& text);

 private:
  void apply(const osc_settings& s);
  void edit(value_field* field, void (osc_page::*take)(const QString&));
  void refuse(const QString& text);

  page_env& env_;
  osc_admin* osc_;
  toggle_button* switch_ = nullptr;
  toggle_button* read_only_ = nullptr;
  QLabel* status_ = nullptr;
  value_field* address_ = nullptr;
  value_field* port_ = nullptr;
  value_field* writers_ = nullptr;
  QTimer status_timer_;
};

}  // namespace vorante
