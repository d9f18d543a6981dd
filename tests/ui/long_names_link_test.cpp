// Names of 31 bytes on every page that shows them, against the console in memory: a long
// name (English, and Chinese of about the same width) given while the page is on screen
// shows there at once, changes the size or place of nothing on the page, and every widget
// that holds it shows its start, cut at the end with "…" where it does not fit.
#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QtTest>
#include <map>

#include "app/params/ids.h"
#include "tests/support/host_window.h"
#include "tests/support/memory_rig.h"
#include "ui/pages/page.h"
#include "ui/widgets/channel_button.h"
#include "ui/widgets/elide.h"
#include "ui/widgets/face_button.h"
#include "ui/widgets/tile.h"

using namespace vorante;

namespace {

const QString ellipsis = QString(QChar(0x2026));

// A page with a name on it: where it is, which name is changed and how many widgets on
// screen hold that name then.
struct place {
  const char* page;
  int argument;
  const char* part;  // a tab of the page, or nullptr
  int kind;          // the renamed channel, or -1: scene `index` is renamed
  int index;
  int holders;
};

constexpr int scene = -1;
constexpr int on_the_channel = -1;  // the page opened on the renamed channel

const place places[] = {
    {"brief_channel", 0, nullptr, kind_input, 0, 1},              // strip name
    {"brief_channel", on_the_channel, nullptr, kind_dca, 0, 1},    // the DCA row
    {"brief_fader", 0, nullptr, kind_input, 0, 1},                // fader overview
    {"brief_fader", 0, nullptr, kind_bus, 0, 1},                  // its AUX1 sends button
    {"brief_fader", 0, "FX1", kind_fx, 0, 1},                     // FX1 sends button, checked
    {"edit_input", 0, "OVERVIEW", kind_input, 0, 5},              // title box, navigator, list, name, VOL
    {"edit_input", 0, "FADER", kind_input, 0, 4},                 // title box, navigator, VOL, fader strip
    {"edit_input", 0, "OVERVIEW", kind_bus, 0, 1},                // a send strip
    {"edit_output", 0, "PEQ", kind_bus, 0, 4},                    // title box, navigator, name, VOL
    {"edit_output", 0, "PEQ", kind_input, 0, 1},                  // a send strip
    {"edit_efx", 0, "TYPES", kind_fx, 0, 4},
    {"edit_dca", 0, "PARAM", kind_dca, 0, 3},                     // title box, navigator, DCA button
    {"edit_dca", 0, "PARAM", kind_input, 0, 1},                   // a member button
    {"edit_dca", 0, "FADER", kind_dca, 0, 3},                     // title box, navigator, fader strip
    {"set_scene", 0, nullptr, scene, 1, 1},
    {"set_copy", 0, nullptr, kind_input, 0, 2},                   // target button, source list
    {"set_mute_group", 0, nullptr, kind_input, 0, 1},
    {"set_phantom_group", 0, nullptr, kind_input, 0, 1},
    {"set_input", 0, nullptr, kind_input, 0, 1},                  // input mapping
};

// What a widget holding a name has of it: the whole name, what it draws, and the room and
// font it draws in.
struct name_view {
  QString full;
  QString shown;
  int room = 0;
  QFont font;
};

std::optional<name_view> view_of(QWidget* w) {
  constexpr int button_margin = 4;  // both buttons keep a name this far from each side
  if (auto* b = qobject_cast<channel_button*>(w))
    return name_view{b->main_text(), b->shown_main_text(), b->width() - 2 * button_margin, b->font()};
  if (auto* b = qobject_cast<face_button*>(w))
    return name_view{b->label_text(), b->shown_text(), b->width() - 2 * button_margin, b->font()};
  if (auto* c = qobject_cast<elided_combo*>(w)) return name_view{c->currentText(), c->shown_text(), c->width(), c->font()};
  // A plain drop-down list draws the whole name, fitting or not.
  if (auto* c = qobject_cast<QComboBox*>(w)) return name_view{c->currentText(), c->currentText(), c->width(), c->font()};
  if (auto* t = qobject_cast<tile*>(w)) return name_view{t->title(), t->shown_title(), t->width() - 2, t->title_font()};
  if (auto* l = qobject_cast<elided_label*>(w)) return name_view{l->text(), l->shown_text(), l->contentsRect().width(), l->font()};
  // A plain label draws all of its text, fitting or not.
  if (auto* l = qobject_cast<QLabel*>(w)) return name_view{l->text(), l->text(), l->contentsRect().width(), l->font()};
  return std::nullopt;
}

// Where every widget on screen is, in the window's coordinates.
std::map<QWidget*, QRect> geometry_of(QWidget* window) {
  std::map<QWidget*, QRect> out;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->isVisibleTo(window)) out[w] = QRect(w->mapTo(window, QPoint(0, 0)), w->size());
  return out;
}

QString describe(QWidget* w) {
  return QString("%1 '%2' under %3").arg(w->metaObject()->className(), w->objectName(),
                                         w->parentWidget() ? w->parentWidget()->metaObject()->className() : "-");
}

QString list_of(const std::vector<QWidget*>& widgets) {
  QString text = QString("%1 widgets show the name:").arg(widgets.size());
  for (QWidget* w : widgets) text += " " + describe(w) + ";";
  return text;
}

}  // namespace

class long_names_link_test : public test::memory_linked_test {
  Q_OBJECT

  bool show(const place& p) {
    const int argument = p.argument == on_the_channel ? logical_of(p.kind, p.index) : p.argument;
    if (!rig_->nav->show_by_name(p.page, argument)) return false;
    page* shown = rig_->nav->page_on_screen();
    if (!shown) return false;
    if (!p.part) return true;
    const auto parts = shown->part_names();
    for (std::size_t n = 0; n < parts.size(); ++n)
      if (QString(parts[n]) == p.part) return shown->show_part(static_cast<int>(n));
    return false;
  }

  void rename(const place& p, const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    if (p.kind == scene) {
      rig_->session.engine.names().set_scene_name(p.index, std::string(utf8.constData(), utf8.size()));
      rig_->nav->on_scene_name(p.index, name);
      return;
    }
    const int logical = logical_of(p.kind, p.index);
    rig_->session.engine.names().set_channel_name(logical, std::string(utf8.constData(), utf8.size()));
    rig_->nav->on_name(logical, name);
  }

  // The widgets on screen holding `name`.
  std::vector<QWidget*> holders(const QString& name) {
    std::vector<QWidget*> out;
    for (QWidget* w : host_->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(host_)) continue;
      if (const auto v = view_of(w); v && v->full == name) out.push_back(w);
    }
    return out;
  }

 private slots:
  void init() { open_link({}, test::memory_rig::setup{.wire = test::wire_settings}); }
  void cleanup() { close_link(); }

  void a_long_name_moves_nothing_and_shows_its_start_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    const QString english = "Lead Vocal Wireless Handheld Mi";
    const QString chinese = QString::fromUtf8("主唱无线手持话筒左声道");  // 11 x 3 bytes: cut to 10
    QCOMPARE(english.toUtf8().size(), 31);
    for (std::size_t n = 0; n < std::size(places); ++n) {
      const place& p = places[n];
      const QString where = QString("%1:%2%3 %4.%5").arg(p.page).arg(p.argument).arg(p.part ? QString(":") + p.part : "")
                                .arg(p.kind).arg(p.index);
      QTest::newRow(qPrintable(where + " en")) << int(n) << english;
      QTest::newRow(qPrintable(where + " zh")) << int(n) << chinese;
    }
  }

  void a_long_name_moves_nothing_and_shows_its_start() {
    QFETCH(int, row);
    QFETCH(QString, name);
    const place& p = places[row];
    // What the console keeps of it: 31 bytes at most, whole characters.
    QByteArray utf8 = name.toUtf8();
    while (utf8.size() > 31) utf8.chop(3);
    const QString stored = QString::fromUtf8(utf8);

    QVERIFY(show(p));
    rig_->run(20);
    const std::map<QWidget*, QRect> before = geometry_of(host_);

    rename(p, stored);
    LINK_TRY_VERIFY2(*rig_, static_cast<int>(holders(stored).size()) >= p.holders,
                     qPrintable(list_of(holders(stored))));
    rig_->run(20);

    for (QWidget* w : holders(stored)) {
      const name_view v = *view_of(w);
      const QString what = describe(w) + ": '" + v.shown + "'";
      QVERIFY2(QFontMetrics(v.font).horizontalAdvance(v.shown) <= v.room, qPrintable(what + " does not fit"));
      if (auto* t = qobject_cast<tile*>(w)) {
        // A title of one line leaves the value box its room: the level stays readable.
        const tile_geometry g = tile_layout(t->size(), QFontMetrics(t->title_font()).height());
        QVERIFY2(!t->value().isEmpty() && g.value.height() >= QFontMetrics(t->font()).height(), qPrintable(what));
      }
      if (v.shown == stored) continue;
      QVERIFY2(v.shown.endsWith(ellipsis), qPrintable(what));
      const QString start = v.shown.chopped(1);
      QVERIFY2(start.size() >= 2 && stored.startsWith(start), qPrintable(what));
    }

    const std::map<QWidget*, QRect> after = geometry_of(host_);
    for (const auto& [w, rect] : before) {
      const auto moved = after.find(w);
      if (moved == after.end()) continue;
      QVERIFY2(moved->second == rect, qPrintable(describe(w) + QString(" was %1,%2 %3x%4, is %5,%6 %7x%8")
                                                               .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                                                               .arg(moved->second.x()).arg(moved->second.y())
                                                               .arg(moved->second.width()).arg(moved->second.height())));
    }
  }
};

QTEST_MAIN(long_names_link_test)
#include "long_names_link_test.moc"
