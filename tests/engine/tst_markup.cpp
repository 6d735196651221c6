// The markup: one font tag per character, the size on the first, the wave tags, the wrappers, and
// what a character is.

#include "support.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

namespace {

const QString Abcd =
    u"<font color=FF0000 size=4>A<font color=7F8000>B<font color=00FF00>C<font color=007F80>D"_s;
const QString AbcdWave = u"<font color=FF0000 size=4><sup>A<font color=7F8000></sup>B"
                         u"<font color=00FF00><sub>C<font color=007F80></sub>D"_s;

LinkAndSize Options(const QString &size, bool link, const QString &target)
{
    LinkAndSize options;
    options.fontSize = size;
    options.link = link;
    options.target = target;
    return options;
}

// Characters as the boundary finder sees them, for checking the quick path against it.
qsizetype FinderCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

class TestMarkup : public QObject
{
    Q_OBJECT

private slots:
    void markup_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("markup");

        const QList<Color> rgb{Red, Green, Blue};
        const QList<Color> redBlue{Red, Blue};
        QTest::newRow("plain") << rgb << u"ABCD"_s << QString() << u"4"_s << false << QString() << Abcd;
        QTest::newRow("wave") << rgb << u"ABCD"_s << u"w"_s << u"4"_s << false << QString() << AbcdWave;
        QTest::newRow("everything, link outermost")
            << rgb << u"ABCD"_s << u"wbui"_s << u"4"_s << true << u"page.htm"_s
            << u"<a href=\"page.htm\"><b><i><u>"_s + AbcdWave + u"</u></i></b></a>"_s;
        QTest::newRow("styles without link") << rgb << u"ABCD"_s << u"bui"_s << u"4"_s << false
                                             << u"page.htm"_s << u"<b><i><u>"_s + Abcd + u"</u></i></b>"_s;
        QTest::newRow("italic alone")
            << rgb << u"ABCD"_s << u"i"_s << u"4"_s << false << QString() << u"<i>"_s + Abcd + u"</i>"_s;
        QTest::newRow("underline alone")
            << rgb << u"ABCD"_s << u"u"_s << u"4"_s << false << QString() << u"<u>"_s + Abcd + u"</u>"_s;
        QTest::newRow("link with empty target") << rgb << u"ABCD"_s << QString() << u"4"_s << true
                                                << QString() << u"<a href=\"\">"_s + Abcd + u"</a>"_s;
        QTest::newRow("link off, target set")
            << rgb << u"ABCD"_s << QString() << u"4"_s << false << u"page.htm"_s << Abcd;
        QTest::newRow("one character leaves sup open") << redBlue << u"X"_s << u"w"_s << u"4"_s << false
                                                       << QString() << u"<font color=FF0000 size=4><sup>X"_s;
        QTest::newRow("wave counter wraps after four")
            << redBlue << u"ABCDE"_s << u"w"_s << u"4"_s << false << QString()
            << u"<font color=FF0000 size=4><sup>A<font color=CC0033></sup>B<font color=990066><sub>C"
               u"<font color=660099></sub>D<font color=3300CC><sup>E"_s;
        QTest::newRow("size text as stored, first tag only")
            << redBlue << u"AB"_s << QString() << u"+2"_s << false << QString()
            << u"<font color=FF0000 size=+2>A<font color=7F0080>B"_s;
        QTest::newRow("nothing escaped, a space is a character")
            << redBlue << u"<\"& "_s << QString() << u"4"_s << true << u"a\"<b>"_s
            << u"<a href=\"a\"<b>\"><font color=FF0000 size=4><<font color=BF0040>\"<font color=7F0080>&"
               u"<font color=3F00C0> </a>"_s;
        QTest::newRow("a character is what the reader sees")
            << redBlue << u"渐😀e\u0301🇨🇳"_s << QString() << u"4"_s << false << QString()
            << u"<font color=FF0000 size=4>渐<font color=BF0040>😀<font color=7F0080>e\u0301"
               u"<font color=3F00C0>🇨🇳"_s;
        QTest::newRow("emoji sequences stay whole")
            << redBlue << u"👨‍👩‍👧👍🏽"_s << QString() << u"4"_s << false << QString()
            << u"<font color=FF0000 size=4>👨‍👩‍👧<font color=7F0080>👍🏽"_s;
    }
    void markup()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(QString, text);
        QFETCH(QString, switches);
        QFETCH(QString, size);
        QFETCH(bool, link);
        QFETCH(QString, target);
        QFETCH(QString, markup);
        QCOMPARE(Markup(stops, text, Switches(switches), Options(size, link, target)), markup);
    }

    // Each character takes position l of each ramp, however far the channels have drifted apart:
    // green steps five times a segment, red and blue six, so character 6 already has the second
    // segment's green but still the first segment's red and blue.
    void drift_colorsByPosition()
    {
        const QString markup = Markup({Red, MakeColor(0, 48, 255), Red}, u"abcdefghij"_s);
        const QStringList colors{u"FF0000"_s, u"CC0A33"_s, u"991466"_s, u"661E99"_s, u"3328CC"_s,
                                 u"0030FF"_s, u"0026FF"_s, u"331CCC"_s, u"661299"_s, u"990866"_s};
        QString expected;
        for (int i = 0; i < 10; ++i)
            expected += u"<font color="_s + colors[i] + (i == 0 ? u" size=4"_s : QString()) + u">"_s +
                        QChar(u'a' + i);
        QCOMPARE(markup, expected);
    }

    // Plain texts are written by whole words, others piece by piece: both must give the same
    // format at every length, every wave position and with or without wrappers after them.
    void everyLengthAndWavePosition_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("switches");
        for (const QString &character : {u"x"_s, u"渐"_s, u"😀"_s})
            for (const QString &switches : {QString(), u"w"_s, u"wbui"_s})
                QTest::addRow("%s %s", qPrintable(character), qPrintable(switches)) << character << switches;
    }
    void everyLengthAndWavePosition()
    {
        QFETCH(QString, character);
        QFETCH(QString, switches);
        const QList<Color> stops{Red, MakeColor(10, 200, 30), Blue};
        const QStringView waveTags[4] = {u"<sup>", u"</sup>", u"<sub>", u"</sub>"};
        const StyleSwitches styles = Switches(switches);
        for (int length = 2; length <= 13; ++length) {
            FadeEngine engine;
            const QString markup = Markup(engine, stops, Repeat(character, length), styles);
            QString expected = styles.bold ? u"<b><i><u>"_s : QString();
            for (int l = 1; l <= length; ++l) {
                expected += u"<font color="_s + engine.RedRamp().entry(l) + engine.GreenRamp().entry(l) +
                            engine.BlueRamp().entry(l) + (l == 1 ? u" size=4"_s : QString()) + u">"_s;
                if (styles.wave)
                    expected += waveTags[(l - 1) % 4];
                expected += character;
            }
            if (styles.bold)
                expected += u"</u></i></b>"_s;
            QCOMPARE(markup, expected);
        }
    }

    // Past 1000 characters there is no colour: the run fails at 1001 and leaves the pieces of 1 to
    // 1000, exactly as a completed run over those 1000 writes them, and none of the wrappers.
    void character1001_failsAfterThousandPieces_data()
    {
        QTest::addColumn<QString>("character");
        QTest::newRow("letters") << u"x"_s;
        QTest::newRow("Chinese") << u"渐"_s;
        QTest::newRow("emoji") << u"😀"_s;
    }
    void character1001_failsAfterThousandPieces()
    {
        QFETCH(QString, character);
        // 1001 / 2 rounds to 500, as 1000 / 2 does, so both runs build the same ramps.
        const QList<Color> stops{Red, MakeColor(0, 0, 200), MakeColor(0, 120, 0)};
        const QString thousand = Repeat(character, 1000);

        FadeEngine engine;
        QString output;
        try {
            engine.Build(stops, QString(thousand + character), Switches(u"wbui"),
                         Options(u"4"_s, true, u"t"_s), output);
            QFAIL("no failure");
        } catch (const Failure &failure) {
            QCOMPARE(failure.number, FailureNumber::TooLong);
        }
        QCOMPARE(output, Markup(stops, thousand, Switches(u"w")));
        QVERIFY(output.endsWith(u"</sub>"_s + character));
    }

    // Whatever the text, the markup carries it unchanged and in order, one tag per character.
    void oddText_carriedWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("lone high surrogate") << QString(u"a"_s + QChar(0xD800) + u"b"_s);
        QTest::newRow("lone low surrogate") << QString(QChar(0xDC00) + u"ab"_s);
        QTest::newRow("pair the wrong way round") << QString(QString(QChar(0xDC00)) + QChar(0xD800));
        QTest::newRow("leading combining mark") << u"\u0301ab"_s;
        QTest::newRow("line breaks") << u"a\r\nb\nc\r"_s;
        QTest::newRow("nul and noncharacter") << QString(QString(QChar(0)) + QChar(0xFFFF) + u"z"_s);
        QTest::newRow("Hangul jamo") << u"\u1100\u1161\u11A8가"_s;
        QTest::newRow("emoji the toolkit would split") << u"ਊ😀ਊ😀"_s;
    }
    void oddText_carriedWhole()
    {
        QFETCH(QString, text);
        const QString markup = Markup({Red, Blue}, text);
        // Expressions refuse broken UTF-16, so take the pieces apart by hand.
        QStringList pieces = markup.split(u"<font color="_s);
        QCOMPARE(pieces.takeFirst(), QString());
        QCOMPARE(pieces.size(), CharacterCount(text));
        QString carried;
        for (const QString &piece : pieces) {
            const qsizetype close = piece.indexOf(u'>');
            QVERIFY(close == 6 || (close == 13 && piece.sliced(6, 7) == u" size=4"_s));
            carried += piece.sliced(close + 1);
        }
        QCOMPARE(carried, text);
    }

    void characterCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("letters") << u"abc"_s << 3;
        QTest::newRow("Chinese") << u"渐变文字"_s << 4;
        QTest::newRow("emoji outside the BMP") << u"😀😀"_s << 2;
        QTest::newRow("combining accent") << u"e\u0301"_s << 1;
        QTest::newRow("flags") << u"🇨🇳🇯🇵"_s << 2;
        QTest::newRow("joined family") << u"👨‍👩‍👧"_s << 1;
        QTest::newRow("CR LF") << u"\r\n"_s << 1;
        QTest::newRow("Hangul syllables") << u"한국어"_s << 3;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 1;
        // The toolkit's finder puts a boundary inside the emoji here; the pair stays one character.
        QTest::newRow("emoji after a Gurmukhi letter") << u"ਊ😀"_s << 2;
    }
    void characterCount()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(CharacterCount(text), count);
    }

    // Plain texts skip the boundary finder. For every code unit of the BMP, next to itself and
    // to the neighbours that any joining rule would involve, the count must agree with the finder.
    void quickCount_agreesWithBoundaryFinder()
    {
        for (char32_t u = 0; u <= 0xFFFF; ++u) {
            const QChar c(char16_t(u & 0xFFFF));
            const QStringList texts{QString(2, c), u"a"_s + c + u"a"_s, c + u"\n"_s,
                                    u"\t"_s + c + u"\u4E00"_s};
            for (const QString &text : texts)
                if (CharacterCount(text) != FinderCount(text))
                    QFAIL(qPrintable(u"U+%1"_s.arg(int(u), 4, 16, QChar(u'0'))));
        }
    }
};

QTEST_APPLESS_MAIN(TestMarkup)
#include "tst_markup.moc"
