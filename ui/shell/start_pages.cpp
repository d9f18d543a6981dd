/*
 * Puts the mixer and the widget gallery on the page stack and turns a "--show" name into what is
 * on screen. A name the navigator's registry knows is shown inside the mixer's root, so the mixer
 * is brought up first and the navigator then shows the page. Any other name goes to the stack
 * itself. show_start_part only works once the named page is the one on screen, and it picks one of
 * that page's parts by name. start_page_names gathers the stack's names and the registry's
 * reachable ones for the error message.
 */
#include "ui/shell/start_pages.h"

#include <string>

#include "app/core/cmdline.h"
#include "app/core/log.h"

#include "ui/pages/page_host.h"
#include "ui/pages/page_registry.h"
#include "ui/platform/page_stack.h"
#include "ui/screens/shared/page_ids.h"
#include "ui/shell/shell_navigator.h"
#include "ui/widgets/gallery_page.h"
#include "ui/widgets/overlays.h"

namespace vorante {

void add_start_pages(page_stack& pages, shell_navigator& nav) {
  // The stack's argument is ignored here: the navigator builds the root. Both lambdas hold `nav`
  // by reference, so it must outlive every page the stack makes.
  pages.add_page(QString::fromLatin1(mixer_root_name), [&nav](QWidget* parent, int) { return nav.make_root(parent); });
  pages.add_page(QString::fromLatin1(gallery_page_name), [&nav](QWidget* parent, int argument) {
    return create_gallery_page(parent, nav.env().services.overlays, argument);
  });
}

bool show_start_page(page_stack& pages, shell_navigator& nav, const QString& name, int argument) {
  const QByteArray latin = name.toLatin1();
  // The view points into `latin`, which stays alive for the whole call.
  const std::string_view registry_name(latin.constData(), static_cast<std::size_t>(latin.size()));
  // The registry is asked first, so a name both know goes to the registry page inside the mixer.
  if (nav.registry().id_of(registry_name)) {
    // If the mixer cannot be shown, the navigator is never asked and the call fails.
    if (!pages.show_page(QString::fromLatin1(mixer_root_name))) return false;
    return nav.show_by_name(registry_name, argument);
  }
  return pages.show_page(name, argument);
}

bool show_start_part(shell_navigator& nav, const QString& name, std::string_view part) {
  const QByteArray latin = name.toLatin1();
  const std::optional<int> id = nav.registry().id_of(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
  page* shown = nav.page_on_screen();
  const std::string text(part);
  // Fails when the name is unknown to the registry, nothing is on screen, another page is on
  // screen (show_start_page did not reach it) or the page has no parts.
  if (!id || !shown || shown->page_id() != *id || shown->part_names().empty()) {
    log_print("page '%s' has no parts (asked for '%s')\n", latin.constData(), text.c_str());
    return false;
  }
  const std::span<const char* const> names = shown->part_names();
  const std::optional<int> n = pick_part(names, part);
  if (!n) {
    std::string known;
    // Joins the names for the log: "a", "b", "c" give "a, b, c".
    for (const char* p : names) known += (known.empty() ? "" : ", ") + std::string(p);
    log_print("unknown part '%s' of page '%s' (known: %s)\n", text.c_str(), latin.constData(), known.c_str());
    return false;
  }
  if (!shown->show_part(*n)) {
    log_print("page '%s' cannot show part '%s' here\n", latin.constData(), names[static_cast<std::size_t>(*n)]);
    return false;
  }
  log_print("part '%s' of page '%s' shown\n", names[static_cast<std::size_t>(*n)], latin.constData());
  return true;
}

QStringList start_page_names(const page_stack& pages, const shell_navigator& nav) {
  QStringList names = pages.page_names();
  // Pages in no host can never be on screen.
  for (const int id : nav.registry().ids()) {
    const page_row& row = *nav.registry().find(id);
    // Home is always listed even with host 0; every other registry page needs a host.
    if (id == page_home || row.host != 0) names << QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size()));
  }
  return names;
}

}  // namespace vorante
