// The platform layer: nativecfg.ini, key and wheel mapping, the keypad focus object, the
// debug launcher, the window's start state, the main frame, the engine stepping, and the
// program itself as a process.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/protocol/frame.h"
#include "tests/support/host_window.h"
#include "ui/platform/debug_launcher.h"
#include "ui/platform/incompatible_overlay.h"
#include "ui/platform/input.h"
#include "ui/platform/main_frame.h"
#include "ui/platform/main_loop.h"
#include "ui/platform/main_window.h"
#include "app/core/native_config.h"
#include "ui/platform/page_stack.h"
#include "ui/platform/qt_ui_port.h"
#include "ui/platform/splash.h"
#include "ui/widgets/overlays.h"
#include "ui/widgets/param_tag.h"

using namespace vorante;

namespace {

// Reads the whole file in binary mode, so CR bytes reach the comparison unchanged. A file that
// cannot be opened yields an empty string.
std::string read_text(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes in binary mode, so "\r\n" in the text lands on disk byte for byte. Any earlier content of
// the file is replaced.
void write_text(const QString& path, const std::string& text) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out << text;
}

// Finds the launcher once its own event loop runs, then does what the user would.
void when_launcher_opens(std::function<void(debug_launcher&)> act) {
  // The timer is on the heap and has no parent because the caller then blocks in the launcher's
  // modal loop. It must be started before run_debug_launcher is called, and it fires every 10 ms
  // inside that loop.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    // qobject_cast yields null for any other modal widget and while no modal widget is active, so
    // polling goes on until the launcher itself is up.
    if (auto* launcher = qobject_cast<debug_launcher*>(QApplication::activeModalWidget())) {
      // The timer stops before act runs so that act is not repeated. deleteLater defers deletion
      // because this code is still inside the timer's own timeout slot.
      poll->stop();
      poll->deleteLater();
      act(*launcher);
    }
  });
  poll->start(10);
}

// A status of -1 marks a run that timed out or crashed. In both cases output stays empty, because
// the timeout path returns before reading.
struct program_run {
  int status = -1;
  QByteArray output;
};

// Runs the built program with the working directory set to dir, so relative paths such as "x.png"
// resolve inside the test's temporary directory. Merged channels put error messages into output,
// where the tests look for them.
program_run run_program(const QStringList& args, const QString& dir) {
  QProcess process;
  process.setWorkingDirectory(dir);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral(VORANTE_BINARY_PATH), args);
  program_run run;
  // The limit is 60 seconds. On timeout the process is killed and reaped before returning.
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  // After a crash the exit code carries no meaning, so -1 is stored instead.
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.output = process.readAll();
  return run;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot named X_data fills rows for slot X, which then
// runs once per row and fetches each column by name and type with QFETCH.
class platform_test : public QObject {
  Q_OBJECT

 private slots:
  // --- nativecfg.ini ---

  void profile_reads_like_windows_data() {
    // Columns are the ini text, the key asked for in section "app", whether it must be found, and
    // the expected value.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "[app]\nLANG=zh-cn\n" << "LANG" << true << "zh-cn";
    QTest::newRow("names ignore case") << "[APP]\nlang=zh-cn\n" << "LANG" << true << "zh-cn";
    // Blanks are trimmed around section names, key names and values. The trailing "\r" of a CRLF
    // line is dropped as well, giving "en".
    QTest::newRow("blanks around name and value") << "  [ app ]  \n  LANG  =  en  \r\n" << "LANG" << true << "en";
    QTest::newRow("quotes dropped") << "[app]\nLANG=\"zh-cn\"\n" << "LANG" << true << "zh-cn";
    QTest::newRow("empty value") << "[app]\nLANG=\n" << "LANG" << true << "";
    QTest::newRow("other section only") << "[net]\nLANG=zh-cn\n" << "LANG" << false << "";
    QTest::newRow("comment line") << "[app]\n;LANG=zh-cn\n" << "LANG" << false << "";
    // A new section header ends [app], so LANG under [net] does not count.
    QTest::newRow("key after the section ends") << "[app]\nDEBUG=yes\n[net]\nLANG=zh-cn\n" << "LANG" << false << "";
    // When a key repeats, the first occurrence wins.
    QTest::newRow("first of two keys") << "[app]\nLANG=en\nLANG=zh-cn\n" << "LANG" << true << "en";
    // Only the first '=' splits the name from the value.
    QTest::newRow("value holds '='") << "[app]\nLANG=a=b\n" << "LANG" << true << "a=b";
  }
  void profile_reads_like_windows() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, value);
    // The lookup works on text in memory, not on a file. The value is dereferenced only when the
    // row expects it to be found.
    const auto got = profile_get(text.toStdString(), "app", key.toStdString());
    QCOMPARE(got.has_value(), found);
    if (found) QCOMPARE(QString::fromStdString(*got), value);
  }

  void profile_write_keeps_everything_else_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Only the value of LANG in [app] changes. The comment line and [net]'s own LANG stay as they
    // were.
    QTest::newRow("replaced in place")
        << "; settings\n[app]\nDEBUG=yes\nLANG=en\nX=1\n[net]\nLANG=keep\n"
        << "; settings\n[app]\nDEBUG=yes\nLANG=zh-cn\nX=1\n[net]\nLANG=keep\n";
    // The new key goes right after DEBUG=yes, before the blank line that precedes [net].
    QTest::newRow("added after the section's last entry")
        << "[app]\nDEBUG=yes\n\n[net]\nIP=1\n" << "[app]\nDEBUG=yes\nLANG=zh-cn\n\n[net]\nIP=1\n";
    // With no [app] section, one is appended at the end with LF endings.
    QTest::newRow("section added at the end") << "[net]\nIP=1\n" << "[net]\nIP=1\n[app]\nLANG=zh-cn\n";
    QTest::newRow("empty file") << "" << "[app]\nLANG=zh-cn\n";
    // An existing value is replaced using the file's CRLF endings.
    QTest::newRow("CRLF kept") << "[app]\r\nLANG=en\r\nDEBUG=no\r\n" << "[app]\r\nLANG=zh-cn\r\nDEBUG=no\r\n";
    // A lone CR at the very end ends that line; it must not become a CRLF in a file of LFs.
    QTest::newRow("last line ends in CR") << "[net]\nIP=1\r" << "[net]\nIP=1\n[app]\nLANG=zh-cn\n";
    // The expected text shows the two trailing CRs after "[net" coming back as a single LF, and
    // the new key placed after X=1.
    QTest::newRow("last line ends in CRs") << "[app]\nX=1\n[net\r\r" << "[app]\nX=1\nLANG=zh-cn\n[net\n";
  }
  void profile_write_keeps_everything_else() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    // Every row writes the same key and value, LANG=zh-cn, into [app].
    QCOMPARE(QString::fromStdString(profile_set(before.toStdString(), "app", "LANG", "zh-cn")), after);
  }

  // The temporary directory and everything written into it are removed when it goes out of scope.
  void native_config_file_defaults_and_round_trip() {
    QTemporaryDir dir;
    const QString path = dir.filePath("nativecfg.ini");
    const std::string file = path.toStdString();

    // No file, then an empty value: English, no launcher.
    QCOMPARE(configured_language(file), std::string("en"));
    QVERIFY(!debug_launcher_wanted(file));
    // A CRLF file with an empty LANG still reads as "en", while DEBUG=yes turns the launcher on.
    write_text(path, "[app]\r\nDEBUG=yes\r\nLANG=\r\n[other]\r\nK=V\r\n");
    QCOMPARE(configured_language(file), std::string("en"));
    QVERIFY(debug_launcher_wanted(file));

    // The store must rewrite only the value. The byte comparison below checks that the CRLF
    // endings and the [other] section survive.
    QVERIFY(store_language("zh-cn", file));
    QCOMPARE(configured_language(file), std::string("zh-cn"));
    QCOMPARE(read_text(path), std::string("[app]\r\nDEBUG=yes\r\nLANG=zh-cn\r\n[other]\r\nK=V\r\n"));

    // A value that would add lines of its own is refused and the file stays as it was.
    QVERIFY(!store_language("en\r\n[app]\r\nDEBUG=yes", file));
    QCOMPARE(configured_language(file), std::string("zh-cn"));

    // Reads stop at 11 bytes; "DEBUG" is "yes" exactly.
    write_text(path, "[app]\nLANG=abcdefghijklmnop\nDEBUG=YES\n");
    QCOMPARE(configured_language(file), std::string("abcdefghijk"));
    QVERIFY(!debug_launcher_wanted(file));
  }

  // --- keys, wheel and the keypad focus object ---

  void key_mapping_data() {
    // encoder_step is what keypad_encoder_step returns for the mapped code. Only Left and Right
    // give a nonzero step, and their signs are opposite.
    QTest::addColumn<int>("qt_key");
    QTest::addColumn<uint>("code");
    QTest::addColumn<int>("encoder_step");
    QTest::newRow("left turns encoder 0 up") << int(Qt::Key_Left) << uint(keypad_left) << 1;
    QTest::newRow("right turns encoder 0 down") << int(Qt::Key_Right) << uint(keypad_right) << -1;
    QTest::newRow("up") << int(Qt::Key_Up) << uint(keypad_up) << 0;
    QTest::newRow("down") << int(Qt::Key_Down) << uint(keypad_down) << 0;
    QTest::newRow("return") << int(Qt::Key_Return) << uint(keypad_enter) << 0;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << uint(keypad_enter) << 0;
    QTest::newRow("page up is previous") << int(Qt::Key_PageUp) << uint(keypad_prev) << 0;
    QTest::newRow("page down is next") << int(Qt::Key_PageDown) << uint(keypad_next) << 0;
    QTest::newRow("home") << int(Qt::Key_Home) << uint(keypad_home) << 0;
    QTest::newRow("end") << int(Qt::Key_End) << uint(keypad_end) << 0;
    QTest::newRow("delete") << int(Qt::Key_Delete) << uint(keypad_delete) << 0;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << uint(keypad_backspace) << 0;
    QTest::newRow("escape") << int(Qt::Key_Escape) << uint(keypad_escape) << 0;
    // Letter keys map to lower-case ASCII codes and digit keys to their own characters.
    QTest::newRow("A lower case") << int(Qt::Key_A) << uint('a') << 0;
    QTest::newRow("Z lower case") << int(Qt::Key_Z) << uint('z') << 0;
    QTest::newRow("digit unchanged") << int(Qt::Key_5) << uint('5') << 0;
  }
  void key_mapping() {
    QFETCH(int, qt_key);
    QFETCH(uint, code);
    QFETCH(int, encoder_step);
    // The step is taken from the mapped keypad code, not from the Qt key, so both functions are
    // checked in a chain.
    QCOMPARE(keypad_code_of(qt_key), code);
    QCOMPARE(keypad_encoder_step(keypad_code_of(qt_key)), encoder_step);
  }

  // Deltas are in Qt's angle units of 120 per notch. A positive delta, away from the user, gives
  // negative steps.
  void wheel_notches_data() {
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("away from the user is negative") << QList<int>{120} << QList<int>{-1};
    QTest::newRow("towards the user is positive") << QList<int>{-120} << QList<int>{1};
    QTest::newRow("two notches at once") << QList<int>{240} << QList<int>{-2};
    // 60 alone gives nothing. 60+60 reaches 120 and gives -1. The third 60 leaves 60 pending.
    QTest::newRow("half notches add up") << QList<int>{60, 60, 60} << QList<int>{0, -1, 0};
    // 90 is pending, -90 brings it back to 0, and -30 leaves -30 pending. No notch is ever
    // completed, so no step comes out.
    QTest::newRow("turning back cancels") << QList<int>{90, -90, -30} << QList<int>{0, 0, 0};
    // -150 gives one step and carries -30 over. Adding -90 makes -120, which gives the second
    // step.
    QTest::newRow("rest carried into the next notch") << QList<int>{-150, -90} << QList<int>{1, 1};
  }
  void wheel_notches() {
    QFETCH(QList<int>, deltas);
    QFETCH(QList<int>, steps);
    // Each row gets a fresh wheel_steps, so every row starts with nothing pending.
    wheel_steps wheel;
    QList<int> got;
    // feed returns the whole steps completed by that one delta, collected call by call.
    for (int delta : deltas) got << wheel.feed(delta);
    QCOMPARE(got, steps);
  }

  void keypad_focus_object_turns_encoder_zero() {
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* button = new QPushButton("x", &window);
    button->move(0, 40);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The router is attached after the window is shown. Keys are sent to the window handle, so
    // they go through normal event dispatch.
    input_router input(&window);
    QSignalSpy encoder(&input, &input_router::surface_encoder);
    QSignalSpy keys(&input, &input_router::keypad_key);

    button->setFocus();
    // With the button focused, Left gives surface_encoder(0, 1) and Right gives (0, -1). Up gives
    // no encoder signal, but all three still show up as keypad_key.
    QTest::keyClick(window.windowHandle(), Qt::Key_Left);
    QTest::keyClick(window.windowHandle(), Qt::Key_Right);
    QTest::keyClick(window.windowHandle(), Qt::Key_Up);
    QCOMPARE(encoder.count(), 2);
    QCOMPARE(encoder.at(0), (QList<QVariant>{0, 1}));
    QCOMPARE(encoder.at(1), (QList<QVariant>{0, -1}));
    QList<uint> pressed;
    // keyClick sends both a press and a release. Only the entries whose second argument is true,
    // the presses, are kept.
    for (const auto& key : keys)
      if (key.at(1).toBool()) pressed << key.at(0).toUInt();
    QCOMPARE(pressed, (QList<uint>{keypad_left, keypad_right, keypad_up}));

    // Typing into a text field: the arrows move its cursor instead.
    field->setText("abc");
    field->setFocus();
    // With the cursor at 3, Left moves it to 2 and no encoder signal is emitted.
    field->setCursorPosition(3);
    encoder.clear();
    QTest::keyClick(window.windowHandle(), Qt::Key_Left);
    QCOMPARE(encoder.count(), 0);
    QCOMPARE(field->cursorPosition(), 2);
  }

  void wheel_and_middle_button_are_the_encoder() {
    QWidget window;
    QVERIFY(test::show_window(window, {200, 100}));
    input_router input(&window);
    QSignalSpy turned(&input, &input_router::encoder_turned);
    QSignalSpy pressed(&input, &input_router::encoder_pressed);

    const QPointF at(50, 50);
    // This is one notch away from the user, so one step of -1, matching wheel_notches. sendEvent
    // delivers synchronously, so the count can be read at once.
    QWheelEvent away(at, window.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.windowHandle(), &away);
    QCOMPARE(turned.count(), 1);
    QCOMPARE(turned.at(0).at(0).toInt(), -1);

    // Middle press and release give encoder_pressed(true) and then encoder_pressed(false). The
    // left click adds nothing, so the count stays at two.
    QTest::mousePress(window.windowHandle(), Qt::MiddleButton, {}, QPoint(50, 50));
    QTest::mouseRelease(window.windowHandle(), Qt::MiddleButton, {}, QPoint(50, 50));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(pressed.count(), 2);
    QCOMPARE(pressed.at(0).at(0).toBool(), true);
    QCOMPARE(pressed.at(1).at(0).toBool(), false);
  }

  // Over a widget that uses the wheel itself the wheel is that widget's: a tagged control,
  // anything inside it, or a list marked as taking it. Everywhere else it stays the encoder.
  void wheel_over_a_control_or_a_list_is_not_the_encoder() {
    // Layout along the top row of the 200x100 window: control at x 0 to 50 with the knob inside it
    // at 10 to 30, the list at 50 to 100, the readout at 100 to 150, and background elsewhere.
    QWidget window;
    auto* control = new QWidget(&window);
    control->setGeometry(0, 0, 50, 50);
    auto* knob = new QWidget(control);
    knob->setGeometry(10, 10, 20, 20);
    auto* list = new QWidget(&window);
    list->setGeometry(50, 0, 50, 50);
    auto* readout = new QWidget(&window);
    readout->setGeometry(100, 0, 50, 50);
    // The control and the readout share id 42, so only their role tells them apart.
    tag_param(control, 42, param_role::control);
    tag_param(readout, 42, param_role::readout);
    set_takes_wheel(list);
    QVERIFY(test::show_window(window, {200, 100}));
    input_router input(&window);
    QSignalSpy turned(&input, &input_router::encoder_turned);

    // Sends a single 120-unit notch at a point in window coordinates.
    auto notch_at = [&](QPointF at) {
      QWheelEvent wheel(at, window.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(window.windowHandle(), &wheel);
    };
    notch_at({20, 20});   // the control's knob
    notch_at({5, 5});     // the control itself
    notch_at({70, 20});   // the list
    QCOMPARE(turned.count(), 0);
    // These two notches, over the readout and over the background, are the two turns counted
    // below.
    notch_at({120, 20});  // a readout is not a control
    notch_at({170, 70});  // the window's background
    QCOMPARE(turned.count(), 2);

    // After disabling the control, the notch over its knob turns the encoder, so the count reaches
    // three.
    control->setEnabled(false);  // a disabled control takes nothing
    notch_at({20, 20});
    QCOMPARE(turned.count(), 3);
  }

  // --- debug launcher ---

  void launcher_starts_with_the_described_choices() {
    // The launcher is built directly and never run, so its initial state can be read without a
    // modal loop.
    debug_launcher launcher;
    QCOMPARE(launcher.size(), QSize(560, 350));
    QVERIFY(launcher.port_box()->count() >= 10);
    for (int n = 0; n < 10; ++n) QCOMPARE(launcher.port_box()->itemText(n), QStringLiteral("COM%1").arg(n + 1));
    // The current text is COM5, the fifth of the listed names COM1 to COM10.
    QCOMPARE(launcher.port_box()->currentText(), QStringLiteral("COM5"));
    QCOMPARE(launcher.baud_box()->count(), 3);
    QCOMPARE(launcher.baud_box()->itemText(0), QStringLiteral("19200"));
    QCOMPARE(launcher.baud_box()->itemText(1), QStringLiteral("115200"));
    // Only two items, 19200 and 115200, are checked by index. The current text, 128000, is
    // compared as text, not by position.
    QCOMPARE(launcher.baud_box()->currentText(), QStringLiteral("128000"));
    // Of the launcher_check_count boxes, only box 8 starts checked.
    for (int n = 0; n < launcher_check_count; ++n) QCOMPARE(launcher.check_box(n)->isChecked(), n == 8);
    QCOMPARE(launcher.check_box(0)->text(), QStringLiteral("禁用频谱"));
    QCOMPARE(launcher.check_box(8)->text(), QStringLiteral("打印友好的写操作"));
    QCOMPARE(launcher.ok_button()->text(), QStringLiteral("确认"));
    QCOMPARE(launcher.cancel_button()->text(), QStringLiteral("取消"));
  }

  void launcher_ok_stores_the_choices() {
    runtime_options options;
    // The timer set up here acts inside the modal loop that run_debug_launcher starts on the next
    // line.
    when_launcher_opens([](debug_launcher& launcher) {
      // A device path that is not in the list is accepted as edit text.
      launcher.port_box()->setEditText("/dev/ttyUSB3");
      launcher.baud_box()->setCurrentIndex(1);
      for (int n : {1, 2, 5, 7}) launcher.check_box(n)->setChecked(true);
      launcher.ok_button()->click();
    });
    // OK returns 1 and copies the choices into options. Index 1 becomes baud 115200.
    QCOMPARE(run_debug_launcher(options), 1);
    QCOMPARE(options.serial_port, std::string("/dev/ttyUSB3"));
    QCOMPARE(options.baud_rate, 115200);
    QVERIFY(!options.meter_polling_disabled);
    QVERIFY(options.online_lock_poll_disabled);
    // The boxes checked here, plus the pre-checked box 8, appear as four flags set and
    // heartbeat_enabled cleared, because that box reads as disabling. Every other flag stays
    // false.
    QVERIFY(!options.heartbeat_enabled);  // "disable heartbeat" checked
    QVERIFY(!options.resync_once_only);
    QVERIFY(!options.print_panel_data);
    QVERIFY(options.print_sent);
    QVERIFY(!options.print_received);
    QVERIFY(options.surface_takeover);
    QVERIFY(options.print_writes_by_name);  // pre-checked
  }

  void launcher_cancel_or_close_leaves_options_data() {
    QTest::addColumn<bool>("close_window");
    QTest::newRow("cancel") << false;
    QTest::newRow("window closed") << true;
  }
  void launcher_cancel_or_close_leaves_options() {
    QFETCH(bool, close_window);
    runtime_options options;
    // Box 5 is checked before leaving. After cancel or close it must not reach options.
    when_launcher_opens([close_window](debug_launcher& launcher) {
      launcher.check_box(5)->setChecked(true);
      if (close_window)
        launcher.close();
      else
        launcher.cancel_button()->click();
    });
    // The result is 0, and even the pre-checked box 8 leaves print_writes_by_name false. Choices
    // are copied only on OK.
    QCOMPARE(run_debug_launcher(options), 0);
    QVERIFY(!options.print_sent);
    QVERIFY(!options.print_writes_by_name);
  }

  void launcher_refuses_an_unusable_baud_rate() {
    debug_launcher launcher;
    // The OK button's enabled state follows the edit texts synchronously. An empty baud disables
    // it, and 57600, though not listed, enables it again.
    launcher.baud_box()->setEditText("");
    QVERIFY(!launcher.ok_button()->isEnabled());
    launcher.baud_box()->setEditText("57600");
    QVERIFY(launcher.ok_button()->isEnabled());
    // An empty port disables OK even while the baud is usable.
    launcher.port_box()->setEditText("");
    QVERIFY(!launcher.ok_button()->isEnabled());
  }

  // --- window, frame and overlays ---

  void page_host_fills_the_frame_inside_its_padding() {
    main_window window;
    QVERIFY(test::show_window(window, main_window_size));
    QCOMPARE(window.windowTitle(), QStringLiteral("VORANTE9M"));
    // The page host is inset 4 pixels on each side: 1272x792 is 8 less than a 1280x800 frame each
    // way.
    QCOMPARE(window.frame()->pages()->geometry(), QRect(4, 4, 1272, 792));

    auto* bar = new QWidget;
    bar->setFixedHeight(64);
    // processEvents lets the layout place the bar. The bar then takes rows 4 to 68, and the pages
    // start at 68 with 792-64=728 rows left.
    window.frame()->set_group_bar(bar);
    QApplication::processEvents();
    QCOMPARE(bar->geometry(), QRect(4, 4, 1272, 64));
    QCOMPARE(window.frame()->pages()->geometry(), QRect(4, 68, 1272, 728));
  }

  void page_stack_makes_each_page_once() {
    page_stack pages;
    int made = 0;
    int first_argument = -1;
    // Factories are called lazily with the argument given to show_page. This one records how often
    // it runs and with what argument.
    pages.add_page("one", [&](QWidget* parent, int argument) {
      ++made;
      first_argument = argument;
      return new QWidget(parent);
    });
    pages.add_page("two", [](QWidget* parent, int) { return new QWidget(parent); });

    // An unknown name returns false and leaves no page current.
    QVERIFY(!pages.show_page("nothing"));
    QVERIFY(pages.current_name().isEmpty());
    QVERIFY(pages.show_page("one", 7));
    QWidget* one = pages.current_page();
    QVERIFY(pages.show_page("two"));
    QVERIFY(pages.current_page() != one);
    // Showing "one" again, with 9, reuses the first widget. The factory is not called again, so
    // made stays 1 and first_argument stays 7.
    QVERIFY(pages.show_page("one", 9));
    QCOMPARE(pages.current_page(), one);
    QCOMPARE(made, 1);
    QCOMPARE(first_argument, 7);
  }

  void incompatible_overlay_covers_and_blocks() {
    QWidget window;
    window.resize(400, 300);
    auto* button = new QPushButton("under", &window);
    button->setGeometry(150, 130, 100, 40);
    incompatible_overlay overlay(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(button, &QPushButton::clicked);

    QVERIFY(!overlay.isVisible());
    // This overload sends the click straight to the window widget, skipping hit-testing, so the
    // button is not reached.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(200, 150));
    QCOMPARE(clicked.count(), 0);  // the window itself was clicked, not the button
    // Through the window handle the click is routed to the child under the point, here the button.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(200, 150));
    QCOMPARE(clicked.count(), 1);

    overlay.show_message("not this console");
    // processEvents delivers the resize, so the overlay can be checked against the new 500x350
    // size.
    window.resize(500, 350);
    QApplication::processEvents();
    QVERIFY(overlay.isVisible());
    QCOMPARE(overlay.geometry(), QRect(0, 0, 500, 350));
    QCOMPARE(overlay.message(), QStringLiteral("not this console"));
    // The same point now lands on the overlay, and the button's count stays at one.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(200, 150));
    QCOMPARE(clicked.count(), 1);
  }

  void window_shows_what_the_core_reports() {
    main_window window;
    QVERIFY(test::show_window(window, main_window_size));
    // Calls go through the ui_port reference, as the core would make them. listen_to joins the
    // port to this window and its overlays.
    qt_ui_port port;
    overlays on_screen(&window);
    window.listen_to(port, on_screen);
    ui_port& core_side = port;

    core_side.show_toast("SAVE SUCCESS!", toast_green, toast_default_ms);
    // Looks among all descendant labels for a visible one with exactly this text.
    const auto shown = [&window](const QString& text) {
      for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->text() == text && label->isVisible()) return true;
      return false;
    };
    // This runs straight after show_toast with no event processing, so the toast must appear
    // synchronously.
    QVERIFY(shown("SAVE SUCCESS!"));

    QVERIFY(!window.incompatible()->isVisible());
    core_side.show_incompatible_overlay("wrong console");
    QVERIFY(window.incompatible()->isVisible());
    // The overlay covers the whole client rectangle of the window.
    QCOMPARE(window.incompatible()->geometry(), window.rect());
    QVERIFY(shown("wrong console"));
  }

  // Two programs in one process, as the journeys and the tests make them: what one shows
  // in front of its pages (a toast from its console, a text entry) stays in its window
  // and leaves the other's alone.
  void two_windows_keep_their_own_toast_and_text_entry() {
    main_window first;
    main_window second;
    QVERIFY(test::show_window(first, main_window_size));
    QVERIFY(test::show_window(second, main_window_size));
    // Each window gets its own overlays and its own port, so nothing is shared between them except
    // the process.
    overlays first_screen(&first);
    overlays second_screen(&second);
    qt_ui_port first_port;
    qt_ui_port second_port;
    first.listen_to(first_port, first_screen);
    second.listen_to(second_port, second_screen);
    const auto shown = [](const QWidget& window, const QString& text) {
      for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->text() == text && label->isVisible()) return true;
      return false;
    };

    // The cast makes the call through the ui_port interface, the way the core reaches the port.
    static_cast<ui_port&>(first_port).show_toast("CALL SUCCESS!", toast_green, toast_default_ms);
    QVERIFY(shown(first, "CALL SUCCESS!"));
    QVERIFY(!shown(second, "CALL SUCCESS!"));

    // The entry target is a label in the second window, and the callback keeps the committed text.
    auto* name = new QLabel("CH1", &second);
    name->setGeometry(200, 300, 160, 40);
    name->show();
    std::string committed;
    text_entry_request request;
    request.target = name;
    request.callback = [&committed](QWidget*, uint16_t, uint16_t, void*, const std::string& text) { committed = text; };
    second_screen.open_entry(request);
    QVERIFY(second_screen.entry_open());
    QVERIFY(!first_screen.entry_open());
    // The entry field is looked up by its object name "text_entry". It exists only under the
    // window whose overlays opened it.
    auto* edit = second.findChild<QLineEdit*>("text_entry");
    QVERIFY(edit != nullptr && edit->isVisible());
    QVERIFY(first.findChild<QLineEdit*>("text_entry") == nullptr);
    QVERIFY(shown(first, "CALL SUCCESS!"));

    // A page change in the first window closes its entry, not the second's.
    first_screen.close_entry();
    QVERIFY(second_screen.entry_open());
    edit->setText("Kick");
    // Passing true commits, which calls the request's callback with the field's text.
    second_screen.close_entry(true);
    QCOMPARE(committed, std::string("Kick"));

    // The second console's toast does not replace the first's.
    static_cast<ui_port&>(second_port).show_toast("SAVE SUCCESS!", toast_green, toast_default_ms);
    QVERIFY(shown(second, "SAVE SUCCESS!"));
    QVERIFY(shown(first, "CALL SUCCESS!"));
    QVERIFY(!shown(first, "SAVE SUCCESS!"));
  }

  void splash_fades_in_holds_and_ends_data() {
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<double>("opacity");
    // Opacity rises linearly over the first 1000 ms, so 500 ms gives 0.5. It then holds at 1 until
    // 2999 ms, and -1 at 3000 marks the end.
    QTest::newRow("start") << 0 << 0.0;
    QTest::newRow("half way in") << 500 << 0.5;
    QTest::newRow("fully in") << 1000 << 1.0;
    QTest::newRow("end of hold") << 2999 << 1.0;
    QTest::newRow("done") << 3000 << -1.0;
  }
  void splash_fades_in_holds_and_ends() {
    QFETCH(int, elapsed);
    QFETCH(double, opacity);
    QCOMPARE(splash_opacity(elapsed), opacity);
  }

  void splash_picture_has_round_corners() {
    // The picture must be transparent at two opposite corners and opaque at the centre, which is
    // what rounded corners give.
    const QImage picture = splash_picture().toImage();
    QCOMPARE(picture.size(), splash_size);
    QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(picture.pixel(picture.width() - 1, picture.height() - 1)), 0);
    QCOMPARE(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255);
  }

  // --- the engine's steps ---

  void wakes_coalesce_into_one_step() {
    std::vector<uint32_t> stamps;
    uint32_t clock = 1000;
    // The loop takes a step function and a clock. Each step is stamped with the clock's value when
    // the step runs.
    main_loop loop([&](uint32_t now) { stamps.push_back(now); }, [&] { return clock; });

    std::vector<std::thread> threads;
    // 4000 wakes from four threads all happen before any events are processed, so they must
    // collapse into one step.
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&loop] {
        for (int i = 0; i < 1000; ++i) loop.wake();
      });
    for (auto& thread : threads) thread.join();
    QCoreApplication::processEvents();
    QCOMPARE(stamps, (std::vector<uint32_t>{1000}));

    // The flag is down again: the next wake is another step, at the clock's time then.
    clock = 1007;
    loop.wake();
    QCoreApplication::processEvents();
    QCOMPARE(stamps, (std::vector<uint32_t>{1000, 1007}));
  }

  void wake_during_a_step_asks_for_another() {
    int steps = 0;
    main_loop* self = nullptr;
    // self is set after construction, because the step needs the loop's address to wake it again.
    main_loop loop([&](uint32_t) {
      if (++steps == 1) self->wake();
    });
    self = &loop;
    loop.wake();
    QCoreApplication::processEvents();
    // The first processEvents runs step 1, which wakes again. The second runs step 2, which does
    // not, so the count stops at 2.
    QCoreApplication::processEvents();
    QCOMPARE(steps, 2);
  }

  void a_waker_reaches_its_loop_only_while_it_runs() {
    // The waker is handed out before its loop exists, as the link gets it before the loop
    // is made.
    int steps = 0;
    // The waker is made first and given to the loop at construction, with steady_ms as the clock.
    const loop_waker waker;
    waker();  // no loop yet: nothing happens
    {
      main_loop loop([&](uint32_t) { ++steps; }, steady_ms, waker);
      waker();
      QCoreApplication::processEvents();
      // Before start() the waker's call produces no step.
      QCOMPARE(steps, 0);  // made, not started
      loop.start();
      waker();
      QCoreApplication::processEvents();
      QCOMPARE(steps, 1);
      // Another loop of the same process is not this waker's: a loop made without one has
      // its own.
      int other_steps = 0;
      // This loop is made without a waker, so the shared waker reaches only the first loop: steps
      // goes to 2 and other_steps stays 0.
      main_loop other([&](uint32_t) { ++other_steps; });
      waker();
      QCoreApplication::processEvents();
      QCOMPARE(steps, 2);
      QCOMPARE(other_steps, 0);
    }
    // After the loop's scope ends, calling the waker gives no further step.
    waker();  // the loop is gone: nothing happens
    QCoreApplication::processEvents();
    QCOMPARE(steps, 2);
  }

  // --- the program ---

  // A plain start shows the connect dialog's veil over everything; a page asked for by
  // name comes without it.
  void screenshot_run_saves_the_window_data() {
    // probe is a second pixel to check; plain_at_probe says whether it must show the bare frame
    // colour.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("veiled");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<bool>("plain_at_probe");
    QTest::newRow("start: the connect dialog") << QStringList{} << true << QPoint(640, 400) << false;
    // The gallery page covers the probe point, so the frame colour is not seen there.
    QTest::newRow("page by name") << QStringList{"--show", "gallery"} << false << QPoint(640, 400) << false;
    // ST-FX leaves its fourth strip column empty: the frame shows through there.
    QTest::newRow("mixer page by name") << QStringList{"--show", "brief_channel:16"} << false << QPoint(960, 200)
                                        << true;
  }
  void screenshot_run_saves_the_window() {
    QFETCH(QStringList, args);
    QFETCH(bool, veiled);
    QFETCH(QPoint, probe);
    QFETCH(bool, plain_at_probe);
    QTemporaryDir dir;
    const QString file = dir.filePath("out.png");
    // The screenshot argument is a file path, then '@', then a number, which is 0 here. The
    // comment in connect_option_talks_to_the_console says this number is how long the program
    // waits before taking the picture.
    const auto run = run_program(args + QStringList{"--screenshot", file + "@0"}, dir.path());
    // On failure, the program's merged output is printed with the message.
    QVERIFY2(run.status == 0, run.output.constData());
    QImage picture(file);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), main_window_size);
    // Pixel (2,2) lies inside the 4-pixel padding. It shows the frame colour only when no veil is
    // drawn over it.
    QCOMPARE(picture.pixelColor(2, 2) == main_frame_colour, !veiled);
    QCOMPARE(picture.pixelColor(probe) == main_frame_colour, plain_at_probe);
  }

  // The link runs from the start: with a console address on the command line the engine,
  // stepped by the event loop, talks to it (heartbeat reads) before anyone clicks.
  void connect_option_talks_to_the_console() {
    // A UDP socket on loopback bound to port 0 lets the kernel choose a free port, which
    // getsockname reads back.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    QCOMPARE(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const QString port = QString::number(ntohs(address.sin_port));

    // The first datagram ends the wait, with the program still running; its picture is
    // asked for only so that the splash is skipped, and it is stopped long before then.
    QTemporaryDir dir;
    QProcess program;
    program.setWorkingDirectory(dir.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VORANTE_BINARY_PATH),
                  {"--connect", "127.0.0.1:" + port, "--screenshot", dir.filePath("x.png") + "@60000"});
    QVERIFY(program.waitForStarted(10000));
    pollfd datagram{fd, POLLIN, 0};
    // Waits up to 30 seconds for the first datagram. The running state is read before the kill, so
    // it shows whether the program was still up when the datagram came.
    const bool arrived = ::poll(&datagram, 1, 30000) == 1;
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    uint8_t frame[1024];
    // recv is called only when poll reported data, and takes one datagram of at most 1024 bytes.
    const auto received = arrived ? ::recv(fd, frame, sizeof frame, MSG_DONTWAIT) : -1;
    ::close(fd);
    QVERIFY2(running, program.readAll().constData());
    QVERIFY(received > 0);
    // check_datagram tests the received bytes against the protocol's frame rules.
    QVERIFY(check_datagram(frame, static_cast<std::size_t>(received)));
  }

  void program_refuses_bad_command_lines_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    // Status 1 goes with malformed options or values, and 2 with a page or part that does not
    // exist or does not fit. The message only needs to appear somewhere in the output, spelled
    // exactly as printed.
    QTest::addColumn<QString>("message");
    // Every run asks for a picture: a capture run skips the splash, which would hold each
    // refusal back by its three seconds, and no picture may come of a refused line.
    QTest::newRow("unknown option") << QStringList{"-bogus", "--screenshot", "x.png@0"} << 1
                                    << "unknow parameter '-bogus'!";
    // Qt's -platform option is not passed through to Qt; it is refused like any other unknown
    // option.
    QTest::newRow("Qt's own options are ours too") << QStringList{"-platform", "xcb", "--screenshot", "x.png@0"} << 1
                                                   << "unknow parameter '-platform'!";
    QTest::newRow("connect to a host name") << QStringList{"--connect", "console.local", "--screenshot", "x.png@0"}
                                            << 1 << "bad value 'console.local' for '--connect'!";
    QTest::newRow("unknown page") << QStringList{"--show", "no_such_page", "--screenshot", "x.png@0"} << 2
                                  << "unknown page 'no_such_page'";
    // edit_efx accepts an argument, but 2 is past its last one.
    QTest::newRow("argument past the last") << QStringList{"--show", "edit_efx:2", "--screenshot", "x.png@0"} << 2
                                            << "page 'edit_efx' has no 2 to show";
    QTest::newRow("unknown part") << QStringList{"--show", "edit_output:0:EQ", "--screenshot", "x.png@0"} << 2
                                  << "unknown part 'EQ' of page 'edit_output' (known: PEQ, COMP, GEQ, FADER)";
    QTest::newRow("part past the last") << QStringList{"--show", "edit_dca:0:3", "--screenshot", "x.png@0"} << 2
                                        << "unknown part '3' of page 'edit_dca'";
    QTest::newRow("page without parts") << QStringList{"--show", "gallery:0:A", "--screenshot", "x.png@0"} << 2
                                        << "page 'gallery' has no parts";
    // FADER is among edit_output's known parts, but not for argument 8.
    QTest::newRow("no FADER tab on MAIN L")
        << QStringList{"--show", "edit_output:8:FADER", "--screenshot", "x.png@0"} << 2
        << "page 'edit_output' cannot show part 'FADER' here";
    // An empty argument before the part makes the whole --show value malformed, so the status is
    // 1, not 2.
    QTest::newRow("part without argument") << QStringList{"--show", "edit_dca::FADER", "--screenshot", "x.png@0"}
                                           << 1 << "bad value 'edit_dca::FADER' for '--show'!";
  }
  void program_refuses_bad_command_lines() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // The relative "x.png" resolves inside this temporary directory, where the last check looks
    // for it.
    const auto run = run_program(args, dir.path());
    QCOMPARE(run.status, status);
    QVERIFY2(run.output.contains(message.toUtf8()), run.output.constData());
    QVERIFY(!QFile::exists(dir.filePath("x.png")));
  }
};

QTEST_MAIN(platform_test)
#include "platform_test.moc"
