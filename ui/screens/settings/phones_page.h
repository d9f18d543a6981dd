// The headphone view of the system page (`set_phones`): whether the headphones hear each
// channel before or after its fader, by channel and by group.
#pragma once

#include <QTimer>
#include <array>
#include <vector>

#include "ui/pages/page.h"

class QAbstractButton;

namespace vorante {

class toggle_button;

class phones_page : public page {
  Q_OBJECT

 public:
  phones_page(QWidget* parent, page_env& env, int id);

  void page_shown() override;
  void open(int argument) override;
  void on_param(uint16_t id, uint16_t value, bool pushed) override;

  struct channel_row {
    int kind;
    int index;
    toggle_button* pre;
    toggle_button* post;
  };
  const std::vector<channel_row>& channels() const { return channels_; }
  // The group's PRE (true) or POST button; groups 0..3 (the MAIN pair has none).
  QAbstractButton* group_button(int group, bool pre) const;
  void refill();

 private:
  QWidget* build_group(int group);
  void set_group(int group, bool pre);

  page_env& env_;
  std::vector<channel_row> channels_;
  std::vector<std::array<QAbstractButton*, 2>> group_buttons_;
  QTimer refill_timer_;
};

}  // namespace vorante
