/*
 * Keeps a widget's parameter tag and wheel mark as dynamic properties on the widget itself, and
 * answers gesture queries by walking from a widget up its parent chain, stopping at its window.
 */
#include "ui/widgets/param_tag.h"

#include <QVariant>
#include <QWidget>

namespace vorante {

namespace {

// Dynamic properties keep the tag on the widget itself, so it dies with the widget and
// needs no registry to be kept in step.
constexpr const char* id_property = "vorante_param_id";
constexpr const char* role_property = "vorante_param_role";
constexpr const char* wheel_property = "vorante_takes_wheel";

}  // namespace

void tag_param(QWidget* w, unsigned id, param_role role) {
  if (w == nullptr) return;
  // An ID of 0 or the role none untags, so tag_param never stores half a tag.
  if (id == 0 || role == param_role::none) {
    untag_param(w);
    return;
  }
  w->setProperty(id_property, QVariant::fromValue(id));
  w->setProperty(role_property, QVariant::fromValue(static_cast<int>(role)));
}

void untag_param(QWidget* w) {
  if (w == nullptr) return;
  w->setProperty(id_property, QVariant());
  w->setProperty(role_property, QVariant());
}

param_tag tag_of(const QWidget* w) {
  if (w == nullptr) return {};
  const QVariant id = w->property(id_property);
  const QVariant role = w->property(role_property);
  if (!id.isValid() || !role.isValid()) return {};
  const int r = role.toInt();
  // A stored role that is neither control nor readout reads as no tag.
  if (r != static_cast<int>(param_role::control) && r != static_cast<int>(param_role::readout))
    return {};
  return {id.toUInt(), static_cast<param_role>(r)};
}

QWidget* tagged_at(QWidget* w, param_role role) {
  for (QWidget* at = w; at != nullptr; at = at->parentWidget()) {
    // A hidden or disabled widget anywhere on the way ends the search with nullptr rather than
    // being skipped.
    if (!at->isVisible() || !at->isEnabled()) return nullptr;
    const param_tag tag = tag_of(at);
    if (tag && tag.role == role) return at;
    // The window is the last widget checked, so a tag on a widget outside this window never
    // counts.
    if (at->isWindow()) break;
  }
  return nullptr;
}

void set_takes_wheel(QWidget* w, bool on) {
  // Switching off clears the property rather than storing false.
  if (w != nullptr) w->setProperty(wheel_property, on ? QVariant(true) : QVariant());
}

bool takes_wheel_at(const QWidget* w) {
  for (const QWidget* at = w; at != nullptr; at = at->parentWidget()) {
    if (at->property(wheel_property).toBool()) return true;
    // A wheel mark counts even on a disabled widget, but a control tag counts only while its
    // widget is enabled.
    if (at->isEnabled()) {
      const param_tag tag = tag_of(at);
      if (tag && tag.role == param_role::control) return true;
    }
    if (at->isWindow()) break;
  }
  return false;
}

}  // namespace vorante
