// What a user can throw at the windows: a pasted megabyte, control characters, broken and
// right-to-left and composed text, odd sizes, a preview folder that cannot take the file, a damaged
// settings file. The window stays usable, shows a clear error and loses nothing.

#include "colorbox.h"
#include "errordialog.h"
#include "errordialognames.h"
#include "fade.h"
#include "gradientmenu.h"
#include "language.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "mainwindownames.h"
#include "menus.h"
#include "messagedialog.h"
#include "messagedialognames.h"
#include "namedialog.h"
#include "namedialognames.h"
#include "optionsdialog.h"
#include "optionsdialognames.h"
#include "picker.h"
#include "previewfile.h"
#include "savedgradients.h"
#include "settings.h"
#include "state.h"
#include "textboxes.h"
#include "theme.h"
#include "windowtexts.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QWebEngineView>

#include <memory>

#include <cerrno>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

constexpr Color Red = MakeColor(255, 0, 0);
constexpr Color Blue = MakeColor(0, 0, 255);

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Graphemes(const QString &text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        characters.append(text.mid(from, at - from));
        from = at;
    }
    return characters;
}

// The character each font tag of a markup colours, in order (no wave, no wrappers). Split by
// hand: a regular expression refuses text with a lone surrogate.
QStringList TaggedCharacters(const QString &markup)
{
    const QString open = u"<font color="_s;
    QStringList characters;
    for (const QString &piece : markup.split(open, Qt::SkipEmptyParts))
        characters.append(piece.mid(piece.indexOf(u'>') + 1));
    return characters;
}

bool IsValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    return !decoder.hasError();
}

// Puts back the code units the preview file holds as numeric references.
QString WithReferencesResolved(const QString &text)
{
    static const QRegularExpression reference(u"&#(\\d+);"_s);
    QString resolved;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : reference.globalMatch(text)) {
        resolved += QStringView(text).mid(from, match.capturedStart() - from);
        resolved += QChar(char16_t(match.captured(1).toUInt()));
        from = match.capturedEnd();
    }
    return resolved + QStringView(text).mid(from);
}

} // namespace

class BadInputTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { test::BeforeTheApplication(); }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void pastedMegabyte_refusedWithNothingLost_data();
    void pastedMegabyte_refusedWithNothingLost();
    void pastedTooMuch_keepsWhatFitsAndTypesOn_data();
    void pastedTooMuch_keepsWhatFitsAndTypesOn();
    void markupBox_holdsEveryFormatOfTheLongestRun_data();
    void markupBox_holdsEveryFormatOfTheLongestRun();
    void pastedText_markupKeepsEveryCharacterWhole_data();
    void pastedText_markupKeepsEveryCharacterWhole();
    void optionsSize_storedAsTheRuleSays_data();
    void optionsSize_storedAsTheRuleSays();
    void previewCannotBeWritten_messageAndNothingLost_data();
    void previewCannotBeWritten_messageAndNothingLost();
    void previewPageCannotBeShown_messageWithTheReason();
    void writeFailureReason_commonCasesInChinese_data();
    void writeFailureReason_commonCasesInChinese();
    void damagedSettingsFile_startsWithSoundColors_data();
    void damagedSettingsFile_startsWithSoundColors();
    void gradientName_builtInRefusedSavedAskedFirst();
    void gradientImport_asksBeforeReplacing();
    void gradientNotes_fitAtTheirLongestInBothLanguages_data();
    void gradientNotes_fitAtTheirLongestInBothLanguages();
    void fileDialogs_openInTheLastFolderOrHome();

private:
    QLineEdit *input() const { return m_fixture.input(); }
    QString markup() const { return m_fixture.markup(); }
    MultiLineTextBox *markupBox() const
    {
        return m_fixture.child<MultiLineTextBox>(MainWindowNames::MarkupBox);
    }
    void click(QWidget *window, QStringView name) { test::Click(window, name); }
    void chooseTwoColors() { m_fixture.chooseRedAndBlue(); }
    void paste(const QString &text);
    MainWindow *window() const { return m_fixture.window(); }

    test::MainWindowFixture m_fixture;
};

void BadInputTest::initTestCase()
{
    QVERIFY(m_fixture.start());
}

void BadInputTest::cleanupTestCase()
{
    m_fixture.stop();
}

void BadInputTest::init()
{
    m_fixture.reset();
}

// Replaces the input line's text with the clipboard's, as select-all and Ctrl+V do.
void BadInputTest::paste(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    input()->setFocus();
    input()->selectAll();
    QTest::keyClick(input(), Qt::Key_V, Qt::ControlModifier);
}

void BadInputTest::pastedMegabyte_refusedWithNothingLost_data()
{
    QTest::addColumn<QString>("text");
    const qsizetype megabyte = 1 << 20;
    QTest::newRow("latin letters") << QString(megabyte, u'a');
    QTest::newRow("chinese") << u"渐变"_s.repeated(megabyte / 6);
    QTest::newRow("emoji") << u"\U0001F600"_s.repeated(megabyte / 4);
}

void BadInputTest::pastedMegabyte_refusedWithNothingLost()
{
    QFETCH(QString, text);
    chooseTwoColors();
    m_fixture.child<QPlainTextEdit>(MainWindowNames::MarkupBox)->setPlainText(u"before"_s);

    QElapsedTimer clock;
    clock.start();
    paste(text);
    const qint64 pasted = clock.restart();
    // The line keeps as much as it holds, which is more than a run takes, and says so with a beep.
    QVERIFY(input()->maxLength() > 1000);
    QCOMPARE(input()->text(), text.left(input()->maxLength()));
    QCOMPARE(m_fixture.beeps, 1);
    const QString held = input()->text();

    // Enter runs the generator: too many characters for the ramps, error 9, nothing written.
    QTest::keyClick(input(), Qt::Key_Return);
    QVERIFY(ErrorBoxWindow()->isVisible());
    QCOMPARE(test::Control<QLabel>(ErrorBoxWindow(), ErrorDialogNames::Title)->text(), u"错误：9 发生!"_s);
    QCOMPARE(markup(), QString());
    ErrorBoxWindow()->hide();

    click(window(), MainWindowNames::GenerateButton);
    QVERIFY(ErrorBoxWindow()->isVisible());
    QCOMPARE(ReadFile(PreviewFilePath()), QByteArray("\r\n"));
    QVERIFY(input()->text() == held);
    qInfo("paste %lld ms, Enter and generate %lld ms", pasted, clock.elapsed());
}

// More than a box holds, pasted over its text: it keeps the longest start that fits without
// splitting a character, and beeps; then keys: a Backspace, and letters until it is full again, each
// refused letter a beep.
void BadInputTest::pastedTooMuch_keepsWhatFitsAndTypesOn_data()
{
    QTest::addColumn<bool>("markupBox");
    QTest::addColumn<QString>("kind");
    for (const bool markupBox : {false, true}) {
        const char *box = markupBox ? "markup box" : "input line";
        QTest::addRow("%s: a megabyte of letters", box) << markupBox << u"letters"_s;
        QTest::addRow("%s: a megabyte of Chinese and Latin with blanks", box) << markupBox << u"mixed"_s;
        QTest::addRow("%s: an emoji across the limit", box) << markupBox << u"emoji"_s;
        QTest::addRow("%s: a letter's accent across the limit", box) << markupBox << u"accent"_s;
    }
}

void BadInputTest::pastedTooMuch_keepsWhatFitsAndTypesOn()
{
    QFETCH(bool, markupBox);
    QFETCH(QString, kind);
    QWidget *box = markupBox ? static_cast<QWidget *>(this->markupBox()) : input();
    const auto held = [&] {
        return markupBox ? markup() : input()->text();
    };
    const qsizetype limit = markupBox ? this->markupBox()->maxLength() : input()->maxLength();

    const qsizetype megabyte = 1 << 20;
    QString text, kept;
    if (kind == u"letters") {
        text = QString(megabyte, u'a');
        kept = text.left(limit);
    } else if (kind == u"mixed") {
        text = u"渐变文字Fade text 七彩 "_s.repeated(megabyte / 16);
        kept = text.left(limit);
    } else if (kind == u"emoji") {
        text = QString(limit - 1, u'a') + u"\U0001F600b"_s; // the emoji's second half would be past the limit
        kept = text.left(limit - 1);
    } else {
        text = QString(limit - 1, u'a') + u"e\u0301b"_s; // "é", its accent past the limit
        kept = text.left(limit - 1);
    }

    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QCoreApplication::processEvents(); // the input line selects its text when it takes the keyboard
    QTest::keySequence(box, QKeySequence::SelectAll);
    QTest::keySequence(box, QKeySequence::Paste);
    QCOMPARE(held(), kept);
    QCOMPARE(m_fixture.beeps, 1);

    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(held(), kept.chopped(1));
    const QString letters = u"xyz"_s;
    QTest::keyClicks(box, letters);
    const qsizetype taken = std::min(letters.size(), limit - (kept.size() - 1));
    QCOMPARE(held(), kept.chopped(1) + letters.left(taken));
    QCOMPARE(m_fixture.beeps, 1 + (letters.size() - taken));
    QVERIFY(!ErrorBoxWindow()->isVisible());
}

// The markup box takes whole, pasted, the longest markup a run writes: 1000 characters, every
// option and a link of 100 units, in every format of "复制为", with the characters each format
// escapes the most.
void BadInputTest::markupBox_holdsEveryFormatOfTheLongestRun_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << QString(1000, u'a');
    QTest::newRow("control characters (JSON escapes them as six units)") << QString(1000, QChar(1));
    QTest::newRow("quotes (HTML escapes them as six units)") << QString(1000, u'"');
}

void BadInputTest::markupBox_holdsEveryFormatOfTheLongestRun()
{
    QFETCH(QString, text);
    FadeInputs run{{Red, Blue}, text, {true, true, true, true}, {u"+1"_s, true, u"https://example.org/"_s}};
    run.options.target += QString(100 - run.options.target.size(), u'x');
    QString longest;
    for (const bool accessible : {false, true}) {
        run.layout.accessible = accessible;
        for (const Dialect dialect : AllDialects) {
            const QString written = FadeText(run, dialect);
            QVERIFY(!written.isEmpty());
            QVERIFY2(written.size() <= markupBox()->maxLength(), qPrintable(DialectName(dialect)));
            if (written.size() > longest.size())
                longest = written;
        }
    }
    QGuiApplication::clipboard()->setText(longest);
    markupBox()->setFocus();
    QTest::keySequence(markupBox(), QKeySequence::SelectAll);
    QTest::keySequence(markupBox(), QKeySequence::Paste);
    QCOMPARE(markup(), longest);
    QCOMPARE(m_fixture.beeps, 0);
    // Tags with attributes have a blank in every piece and wrap at blanks; a long stretch without
    // one (JSON's components, a pasted word), which wrapping at blanks would lay out in quadratic
    // time, wraps anywhere.
    QGuiApplication::clipboard()->setText(FadeText(run, Dialect::Font));
    QTest::keySequence(markupBox(), QKeySequence::SelectAll);
    QTest::keySequence(markupBox(), QKeySequence::Paste);
    QCOMPARE(markupBox()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    QGuiApplication::clipboard()->setText(QString(5000, u'w'));
    QTest::keySequence(markupBox(), QKeySequence::SelectAll);
    QTest::keySequence(markupBox(), QKeySequence::Paste);
    QCOMPARE(markupBox()->wordWrapMode(), QTextOption::WrapAnywhere);
    QTest::keySequence(markupBox(), QKeySequence::SelectAll);
    QTest::keyClick(markupBox(), Qt::Key_Delete);
    QCOMPARE(markupBox()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void BadInputTest::pastedText_markupKeepsEveryCharacterWhole_data()
{
    QTest::addColumn<QString>("text");
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    QTest::newRow("tab") << u"A\tB"_s;
    QTest::newRow("nul") << u"A"_s + QChar(0) + u"B"_s;
    QTest::newRow("U+0001 and DEL") << u"A\u0001B\u007FC"_s;
    QTest::newRow("line feed") << u"A\nB"_s;
    QTest::newRow("CR LF") << u"A\r\nB"_s;
    QTest::newRow("CR alone") << u"A\rB"_s;
    QTest::newRow("lone high surrogate") << u"A"_s + high + u"B"_s;
    QTest::newRow("lone low surrogate") << u"A"_s + low + u"B"_s;
    QTest::newRow("reversed pair") << u"A"_s + low + high + u"B"_s;
    QTest::newRow("high surrogate last") << u"AB"_s + high;
    QTest::newRow("arabic with marks") << u"مَرْحَبًا بِكُمْ"_s;
    QTest::newRow("hebrew with points, mixed with latin") << u"שָׁלוֹם abc עוֹלָם"_s;
    QTest::newRow("right-to-left marks") << u"\u200Fא\u200Eb\u202Bג\u202C"_s;
    QTest::newRow("skin tones") << u"👍🏽👋🏿"_s;
    QTest::newRow("zwj family and profession") << u"👨‍👩‍👧‍👦👩🏽‍🚀"_s;
    QTest::newRow("flags") << u"🇨🇳🇩🇪🏳️‍🌈"_s;
    QTest::newRow("keycap and variation selector") << u"1️⃣❤️"_s;
    QTest::newRow("combining accents") << u"e\u0301a\u0308\u0323"_s;
}

void BadInputTest::pastedText_markupKeepsEveryCharacterWhole()
{
    QFETCH(QString, text);
    chooseTwoColors();
    paste(text);
    QCOMPARE(input()->text(), text);

    click(window(), MainWindowNames::GenerateButton);
    QVERIFY2(!ErrorBoxWindow()->isVisible(), "the run failed");
    QVERIFY2(!MessageBoxWindow()->isVisible(), "the preview failed");

    // One font tag for each character the user sees, never inside one.
    // The box shows a line break of the text as its own.
    const QString shown = markup();
    QCOMPARE(TaggedCharacters(shown),
             Graphemes(QString(text).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n')));

    // The preview file holds the markup, in bytes its character set can read; a lone surrogate
    // is written as a numeric reference.
    const QByteArray file = ReadFile(PreviewFilePath());
    QVERIFY(IsValidUtf8(file));
    QVERIFY(file.endsWith("\r\n"));
    QCOMPARE(WithReferencesResolved(QString::fromUtf8(file.chopped(2))),
             QString(shown).replace(u'\n', u"\r\n"_s));
}

void BadInputTest::optionsSize_storedAsTheRuleSays_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("stored");
    const QString digits300 = u"1234567890"_s.repeated(30);
    QTest::newRow("exponent") << u"1e5"_s << u"1e5"_s;
    QTest::newRow("300 digits") << digits300 << digits300;
    QTest::newRow("300 digits with a fraction")
        << u"-"_s + digits300.left(150) + u"."_s + digits300.left(148)
        << u"-"_s + digits300.left(150) + u"."_s + digits300.left(148);
    QTest::newRow("300 letters") << u"abcdefghij"_s.repeated(30) << u"4"_s;
    QTest::newRow("300 digits and a letter") << digits300 + u"x"_s << u"4"_s;
}

void BadInputTest::optionsSize_storedAsTheRuleSays()
{
    QFETCH(QString, size);
    QFETCH(QString, stored);

    click(window(), MainWindowNames::OptionsButton);
    OptionsDialog *dialog = OptionsWindow();
    QVERIFY(dialog->isVisible());
    auto *box = test::Control<QLineEdit>(dialog, OptionsDialogNames::SizeBox);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, size);
    QCOMPARE(box->text(), size);
    click(dialog, OptionsDialogNames::OkButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(State().session.options.fontSize, stored);
    QCOMPARE(box->text(), size);

    chooseTwoColors();
    paste(u"AB"_s);
    click(window(), MainWindowNames::GenerateButton);
    QCOMPARE(markup(), u"<font color=FF0000 size=%1>A<font color=7F0080>B"_s.arg(stored));
    QVERIFY(!ErrorBoxWindow()->isVisible());
}

void BadInputTest::previewCannotBeWritten_messageAndNothingLost_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason"); // empty: the system's own words
    QTest::newRow("folder vanishes during the command") << u"vanishes"_s << u"文件夹不存在"_s;
    QTest::newRow("preview path is a folder") << u"folder at path"_s << QString();
    QTest::newRow("program folder is a file") << u"file as folder"_s << QString();
    QTest::newRow("read-only folder") << u"read-only"_s << u"没有写入这个文件夹的权限"_s;
}

void BadInputTest::previewCannotBeWritten_messageAndNothingLost()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QString folder = scratch.filePath(u"preview"_s);
    QVERIFY(QDir().mkpath(folder));
    const auto restorePermissions = qScopeGuard(
        [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

    if (obstacle == u"vanishes") {
        // The folder goes while the command lets events run, after it has formed the path.
        QTimer::singleShot(0, this, [folder] { QDir(folder).removeRecursively(); });
    } else if (obstacle == u"folder at path") {
        QVERIFY(QDir(folder).mkdir(u"review.htm"_s));
    } else if (obstacle == u"file as folder") {
        folder = scratch.filePath(u"a-file"_s);
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (obstacle == u"read-only") {
        if (geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    qputenv("TINTWELL_PREVIEW_DIR", QFile::encodeName(folder));
    const QString path = folder + u"/review.htm"_s;

    chooseTwoColors();
    paste(u"渐变文字"_s);
    const QUrl shown = window()->previewPane()->url();
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    click(window(), MainWindowNames::GenerateButton);

    QVERIFY(MessageBoxWindow()->isVisible());
    QCOMPARE(test::Control<QLabel>(MessageBoxWindow(), MessageDialogNames::Title)->text(), u"错误发生"_s);
    const QString message = test::Control<QLabel>(MessageBoxWindow(), MessageDialogNames::Message)->text();
    // The file named, and a reason after it.
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.section(QDir::toNativeSeparators(path), 1).size() > 2, qPrintable(message));
    if (!reason.isEmpty())
        QVERIFY2(message.endsWith(u"："_s + reason), qPrintable(message));
    QVERIFY(!ErrorBoxWindow()->isVisible());
    QCOMPARE(input()->text(), u"渐变文字"_s);
    QVERIFY(markup().startsWith(u"<font color=FF0000 size=4>渐"_s));
    QCOMPARE(window()->previewPane()->url(), shown);
    // No half-written file is left behind.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);

    // Once the folder can take the file again, the same command works.
    MessageBoxWindow()->hide();
    qputenv("TINTWELL_PREVIEW_DIR", QFile::encodeName(m_fixture.folder()));
    click(window(), MainWindowNames::GenerateButton);
    QVERIFY(!MessageBoxWindow()->isVisible());
    QCOMPARE(ReadFile(PreviewFilePath()), (markup() + u"\r\n"_s).toUtf8());
}

void BadInputTest::previewPageCannotBeShown_messageWithTheReason()
{
    chooseTwoColors();
    paste(u"AB"_s);
    QFile::remove(PreviewFilePath());
    // The file is taken away between being written and being shown: the command lets events run
    // before it writes and again before it navigates.
    QTimer thief;
    thief.setInterval(0);
    connect(&thief, &QTimer::timeout, this, [&thief] {
        if (QFile::remove(PreviewFilePath()))
            thief.stop();
    });
    thief.start();
    click(window(), MainWindowNames::GenerateButton);
    thief.stop();

    QTRY_VERIFY_WITH_TIMEOUT(MessageBoxWindow()->isVisible(), 20000);
    QCOMPARE(test::Control<QLabel>(MessageBoxWindow(), MessageDialogNames::Title)->text(), u"错误发生"_s);
    const QString message = test::Control<QLabel>(MessageBoxWindow(), MessageDialogNames::Message)->text();
    QVERIFY2(message.contains(QDir::toNativeSeparators(PreviewFilePath())), qPrintable(message));
    QVERIFY2(message.endsWith(u"预览文件不存在"_s), qPrintable(message));
    QVERIFY(!ErrorBoxWindow()->isVisible());
    QCOMPARE(markup(), u"<font color=FF0000 size=4>A<font color=7F0080>B"_s);

    // The next preview is shown, and says nothing.
    MessageBoxWindow()->hide();
    QSignalSpy loads(test::PaneView(window()), &QWebEngineView::loadFinished);
    click(window(), MainWindowNames::GenerateButton);
    QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 20000);
    QVERIFY(loads.last().at(0).toBool());
    QVERIFY(!MessageBoxWindow()->isVisible());
}

void BadInputTest::writeFailureReason_commonCasesInChinese_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    const QString system = u"system words"_s;
    QTest::newRow("no permission") << EACCES << u"没有写入这个文件夹的权限"_s;
    QTest::newRow("not permitted") << EPERM << u"没有写入这个文件夹的权限"_s;
    QTest::newRow("disk full") << ENOSPC << u"磁盘已满"_s;
    QTest::newRow("quota") << EDQUOT << u"磁盘已满"_s;
    QTest::newRow("read-only file system") << EROFS << u"文件系统是只读的"_s;
    QTest::newRow("folder missing") << ENOENT << u"文件夹不存在"_s;
    QTest::newRow("anything else") << EIO << system;
    QTest::newRow("unknown") << 0 << system;
}

void BadInputTest::writeFailureReason_commonCasesInChinese()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    QCOMPARE(WriteFailureReason(error, u"system words"_s), reason);
}

void BadInputTest::damagedSettingsFile_startsWithSoundColors_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("rewritten"); // the file then holds the default theme

    QTest::newRow("empty file") << u"empty"_s << true;
    // The junk holds the marker, so the file is the user's: read as far as it goes, never rewritten.
    QTest::newRow("binary junk") << u"junk"_s << false;
    QTest::newRow("folder in its place") << u"folder"_s << false;
    QTest::newRow("unreadable file") << u"mode 000"_s << false;
}

void BadInputTest::damagedSettingsFile_startsWithSoundColors()
{
    QFETCH(QString, damage);
    QFETCH(bool, rewritten);

    QTemporaryDir config;
    QVERIFY(config.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QVERIFY(QDir(config.path()).mkpath(u"quenwick"_s));
    const QString path = config.filePath(u"quenwick/glint.conf"_s);
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); });

    if (damage == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        QByteArray content;
        if (damage == u"junk") {
            // Every byte value, NUL and invalid UTF-8 included, with INI punctuation scattered in.
            quint32 state = 12345;
            for (int i = 0; i < 64 * 1024; ++i) {
                state = state * 1103515245u + 12345u;
                content.append(char(state >> 24));
            }
            content.replace(1000, 20, "\nthere=zarv\n[General\n");
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        if (damage == u"mode 000") {
            if (geteuid() == 0)
                QSKIP("file permissions do not bind the superuser");
            QVERIFY(QFile::setPermissions(path, {}));
        }
    }

    State().preferences.theme.reset(); // as at launch
    QSettingsStore store;
    MainWindow window;
    window.Load(store, [] {});

    QVERIFY(window.isVisible());
    QVERIFY(!ErrorBoxWindow()->isVisible());
    QVERIFY(ThemeIsSet());
    for (int role = 0; role < RoleCount; ++role)
        QCOMPARE(RoleColor(static_cast<Role>(role)), DefaultTheme()[role]);
    const QColor blue(0x00, 0x78, 0xC0);
    QCOMPARE(window.palette().color(QPalette::Window), blue);
    QCOMPARE(test::ShownColor(test::Control<QWidget>(&window, MainWindowNames::WaveSwitch),
                              ColorProperty::BackColor),
             blue);
    QCOMPARE(test::ShownColor(test::Control<QWidget>(&window, MainWindowNames::InputLine),
                              ColorProperty::BackColor),
             QColor(Qt::white));
    QCOMPARE(test::Control<ColorBox>(&window, MainWindowNames::Slot(1))->backColor(), QColor(Qt::white));

    const QString text = u"12613632:16777215:0:16777215:0:16777215:0:16777215:"_s;
    if (rewritten) {
        QCOMPARE(store.read(MarkerKey), std::optional<QString>(u"zarv"_s));
        QCOMPARE(store.read(InfoKey), std::optional<QString>(text));
    } else {
        QCOMPARE(QFileInfo(path).isDir(), damage == u"folder");
    }
}

namespace {

// The slots' "渐变方案" menu on a row of its own, over a store of the test's.
struct GradientMenuRow
{
    test::MemoryStore store;
    Settings settings{store};
    QWidget row;
    QList<ColorBox *> boxes;
    std::unique_ptr<QMenu> menu;

    explicit GradientMenuRow(const QList<Color> &chosen)
    {
        for (int n = 0; n < SlotCount; ++n) {
            auto *slot = new ColorBox(u"slot%1"_s.arg(n), QRect(25 * n, 0, 21, 21), &row);
            const bool used = n < chosen.size();
            slot->setColor(used ? chosen[n] : RoleColor(Role::ColorBoxBG));
            MarkSlotChosen(slot, used);
            boxes << slot;
        }
    }
    QMenu *gradients()
    {
        menu = std::make_unique<QMenu>();
        AddGradientMenu(menu.get(), boxes, [this] { return &settings; }, {});
        return menu->findChild<QMenu *>(MainWindowNames::GradientMenu.toString());
    }
    QStringList savedNames()
    {
        QStringList names;
        for (const NamedGradient &gradient : Settings(store).savedGradients())
            names << gradient.name;
        return names;
    }
};

QString NameNote()
{
    auto *note = test::Control<QLabel>(NameWindow(), NameDialogNames::Note);
    // Without the break opportunities a long name is given.
    return note->isVisibleTo(NameWindow()) ? note->text().remove(QChar(0x200B)) : QString();
}

// Types `name` over the naming window's name, as the user does.
void TypeName(const QString &name)
{
    auto *box = test::Control<QLineEdit>(NameWindow(), NameDialogNames::NameBox);
    box->setFocus();
    box->selectAll();
    test::TypeText(box, name);
}

QString OkCaption()
{
    return test::Control<QLabel>(NameWindow(), NameDialogNames::OkButton)->text();
}

} // namespace

// A built-in's name, in either language and any case, is refused in the naming window with the
// reason, and the window stays for another name; a saved one's is asked about and replaced only on
// a second OK; a new name edits the question away.
void BadInputTest::gradientName_builtInRefusedSavedAskedFirst()
{
    GradientMenuRow row({Red, Blue});
    Settings(row.store).writeSavedGradients({{u"Mine"_s, {Blue, Red}, Mixing::Srgb}});
    const auto save = [&row] {
        row.gradients()->findChild<QAction *>(MainWindowNames::SaveGradientItem.toString())->trigger();
        QVERIFY(NameWindow()->isVisible());
    };
    auto *box = test::Control<QLineEdit>(NameWindow(), NameDialogNames::NameBox);
    const QSize plain = NameWindow()->size();

    save();
    QCOMPARE(box->text(), u"我的渐变 2"_s);
    for (const QString &builtIn : {u" sunset "_s, u"日落"_s}) {
        TypeName(builtIn);
        const int beeps = m_fixture.beeps;
        NameWindow()->Ok();
        QVERIFY(NameWindow()->isVisible());
        QVERIFY2(NameNote().contains(u"内置"_s), qPrintable(NameNote()));
        QCOMPARE(m_fixture.beeps, beeps + 1);
        QCOMPARE(row.savedNames(), QStringList{u"Mine"_s});
        // The note fits: the window grew to hold it, as wide as before.
        QCOMPARE(NameWindow()->width(), plain.width());
        QVERIFY(NameWindow()->height() > plain.height());
        QCOMPARE(test::InspectWindowTexts(NameWindow()).cut, QStringList());
    }

    // A saved name asks, with OK saying what it will do; editing the name takes the question away.
    TypeName(u"mine"_s);
    NameWindow()->Ok();
    QVERIFY(NameNote().contains(u"Mine"_s));
    QCOMPARE(OkCaption(), u"替换"_s);
    QCOMPARE(row.savedNames(), QStringList{u"Mine"_s});
    test::TypeText(box, u"2"_s);
    QCOMPARE(NameNote(), QString());
    QCOMPARE(OkCaption(), u"确定"_s);
    QCOMPARE(NameWindow()->size(), plain);
    TypeName(u"mine"_s);
    NameWindow()->Ok();
    QVERIFY(NameWindow()->isVisible());
    NameWindow()->Ok(); // yes
    QVERIFY(!NameWindow()->isVisible());
    const QList<NamedGradient> saved = Settings(row.store).savedGradients();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first(), (NamedGradient{u"mine"_s, {Red, Blue}, Mixing::Srgb}));

    // Renaming to a built-in's name is refused the same way.
    test::MenuItem(test::Submenu(row.gradients(), u"重命名"), u"mine")->trigger();
    TypeName(u"OCEAN"_s);
    NameWindow()->Ok();
    QVERIFY(NameWindow()->isVisible());
    QVERIFY(!NameNote().isEmpty());
    NameWindow()->Cancel();
    QCOMPARE(row.savedNames(), QStringList{u"mine"_s});
}

void BadInputTest::gradientNotes_fitAtTheirLongestInBothLanguages_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Chinese") << false;
    QTest::newRow("English") << true;
}

// The naming window's notes and the import's messages carry names and numbers: at their longest
// (the longest names, the most gradients) they fit in the window, which stays on the screen.
void BadInputTest::gradientNotes_fitAtTheirLongestInBothLanguages()
{
    QFETCH(bool, english);
    if (english)
        QVERIFY(UseInterfaceLanguage(InterfaceLanguage::English));
    const auto back = qScopeGuard([] { UseInterfaceLanguage(InterfaceLanguage::Chinese); });
    const QString longest(GradientNameLimit, u'W');
    const QString longestWords =
        QStringList(GradientNameLimit / 8, u"Wwwwwww"_s).join(u' ').left(GradientNameLimit);

    QList<NamedGradient> many, again;
    for (int i = 0; i < GradientCountLimit; ++i) {
        many << NamedGradient{longestWords.left(GradientNameLimit - 3) + u"%1"_s.arg(i, 3, 10, QChar(u'0')),
                              {Red, Blue},
                              Mixing::Srgb};
        again << many.last();
    }
    SavedGradients saved(many);
    QStringList notes;
    notes
        << saved.save({u"cherry blossom"_s, {Red, Blue}, Mixing::Srgb}).reason
        << saved.save({longest, {Red, Blue}, Mixing::Srgb}).reason
        << saved.save({longestWords.left(GradientNameLimit - 3) + u"007"_s, {Red, Blue}, Mixing::Srgb}).reason
        << saved.import(again).change.reason
        << SavedGradients().save({QString(GradientNameLimit + 1, u'x'), {Red, Blue}, Mixing::Srgb}).reason;
    const QRect screen = NameWindow()->screen()->availableGeometry();
    for (const QString &note : std::as_const(notes)) {
        QVERIFY(!note.isEmpty());
        QVERIFY2(test::HasChinese(note) == !english, qPrintable(note));
        NameWindow()->ask(u"x"_s, longest, [&note](const QString &, bool) {
            return NameAnswer{NameAnswer::Kind::Refused, note};
        });
        NameWindow()->Ok();
        QCOMPARE(NameNote(), note);
        auto *label = test::Control<QLabel>(NameWindow(), NameDialogNames::Note);
        const QRect needs = QFontMetrics(label->font())
                                .boundingRect(QRect(0, 0, label->width(), 1 << 20),
                                              Qt::AlignLeft | Qt::TextWordWrap, label->text());
        QVERIFY2(needs.width() <= label->width(), qPrintable(note));
        QVERIFY2(test::InspectWindowTexts(NameWindow()).cut.isEmpty(),
                 qPrintable(test::InspectWindowTexts(NameWindow()).cut.join(u'\n')));
        QVERIFY(screen.contains(NameWindow()->frameGeometry()));
        NameWindow()->Cancel();

        NameWindow()->confirm(u"x"_s, note, [] {});
        QVERIFY(test::InspectWindowTexts(NameWindow()).cut.isEmpty());
        QVERIFY(screen.contains(NameWindow()->frameGeometry()));
        NameWindow()->Cancel();
    }
}

// An import that would replace saved gradients asks first, naming them; only yes replaces.
void BadInputTest::gradientImport_asksBeforeReplacing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"shared.json"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        R"([{"name": "dusk", "colors": ["#102030", "#405060"]}, {"name": "New", "colors": ["#000000", "#FFFFFF"]}])");
    file.close();
    test::MemoryStore store;
    Settings settings(store);
    const NamedGradient dusk{u"Dusk"_s, {Red, Blue}, Mixing::Srgb};
    settings.writeSavedGradients({dusk});

    const GradientImport asked = ImportGradientFile(path, settings, false);
    QVERIFY(asked.failure.isEmpty());
    QVERIFY2(asked.question.contains(u"Dusk"_s), qPrintable(asked.question));
    QCOMPARE(settings.savedGradients(), QList<NamedGradient>{dusk});
    const GradientImport done = ImportGradientFile(path, settings, true);
    QVERIFY(done.question.isEmpty() && done.failure.isEmpty());
    QCOMPARE(done.replaced, 1);
    QCOMPARE(settings.savedGradients().size(), 2);

    // A file that takes a built-in's name is refused with the reason, whatever the answer.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"name": "Rainbow", "colors": ["#102030", "#405060"]})");
    file.close();
    const GradientImport refused = ImportGradientFile(path, settings, true);
    QVERIFY(refused.failure.contains(u"Rainbow"_s));
    QCOMPARE(settings.savedGradients().size(), 2);

    // Through the window: the question in the naming window, and yes.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"name": "NEW", "colors": ["#FFFFFF", "#000000"]})");
    file.close();
    NameWindow()->confirm(u"导入渐变方案"_s, ImportGradientFile(path, settings, false).question,
                          [&] { ImportGradientFile(path, settings, true); });
    QVERIFY(!test::Control<QLineEdit>(NameWindow(), NameDialogNames::NameBox)->isVisibleTo(NameWindow()));
    QVERIFY(NameNote().contains(u"New"_s));
    QCOMPARE(OkCaption(), u"替换"_s);
    QCOMPARE(test::InspectWindowTexts(NameWindow()).cut, QStringList());
    NameWindow()->Ok();
    QCOMPARE(settings.savedGradients().last().name, u"NEW"_s);
}

// The import and export dialogs open in the user's home folder, then in the folder last used
// (kept in the settings, written only when it changes); a kept folder that has gone counts as none.
void BadInputTest::fileDialogs_openInTheLastFolderOrHome()
{
    GradientMenuRow row({Red, Blue});
    Settings(row.store).writeSavedGradients({{u"Mine"_s, {Blue, Red}, Mixing::Srgb}});
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString chosen = folder.filePath(u"gradients.json"_s); // the name the export suggests
    QVERIFY(QDir::current() != QDir::home());

    // Opens the menu item's dialog, notes its folder and answers it with `answer` (nothing: cancel).
    const auto dialogFolder = [&row](QStringView item, const QString &answer) {
        QString seen;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &poll, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            seen = dialog->directory().absolutePath();
            if (answer.isEmpty()) {
                dialog->reject();
            } else {
                // Typed as a user would: selectFile waits for the folder's listing.
                dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(answer);
                static_cast<QDialog *>(dialog)->accept(); // the file dialog's own, which is protected
                if (dialog->isVisible())
                    dialog->reject(); // never left open: its loop would hold the test
            }
        });
        poll.start(10);
        test::MenuItem(row.gradients(), item)->trigger();
        // Empty when no dialog came.
        if (!QTest::qWaitFor([&] { return !seen.isEmpty() && !QApplication::activeModalWidget(); }))
            return QString();
        return seen;
    };

    QCOMPARE(dialogFolder(u"导出", QString()), QDir::homePath());
    QVERIFY(!row.store.values.contains(Settings::LastFolderKey.toString()));
    QCOMPARE(dialogFolder(u"导出", chosen), QDir::homePath());
    QTRY_VERIFY(QFile::exists(chosen));
    QCOMPARE(row.store.values.value(Settings::LastFolderKey.toString()), folder.path());
    row.store.writes.clear();
    QCOMPARE(dialogFolder(u"导入", chosen), folder.path());
    QTRY_VERIFY(NameWindow()->isVisible()); // "Mine" is saved already: asked first
    NameWindow()->Cancel();
    QVERIFY(!row.store.writes.contains(Settings::LastFolderKey.toString())); // unchanged: not written

    row.store.values[Settings::LastFolderKey.toString()] = folder.filePath(u"gone"_s);
    QCOMPARE(FileDialogFolder(&row.settings), QDir::homePath());
    QCOMPARE(FileDialogFolder(nullptr), QDir::homePath());
}

QTEST_MAIN(BadInputTest)
#include "tst_badinput.moc"
