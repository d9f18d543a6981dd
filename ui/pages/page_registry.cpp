/*
 * Keeps page rows in a vector indexed by ID, where a slot with an empty name counts as empty, and
 * answers lookups by ID, name, host, editor kind and menu place by scanning that vector. add()
 * checks each row and fills in an ID and a placeholder factory when they are missing, so a page
 * host can make any stored row. Also builds the placeholder page, which shows the row's name and a
 * way back to the strips.
 */
#include "ui/pages/page_registry.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/core/translate.h"
#include "ui/foundation/colour.h"
#include "ui/pages/named_button.h"
#include "ui/pages/navigator.h"
#include "ui/widgets/widget_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/widget_fonts.h"

namespace vorante {

namespace {

constexpr rgb565 placeholder_text_colour = 0x8410;
constexpr int placeholder_text_px = 24;
constexpr QSize close_button_size{120, 48};
constexpr int close_margin = 8;

}  // namespace

page* create_placeholder_page(QWidget* parent, page_env& env, int id) {
  auto* p = new page(parent, id);
  p->setObjectName("placeholder_page");
  auto* column = new QVBoxLayout(p);
  column->setContentsMargins(close_margin, close_margin, close_margin, close_margin);

  // Some placeholders stand in for whole screens without the navigation bar (the
  // editors): each has its own way back to the strips.
  auto* top = new QHBoxLayout;
  top->addStretch(1);
  auto* close = named_button(p, "placeholder_close", QString::fromUtf8(translate_text("Back")));
  close->setFixedSize(close_button_size);
  // Captures env by reference, so env must outlive the page; -1 returns to the strips of the
  // current bank.
  QObject::connect(close, &QAbstractButton::clicked, p, [&env] { env.nav.go_to_strips(-1); });
  top->addWidget(close);
  column->addLayout(top);

  const std::string_view name = env.nav.registry().name_of(id);
  // The view need not end in a null character, so its size is passed; an unknown ID gives an empty
  // label.
  auto* label = new QLabel(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), p);
  label->setObjectName("placeholder_name");
  label->setAlignment(Qt::AlignCenter);
  label->setFont(ui_font(placeholder_text_px));
  set_text_colour(label, to_qcolor(placeholder_text_colour));
  column->addWidget(label);
  return p;
}

bool page_registry::add(page_row row) {
  if (row.id < 0 || row.name.empty() || id_of(row.name)) return false;
  if (row.id == 0) {
    // Takes the first free slot from first_own_page_id up: with 40 and 41 taken, the row gets 42.
    row.id = first_own_page_id;
    while (find(row.id)) ++row.id;
  } else if (find(row.id)) {
    return false;
  }
  if (row.editor_kind != no_editor_kind && editor_page(row.editor_kind)) return false;
  if (!row.create) row.create = create_placeholder_page;
  // Grows the vector so the row's ID is a valid index: ID 45 with 10 slots makes 46 slots, and
  // slots 10 to 44 stay empty.
  if (row.id >= id_limit()) slots_.resize(static_cast<std::size_t>(row.id) + 1);
  const auto slot = static_cast<std::size_t>(row.id);
  slots_[slot] = std::move(row);
  return true;
}

void page_registry::set_factory(int id, page_factory factory) {
  if (!find(id)) return;
  slots_[static_cast<std::size_t>(id)].create = std::move(factory);
}

const page_row* page_registry::find(int id) const {
  // ID 0 is never found, so it can stand for no page; add() never stores a row in slot 0.
  if (id <= 0 || id >= id_limit() || slots_[static_cast<std::size_t>(id)].name.empty()) return nullptr;
  return &slots_[static_cast<std::size_t>(id)];
}

std::optional<int> page_registry::id_of(std::string_view name) const {
  for (const page_row& r : slots_)
    if (!r.name.empty() && r.name == name) return r.id;
  return std::nullopt;
}

std::string_view page_registry::name_of(int id) const {
  const page_row* r = find(id);
  return r ? r->name : std::string_view{};
}

int page_registry::host_of(int id) const {
  const page_row* r = find(id);
  return r ? r->host : 0;
}

std::vector<int> page_registry::hosted_by(int container_id) const {
  std::vector<int> ids;
  // Rows without a host have host 0, so without this check every unhosted page would be listed.
  if (container_id == 0) return ids;
  for (const page_row& r : slots_)
    if (!r.name.empty() && r.host == container_id) ids.push_back(r.id);
  return ids;
}

std::optional<int> page_registry::editor_page(int kind) const {
  if (kind == no_editor_kind) return std::nullopt;
  for (const page_row& r : slots_)
    if (!r.name.empty() && r.editor_kind == kind) return r.id;
  return std::nullopt;
}

std::vector<const page_row*> page_registry::menu_of(int container_id) const {
  std::vector<const page_row*> rows;
  // find() cannot be null here, since hosted_by() returns only registered IDs; stable_sort keeps
  // ID order among equal places.
  for (const int id : hosted_by(container_id))
    if (find(id)->menu.place != 0) rows.push_back(find(id));
  std::stable_sort(rows.begin(), rows.end(),
                   [](const page_row* a, const page_row* b) { return a->menu.place < b->menu.place; });
  return rows;
}

std::vector<int> page_registry::ids() const {
  std::vector<int> ids;
  for (const page_row& r : slots_)
    if (!r.name.empty()) ids.push_back(r.id);
  return ids;
}

}  // namespace vorante
