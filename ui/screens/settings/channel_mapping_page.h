// The mapping views of the system page: which hardware input feeds each logical input
// (`set_input`) and which bus feeds each hardware output (`set_output`).
#pragma once

#include <QButtonGroup>
#include <QTimer>
#include <vector>

#include "ui/pages/page.h"

class QAbstractButton;
class QVBoxLayout;

namespace vorante {

class button;
class channel_button;

class channel_mapping_page : public page {
  Q_OBJECT

 public:
  // `outputs`: buses to hardware outputs; otherwise hardware inputs to logical inputs.
  channel_mapping_page(QWidget* parent, page_env& env, int id, bool outputs);

  void open(int argument) override;
  void on_param(uint16_t id, uint16_t value, bool pushed) override;
  void on_name(int logical, const QString& text) override;

  QAbstractButton* hardware_button(int n) const;
  channel_button* logical_button(int n) const;
  QAbstractButton* reset_button() const;
  // The sub texts now, without waiting for the timer.
  void refill();

 private:
  void build_hardware_rows(QVBoxLayout* column);
  void build_logical_rows(QVBoxLayout* column);
  void build_reset(QVBoxLayout* column);
  int channel_count() const;
  int first_id() const;
  int id_count() const;
  int kind() const;
  void logical_clicked(int n);

  page_env& env_;
  bool outputs_;
  QButtonGroup hardware_;
  std::vector<QAbstractButton*> hardware_buttons_;
  std::vector<channel_button*> logical_buttons_;
  button* reset_ = nullptr;
  QTimer refill_timer_;
};

}  // namespace vorante
