// The user's settings file: where it lives, what a broken one reads as, and that a write
// that did not reach the disk says so. Everything happens under a scratch XDG_CONFIG_HOME.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

#include "app/settings/scene_questions.h"
#include "ui/foundation/user_settings.h"

using namespace vorante;

namespace {

void write_file(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

bool questions_on(const user_settings& s) {
  return scene_questions_from(s.value(scene_questions_key).toString().toStdString());
}

}  // namespace

class user_settings_test : public QObject {
  Q_OBJECT

 private slots:
  void the_file_is_under_the_xdg_config_folder() {
    QTemporaryDir config;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString file = user_settings::standard_file();
    user_settings s;
    // The folder is made on the first write.
    QVERIFY(s.store(scene_questions_key, scene_questions_text(false)));
    qputenv("XDG_CONFIG_HOME", before);
    QCOMPARE(file, config.filePath("vorante/vorante.conf"));
    QCOMPARE(s.file(), file);
    QVERIFY(QFile::exists(file));
    QVERIFY(!questions_on(user_settings(file)));
    // It holds the remote's access codes: the owner's alone, the first write and every later.
    const auto owner_only = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QCOMPARE(QFile::permissions(file), owner_only);
    QVERIFY(!(QFile::permissions(config.filePath("vorante")) & (QFile::ReadOther | QFile::ReadGroup)));
    QFile::setPermissions(file, QFile::permissions(file) | QFile::ReadOther | QFile::ReadGroup);
    QVERIFY(user_settings(file).store(scene_questions_key, scene_questions_text(true)));
    QCOMPARE(QFile::permissions(file), owner_only);
  }

  // What a file holds, as the scene questions read it: only a readable settings file that
  // says "no" turns them off; anything broken reads as the default.
  void broken_files_read_as_the_defaults_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("on");
    QTest::newRow("no file") << QByteArray() << true;
    QTest::newRow("empty") << QByteArray("") << true;
    QTest::newRow("switched off") << QByteArray("[scenes]\nask_first=no\n") << false;
    QTest::newRow("switched on") << QByteArray("[scenes]\nask_first=yes\n") << true;
    QTest::newRow("another group") << QByteArray("[other]\nask_first=no\n") << true;
    QTest::newRow("unterminated group") << QByteArray("[scenes\nask_first=no\n") << true;
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x01=\n\x80\x81", 10) << true;
    QTest::newRow("random text") << QByteArray("this is not a settings file\n}{][=\n") << true;
  }
  void broken_files_read_as_the_defaults() {
    QFETCH(QByteArray, content);
    QFETCH(bool, on);
    QTemporaryDir dir;
    const QString file = dir.filePath("vorante.conf");
    if (!content.isNull()) write_file(file, content);
    QCOMPARE(questions_on(user_settings(file)), on);
  }

  // A folder in the file's place and a file this user may not read: defaults, no crash.
  void unreadable_places_read_as_the_defaults() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("vorante.conf"));
    QVERIFY(questions_on(user_settings(dir.filePath("vorante.conf"))));
    if (geteuid() == 0) QSKIP("root reads every file");
    const QString file = dir.filePath("locked.conf");
    write_file(file, "[scenes]\nask_first=no\n");
    QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    QVERIFY(questions_on(user_settings(file)));
  }

  // Writing keeps what else the file holds, and replaces a file that was garbage.
  void writes_keep_the_rest_and_replace_garbage() {
    QTemporaryDir dir;
    const QString file = dir.filePath("vorante.conf");
    write_file(file, "[last]\nname=FOH\n");
    user_settings s(file);
    QVERIFY(s.store(scene_questions_key, scene_questions_text(false)));
    QCOMPARE(s.value("last/name").toString(), QString("FOH"));
    QVERIFY(!questions_on(s));

    write_file(file, QByteArray("\x00\xff[\x01\n", 5));
    QVERIFY(s.store(scene_questions_key, scene_questions_text(false)));
    QVERIFY(!questions_on(user_settings(file)));
  }

  // Places where nothing can be written report it.
  void unwritable_places_say_so() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder.conf"));
    QVERIFY(!user_settings(dir.filePath("folder.conf")).store("a/b", 1));
    // The folder cannot be made: a file stands where it should be.
    write_file(dir.filePath("vorante"), "x");
    QVERIFY(!user_settings(dir.filePath("vorante/vorante.conf")).store("a/b", 1));
    if (geteuid() == 0) QSKIP("root writes everywhere");
    QVERIFY(QDir(dir.path()).mkdir("locked"));
    QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY(!user_settings(dir.filePath("locked/vorante.conf")).store("a/b", 1));
    QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner));
  }
};

QTEST_MAIN(user_settings_test)
#include "user_settings_test.moc"
