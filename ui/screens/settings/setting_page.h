// `setting`: the menu column on the left, one row for each page the registry lists in its
// menu (label, title, place, and whether only factory mode shows it), and, on the right,
// the title bar over the host of the chosen page.
#pragma once

#include <QButtonGroup>
#include <vector>

#include "ui/pages/container_page.h"
#include "ui/pages/page_registry.h"

class QAbstractButton;
class QHBoxLayout;
class QLabel;

namespace vorante {

class setting_page : public container_page {
  Q_OBJECT

 public:
  setting_page(QWidget* parent, page_env& env, int id);

  void page_shown() override;
  void page_hidden() override;
  void open(int argument) override;

  // Row n of the menu, from the top; nullptr past the last.
  QAbstractButton* row(int n) const;
  // The row that opens page `id`; nullptr when the menu has none.
  QAbstractButton* row_of(int id) const;
  int row_count() const { return static_cast<int>(entries_.size()); }
  int checked_row() const { return rows_.checkedId(); }
  QLabel* title() const { return title_; }
  QWidget* title_bar() const { return title_bar_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void build_menu(QHBoxLayout* outer);
  void build_content(QHBoxLayout* outer);
  // The header's and the menu rows' texts in the language chosen.
  void refill();
  const menu_entry& entry(int n) const;
  // The rows only factory mode lists.
  void show_factory_rows(bool shown);
  void select(int n);
  void show_row(int n);
  void follow_host(int id);

  page_env& env_;
  // The registry's rows of the menu, in its order.
  std::vector<const page_row*> entries_;
  QButtonGroup rows_;
  std::vector<QWidget*> separators_;
  QLabel* header_;
  QLabel* title_;
  QWidget* title_bar_;
};

}  // namespace vorante
