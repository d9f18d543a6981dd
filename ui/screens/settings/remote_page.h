// The REMOTE page of the settings menu: the engineer turns the monitor-mix remote on and off
// and, for each mix AUX1..AUX8, sees its link and QR code, sets its access code and whether
// phones may change it, and disconnects the phones on it. The mixes are listed on the left;
// the one chosen is shown on the right with its code large enough to scan off the screen.
// The page sees the server only as a remote_admin, and follows its changed() signal.
#pragma once

#include <QTimer>
#include <array>
#include <cstdint>
#include <vector>

#include "remote/remote_admin.h"
#include "ui/pages/page.h"

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vorante {

class qr_code;
class toggle_button;
class value_field;

// What the page takes as an access code: 4 to 10 ASCII digits, spaces around them ignored.
// The server checks again; this spares it a code that cannot be one.
bool remote_code_acceptable(const QString& code);
constexpr int remote_code_min_digits = 4;
constexpr int remote_code_max_digits = 10;

class remote_page : public page {
  Q_OBJECT

 public:
  remote_page(QWidget* parent, page_env& env, int id);

  void page_shown() override;
  // 1..8 shows that mix; any other argument keeps the one shown.
  void open(int argument) override;
  void on_name(int logical, const QString& text) override;

  int selected_mix() const { return mix_; }
  void select_mix(int mix);

  QAbstractButton* serving_switch() const;
  QLabel* status_label() const { return status_; }
  // Mixes count from 1; nullptr outside 1..8.
  QAbstractButton* mix_row(int mix) const;
  QLabel* mix_title() const { return title_; }
  QLabel* link_label() const { return link_; }
  qr_code* qr() const { return qr_; }
  value_field* code_field() const { return code_; }
  QAbstractButton* new_code_button() const { return new_code_; }
  QAbstractButton* access_button(mix_access access) const;

  // The phones of the mix shown, in the order the server lists them.
  struct phone_row {
    uint64_t id;
    QWidget* row;
    QLabel* address;
    QLabel* since;
    QAbstractButton* disconnect;
  };
  const std::vector<phone_row>& phone_rows() const { return phone_rows_; }
  QLabel* no_phones_label() const { return no_phones_; }

  void refill();

 private:
  void build_top_bar(QVBoxLayout* column);
  void build_mixes(QHBoxLayout* body);
  void build_detail(QHBoxLayout* body);
  QWidget* build_code(QWidget* parent);
  QWidget* build_access(QWidget* parent);
  void build_phones(QWidget* parent, QVBoxLayout* column);

  void refill_mixes();
  void refill_detail();
  void refill_phones();

  void switch_clicked();
  void edit_code();
  void take_code(int mix, const QString& typed);
  void new_code();
  void access_clicked(mix_access access);
  void refuse_code();
  QString mix_name(int mix) const;

  page_env& env_;
  remote_admin* remote_;
  int mix_ = 1;

  toggle_button* switch_ = nullptr;
  QLabel* status_ = nullptr;
  QWidget* mix_list_ = nullptr;
  QButtonGroup* mix_group_ = nullptr;
  struct mix_cells {
    QAbstractButton* row;
    QLabel* name;
    QLabel* code;
    QLabel* access;
    QLabel* phones;
  };
  std::array<mix_cells, remote_mix_count> mixes_{};

  QLabel* title_ = nullptr;
  QLabel* link_ = nullptr;
  qr_code* qr_ = nullptr;
  QLabel* qr_hint_ = nullptr;
  value_field* code_ = nullptr;
  QAbstractButton* new_code_ = nullptr;
  std::array<toggle_button*, 3> access_{};
  QScrollArea* phones_scroll_ = nullptr;
  QVBoxLayout* phones_column_ = nullptr;
  QLabel* no_phones_ = nullptr;
  std::vector<phone_row> phone_rows_;

  // changed() comes in bursts (a phone connecting, a code and its phones going): the page
  // is filled again once a burst has settled.
  QTimer refill_timer_;
};

}  // namespace vorante
