/*
 * Shows the engine's link statistics as a grid of grey captions and white values, followed by two
 * lists of recent problems and a Resync button. The constructor creates one value label per entry
 * of link_captions, in that order. The given-up list goes before the last row and the unapplied
 * list after it. refill and texts both index values_ in that same order, so captions and values
 * must stay in step. refill reads link_stats, the link mode and the console name on each call, and
 * it changes a label only when its text differs.
 */
#include "ui/screens/mixer/link_health_section.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

#include "app/core/translate.h"
#include "app/os/socket_util.h"
#include "app/params/store.h"
#include "app/protocol/engine.h"
#include "app/protocol/link_stats.h"
#include "app/protocol/offline_edits.h"
#include "ui/foundation/colour.h"
#include "ui/screens/mixer/connect_dialog.h"
#include "ui/screens/mixer/connect_look.h"
#include "ui/widgets/widget_colours.h"

namespace vorante {

using namespace connect_look;

namespace {

// Small grey captions, white figures.
constexpr int link_text_px = 14;
constexpr int link_title_px = 18;
constexpr int given_up_list_height = 84;
// At most five given-up writes are shown; older ones stay out of view.
constexpr std::size_t given_up_lines = 5;
constexpr rgb565 link_caption_grey = 0xAD55;
constexpr rgb565 given_up_red = 0xFA08;

// The order here fixes the order of refill's values array and of texts(). The last caption is
// placed below the given-up list.
constexpr const char* link_captions[] = {"Console", "Link mode",     "Heartbeat",     "Frames",       "Resends",
                                         "Last full read", "Gaps", "Background check", "Not confirmed", "Offline edits"};
// The edits made offline that the console did not take, newest first, in amber: the console
// kept its own values, nothing failed on the wire.
constexpr std::size_t unapplied_lines = 3;
constexpr rgb565 unapplied_amber = 0xFD20;

// Any mode not named in the switch reads as "none".
QString link_mode_text(int mode) {
  switch (mode) {
    case link_serial: return tr_text("serial");
    case link_udp: return "UDP";
    case link_tcp: return "TCP";
    default: return tr_text("none");
  }
}

// A pair of counters in the words of the current language ("%llu sent, %llu received").
QString counts_text(const char* english, uint64_t a, uint64_t b) {
  // The translated format must keep its two %llu in this order, since asprintf fills them in turn
  // with a and b.
  return QString::asprintf(translate_text(english), static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
}

}  // namespace

link_health_section::link_health_section(QWidget* parent, const connect_links& links, uint32_t address, uint16_t port)
    : QWidget(parent), links_(links), address_(address), port_(port) {
  setObjectName("link_section");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, panel_gap, 0, 0);
  grid->setHorizontalSpacing(panel_gap);
  grid->setVerticalSpacing(2);
  int row = 0;
  // Row 0 is the title, spanning both columns.
  grid->addWidget(white_label(tr_text("Link"), link_title_px, this), row++, 0, 1, 2);
  const auto add_row = [&](const char* caption) {
    QLabel* c = white_label(tr_text(caption), link_text_px, this);
    set_text_colour(c, to_qcolor(link_caption_grey));
    QLabel* v = white_label(QString(), link_text_px, this);
    // Object names run link_value_0, link_value_1 and so on, following the caption index.
    v->setObjectName(QString("link_value_%1").arg(values_.size()));
    grid->addWidget(c, row, 0);
    grid->addWidget(v, row, 1);
    values_.push_back(v);
    ++row;
  };
  // Each list goes below the row that counts its entries.
  for (std::size_t i = 0; i + 1 < std::size(link_captions); ++i) add_row(link_captions[i]);
  given_up_list_ = white_label(QString(), link_text_px, this);
  given_up_list_->setObjectName("link_given_up");
  given_up_list_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A fixed height keeps the grid from shifting as the list grows from zero to five lines.
  given_up_list_->setFixedHeight(given_up_list_height);
  set_text_colour(given_up_list_, to_qcolor(given_up_red));
  grid->addWidget(given_up_list_, row++, 0, 1, 2);
  add_row(link_captions[std::size(link_captions) - 1]);
  unapplied_list_ = white_label(QString(), link_text_px, this);
  unapplied_list_->setObjectName("link_unapplied");
  unapplied_list_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  set_text_colour(unapplied_list_, to_qcolor(unapplied_amber));
  // Hidden until refill finds unapplied edits.
  unapplied_list_->hide();
  grid->addWidget(unapplied_list_, row++, 0, 1, 2);
  grid->setColumnStretch(1, 1);

  auto* resync_row = new QHBoxLayout;
  auto* resync_b = command_button("Resync", this);
  resync_b->setObjectName("link_resync");
  resync_b->setFixedWidth(2 * command_button_width);
  resync_row->addStretch(1);
  resync_row->addWidget(resync_b);
  resync_row->addStretch(1);
  grid->addLayout(resync_row, row, 0, 1, 2);
  resync_ = resync_b;
  // Filled once here, so the section never shows blank values before the first refresh.
  refill();
}

void link_health_section::refill() {
  const link_stats& s = links_.engine.stats();
  const int mode = links_.store.options().link_mode;
  QString console;
  // console_name is optional; without it, or when it returns an empty name, only the address can
  // name the console.
  const std::string name = links_.console_name ? links_.console_name() : std::string();
  if (!name.empty()) console = QString::fromStdString(name);
  // The address is added only in UDP mode with a known console. With both a name and an address it
  // reads "NAME (ADDR:PORT)".
  if (mode == link_udp && address_ != 0) {
    const QString address = QString("%1:%2").arg(QString::fromStdString(ipv4_text(address_))).arg(port_);
    console = console.isEmpty() ? address : QString("%1 (%2)").arg(console, address);
  }
  if (console.isEmpty()) console = "-";
  QString last_read = "-";
  if (s.full_read_done) {
    // The engine's clock has no date: the age of the read is taken off the wall clock.
    const qint64 age = static_cast<qint64>(links_.engine.last_step_tick() - s.full_read_finished);
    last_read = QString("%1, %2 ms")
                    .arg(QDateTime::currentDateTime().addMSecs(-age).toString("HH:mm:ss"))
                    .arg(s.full_read_ms);
  } else if (s.full_read_running) {
    last_read = tr_text("running");
  }
  // One entry per caption, in caption order; there are exactly as many entries as labels in
  // values_.
  const QString values[] = {
      console,
      link_mode_text(mode),
      QString::fromStdString(rtt_summary(s)),
      counts_text("%llu sent, %llu received", s.frames_sent, s.frames_received),
      counts_text("%llu writes, %llu reads", s.write_resends, s.read_resends),
      last_read,
      QString::asprintf(translate_text("%llu, read again %llu (last in %u ms)"), static_cast<unsigned long long>(s.gaps),
                        static_cast<unsigned long long>(s.rereads), s.last_reread_ms),
      counts_text("%llu rounds, %llu values healed", s.check_rounds, s.values_healed),
      counts_text("%llu given up, %llu confirmed late", s.writes_given_up, s.writes_confirmed_late),
      QString::asprintf(translate_text("%llu not applied"), static_cast<unsigned long long>(s.edits_unapplied)),
  };
  // Comparing first skips setText, and so the repaint, when a value has not changed since the last
  // refresh.
  for (std::size_t i = 0; i < values_.size(); ++i)
    if (values_[i]->text() != values[i]) values_[i]->setText(values[i]);

  // The newest given-up writes first.
  QStringList lines;
  // Walks the list from its back and stops at five lines, so the newest write is on top.
  for (auto it = s.given_up.rbegin(); it != s.given_up.rend() && static_cast<std::size_t>(lines.size()) < given_up_lines; ++it) {
    const given_up_texts t = describe_write(links_.store, it->id, it->value);
    lines << QString("%1  %2  %3").arg(QString::fromStdString(t.channel), QString::fromStdString(t.parameter),
                                       QString::fromStdString(t.value));
  }
  const QString list = lines.join('\n');
  if (given_up_list_->text() != list) given_up_list_->setText(list);

  // The newest offline edits first: what was written, and what the console kept.
  QStringList unapplied;
  // The same newest-first walk, stopping at three lines.
  for (auto it = s.unapplied.rbegin(); it != s.unapplied.rend() && static_cast<std::size_t>(unapplied.size()) < unapplied_lines; ++it)
    unapplied << QString::fromStdString(unapplied_line(links_.store, *it));
  const QString offline = unapplied.join('\n');
  if (unapplied_list_->text() != offline) unapplied_list_->setText(offline);
  // The amber list takes space in the grid only while it has lines.
  unapplied_list_->setVisible(!offline.isEmpty());
  // In UDP mode Resync needs a console address; in every other mode it is always enabled.
  resync_->setEnabled(mode != link_udp || address_ != 0);
}

QString link_health_section::texts() const {
  QStringList out;
  // Captions are translated again here, so the output follows the current language while the
  // values are exactly as displayed.
  for (std::size_t i = 0; i < values_.size(); ++i)
    out << QString("%1: %2").arg(tr_text(link_captions[i]), values_[i]->text());
  // An empty list adds no line.
  if (given_up_list_ && !given_up_list_->text().isEmpty()) out << given_up_list_->text();
  if (unapplied_list_ && !unapplied_list_->text().isEmpty()) out << unapplied_list_->text();
  return out.join('\n');
}

}  // namespace vorante
