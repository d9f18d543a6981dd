// Buttons, toggles, tiles, painted boxes, the gain-reduction meter and the colour conversion: state rules,
// looks by state and type, and the geometry helpers the painting is built from.
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QtTest>

#include "tests/support/pointer.h"
#include "ui/foundation/colour.h"
#include "ui/widgets/box_cache.h"
#include "ui/widgets/box_panel.h"
#include "ui/widgets/button.h"
#include "ui/widgets/elide.h"
#include "ui/widgets/gallery_page.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/param_tag.h"
#include "ui/widgets/gr_meter.h"
#include "ui/foundation/fonts.h"
#include "ui/widgets/selection_ring.h"
#include "ui/widgets/tile.h"
#include "ui/widgets/toggle_button.h"

using namespace vorante;
using test::paint_counter;

// Registers the types that the data-driven tests put in QTest columns, so that QFETCH can carry
// rgb565, std::optional<int> and panel_look values through QVariant.
Q_DECLARE_METATYPE(vorante::rgb565)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(vorante::panel_look)

static_assert(rgb565_to_rgb(0xFFFF) == 0xFFFFFFFFu);
// Widening to 32-bit ARGB always gives an opaque alpha byte, so black comes out as 0xFF000000 and
// not as 0.
static_assert(rgb565_to_rgb(0x0000) == 0xFF000000u);
// Halving works on each channel: white's 31, 63, 31 becomes 15, 31, 15. This is the same rule that
// gives a button's released gradient from its colour.
static_assert(rgb565_darken_half(0xFFFF) == ((15u << 11) | (31u << 5) | 15u));

namespace {

// Compares red, green and blue within the tolerance and ignores alpha, because antialiasing and
// gradients make exact pixel matches brittle.
bool near(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// What a box panel paints on a transparent picture of its own size.
QImage painted(box_panel& box) {
  // The premultiplied image is cleared to transparent first, so any pixel the box does not paint
  // reads as alpha 0. The corner and unfilled checks rely on that.
  QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // DrawChildren alone leaves out DrawWindowBackground, so only the panel's own painting reaches
  // the image and no palette background fills it.
  box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

}  // namespace

// Every slot builds its widgets on the stack and checks them directly. Nothing is shared between
// slots except the process-wide rounded-box cache.
class widgets_test : public QObject {
  Q_OBJECT

 private slots:
  // Worked example, screen background 0x1209: red 2 becomes 2<<3|2>>2 = 0x10, green 16 becomes
  // 16<<2|16>>4 = 0x41, blue 9 becomes 9<<3|9>>2 = 0x4a, giving #10414a.
  void colour_widens_by_bit_replication_data() {
    QTest::addColumn<rgb565>("c");
    QTest::addColumn<QString>("expected");
    QTest::newRow("black") << rgb565{0x0000} << "#000000";
    QTest::newRow("white") << rgb565{0xFFFF} << "#ffffff";
    QTest::newRow("screen background") << rgb565{0x1209} << "#10414a";
    QTest::newRow("button blue") << rgb565{0x34DF} << "#319aff";
    QTest::newRow("dark blue") << rgb565{0x020F} << "#00417b";
    QTest::newRow("mute red") << rgb565{0xE002} << "#e70010";
    QTest::newRow("button grey") << rgb565{0x5AEB} << "#5a5d5a";
    QTest::newRow("tile orange") << rgb565{0xFCC0} << "#ff9a00";
  }
  void colour_widens_by_bit_replication() {
    QFETCH(rgb565, c);
    QFETCH(QString, expected);
    QCOMPARE(to_qcolor(c).name(), expected);
    // Replication keeps the original top bits, so narrowing the widened colour has to give back
    // the same 16-bit value exactly.
    QCOMPARE(rgb565_from_rgb(to_qcolor(c).red(), to_qcolor(c).green(), to_qcolor(c).blue()), c);
  }

  // The label is shown only while the text is non-empty. Clearing it hides the label but keeps the
  // previous text.
  void button_label_follows_text_rules() {
    button b;
    b.set_text("");
    QVERIFY(!b.label_shown());
    QCOMPARE(b.label_text(), QString());

    b.set_text("MUTE");
    QVERIFY(b.label_shown());
    QCOMPARE(b.label_text(), QString("MUTE"));

    b.set_text("");
    QVERIFY(!b.label_shown());
    QCOMPARE(b.label_text(), QString("MUTE"));  // hidden, not forgotten

    b.set_textf("CH%d", 12);
    QVERIFY(b.label_shown());
    QCOMPARE(b.label_text(), QString("CH12"));

    // '&' is text, not a keyboard shortcut marker ("LINK L&R").
    b.set_text("LINK L&R");
    QCOMPARE(b.label_text(), QString("LINK L&R"));
    QVERIFY(b.shortcut().isEmpty());
  }

  // Type 1 turns red when checked and type 2 orange when pressed. Types with no look of their own,
  // 9 and -1 here, fall back to type 0's blue pair.
  void button_look_by_type_and_state_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<rgb565>("background");
    QTest::addColumn<rgb565>("gradient");
    QTest::newRow("released") << 1 << false << false << rgb565{0x5AEB} << rgb565{0x3186};
    QTest::newRow("pressed type 0") << 0 << true << false << rgb565{0x34DF} << rgb565{0x020F};
    QTest::newRow("checked mute") << 1 << false << true << rgb565{0xE002} << rgb565{0x7800};
    QTest::newRow("pressed solo") << 2 << true << false << rgb565{0xF4C0} << rgb565{0x6A40};
    QTest::newRow("checked green") << 3 << false << true << rgb565{0x156C} << rgb565{0x0286};
    QTest::newRow("pressed and checked bright") << 4 << true << true << rgb565{0x2567} << rgb565{0x0300};
    QTest::newRow("unknown type 9") << 9 << true << false << rgb565{0x34DF} << rgb565{0x020F};
    QTest::newRow("negative type") << -1 << false << true << rgb565{0x34DF} << rgb565{0x020F};
  }
  void button_look_by_type_and_state() {
    QFETCH(int, type);
    QFETCH(bool, down);
    QFETCH(bool, checked);
    QFETCH(rgb565, background);
    QFETCH(rgb565, gradient);
    button b;
    b.setCheckable(true);
    b.set_type(type);
    b.setDown(down);
    b.setChecked(checked);
    // The look is asked for with highlighted(), so these rows show which of down and checked makes
    // a button highlighted for each type. The border alpha stays at the released value in every
    // row.
    const face_look lk = b.look(b.highlighted());
    QCOMPARE(lk.background, background);
    QCOMPARE(lk.gradient, gradient);
    QCOMPARE(lk.border_alpha, face_released_border_alpha);
  }

  // The released gradient is the colour halved per channel: 0xFFFF gives 0x7BEF and 0xE002 (red
  // 28, green 0, blue 2) gives 14, 0, 1 = 0x7001.
  void button_colour_sets_released_gradient() {
    button b;
    b.set_colour(0xFFFF);
    face_look lk = b.look(false);
    QCOMPARE(lk.background, rgb565{0xFFFF});
    QCOMPARE(lk.gradient, rgb565{0x7BEF});
    b.set_colour(0xE002);
    lk = b.look(false);
    QCOMPARE(lk.gradient, rgb565{0x7001});
    // The pressed look keeps the type's colours.
    QCOMPARE(b.look(true).background, rgb565{0x34DF});
  }

  // Toggles are flat, so the gradient equals the background. When off they take the card border at
  // alpha 102. When on they take an opaque frame that depends on the type.
  void toggle_look_by_type_and_state_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("on");
    QTest::addColumn<rgb565>("background");
    QTest::addColumn<rgb565>("border");
    QTest::addColumn<int>("border_alpha");
    QTest::newRow("off") << 6 << false << rgb565{0x5AEB} << theme::card_border << 102;
    QTest::newRow("on type 0") << 0 << true << rgb565{0x34DF} << rgb565{0x061E} << 255;
    QTest::newRow("on red keeps blue frame") << 1 << true << rgb565{0xE002} << rgb565{0x061E} << 255;
    QTest::newRow("on dark green") << 5 << true << rgb565{0x12E3} << rgb565{0x1E26} << 255;
    QTest::newRow("on purple") << 6 << true << rgb565{0x8050} << rgb565{0xC8D9} << 255;
    QTest::newRow("on amber") << 7 << true << rgb565{0xE505} << rgb565{0xFEE5} << 255;
    QTest::newRow("unknown type 8") << 8 << true << rgb565{0x34DF} << rgb565{0x061E} << 255;
  }
  void toggle_look_by_type_and_state() {
    QFETCH(int, type);
    QFETCH(bool, on);
    QFETCH(rgb565, background);
    QFETCH(rgb565, border);
    QFETCH(int, border_alpha);
    toggle_button t;
    // A toggle first set to type 5 checks that set_type replaces all type-dependent colours, not
    // just some of them.
    t.set_type(5);
    t.set_type(type);  // a former type leaves nothing behind
    t.setChecked(on);
    const face_look lk = t.look(t.highlighted());
    QCOMPARE(lk.background, background);
    QCOMPARE(lk.gradient, background);
    QCOMPARE(lk.border, border);
    QCOMPARE(lk.border_alpha, border_alpha);
  }

  // A click flips a toggle's checked and highlighted state, while a plain button, which is not
  // checkable by default, stays unchecked after the same click.
  void toggle_switches_on_click_and_button_does_not() {
    toggle_button t;
    button b;
    QTest::mouseClick(&t, Qt::LeftButton);
    QTest::mouseClick(&b, Qt::LeftButton);
    QVERIFY(t.isChecked());
    QVERIFY(t.highlighted());
    QVERIFY(!b.isChecked());
    QVERIFY(!b.highlighted());
    QTest::mouseClick(&t, Qt::LeftButton);
    QVERIFY(!t.highlighted());
  }

  void painting_shows_the_current_state() {
    button b;
    b.set_type(1);
    // Row 3 lies inside the top of the face, away from the corner rounding, so it shows the
    // background colour rather than the gradient.
    const QColor released = b.grab().toImage().pixelColor(40, 3);
    QVERIFY(near(released, to_qcolor(0x5AEB), 12));
    b.setDown(true);
    const QImage pressed = b.grab().toImage();
    QVERIFY(near(pressed.pixelColor(40, 3), to_qcolor(0xE002), 12));
    // Lower down, the gradient has moved the colour toward its darker end, hence the wider
    // tolerance of 40.
    QVERIFY(near(pressed.pixelColor(40, 30), to_qcolor(0x7800), 40));  // lower: toward gradient
    b.setDown(false);
    // With an 80x40 face, progress_rects puts the track at y 31 to 38 with x 1 to 78. At 50
    // percent the fill is 39 wide (x 1 to 39), so x 20 is filled and x 60 is bare track.
    b.set_progress(50);
    const QImage bar = b.grab().toImage();
    QVERIFY(near(bar.pixelColor(20, 35), to_qcolor(theme::bar_fill), 8));
    QVERIFY(near(bar.pixelColor(60, 35), to_qcolor(theme::bar_track), 8));
  }

  // Cards are drawn once per size and look: asking again gives the same picture, and a
  // change in any part of the look gives another one (a key that ignored a field would
  // hand out a card of the wrong colour).
  void rounded_box_is_reused_only_for_the_same_look() {
    const box_look base{0x4A49, 0x2945, true, 0xFFFF, 102, 1, 4};
    const QSize size(60, 40);
    // An equal cacheKey means the same shared QImage came back, so the first call drew the box and
    // the second only looked it up.
    const qint64 first = rounded_box(size, base).cacheKey();
    QCOMPARE(rounded_box(size, base).cacheKey(), first);
    QVERIFY(near(rounded_box(size, base).pixelColor(30, 1), to_qcolor(0x4A49), 40));
    // Pixel (0,0) lies outside the 4-pixel radius, so the cached card must leave it fully
    // transparent.
    QCOMPARE(rounded_box(size, base).pixelColor(0, 0).alpha(), 0);  // outside the corner

    // Each copy changes exactly one of the seven look fields. A cache key that left out any one
    // field would return the base picture for that copy and fail the comparison below.
    std::vector<box_look> changed(7, base);
    changed[0].top = 0xF800;
    changed[1].bottom = 0x07E0;
    changed[2].filled = false;
    changed[3].border = 0x001F;
    changed[4].border_alpha = 255;
    changed[5].border_width = 2;
    changed[6].radius = 8;
    // copy() detaches the reference, so it stays unchanged whatever the cache does to its own
    // entry later.
    const QImage reference = rounded_box(size, base).copy();
    for (const box_look& look : changed) QVERIFY(rounded_box(size, look) != reference);
    QVERIFY(rounded_box(QSize(61, 40), base) != reference);

    // Sizes made up on the fly do not pile up.
    for (int w = 1; w <= 600; ++w) rounded_box(QSize(w, 10), base);
    // Six hundred distinct widths must not leave 600 entries, which means the cache evicts once it
    // passes its entry bound.
    QVERIFY(rounded_box_cache_size() <= 512);
    // Nor do large ones, far fewer than that bound.
    for (int w = 300; w <= 400; ++w) rounded_box(QSize(w, 800), base);
    // One 350x800 ARGB picture is about 1.1 MB, so the 8 MiB byte bound holds only about seven of
    // these. The count bound alone would not stop them.
    QVERIFY2(rounded_box_cache_bytes() <= 8 << 20, qPrintable(QString::number(rounded_box_cache_bytes())));
    // Compared by content, not by key: after all that eviction the base card may have been drawn
    // again, but it must look the same.
    QCOMPARE(rounded_box(size, base), reference);
  }

  // Each way of painting a box: the fill in the middle, the border on the very edge (a
  // border left half outside the widget shows as a faint line), and the rounded corner
  // left clear. The cached and the directly drawn box agree on all of it.
  void box_panel_paints_fill_border_and_corners_data() {
    // Each row is a panel_look plus what a 40x24 panel must show at its middle, at its four edge
    // midpoints and at its top-left corner.
    QTest::addColumn<panel_look>("look");
    QTest::addColumn<int>("middle_alpha");  // 0: unfilled
    QTest::addColumn<bool>("edge_is_border");
    QTest::addColumn<bool>("corner_clear");
    const rgb565 fill = 0x34DF;
    const rgb565 border = 0xF800;
    QTest::newRow("filled, rounded") << panel_look{.fill = fill, .radius = 4} << 255 << false << true;
    QTest::newRow("filled, thin border") << panel_look{.fill = fill, .border = border, .border_alpha = 255, .radius = 4}
                                         << 255 << true << true;
    QTest::newRow("frame only") << panel_look{.filled = false, .border = border, .border_alpha = 255, .radius = 4} << 0
                                << true << true;
    // With radius 0 and antialiasing off, the border runs straight into the corner, so
    // corner_clear is false for this row only.
    QTest::newRow("square, wide border, aliased")
        << panel_look{.fill = fill, .border = border, .border_alpha = 255, .border_width = 2, .antialiased = false}
        << 255 << true << false;
    // The cached rows must give the same results as their directly drawn counterparts above.
    QTest::newRow("cached, thin border")
        << panel_look{.fill = fill, .border = border, .border_alpha = 255, .radius = 4, .cached = true} << 255 << true
        << true;
    QTest::newRow("cached frame only")
        << panel_look{.filled = false, .border = border, .border_alpha = 255, .radius = 4, .cached = true} << 0 << true
        << true;
  }
  void box_panel_paints_fill_border_and_corners() {
    QFETCH(panel_look, look);
    QFETCH(int, middle_alpha);
    QFETCH(bool, edge_is_border);
    QFETCH(bool, corner_clear);
    box_panel box(look);
    box.resize(40, 24);
    const QImage image = painted(box);

    const QColor middle = image.pixelColor(20, 12);
    // The middle alpha tells filled from unfilled: 255 for a filled box, 0 for a frame only,
    // because painted() starts from transparent.
    QCOMPARE(middle.alpha(), middle_alpha);
    if (middle_alpha) QVERIFY(near(middle, to_qcolor(look.fill), 8));
    // The midpoints of all four sides must be nearly opaque. A border stroked on the edge line
    // itself would cover only half of each pixel and fail the alpha > 240 check.
    for (const QPoint edge : {QPoint(20, 0), QPoint(20, 23), QPoint(0, 12), QPoint(39, 12)}) {
      const QColor c = image.pixelColor(edge);
      QVERIFY2(c.alpha() > 240, qPrintable(QString("edge %1,%2").arg(edge.x()).arg(edge.y())));
      QVERIFY(near(c, to_qcolor(edge_is_border ? look.border : look.fill), 8));
    }
    // A square box keeps its border up to the corner (the pen's bevel takes only the
    // outermost pixel); a rounded one leaves the corner clear.
    if (corner_clear) QVERIFY(image.pixelColor(0, 0).alpha() < 128);
    else QVERIFY(near(image.pixelColor(1, 1), to_qcolor(look.border), 0) && image.pixelColor(1, 1).alpha() == 255);
  }

  // The settings screens' boxes: a see-through fill, an outline on pixel centres that
  // half-covers the outermost pixels, and a glow the card's layout stays inside.
  void box_panel_paints_see_through_fills_half_pixel_outlines_and_glows() {
    // A 3-pixel-high aliased panel has no interior, so every pixel, including the edge pixels,
    // must carry the 102 fill alpha unchanged (within 1 for rounding).
    box_panel line({.fill = 0xFFFF, .fill_alpha = 102, .antialiased = false});
    line.resize(40, 3);
    const QImage lined = painted(line);
    for (const QPoint p : {QPoint(0, 0), QPoint(20, 1), QPoint(39, 2)}) QVERIFY(std::abs(lined.pixelColor(p).alpha() - 102) <= 1);

    // Insetting the shape by half a pixel puts its outline on pixel centres, so the outermost
    // pixels are about half covered. The expected alpha window is 100 to 160.
    box_panel inset({.fill = 0x34DF, .radius = 4, .half_pixel_inset = true});
    inset.resize(40, 24);
    const QImage insets = painted(inset);
    QCOMPARE(insets.pixelColor(20, 12).alpha(), 255);
    for (const QPoint edge : {QPoint(20, 0), QPoint(20, 23), QPoint(0, 12), QPoint(39, 12)}) {
      const int alpha = insets.pixelColor(edge).alpha();
      QVERIFY2(alpha > 100 && alpha < 160, qPrintable(QString("edge %1,%2: %3").arg(edge.x()).arg(edge.y()).arg(alpha)));
    }

    const rgb565 glow = 0xF800;
    // The glow needs room outside the card, and the panel reserves it as contents margins equal to
    // glow_width. Child layouts therefore stay on the card.
    box_panel glowing({.fill = 0x4208, .radius = 8, .half_pixel_inset = true, .glow = glow, .glow_width = 20});
    QCOMPARE(glowing.contentsMargins(), QMargins(20, 20, 20, 20));
    glowing.resize(120, 80);
    const QImage glowed = painted(glowing);
    QVERIFY(near(glowed.pixelColor(60, 40), to_qcolor(0x4208), 8));
    QCOMPARE(glowed.pixelColor(60, 40).alpha(), 255);
    // Fading outwards: stronger next to the card than at the widget's edge, never opaque.
    const QColor near_card = glowed.pixelColor(60, 17);
    const QColor outer = glowed.pixelColor(60, 1);
    QVERIFY(near_card.alpha() > outer.alpha() && near_card.alpha() < 128 && outer.alpha() > 0);
    // The glow is pure red 0xF800, so any green or blue in it would show that another colour had
    // bled in.
    QVERIFY(near_card.red() > 0 && near_card.green() == 0 && near_card.blue() == 0);
    QVERIFY(glowed.pixelColor(0, 0).alpha() < near_card.alpha());
  }

  // set_fill has to update the stored look and also trigger a repaint in the new colour, which the
  // freshly painted middle pixel shows.
  void box_panel_repaints_in_a_new_fill() {
    box_panel box({.fill = 0x34DF, .radius = 4});
    box.resize(40, 24);
    box.set_fill(0xE002);
    QCOMPARE(box.look().fill, rgb565{0xE002});
    QVERIFY(near(painted(box).pixelColor(20, 12), to_qcolor(0xE002), 8));
  }

  // is_button accepts only the push-button class. Toggles, tiles and null all give false, even
  // though toggles share the face painting.
  void is_button_only_for_push_buttons() {
    button b;
    toggle_button t;
    tile ti;
    QVERIFY(is_button(&b));
    QVERIFY(!is_button(&t));
    QVERIFY(!is_button(&ti));
    QVERIFY(!is_button(nullptr));
  }

  // Widgets made with no parent and no resize keep these sizes, and the layout tests above build
  // on them (80x40 faces, 100x60 tiles, 12x200 meter).
  void default_sizes() {
    QCOMPARE(button().size(), QSize(80, 40));
    QCOMPARE(toggle_button().size(), QSize(80, 40));
    QCOMPARE(tile().size(), QSize(100, 60));
    QCOMPARE(gr_meter().size(), QSize(12, 200));
  }

  // Each widget that shows a name cuts it to the width it has now, at the end, and takes the
  // whole name back once it is wide enough again.
  void a_name_is_cut_at_its_end_to_the_current_width_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("button") << 0;
    QTest::newRow("tile title") << 1;
    QTest::newRow("label") << 2;
  }
  // All three widgets get the same name, but only the one picked by the row is resized, so shown()
  // looks at that widget alone.
  void a_name_is_cut_at_its_end_to_the_current_width() {
    QFETCH(int, kind);
    const QString name = "Lead Vocal Wireless Handheld Mi";
    button b;
    tile t;
    elided_label l;
    QWidget* w = kind == 0 ? static_cast<QWidget*>(&b) : kind == 1 ? static_cast<QWidget*>(&t) : &l;
    b.set_elided(true);
    b.set_text(name);
    t.set_title_elided(true);
    t.set_title(name);
    l.setText(name);
    auto shown = [&] { return kind == 0 ? b.shown_text() : kind == 1 ? t.shown_title() : l.shown_text(); };

    w->resize(80, 40);
    const QString narrow = shown();
    // The cut text must end in the ellipsis U+2026, keep at least two characters of the name, and
    // be a true prefix of it.
    QVERIFY2(narrow.endsWith(QChar(0x2026)) && narrow.size() >= 3 && name.startsWith(narrow.chopped(1)), qPrintable(narrow));
    w->resize(160, 40);
    QVERIFY(shown().size() > narrow.size());
    w->resize(600, 40);
    QCOMPARE(shown(), name);
    // The whole name stays the widget's text.
    QCOMPARE(kind == 0 ? b.label_text() : kind == 1 ? t.title() : l.text(), name);
  }

  // An elided_label must not report a larger size hint for longer text. Otherwise a long channel
  // name would push the row's other widgets aside.
  void a_name_label_never_widens_its_layout() {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* l = new elided_label("CH1", &row);
    layout->addWidget(l);
    const QSize hint = row.sizeHint();
    const QSize minimum = row.minimumSizeHint();
    l->setText("Lead Vocal Wireless Handheld Mi");
    QCOMPARE(row.sizeHint(), hint);
    QCOMPARE(row.minimumSizeHint(), minimum);
  }

  // The width fits "GAIN Lead", so the first line stays whole and the second is cut after "Lead…".
  // The lines are cut one by one, not as a single string.
  void elide_cuts_each_line_alone() {
    const QFont f = button().font();
    const QString cut = elide_end("GAIN\nLead Vocal Wireless Handheld Mi", f, QFontMetrics(f).horizontalAdvance("GAIN Lead"));
    const QStringList lines = cut.split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QString("GAIN"));
    QVERIFY2(lines[1].endsWith(QChar(0x2026)) && lines[1].startsWith("Lead"), qPrintable(lines[1]));
  }

  // The track is 1 pixel in from each side, 8 high and 1 above the bottom: 40-1-8 gives y 31 and
  // 80-2 gives 78. The fill is the clamped percent of that width, for example 33 percent of 200 =
  // 66.
  void progress_bar_geometry_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QRect>("track");
    QTest::addColumn<int>("fill_width");
    QTest::newRow("half") << QSize(80, 40) << 50 << QRect(1, 31, 78, 8) << 39;
    QTest::newRow("empty") << QSize(80, 40) << 0 << QRect(1, 31, 78, 8) << 0;
    QTest::newRow("full") << QSize(80, 40) << 100 << QRect(1, 31, 78, 8) << 78;
    QTest::newRow("below range") << QSize(80, 40) << -20 << QRect(1, 31, 78, 8) << 0;
    QTest::newRow("above range") << QSize(80, 40) << 250 << QRect(1, 31, 78, 8) << 78;
    QTest::newRow("wide short") << QSize(202, 12) << 33 << QRect(1, 3, 200, 8) << 66;
  }
  void progress_bar_geometry() {
    QFETCH(QSize, size);
    QFETCH(int, percent);
    QFETCH(QRect, track);
    QFETCH(int, fill_width);
    const progress_geometry g = progress_rects(size, percent);
    QCOMPARE(g.track, track);
    QCOMPARE(g.fill, QRect(track.left(), track.top(), fill_width, track.height()));
  }

  // There is no progress until it is first set, so plain toggles draw no bar. Values outside 0 to
  // 100 clamp to the nearest end.
  void progress_is_made_on_first_use_and_clamped() {
    toggle_button t;
    QVERIFY(!t.progress().has_value());
    t.set_progress(140);
    QCOMPARE(t.progress(), std::optional<int>(100));
    t.set_progress(-3);
    QCOMPARE(t.progress(), std::optional<int>(0));
  }

  // The title sits at (1,1) with width size-2. The value takes the rest down to 1 pixel above the
  // bottom, for example 60-1-20 = 39, but never less than 16, even when the tile is only 30 high.
  void tile_layout_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("title_height");
    QTest::addColumn<QRect>("title");
    QTest::addColumn<QRect>("value");
    QTest::newRow("default") << QSize(100, 60) << 19 << QRect(1, 1, 98, 19) << QRect(1, 20, 98, 39);
    QTest::newRow("value keeps its minimum") << QSize(100, 30) << 19 << QRect(1, 1, 98, 19)
                                             << QRect(1, 20, 98, 16);
    QTest::newRow("two-line title") << QSize(112, 80) << 38 << QRect(1, 1, 110, 38)
                                    << QRect(1, 39, 110, 40);
    QTest::newRow("no title") << QSize(100, 60) << 0 << QRect(1, 1, 98, 0) << QRect(1, 1, 98, 58);
  }
  void tile_layout() {
    QFETCH(QSize, size);
    QFETCH(int, title_height);
    QFETCH(QRect, title);
    QFETCH(QRect, value);
    // Only the title's corner and size are compared, so a title of height 0 is checked without
    // relying on how QRect treats empty rectangles.
    const tile_geometry g = vorante::tile_layout(size, title_height);
    QCOMPARE(g.title.topLeft(), title.topLeft());
    QCOMPARE(g.title.size(), title.size());
    QCOMPARE(g.value, value);
  }

  // A tile's title keeps clear of the white outline a selected cell gets over its edge, as
  // the editors' VOL cell shows the channel's name.
  void tile_title_keeps_clear_of_the_selection_outline() {
    // Real fonts have to be loaded, or the title's ink would fall wherever a fallback font puts
    // it.
    QVERIFY(fonts_init());
    tile t;
    t.set_title_elided(true);
    t.set_title("CH1");
    t.set_value("0.0dB");
    t.resize(100, 56);
    QImage img(t.size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    t.render(&img);
    int ink_top = -1;
    // Scans the top half, 10 pixels in from each side, for the first light pixel (red and blue
    // both at least 160) on the black background, which marks the top of the title's ink.
    for (int y = 0; y < img.height() / 2 && ink_top < 0; ++y)
      for (int x = 10; x < img.width() - 10; ++x)
        if (qRed(img.pixel(x, y)) >= 160 && qBlue(img.pixel(x, y)) >= 160) {
          ink_top = y;
          break;
        }
    QVERIFY(ink_top >= 0);
    // Three clear rows at full size leave two in a window at 0.8x.
    QVERIFY2(ink_top - selection_ring_width >= 3, qPrintable(QString("title ink from y %1").arg(ink_top)));
  }

  // Pressing highlights a tile and releasing clears it. A checked checkable tile stays
  // highlighted, and pixel (50,50) in the value area and (2,5) in the title area show the
  // highlight colours.
  void tile_highlight_follows_press_and_check() {
    tile t;
    t.set_title("GAIN");
    t.set_value("+3dB");
    QVERIFY(!t.highlighted());
    QTest::mousePress(&t, Qt::LeftButton);
    QVERIFY(t.highlighted());
    QTest::mouseRelease(&t, Qt::LeftButton);
    QVERIFY(!t.highlighted());

    t.setCheckable(true);
    t.setChecked(true);
    QVERIFY(t.highlighted());
    const QImage lit = t.grab().toImage();
    QVERIFY(near(lit.pixelColor(50, 50), to_qcolor(tile_value_highlight), 8));
    QVERIFY(near(lit.pixelColor(2, 5), to_qcolor(tile_highlight), 8));
    // Unchecking by program restores the plain look at once.
    t.setChecked(false);
    const QImage plain = t.grab().toImage();
    QVERIFY(near(plain.pixelColor(50, 50), to_qcolor(tile_value_background), 8));
    QVERIFY(near(plain.pixelColor(2, 5), to_qcolor(tile_background), 8));
  }

  // The fill height is inner height times (value-min)/(max-min), rounded down and clamped, and it
  // starts from the top of inner. For example, 199*1/100 = 1.99 gives 1.
  void gr_meter_fill_data() {
    QTest::addColumn<QRect>("inner");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("height");
    QTest::newRow("at minimum: empty") << QRect(0, 0, 12, 200) << 0 << 100 << 0 << 0;
    QTest::newRow("half") << QRect(0, 0, 12, 200) << 0 << 100 << 50 << 100;
    QTest::newRow("full") << QRect(0, 0, 12, 200) << 0 << 100 << 100 << 200;
    QTest::newRow("above range clamps") << QRect(0, 0, 12, 200) << 0 << 100 << 150 << 200;
    QTest::newRow("offset range") << QRect(0, 0, 12, 200) << 10 << 20 << 15 << 100;
    QTest::newRow("rounds down") << QRect(0, 0, 12, 199) << 0 << 100 << 1 << 1;
    // max-min here is 4,000,000,000, which does not fit in int, so the expected 100 can only come
    // out if the span is computed in a wider type.
    QTest::newRow("wide range no overflow") << QRect(0, 0, 12, 200) << -2000000000 << 2000000000 << 0 << 100;
    // When min equals max the fill is empty and nothing divides by the zero span.
    QTest::newRow("no range") << QRect(0, 0, 12, 200) << 5 << 5 << 5 << 0;
  }
  void gr_meter_fill() {
    QFETCH(QRect, inner);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(int, height);
    const QRect fill = vorante::gr_meter_fill(inner, min, max, value);
    QCOMPARE(fill.height(), height);
    if (height > 0) QCOMPARE(fill.top(), inner.top());
  }

  // A meter starts with range 0 to 100 and value 0. Bounds that are equal or reversed leave the
  // range as it was, and a new range clamps the value already held, so 50 becomes 20 in 0..20 and
  // 60 in 60..90.
  void gr_meter_range_and_value_rules_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<std::optional<int>>("set");
    QTest::addColumn<int>("exp_min");
    QTest::addColumn<int>("exp_max");
    QTest::addColumn<int>("exp_value");
    const std::optional<int> none;
    QTest::newRow("equal bounds ignored") << 10 << 10 << none << 0 << 100 << 50;
    QTest::newRow("reversed bounds ignored") << 80 << 20 << none << 0 << 100 << 50;
    QTest::newRow("value clamped into new range") << 0 << 20 << none << 0 << 20 << 20;
    QTest::newRow("value raised to new minimum") << 60 << 90 << none << 60 << 90 << 60;
    QTest::newRow("value set inside") << -30 << 0 << std::optional(-12) << -30 << 0 << -12;
    QTest::newRow("value set above") << 0 << 100 << std::optional(101) << 0 << 100 << 100;
    QTest::newRow("value set below") << 0 << 100 << std::optional(-1) << 0 << 100 << 0;
  }
  void gr_meter_range_and_value_rules() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(std::optional<int>, set);
    QFETCH(int, exp_min);
    QFETCH(int, exp_max);
    QFETCH(int, exp_value);
    gr_meter m;
    QCOMPARE(m.value(), 0);  // a new meter shows no reduction
    m.set_value(50);
    m.set_range(min, max);
    if (set) m.set_value(*set);
    QCOMPARE(m.minimum(), exp_min);
    QCOMPARE(m.maximum(), exp_max);
    QCOMPARE(m.value(), exp_value);
  }

  void gr_meter_repaints_only_on_change() {
    QWidget window;
    auto* m = new gr_meter(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The count is reset once the first show has been painted, so only repaints caused by the
    // setters below are counted.
    paint_counter counter;
    m->installEventFilter(&counter);
    QCoreApplication::processEvents();
    counter.paints = 0;

    // Setting the value and range the meter already has must not schedule a repaint, so the count
    // stays at zero.
    m->set_value(0);  // what it shows from the start
    m->set_range(0, 100);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);

    m->set_value(70);
    QCoreApplication::processEvents();
    QVERIFY(counter.paints > 0);
  }

  void gallery_lays_every_control_inside_without_overlap() {
    QWidget frame;
    overlays on_screen(&frame);
    QWidget* page = create_gallery_page(&frame, on_screen);
    frame.resize(gallery_page_width, gallery_page_height);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(page->size(), QSize(gallery_page_width, gallery_page_height));

    QList<QRect> rects;
    // Only faces, tiles and meters are collected. Labels and containers inside the gallery may
    // overlap them by design.
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if (qobject_cast<face_button*>(w) == nullptr && qobject_cast<tile*>(w) == nullptr &&
          qobject_cast<gr_meter*>(w) == nullptr)
        continue;
      rects.append(QRect(w->mapTo(page, QPoint(0, 0)), w->size()));
    }
    // The lower bound is 70 controls (25+5+24+6+6+4), so a gallery that lost a section would fail
    // here before the overlap checks run.
    QVERIFY(rects.size() >= 5 * 5 + 5 + 3 * 8 + 6 + 6 + 4);
    // Every pair is compared once (j > i). Each rect must lie inside the page and touch no other.
    for (int i = 0; i < rects.size(); ++i) {
      QVERIFY2(page->rect().contains(rects[i]), "control outside the page");
      for (int j = i + 1; j < rects.size(); ++j)
        QVERIFY2(!rects[i].intersects(rects[j]), "controls overlap");
    }
  }

  // The window's gestures find what the pointer is over by walking up from the widget under
  // it: a child of a tagged control belongs to it, an untagged or re-tagged widget follows its
  // new tag, and a disabled or hidden control takes no gesture.
  void param_tag_is_found_from_any_child_and_follows_its_widget() {
    QWidget window;
    auto* control = new QWidget(&window);
    auto* knob_part = new QWidget(control);
    auto* readout = new QWidget(&window);
    window.show();
    tag_param(control, 321, param_role::control);
    tag_param(readout, 321, param_role::readout);

    // From knob_part, tagged_at climbs to the control tagged with that role. Asking for the
    // readout role finds nothing, because only the sibling readout has it.
    QCOMPARE(tagged_at(knob_part, param_role::control), control);
    QCOMPARE(tagged_at(knob_part, param_role::readout), static_cast<QWidget*>(nullptr));
    QCOMPARE(tagged_at(readout, param_role::readout), readout);
    QCOMPARE(tag_of(control).id, 321u);

    // Tagging the same widget again replaces its id, and the walk up reports the new one.
    tag_param(control, 654, param_role::control);  // the strip shows another bank
    QCOMPARE(tag_of(tagged_at(knob_part, param_role::control)).id, 654u);

    control->setEnabled(false);
    QCOMPARE(tagged_at(knob_part, param_role::control), static_cast<QWidget*>(nullptr));
    control->setEnabled(true);
    control->hide();
    QCOMPARE(tagged_at(knob_part, param_role::control), static_cast<QWidget*>(nullptr));
    control->show();

    // Id 0 counts as no tag: tag_of reports it false and the walk no longer stops at the control.
    tag_param(control, 0, param_role::control);  // shows nothing editable now
    QVERIFY(!tag_of(control));
    QCOMPARE(tagged_at(knob_part, param_role::control), static_cast<QWidget*>(nullptr));
  }
};

// Creates the application object and runs every private slot above in order, each _data slot
// feeding the slot of the same name.
QTEST_MAIN(widgets_test)
#include "widgets_test.moc"
