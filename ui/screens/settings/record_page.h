// The recorder view of the system page (`set_record`): what the recorder records and plays
// back where, one routing matrix per direction.
#pragma once

#include <QTimer>
#include <array>
#include <vector>

#include "ui/pages/page.h"

class QAbstractButton;
class QStackedWidget;
class QVBoxLayout;

namespace vorante {

class routing_matrix;

class record_page : public page {
  Q_OBJECT

 public:
  record_page(QWidget* parent, page_env& env, int id);

  void page_shown() override;
  // Asks for the recorder IDs; argument 1 shows the REC OUT tab.
  void open(int argument) override;
  void on_param(uint16_t id, uint16_t value, bool pushed) override;

  QAbstractButton* tab(int n) const { return tabs_[static_cast<std::size_t>(n)]; }
  routing_matrix* matrix(int n) const { return matrices_[static_cast<std::size_t>(n)]; }
  QAbstractButton* apply_button(int n) const { return apply_[static_cast<std::size_t>(n)]; }
  QAbstractButton* recover_button(int n) const { return recover_[static_cast<std::size_t>(n)]; }
  QStackedWidget* panels() const { return panels_; }
  void refill();

 private:
  void build_tabs(QVBoxLayout* column);
  void build_panels(QVBoxLayout* column);
  QWidget* build_panel(int n);
  void select_tab(int n);
  void apply(int n);

  page_env& env_;
  std::vector<int> fitted_;
  std::array<QAbstractButton*, 2> tabs_{};
  std::array<routing_matrix*, 2> matrices_{};
  std::array<QAbstractButton*, 2> apply_{};
  std::array<QAbstractButton*, 2> recover_{};
  QStackedWidget* panels_ = nullptr;
  QTimer refill_timer_;
};

}  // namespace vorante
