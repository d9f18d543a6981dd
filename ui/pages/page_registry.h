// The page registry: one slot per page ID, each holding the row its screen family gave it
// (name, host, editor kind, menu entry, factory). The framework knows no screen: every
// family adds the rows of its own pages, the shell calls each family once at start, and
// tests put their own factories in.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/pages/page.h"

namespace vorante {

// A row registered without an ID gets the next free one from here on: past every page
// number the console knows, so the program's own pages never take one of them.
constexpr int first_own_page_id = 40;

// Makes the page as a child of `parent` (the host sizes and shows it); `id` is the page's
// slot, which the page reports as its own.
using page_factory = std::function<page*(QWidget* parent, page_env& env, int id)>;

// The factory of a page class made from (parent, env, id).
template <class T>
page* make_page(QWidget* parent, page_env& env, int id) {
  return new T(parent, env, id);
}

// The row of a page that edits no channel kind.
constexpr int no_editor_kind = 0;

// How a page is listed in the menu of the container that hosts it (the settings menu).
struct menu_entry {
  // The row's place, lowest first; 0: the page has no menu row.
  int place = 0;
  // English, translated when shown.
  const char* label = "";
  // Over the page while it is shown; empty: no title bar.
  const char* title = "";
  // Listed only when the program runs in factory mode.
  bool factory_only = false;
};

struct page_row {
  // 0: the registry gives the page the next free ID from first_own_page_id on.
  int id = 0;
  // What "--show" takes; a literal or other text that outlives the registry.
  std::string_view name;
  // The container page that shows it. 0: none does (the root's own page, or a page that is
  // registered but never on screen).
  int host = 0;
  // The channel kind the page edits, which the navigation opens it for; no_editor_kind for
  // any other page.
  int editor_kind = no_editor_kind;
  // Empty while the page is not built: a placeholder showing its name stands in.
  page_factory create;
  menu_entry menu{};
};

class page_registry {
 public:
  // Keeps the row (handing out an ID when it has none). False, and nothing is kept, for a
  // negative or taken ID, an empty or taken name, or an editor kind another row has: a row
  // that would shadow another is a mistake.
  bool add(page_row row);

  // Ignored for slots without a page.
  void set_factory(int id, page_factory factory);

  // The row of a registered page; nullptr for empty slots and IDs out of range.
  const page_row* find(int id) const;
  std::optional<int> id_of(std::string_view name) const;
  std::string_view name_of(int id) const;
  // The container that hosts `id`, or 0 when none does.
  int host_of(int id) const;
  // The pages a container hosts, in the order of their IDs.
  std::vector<int> hosted_by(int container_id) const;
  // The page that edits channels of `kind`, if one was registered.
  std::optional<int> editor_page(int kind) const;
  // The pages with a row in the menu of `container_id`, by their places.
  std::vector<const page_row*> menu_of(int container_id) const;
  // Every registered page ID, in order.
  std::vector<int> ids() const;
  // Every ID is below this.
  int id_limit() const { return static_cast<int>(slots_.size()); }

 private:
  // Indexed by ID; a slot without a name is empty.
  std::vector<page_row> slots_;
};

// The page that stands in for one not built yet: titled with its name, with a "Back"
// button to the strips page.
page* create_placeholder_page(QWidget* parent, page_env& env, int id);

}  // namespace vorante
