// The link section of the connect dialog and of the health panel: what the link to the
// console last chosen did (its console and mode, the heartbeat, the frames and resends, the
// last full read, the gaps, the background check, the writes given up and the offline edits
// the console did not take), and "Resync", which aims at that console again.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

class QAbstractButton;
class QLabel;

namespace vorante {

struct connect_links;

class link_health_section : public QWidget {
  Q_OBJECT

 public:
  // `address`:`port` is the console the link had when the dialog opened (0: none): the
  // section names it, and Resync is off in UDP mode without it.
  link_health_section(QWidget* parent, const connect_links& links, uint32_t address, uint16_t port);

  // Fills every value again from the engine's counters.
  void refill();
  // Every text of the section, one line each, as shown.
  QString texts() const;
  QAbstractButton* resync_button() const { return resync_; }

 private:
  const connect_links& links_;
  uint32_t address_;
  uint16_t port_;
  std::vector<QLabel*> values_;
  QLabel* given_up_list_ = nullptr;
  QLabel* unapplied_list_ = nullptr;
  QAbstractButton* resync_ = nullptr;
};

}  // namespace vorante
