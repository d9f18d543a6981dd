#include "ui/screens/scenes/set_scene.h"

#include "ui/widgets/box_cache.h"

#include <QAbstractButton>
#include <QEvent>
#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "app/core/translate.h"
#include "app/link/session.h"
#include "app/params/ids.h"
#include "app/protocol/config_texts.h"
#include "app/scenes/scene_diff.h"
#include "ui/foundation/fonts.h"
#include "ui/pages/navigator.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/widgets/widget_colours.h"
#include "ui/screens/scenes/scene_question.h"
#include "ui/screens/scenes/scene_service.h"
#include "ui/widgets/elide.h"
#include "ui/widgets/list_keys.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/text_list.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/ui_text.h"
#include "ui/widgets/widget_colours.h"

namespace vorante {

namespace {

constexpr int page_padding = 24;
constexpr double area_share = 0.65;
constexpr double list_share = 0.75;
constexpr int grid_column_gap = 24;
constexpr int grid_row_gap = 2;
constexpr int row_gap = 3;
constexpr int row_padding = 4;
constexpr int row_item_gap = 8;
constexpr int row_radius = 4;
constexpr int button_gap = 8;
constexpr int button_height = 64;
constexpr int lock_type = 1;  // red when set
constexpr uint16_t current_scene_id = scene_change_marker_id;
// Live changes after a DIFF come in bursts (a recall, a fader move): the list is made again
// once a burst has settled.
constexpr int diff_refresh_ms = 100;
constexpr const char* diff_indent = "    ";

QString tr_format(const char* english, int n) {
  char text[96];
  std::snprintf(text, sizeof text, translate_text(english), n);
  return QString::fromUtf8(text);
}

// A question naming scene n and its name ("Replace scene 4 'Sunday band'?"); a scene without
// a name is named by its number alone.
QString scene_question_text(const char* named, const char* unnamed, int n, std::string_view name) {
  char text[256];
  if (name.empty())
    std::snprintf(text, sizeof text, translate_text(unnamed), n);
  else
    std::snprintf(text, sizeof text, translate_text(named), n, std::string(name).c_str());
  return QString::fromUtf8(text);
}

QString tr_view(std::string_view english) { return tr_text(std::string(english).c_str()); }

QString from_view(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A row of the scene list: the number and the name, checkable, painted in the list's colours.
class scene_row : public QAbstractButton {
 public:
  scene_row(QWidget* parent, int n) : QAbstractButton(parent) {
    setCheckable(true);
    // The twelve rows share the list's height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(row_padding, 0, row_padding, 0);
    row->setSpacing(row_item_gap);
    number = new QLabel(QString::asprintf("%d)", n), this);
    area = new QWidget(this);
    area->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* inside = new QHBoxLayout(area);
    inside->setContentsMargins(0, 0, 0, 0);
    name = new elided_label(QString(), area);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    inside->addWidget(name);
    for (QLabel* l : {number, name}) {
      l->setAttribute(Qt::WA_TransparentForMouseEvents);
      // Inside a button a label would take the button's text role.
      l->setForegroundRole(QPalette::WindowText);
      set_text_colour(l, to_qcolor(theme::white));
    }
    row->addWidget(number, 0, Qt::AlignVCenter);
    row->addWidget(area, 1);
  }

  QLabel* number = nullptr;
  QWidget* area = nullptr;
  QLabel* name = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const bool on = isDown() || isChecked();
    draw_card(p, rect(), to_qcolor(on ? scene_row_checked : scene_row_background),
              on ? to_qcolor(scene_row_checked_border) : to_qcolor(theme::card_border, 102), row_radius);
  }
  QSize sizeHint() const override { return {200, 20}; }
};

// The page's buttons: flat, in the list's grey, without a frame when released.
class scene_button : public toggle_button {
 public:
  explicit scene_button(QWidget* parent) : toggle_button(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  face_look look(bool highlighted) const override {
    if (!highlighted) return {scene_button_background, scene_button_background, scene_button_background, 0};
    return toggle_button::look(true);
  }
};

}  // namespace

// ---- the page ----

set_scene_page::set_scene_page(QWidget* parent, page_env& env, int id)
    : page(parent, id),
      env_(env),
      scenes_(env.services.scenes),
      exchange_(env.session.engine.transfer(),
                {
                    [this](std::string_view text) { scenes_.show_busy_text(tr_view(text), theme::white); },
                    [this] { env_.services.overlays.hide_busy(); },
                    [this](std::string_view text, uint16_t colour, int ms, bool modal) {
                      env_.services.overlays.show_toast(tr_view(text), colour, ms, modal);
                    },
                    [this](const std::string& json) { save_file(json); },
                    [this] { env_.session.engine.names().request_scene_names(); },
                    [this] { diff_read(); },
                    [this](int count) {
                      // The upload was confirmed step by step, yet the scene reads back
                      // otherwise: say so, and by how much.
                      const QString detail = count == 1 ? tr_text("1 VALUE DIFFERS FROM THE FILE")
                                                        : tr_format("%d VALUES DIFFER FROM THE FILE", count);
                      env_.services.overlays.show_toast(tr_text("IMPORT SCENE FAIL!") + QLatin1Char('\n') + detail, toast_red, scene_toast_ms);
                    },
                }) {
  scenes_.attach_page(this);
  transfer_timer_.setInterval(static_cast<int>(scene_tick_ms));
  connect(&transfer_timer_, &QTimer::timeout, this, &set_scene_page::tick_transfer);
  diff_refresh_.setSingleShot(true);
  diff_refresh_.setInterval(diff_refresh_ms);
  connect(&diff_refresh_, &QTimer::timeout, this, &set_scene_page::fill_diff);
  QGridLayout* grid = build_area();
  build_list(grid);
  build_buttons(grid);
  build_diff();
  refill();
}

set_scene_page::~set_scene_page() {
  // The question sits on the window, which outlives the page.
  if (question_) delete question_;
  if (open_dialog_) delete open_dialog_;
  if (save_dialog_) delete save_dialog_;
}

// The centred area the title, the list and the buttons share.
QGridLayout* set_scene_page::build_area() {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(page_padding, page_padding, page_padding, page_padding);
  outer->setSpacing(0);
  auto* area = new QWidget(this);
  area_ = area;
  auto* grid = new QGridLayout(area);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(grid_column_gap);
  grid->setVerticalSpacing(grid_row_gap);
  // The centred area is 65 % of the page's width, the list three quarters of the area.
  outer->addStretch(1);
  outer->addWidget(area);
  outer->addStretch(1);
  return grid;
}

void set_scene_page::build_list(QGridLayout* grid) {
  QWidget* area = area_;
  title_ = new QLabel(tr_text("Local Scene"), area);
  set_text_colour(title_, to_qcolor(theme::white));
  title_->setFont(font_20());
  grid->addWidget(title_, 0, 0);

  auto* list = new QWidget(area);
  list_ = list;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(row_gap);
  radio_ = new QButtonGroup(this);
  radio_->setExclusive(true);
  for (int i = 0; i < scene_rows; ++i) {
    auto* r = new scene_row(list, i + 1);
    r->number->setFont(font_20());
    r->name->setFont(font_20());
    rows->addWidget(r, 1);
    radio_->addButton(r, i);
    rows_[static_cast<std::size_t>(i)] = r;
    names_[static_cast<std::size_t>(i)] = r->name;
  }
  grid->addWidget(list, 1, 0);
  // The twelve rows always fit: the keys move the selected scene, as a click on a row does.
  list_keys::attach(list, [this](int key) {
    const auto to = stepped_row(key, selected_scene() - 1, scene_rows, scene_rows);
    if (to) select_row(*to);
    return to.has_value();
  });
}

void set_scene_page::build_buttons(QGridLayout* grid) {
  auto* side = new QWidget(area_);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(button_gap);
  const char* labels[] = {"RENAME", "CALL", "SAVE", "IMPORT", "EXPORT"};
  void (set_scene_page::*actions[])() = {&set_scene_page::rename_clicked, &set_scene_page::call_clicked,
                                         &set_scene_page::save_clicked, &set_scene_page::import_clicked,
                                         &set_scene_page::export_clicked};
  for (int i = 0; i < 5; ++i) {
    auto* b = new scene_button(side);
    b->setCheckable(false);
    b->set_text(tr_text(labels[i]));
    b->setFixedHeight(button_height);
    connect(b, &QAbstractButton::clicked, this, actions[i]);
    column->addWidget(b);
    buttons_[static_cast<std::size_t>(i)] = b;
  }
  lock_ = new scene_button(side);
  lock_->set_type(lock_type);
  lock_->set_text(tr_text("LOCK MIX1-6"));
  lock_->setFixedHeight(button_height);
  connect(lock_, &QAbstractButton::clicked, this, &set_scene_page::lock_clicked);
  column->addWidget(lock_);
  column->addStretch(1);
  grid->addWidget(side, 1, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
  side_ = side;
}

// Outside the layout, so the page's minimum size and its parts stay as they are.
void set_scene_page::build_diff() {
  diff_ = new scene_button(this);
  diff_->setCheckable(false);
  diff_->set_text(tr_text("DIFF"));
  connect(diff_, &QAbstractButton::clicked, this, &set_scene_page::diff_clicked);
  diff_list_ = new text_list(this);
  diff_list_->setFont(font_14());
  diff_list_->set_row_height(scene_diff_row_height);
  diff_list_->set_colours(to_qcolor(scene_row_background), to_qcolor(theme::white));
  diff_list_->setObjectName("scene_diff_list");
  // A list to read: the keys scroll it.
  diff_list_->set_key_mode(text_list::key_mode::view);
  list_keys::attach(diff_list_);
  // Shown by the first DIFF.
  diff_list_->hide();
  // Whether SAVE and CALL ask first: lit while they do.
  ask_ = new scene_button(this);
  ask_->setObjectName("scene_ask_first");
  ask_->set_text(tr_text("ASK FIRST"));
  connect(ask_, &QAbstractButton::clicked, this, &set_scene_page::ask_clicked);
  for (QWidget* w : {static_cast<QWidget*>(lock_), side_, area_}) w->installEventFilter(this);
}

void set_scene_page::place_diff() {
  // The button to the right of LOCK MIX1-6, in the margin beside the button column; the
  // list below LOCK MIX1-6, from the button column to the page's right edge and down to its
  // bottom: the corner the page leaves empty.
  const QRect lock(lock_->mapTo(this, QPoint(0, 0)), lock_->size());
  const int right = width() - page_padding;
  const int bottom = height() - page_padding;
  const int button_left = lock.right() + 1 + button_gap;
  diff_->setGeometry(button_left, lock.top(), std::max(0, std::min(lock.width(), right - button_left)), lock.height());
  // ASK FIRST beside EXPORT, above DIFF.
  const QRect exp(export_button()->mapTo(this, QPoint(0, 0)), export_button()->size());
  ask_->setGeometry(button_left, exp.top(), std::max(0, std::min(exp.width(), right - button_left)), exp.height());
  const int top = lock.bottom() + 1 + button_gap;
  diff_list_->setGeometry(lock.left(), top, std::max(0, right - lock.left()), std::max(0, bottom - top));
}

bool set_scene_page::eventFilter(QObject* watched, QEvent* event) {
  const bool follows = watched == lock_ || watched == lock_->parentWidget() || watched == area_;
  if (follows && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) place_diff();
  return page::eventFilter(watched, event);
}

void set_scene_page::resizeEvent(QResizeEvent* event) {
  page::resizeEvent(event);
  // The list is three quarters of the centred area; the buttons take what is left.
  const int area_width = static_cast<int>((width() - 2 * page_padding) * area_share);
  area_->setFixedWidth(area_width);
  list_->setFixedWidth(static_cast<int>(area_width * list_share));
  // The new widths now rather than on the next pass of the event loop, so the diff button
  // and list are in place as soon as the page has its size.
  if (layout()) layout()->activate();
  place_diff();
}

QWidget* set_scene_page::name_area(int i) const { return static_cast<scene_row*>(row(i))->area; }

uint16_t set_scene_page::scene_param() const { return env_.session.store.get(current_scene_id); }

void set_scene_page::page_shown() {
  link_session& s = env_.session;
  s.engine.device().send_config_query(scene_key_lock_query);
  s.store.request(current_scene_id);
  refill();
  if (!poll_) {
    poll_ = new QTimer(this);
    poll_->setInterval(scene_import_poll_ms);
    connect(poll_, &QTimer::timeout, this, &set_scene_page::poll_import);
    poll_->start();
  }
}

void set_scene_page::refill() {
  lock_->setChecked(scenes_.key_lock());
  ask_->setChecked(scenes_.questions_on());
  const uint16_t current = scene_param();
  current_seen_ = current;
  if (current >= 1 && current <= scene_rows) row(current - 1)->setChecked(true);
  for (int n = 1; n <= scene_rows; ++n)
    names_[static_cast<std::size_t>(n - 1)]->setText(from_view(env_.session.engine.names().scene_name(n)));
  // Live changes while the page was away did not reach it.
  fill_diff();
}

void set_scene_page::page_hidden() {
  if (poll_) delete poll_;
  // A question about this page's scenes does not stay over another page.
  if (question_) question_->withdraw();
}

void set_scene_page::on_param(uint16_t id, uint16_t value, bool pushed) {
  // The row follows the console's current scene when it moves (a recall or a store, from
  // anywhere). A read that only tells the same scene again, as the whole read after every
  // recall does, leaves the row the user has picked since.
  if (id == current_scene_id && (pushed || value != current_seen_)) {
    current_seen_ = value;
    if (value >= 1 && value <= scene_rows) row(value - 1)->setChecked(true);
  }
  if (!diff_values_.empty() && scene_covers(id) && !diff_refresh_.isActive()) diff_refresh_.start();
}

void set_scene_page::on_scene_name(int scene, const QString& text) {
  if (scene >= 1 && scene <= scene_rows) names_[static_cast<std::size_t>(scene - 1)]->setText(text);
}

void set_scene_page::select_row(int i) {
  if (i >= 0 && i < scene_rows) row(i)->setChecked(true);
}

int set_scene_page::selected_scene() const {
  for (int i = 0; i < scene_rows; ++i)
    if (row(i)->isChecked()) return i + 1;
  return 0;
}

namespace {

// The selected scene, or 0 after telling the user to pick one.
int selected_or_hint(const set_scene_page& p, overlays& on_screen) {
  const int s = p.selected_scene();
  if (s == 0) on_screen.show_toast(tr_text("Please select a scene!"), toast_yellow, toast_default_ms);
  return s;
}

}  // namespace

void set_scene_page::rename_clicked() {
  const int s = selected_or_hint(*this, env_.services.overlays);
  if (s == 0 || scenes_.running()) return;
  text_entry_request r;
  r.target = name_area(s - 1);
  r.flags = entry_empty_commits;
  r.initial_text = from_view(env_.session.engine.names().scene_name(s));
  r.callback = [this, s](QWidget*, std::uint16_t, std::uint16_t, void*, const std::string& text) {
    names_[static_cast<std::size_t>(s - 1)]->setText(QString::fromStdString(text));
    env_.session.engine.names().set_scene_name(s, text);
  };
  env_.services.overlays.open_entry(r);
}

scene_question* set_scene_page::question() const { return question_.data(); }

scene_question& set_scene_page::question_layer() {
  if (!question_) question_ = new scene_question(env_.services.overlays.host());
  return *question_;
}

void set_scene_page::call_clicked() {
  const int s = selected_or_hint(*this, env_.services.overlays);
  if (s == 0 || scenes_.running()) return;
  // The question guards the engineer's own work: what was changed here since the console
  // last called or stored a scene. Changes from elsewhere are not the engineer's to lose.
  if (!scenes_.questions_on() || !env_.session.store.journal().mix_edited()) {
    scenes_.start(true, s);
    return;
  }
  const std::string_view name = env_.session.engine.names().scene_name(s);
  question_layer().ask(scene_question_text("Call scene %d '%s'?", "Call scene %d?", s, name),
                       tr_text("Changes to the mix not saved in any scene will be lost."), true,
                       [this, s](scene_answer a) {
                         if (a == scene_answer::yes) scenes_.start(true, s);
                         else if (a == scene_answer::diff) start_diff(s);
                       });
}

void set_scene_page::save_clicked() {
  const int s = selected_or_hint(*this, env_.services.overlays);
  if (s == 0 || scenes_.running()) return;
  if (!scenes_.questions_on() || !scenes_.holds_show(s)) {
    scenes_.start(false, s);
    return;
  }
  const std::string_view name = env_.session.engine.names().scene_name(s);
  question_layer().ask(scene_question_text("Replace scene %d '%s'?", "Replace scene %d?", s, name),
                       tr_text("What the scene holds now will be lost."), false, [this, s](scene_answer a) {
                         if (a == scene_answer::yes) scenes_.start(false, s);
                       });
}

void set_scene_page::ask_clicked() {
  const bool on = !scenes_.questions_on();
  if (!scenes_.set_questions(on))
    env_.services.overlays.show_toast(tr_text("The choice holds until the program ends: it could not be saved."),
                                      toast_yellow, toast_default_ms);
  ask_->setChecked(on);
}

void set_scene_page::lock_clicked() {
  const bool locked = !scenes_.key_lock();
  scenes_.set_key_lock(locked);
  env_.session.engine.device().send_config_command(scene_key_lock_command(locked));
}

void set_scene_page::import_clicked() {
  const int s = selected_or_hint(*this, env_.services.overlays);
  // One transfer at a time: they share the console's transfer image.
  if (s == 0 || exchange_.running()) return;
  import_target_ = s;
  waiting_file_.take();
  open_import_dialog(open_dialog_, env_.services.overlays, dialog_folder_, waiting_file_);
}

void set_scene_page::poll_import() {
  // A file chosen while a transfer runs waits for it to end.
  if (exchange_.running()) return;
  const std::unique_ptr<std::string> text = waiting_file_.take();
  if (!text) return;
  if (exchange_.start_import(*text, import_target_, env_.nav.now()) == scene_check::ok) start_transfer_timer();
}

void set_scene_page::export_clicked() {
  const int s = selected_or_hint(*this, env_.services.overlays);
  if (s == 0) return;
  exported_scene_ = s;
  if (exchange_.start_export(s, env_.nav.now())) start_transfer_timer();
}

void set_scene_page::diff_clicked() {
  const int s = selected_or_hint(*this, env_.services.overlays);
  if (s != 0) start_diff(s);
}

void set_scene_page::start_diff(int s) {
  // The read shares the transfer image with the import and the export.
  if (exchange_.running()) return;
  if (!exchange_.start_read(s, env_.nav.now())) return;
  diff_scene_ = s;
  diff_reading_ = true;
  diff_values_.clear();
  diff_refresh_.stop();
  diff_list_->show();
  show_diff_progress();
  start_transfer_timer();
}

void set_scene_page::show_diff_progress() {
  char text[96];
  std::snprintf(text, sizeof text, translate_text("READING SCENE %d... %d/%d"), diff_scene_,
                exchange_.values_through(), param_count);
  diff_list_->clear();
  diff_list_->insert(-1, QString::fromUtf8(text));
}

void set_scene_page::diff_read() {
  diff_reading_ = false;
  const auto& image = env_.session.engine.transfer().image().values;
  diff_values_.assign(image.begin(), image.end());
  fill_diff();
}

void set_scene_page::diff_failed() {
  diff_reading_ = false;
  diff_list_->clear();
  diff_list_->insert(-1, tr_format("READING SCENE %d FAILED", diff_scene_));
}

void set_scene_page::fill_diff() {
  if (diff_values_.empty()) return;
  const name_tables& names = env_.session.engine.names();
  const std::vector<scene_diff_entry> entries =
      vorante::diff_scene(env_.session.store.values(), diff_values_, [&names](int logical) { return names.channel_name(logical); });
  // A refresh keeps the place the user scrolled to.
  const int offset = diff_list_->offset();
  diff_list_->clear();
  char head[96];
  if (entries.empty())
    std::snprintf(head, sizeof head, translate_text("SCENE %d: NO DIFFERENCES"), diff_scene_);
  else if (entries.size() == 1)
    std::snprintf(head, sizeof head, translate_text("SCENE %d: 1 DIFFERENCE"), diff_scene_);
  else
    std::snprintf(head, sizeof head, translate_text("SCENE %d: %d DIFFERENCES"), diff_scene_,
                  static_cast<int>(entries.size()));
  diff_list_->insert(-1, QString::fromUtf8(head));
  const QString arrow = QStringLiteral(" -> ");
  for (const scene_diff_group& g : group_by_channel(entries)) {
    diff_list_->insert(-1, from_view(g.channel));
    for (const scene_diff_entry& e : g.entries)
      diff_list_->insert(-1, QString::fromLatin1(diff_indent) + from_view(e.parameter) + QStringLiteral("  ") +
                                 from_view(e.live_text) + arrow + from_view(e.scene_text));
  }
  const int low = std::min(0, diff_list_->visible_height() - diff_list_->content_height());
  diff_list_->set_offset(std::clamp(offset, low, 0));
}

void set_scene_page::start_transfer_timer() {
  if (!transfer_timer_.isActive()) transfer_timer_.start();
}

void set_scene_page::tick_transfer() {
  exchange_.tick(env_.nav.now());
  if (diff_reading_) {
    // values_read has filled the list when the read succeeded.
    if (!exchange_.running())
      diff_failed();
    else
      show_diff_progress();
  }
  if (!exchange_.running()) transfer_timer_.stop();
}

void set_scene_page::save_file(const std::string& json) {
  open_export_dialog(save_dialog_, env_.services.overlays, dialog_folder_,
                     from_view(env_.session.engine.names().scene_name(exported_scene_)), json);
}

page* create_set_scene(QWidget* parent, page_env& env, int id) { return new set_scene_page(parent, env, id); }

}  // namespace vorante
