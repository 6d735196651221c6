// The theme: its roles, the stored theme text, and what a start makes of whatever the store holds.

#include "state.h"
#include "support.h"
#include "theme.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <future>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tintwell;
using tintwell::test::MemoryStore;

namespace {

const QString DefaultText = u"12613632:16777215:0:16777215:0:16777215:0:16777215:"_s;

QString CurrentThemeText()
{
    ThemeValues values{};
    for (int role = 0; role < RoleCount; ++role)
        values[role] = RoleColor(static_cast<Role>(role));
    return ThemeText(values);
}

} // namespace

class TestThemeStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void unsetRolesReadBlack();
    void themeTextFormat();
    void start_data();
    void start();
    void storeThemeSetsRolesBeforePainting();
    void unwritableStore_usesThemeAndLeavesStore();
    void failedInfoWrite_writesNoMarker();
    void settingsFile_layout();
    void settingsValues_roundTripExactly_data();
    void settingsValues_roundTripExactly();
    void settingsBackground_readsOnlyAWrittenColor_data();
    void settingsBackground_readsOnlyAWrittenColor();
    void settingsBlockedFolder_writeFails();
    void settingsReadOnlyFile_writeFails();
    void settingsLeftovers_ofAKilledWriteAreCleared();

private:
    void writeSettingsFile(const QByteArray &content);
    QString settingsFile() const { return m_dir->filePath(u"quenwick/glint.conf"_s); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestThemeStore::init()
{
    ResetProgramState();
    // A fresh configuration folder for every case: the store of a first start.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
}

void TestThemeStore::writeSettingsFile(const QByteArray &content)
{
    QVERIFY(QDir(m_dir->path()).mkpath(u"quenwick"_s));
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestThemeStore::unsetRolesReadBlack()
{
    QVERIFY(!ThemeIsSet());
    for (int role = 0; role < RoleCount; ++role)
        QCOMPARE(RoleColor(static_cast<Role>(role)), Color(0));
}

void TestThemeStore::themeTextFormat()
{
    QCOMPARE(ThemeText(DefaultTheme()), DefaultText);
    QCOMPARE(ThemeText({255, 0, 0, 0, 0, 0, 0, 0xFFFFFF}), u"255:0:0:0:0:0:0:16777215:"_s);
}

// Each row: what the settings file holds before the start (nothing: no file) and the theme that is
// current afterwards. A row marked "kept" leaves the file byte for byte as it was; every other row
// leaves the marker "zarv" and that theme's text in the store.
void TestThemeStore::start_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("kept");
    const bool kept = true;

    QTest::newRow("first start") << QByteArray() << DefaultText << false;
    QTest::newRow("stored theme") << QByteArray("there=zarv\ninfo=255:0:0:0:0:0:0:0:\n")
                                  << u"255:0:0:0:0:0:0:0:"_s << false;
    QTest::newRow("capitalised marker")
        << QByteArray("there=Zarv\ninfo=255:0:0:0:0:0:0:0:\n") << DefaultText << false;
    QTest::newRow("padded marker") << QByteArray("there=\"zarv \"\ninfo=255:0:0:0:0:0:0:0:\n") << DefaultText
                                   << false;
    QTest::newRow("marker unreadable")
        << QByteArray("there=zarv,zarv\ninfo=255:0:0:0:0:0:0:0:\n") << DefaultText << false;
    QTest::newRow("ten values, eight kept")
        << QByteArray("there=zarv\ninfo=1:2:3:4:5:6:7:8:9:10:\n") << u"1:2:3:4:5:6:7:8:"_s << false;
    QTest::newRow("final colon missing")
        << QByteArray("there=zarv\ninfo=1:2:3:4:5:6:7:8\n") << u"1:2:3:4:5:6:7:8:"_s << false;
    // The roles a short or damaged text lacks take their defaults; the store keeps the user's text.
    QTest::newRow("seven parts") << QByteArray("there=zarv\ninfo=1:2:3:4:5:6:7\n")
                                 << u"1:2:3:4:5:6:7:16777215:"_s << kept;
    QTest::newRow("letters") << QByteArray("there=zarv\ninfo=255:white:0:0:0:0:0:0:\n")
                             << u"255:16777215:0:0:0:0:0:0:"_s << kept;
    QTest::newRow("empty part") << QByteArray("there=zarv\ninfo=255::0:0:0:0:0:0:\n")
                                << u"255:16777215:0:0:0:0:0:0:"_s << kept;
    QTest::newRow("fraction, sign, hex") << QByteArray("there=zarv\ninfo=1.5:-1:&HFF:0:0:0:0:0:\n")
                                         << u"12613632:16777215:0:0:0:0:0:0:"_s << kept;
    QTest::newRow("out of range") << QByteArray(
                                         "there=zarv\ninfo=16777216:99999999999999999999:0:0:0:0:0:0:\n")
                                  << u"12613632:16777215:0:0:0:0:0:0:"_s << kept;
    QTest::newRow("largest colour, blanks") << QByteArray("there=zarv\ninfo=16777215: 7 :0:0:0:0:0:0:\n")
                                            << u"16777215:7:0:0:0:0:0:0:"_s << false;
    QTest::newRow("info missing") << QByteArray("there=zarv\n") << DefaultText << kept;
    QTest::newRow("info empty") << QByteArray("there=zarv\ninfo=\n") << DefaultText << kept;
    QTest::newRow("info unreadable") << QByteArray("there=zarv\ninfo=255,0,0\n") << DefaultText << kept;
    QTest::newRow("garbage file") << QByteArray("\x01\x02[[[=\n===\n") << DefaultText << false;
    QTest::newRow("empty file") << QByteArray("") << DefaultText << false;
    // A line the settings format cannot read costs that line, not the theme beside it.
    QTest::newRow("unclosed section after the theme")
        << QByteArray("there=zarv\ninfo=255:0:0:0:0:0:0:0:\n[broken\nx=1\n") << u"255:0:0:0:0:0:0:0:"_s
        << false;
    QTest::newRow("binary junk around the theme")
        << QByteArrayLiteral(
               "\xFF\xFE\x00\x01junk\x80\n\x00=\x00\nthere=zarv\ninfo=255:0:0:0:0:0:0:0:\n\xFF[\x00\n[\xC3\n")
        << u"255:0:0:0:0:0:0:0:"_s << false;
}

void TestThemeStore::start()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, theme);
    QFETCH(bool, kept);
    if (!stored.isNull())
        writeSettingsFile(stored);

    QSettingsStore store;
    int paints = 0;
    ReloadInterface(store, [&] { ++paints; });

    QCOMPARE(paints, 1);
    QVERIFY(ThemeIsSet());
    QCOMPARE(CurrentThemeText(), theme);
    if (kept) {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);
    } else {
        QCOMPARE(store.read(InfoKey), theme);
        QCOMPARE(store.read(MarkerKey), u"zarv"_s);
    }
}

void TestThemeStore::storeThemeSetsRolesBeforePainting()
{
    MemoryStore store;
    const ThemeValues red{0xFF, 0, 0, 0, 0, 0, 0, 0};
    Color seen = 0;
    StoreTheme(store, red, [&] { seen = RoleColor(Role::ProgramBG); });
    QCOMPARE(seen, Color(0xFF));
    QCOMPARE(store.writes, QStringList({InfoKey, MarkerKey}));
}

// The program runs with sound colours although nothing can be written, and the store keeps
// what it held.
void TestThemeStore::unwritableStore_usesThemeAndLeavesStore()
{
    MemoryStore store;
    store.values = {{MarkerKey, u"zarv"_s}, {InfoKey, u"255:0:0:0:0:0:0:0"_s}};
    store.failingWrites = {InfoKey, MarkerKey};
    int paints = 0;
    ReloadInterface(store, [&] { ++paints; });
    QCOMPARE(paints, 1);
    QCOMPARE(CurrentThemeText(), u"255:0:0:0:0:0:0:0:"_s);
    QCOMPARE(store.values.value(InfoKey), u"255:0:0:0:0:0:0:0"_s);
}

void TestThemeStore::failedInfoWrite_writesNoMarker()
{
    MemoryStore store;
    store.failingWrites = {InfoKey};
    ReloadInterface(store, {});
    QVERIFY(!store.values.contains(MarkerKey));
    QCOMPARE(CurrentThemeText(), DefaultText);
}

void TestThemeStore::settingsFile_layout()
{
    QSettingsStore store;
    ReloadInterface(store, {});
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY2(content.contains("there=zarv\n"), content.constData());
    QVERIFY2(content.contains(QByteArray("info=" + DefaultText.toLatin1() + "\n")), content.constData());
}

void TestThemeStore::settingsValues_roundTripExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("commas") << u"1,2:3,4:"_s;
    QTest::newRow("blanks around") << u"  zarv "_s;
    QTest::newRow("ini punctuation") << u"a=b;c#d[e]\\f\"g"_s;
    QTest::newRow("at sign first") << u"@Variant(x)"_s;
    QTest::newRow("chinese") << u"主题:颜色"_s;
    QTest::newRow("empty") << QString();
}

void TestThemeStore::settingsValues_roundTripExactly()
{
    QFETCH(QString, value);
    QSettingsStore store;
    QVERIFY(store.write(InfoKey, value));
    QCOMPARE(store.read(InfoKey), std::optional<QString>(value));
}

// The page colour is kept as "#RRGGBB"; a value damaged by hand reads as white, never as a colour
// guessed from part of it.
void TestThemeStore::settingsBackground_readsOnlyAWrittenColor_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<Color>("read");
    const Color white = MakeColor(255, 255, 255);
    QTest::newRow("as written") << std::optional(u"#FF8000"_s) << MakeColor(255, 128, 0);
    QTest::newRow("small letters") << std::optional(u"#ff8000"_s) << MakeColor(255, 128, 0);
    QTest::newRow("missing") << std::optional<QString>() << white;
    QTest::newRow("empty") << std::optional(QString()) << white;
    QTest::newRow("no mark") << std::optional(u"FF8000"_s) << white;
    QTest::newRow("short form") << std::optional(u"#F80"_s) << white;
    QTest::newRow("a digit short") << std::optional(u"#FF800"_s) << white;
    QTest::newRow("a digit long") << std::optional(u"#FF80000"_s) << white;
    QTest::newRow("not a digit") << std::optional(u"#FF800G"_s) << white;
    QTest::newRow("blank before") << std::optional(u" #FF8000"_s) << white;
    QTest::newRow("a name") << std::optional(u"orange"_s) << white;
}

void TestThemeStore::settingsBackground_readsOnlyAWrittenColor()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(Color, read);
    MemoryStore store;
    if (stored)
        store.values[Settings::BackgroundKey.toString()] = *stored;
    Settings settings(store);
    QCOMPARE(settings.background(), read);
    QVERIFY(settings.writeBackground(MakeColor(1, 2, 254)));
    QCOMPARE(store.values.value(Settings::BackgroundKey.toString()), u"#0102FE"_s);
    QCOMPARE(settings.background(), MakeColor(1, 2, 254));
}

void TestThemeStore::settingsBlockedFolder_writeFails()
{
    // A file where the settings folder should be: nothing can be written, whoever runs the test.
    QFile blocker(m_dir->filePath(u"quenwick"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QSettingsStore store;
    QVERIFY(!store.write(InfoKey, DefaultText));
    ReloadInterface(store, {});
    QCOMPARE(CurrentThemeText(), DefaultText);
    QCOMPARE(store.read(MarkerKey), std::nullopt);
}

void TestThemeStore::settingsReadOnlyFile_writeFails()
{
    if (geteuid() == 0)
        QSKIP("file permissions do not bind the superuser");
    writeSettingsFile("there=zarv\ninfo=255:0:0:0:0:0:0:0:9:\n");
    QVERIFY(QFile::setPermissions(settingsFile(), QFile::ReadOwner));
    QVERIFY(QFile::setPermissions(m_dir->filePath(u"quenwick"_s), QFile::ReadOwner | QFile::ExeOwner));

    QSettingsStore store;
    ReloadInterface(store, {});
    QCOMPARE(CurrentThemeText(), u"255:0:0:0:0:0:0:0:"_s);
    QCOMPARE(store.read(InfoKey), u"255:0:0:0:0:0:0:0:9:"_s);
    QFile::setPermissions(m_dir->filePath(u"quenwick"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A process killed while it wrote the store leaves an empty lock (killed after making it, before
// naming itself in it), which Qt would take for a live writer's for half a minute, and the copy it
// was writing. The next write goes ahead at once and removes the copy, not a user's own file.
void TestThemeStore::settingsLeftovers_ofAKilledWriteAreCleared()
{
    writeSettingsFile("there=zarv\ninfo=255:0:0:0:0:0:0:0:\n");
    const QString folder = m_dir->filePath(u"quenwick"_s);
    for (const QString &name : {u"glint.conf.lock"_s, u"glint.conf.aB3xYz"_s, u"glint.conf.backup"_s}) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (!name.endsWith(u"lock"_s))
            file.write("there=zarv\n");
    }
    QSettingsStore store;
    // Waiting for the lock would be a hang: the write runs aside and is given ten seconds.
    auto write = std::async(std::launch::async, [&store] { return store.write(u"mix", u"oklab"_s); });
    QVERIFY2(write.wait_for(std::chrono::seconds(10)) == std::future_status::ready,
             "the write waits on a lock");
    QVERIFY(write.get());
    QCOMPARE(store.read(u"mix"), u"oklab"_s);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({u"glint.conf"_s, u"glint.conf.backup"_s}));
}

QTEST_GUILESS_MAIN(TestThemeStore)
#include "tst_themestore.moc"
