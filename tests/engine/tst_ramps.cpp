// The three channel ramps: segment length, whole-number steps, zero-step copies, the drift between
// channels, the tail fill and the ramp-phase failures.

#include "flatness.h"
#include "segment.h"
#include "support.h"

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

// Runs the fade engine on texts of known length and compares the three per-channel tables it
// leaves behind, then checks the finder of long one-colour stretches and the arithmetic that
// places a character between two stops. A slot ending in _data fills a table, and Qt Test calls
// its partner once per row, so each column must be added, streamed and fetched in step. Ramp
// entries count from 1, while characters and segments count from 0. The expected values follow
// from two roundings, of the segment length and of the step, both half to even.
class TestRamps : public QObject
{
    Q_OBJECT

private slots:
    // The segment length is the text length over the number of gaps between stops, rounded. Each
    // channel walks from one stop to the next by its difference over the segment length, also
    // rounded, and writes values up to the next stop without passing it. A step of 0 writes a
    // segment's length of copies of the next stop instead. A channel's fill therefore depends on
    // its own differences, and the three need not agree.
    void ramps_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("segmentLength");
        // Each ramp: its fill count and its first entries, joined (all of them when short).
        QTest::addColumn<int>("redFill");
        QTest::addColumn<QString>("red");
        QTest::addColumn<int>("greenFill");
        QTest::addColumn<QString>("green");
        QTest::addColumn<int>("blueFill");
        QTest::addColumn<QString>("blue");
        // Entry 1000 of red, green and blue: what every position past the fill takes.
        QTest::addColumn<QString>("tail");

        // 255 / 5 is a step of 51 (0x33), so red writes six entries for five characters. The fifth
        // character takes entry 5, 3300CC; full blue waits in entry 6. Green has no difference and
        // gets five copies.
        QTest::newRow("red to blue over five: blue never reached")
            << QList<Color>{Red, Blue} << 5 << 5 << 6 << u"FFCC99663300"_s << 5 << u"0000000000"_s << 6
            << u"00336699CCFF"_s << u"0000FF"_s;
        // 255 / 2 = 127.5 goes to the even 128. Red writes FF and 7F; the next value would be -1,
        // so that segment ends and two copies of 00 follow.
        QTest::newRow("three stops over four: halves round to even")
            << QList<Color>{Red, Green, Blue} << 4 << 2 << 4 << u"FF7F0000"_s << 4 << u"0080FF7F"_s << 4
            << u"00000080"_s << u"007F80"_s;
        // Red's second segment starts at entry 7 and green's at entry 6. The middle stop shows
        // twice in red (0000) and blue (FFFF): once as the end of a segment and once as the start
        // of the next.
        QTest::newRow("channels drift: red and blue six a segment, green five")
            << QList<Color>{Red, Blue, Red} << 10 << 5 << 12 << u"FFCC99663300003366"_s << 10
            << u"00000000000000000000"_s << 12 << u"00336699CCFFFFCC9966"_s << u"FF0000"_s;
        // Two segments of 2 fill four entries for five characters, so the fifth character takes
        // the repeated last entry, 80007F.
        QTest::newRow("segment length 2.5 rounds to 2")
            << QList<Color>{Red, Blue, Red} << 5 << 2 << 4 << u"FF7F0080"_s << 4 << u"00000000"_s << 4
            << u"0080FF7F"_s << u"80007F"_s;
        QTest::newRow("segment length 1.5 rounds to 2")
            << QList<Color>{Red, Blue, Red} << 3 << 2 << 4 << u"FF7F0080"_s << 4 << u"00000000"_s << 4
            << u"0080FF7F"_s << u"80007F"_s;
        // The largest difference is 0x99 = 153, and 153 / 1000 rounds to 0 in all three channels.
        // The copies are of the next stop, so 123456 is never written.
        QTest::newRow("thousand characters take the second colour throughout")
            << QList<Color>{MakeColor(0x12, 0x34, 0x56), MakeColor(0xAB, 0xCD, 0xEF)} << 1000 << 1000 << 1000
            << u"ABABAB"_s << 1000 << u"CDCDCD"_s << 1000 << u"EFEFEF"_s << u"ABCDEF"_s;
        // 255 / 509 is just over a half and rounds to 1. Red and blue arrive at entry 256, and the
        // characters after it hold full blue.
        QTest::newRow("509 characters step by one")
            << QList<Color>{Red, Blue} << 509 << 509 << 256 << u"FFFEFD"_s << 509 << u"000000"_s << 256
            << u"000102"_s << u"0000FF"_s;
        // 255 / 510 is exactly a half and goes to the even 0: one more character than above turns
        // a fade into a single colour.
        QTest::newRow("510 characters: half a unit rounds to no step")
            << QList<Color>{Red, Blue} << 510 << 510 << 510 << u"000000"_s << 510 << u"000000"_s << 510
            << u"FFFFFF"_s << u"0000FF"_s;
        // Red writes 0, 64, 128 and 192; 256 would pass 255, so the ramp ends on C0 and the tail
        // repeats that, not the last stop.
        QTest::newRow("step 63.75 rounds to 64 and stops short of FF")
            << QList<Color>{Black, Red} << 4 << 4 << 4 << u"004080C0"_s << 4 << u"00000000"_s << 4
            << u"00000000"_s << u"C00000"_s;
        QTest::newRow("a quarter step copies the next stop from the first character")
            << QList<Color>{Red, MakeColor(255, 1, 0)} << 4 << 4 << 4 << u"FFFFFFFF"_s << 4 << u"01010101"_s
            << 4 << u"00000000"_s << u"FF0100"_s;
        // The second segment starts from the stop's own FF, not from the C0 where the first ended,
        // then falls by 64 to 3F.
        QTest::newRow("a segment that stops short restarts at the stop")
            << QList<Color>{Black, Red, Black} << 8 << 4 << 8 << u"004080C0FFBF7F3F"_s << 8
            << u"0000000000000000"_s << 8 << u"0000000000000000"_s << u"3F0000"_s;
        // A step of 255 writes both ends, two entries for one character. The character takes entry
        // 1, red, while the tail is blue.
        QTest::newRow("one character, two stops") << QList<Color>{Red, Blue} << 1 << 1 << 2 << u"FF00"_s << 1
                                                  << u"00"_s << 2 << u"00FF"_s << u"0000FF"_s;
    }
    void ramps()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(int, length);
        QFETCH(int, segmentLength);
        QFETCH(int, redFill);
        QFETCH(QString, red);
        QFETCH(int, greenFill);
        QFETCH(QString, green);
        QFETCH(int, blueFill);
        QFETCH(QString, blue);
        QFETCH(QString, tail);

        FadeEngine engine;
        Markup(engine, stops, Repeat(u"x", length));
        QCOMPARE(engine.SegmentLength(), segmentLength);
        QCOMPARE(engine.RedRamp().fill, redFill);
        QCOMPARE(engine.GreenRamp().fill, greenFill);
        QCOMPARE(engine.BlueRamp().fill, blueFill);
        // An entry is two hex digits, so half the string's length is the number of entries to
        // compare.
        QCOMPARE(Entries(engine.RedRamp(), int(red.size() / 2)), red);
        QCOMPARE(Entries(engine.GreenRamp(), int(green.size() / 2)), green);
        QCOMPARE(Entries(engine.BlueRamp(), int(blue.size() / 2)), blue);
        QCOMPARE(engine.RedRamp().entry(RampCapacity) + engine.GreenRamp().entry(RampCapacity) +
                     engine.BlueRamp().entry(RampCapacity),
                 tail);
        // Everything past a ramp's fill repeats its last entry.
        for (const Ramp *ramp : {&engine.RedRamp(), &engine.GreenRamp(), &engine.BlueRamp()})
            for (int i = ramp->fill + 1; i <= RampCapacity; ++i)
                QCOMPARE(ramp->entry(i), ramp->entry(ramp->fill));
    }

    // A run is too short when its segment length rounds to 0, which leaves nothing to divide by,
    // and too long when a ramp needs more entries than it can hold.
    void failures_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("number");
        QTest::newRow("empty text") << QList<Color>{Red, Blue} << 0 << FailureNumber::TooShort;
        QTest::newRow("empty text, equal reds (zero by zero)")
            << QList<Color>{Red, MakeColor(255, 9, 9)} << 0 << FailureNumber::TooShort;
        // 1 / 2 is a half and goes to the even 0, as does 2 / 4 in the next row.
        QTest::newRow("one character, three stops")
            << QList<Color>{Red, Green, Blue} << 1 << FailureNumber::TooShort;
        QTest::newRow("two characters, five stops")
            << QList<Color>{Red, Green, Blue, Red, Green} << 2 << FailureNumber::TooShort;
        QTest::newRow("1001 characters") << QList<Color>{Red, Blue} << 1001 << FailureNumber::TooLong;
        // 700 / 10 gives segments of 70, and 0x68 = 104 over 70 rounds to a step of 1, so 0 to 104
        // takes 105 entries. Ten segments need 1050, over the 1000 a ramp holds, though the text
        // alone would fit.
        QList<Color> alternating;
        for (int i = 0; i < 11; ++i)
            alternating << (i % 2 ? MakeColor(0x68, 0, 0) : Black);
        QTest::newRow("700 characters, eleven stops: 105 red entries a segment")
            << alternating << 700 << FailureNumber::TooLong;
        QTest::newRow("huge text") << QList<Color>{Red, Blue} << 200000 << FailureNumber::TooLong;
    }
    void failures()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(int, length);
        QFETCH(int, number);
        FadeEngine engine;
        // Starts non-empty so that the final check can tell an emptied output from one left
        // untouched.
        QString output = u"previous"_s;
        try {
            engine.Build(stops, Repeat(u"x", length), Switches(u"wbui"), {}, output);
            QFAIL("no failure");
        } catch (const Failure &failure) {
            QCOMPARE(failure.number, number);
            QVERIFY(!failure.description.isEmpty());
        }
        QCOMPARE(output, QString()); // emptied before the ramps, and nothing written after
    }

    // Where the sRGB ramps leave a long stretch in one colour that linear mixing would fade, and
    // nowhere else. `length` 0 is silence.
    void flatStretch_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Mixing>("mixing");
        QTest::addColumn<int>("perColor");
        // Counted from 0: a first of 255 means the 256th character, which takes ramp entry 256.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("length");
        QTest::addColumn<Color>("color");
        const auto rgb = [](quint32 value) {
            return MakeColor(int(value >> 16), int((value >> 8) & 0xFF), int(value & 0xFF));
        };
        const QList<Color> sunset{rgb(0xFF5F6D), rgb(0xFFC371)};
        const QList<Color> greenToMagenta{rgb(0x4FDF2F), rgb(0xFF00FF)};
        const QList<Color> redToBlue{Red, Blue};
        const QString a300 = Repeat(u"a", 300);

        // The channels differ by 0, 100 and 4; over 300 each step is below a half, so every
        // character takes the second stop.
        QTest::newRow("sunset over 300: one colour")
            << sunset << a300 << Mixing::Srgb << 1 << 0 << 300 << rgb(0xFFC371);
        QTest::newRow("1000 a from 4FDF2F: all FF00FF")
            << greenToMagenta << Repeat(u"a", 1000) << Mixing::Srgb << 1 << 0 << 1000 << rgb(0xFF00FF);
        // The step is 1, so blue is reached at entry 256 and the remaining 400 - 255 = 145
        // characters hold it.
        QTest::newRow("red to blue over 400: blue from the 256th on")
            << redToBlue << Repeat(u"x", 400) << Mixing::Srgb << 1 << 255 << 145 << Blue;
        // 320 - 255 = 65 held characters are 20.3 % of the text and are reported; in the next row
        // 45 of 300 are 15 % and are not.
        QTest::newRow("over 320 the held blue is a fifth")
            << redToBlue << Repeat(u"x", 320) << Mixing::Srgb << 1 << 255 << 65 << Blue;
        QTest::newRow("over 300 it is less")
            << redToBlue << Repeat(u"x", 300) << Mixing::Srgb << 1 << 0 << 0 << Color(0);
        // Each character is two UTF-16 units, so the text is 600 units long but the stretch must
        // come out as 300.
        QTest::newRow("characters, not code units")
            << sunset << Repeat(u"e\u0301", 300) << Mixing::Srgb << 1 << 0 << 300 << rgb(0xFFC371);
        // Two characters share a colour, so the ramps span 500 colours. The largest difference,
        // 223, over 500 still rounds to 0.
        QTest::newRow("K = 2: 500 colours, still one")
            << greenToMagenta << Repeat(u"a", 1000) << Mixing::Srgb << 2 << 0 << 1000 << rgb(0xFF00FF);
        // 300 / 3 leaves 100 colours, and green's difference of 100 then steps by 1.
        QTest::newRow("K = 3: 100 colours fade") << sunset << a300 << Mixing::Srgb << 3 << 0 << 0 << Color(0);
        // Red, red, blue: the first half is red in any mixing; the held blue at the end is not.
        QTest::newRow("equal neighbouring stops: only the ramps' stretch")
            << QList<Color>{Red, Red, Blue} << Repeat(u"x", 1000) << Mixing::Srgb << 1 << 755 << 245 << Blue;
        QTest::newRow("eight characters of one colour")
            << QList<Color>{Black, rgb(0x030303)} << Repeat(u"x", 8) << Mixing::Srgb << 1 << 0 << 8
            << rgb(0x030303);
        // 3 / 7 rounds to 0 too, so this text is also one colour; only its length keeps it from
        // being reported.
        QTest::newRow("seven are too few") << QList<Color>{Black, rgb(0x030303)} << Repeat(u"x", 7)
                                           << Mixing::Srgb << 1 << 0 << 0 << Color(0);
        // 5 / 12 rounds to 0, so all twelve characters are FF0505. That is long enough to report,
        // but the stops are almost the same colour.
        QTest::newRow("stops too near to see a fade")
            << QList<Color>{rgb(0xFF0000), rgb(0xFF0505)} << u"Hello world!"_s << Mixing::Srgb << 1 << 0 << 0
            << Color(0);
        QTest::newRow("a short text that fades well")
            << QList<Color>{Red, Green, Blue} << u"Hello there, world"_s << Mixing::Srgb << 1 << 0 << 0
            << Color(0);
        // Any mixing of two equal stops is flat, so the ramps cost nothing here.
        QTest::newRow("equal stops") << QList<Color>{Red, Red} << a300 << Mixing::Srgb << 1 << 0 << 0
                                     << Color(0);
        QTest::newRow("linear mixing") << sunset << a300 << Mixing::Linear << 1 << 0 << 0 << Color(0);
        QTest::newRow("OKLab mixing") << sunset << a300 << Mixing::Oklab << 1 << 0 << 0 << Color(0);
        // For a run the engine refuses, the finder answers with no stretch instead of letting a
        // Failure out.
        QTest::newRow("1001 characters: refused")
            << sunset << Repeat(u"a", 1001) << Mixing::Srgb << 1 << 0 << 0 << Color(0);
        QTest::newRow("empty text: refused")
            << sunset << QString() << Mixing::Srgb << 1 << 0 << 0 << Color(0);
        QList<Color> alternating;
        for (int i = 0; i < 11; ++i)
            alternating << (i % 2 ? MakeColor(0x68, 0, 0) : Black);
        QTest::newRow("ramps too long: refused")
            << alternating << Repeat(u"x", 700) << Mixing::Srgb << 1 << 0 << 0 << Color(0);
        // The parentheses make the inner << append ten blues to the list; without them they would
        // be streamed as the next column.
        QTest::newRow("twelve stops: refused") << (QList<Color>{Red, Blue} << QList<Color>(10, Blue)) << a300
                                               << Mixing::Srgb << 1 << 0 << 0 << Color(0);
    }
    void flatStretch()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(QString, text);
        QFETCH(Mixing, mixing);
        QFETCH(int, perColor);
        QFETCH(int, first);
        QFETCH(int, length);
        QFETCH(Color, color);
        FadeInputs inputs{stops, text, {}, {}, mixing};
        inputs.layout.perColor = perColor;
        const std::optional<FlatStretch> flat = FindFlatStretch(inputs);
        // A row with length 0 expects no answer at all, and its first and color are then not
        // looked at.
        QCOMPARE(flat.has_value(), length > 0);
        if (!flat)
            return;
        QCOMPARE(flat->first, qsizetype(first));
        QCOMPARE(flat->length, qsizetype(length));
        QCOMPARE(flat->characters, CharacterCount(text));
        QCOMPARE(flat->color, color);
        // The run writes that colour on every character of the stretch, and another next to it.
        FadeEngine engine;
        QString output;
        RunLayout layout;
        layout.perColor = perColor;
        engine.Build(stops, text, {}, {}, output, mixing, Dialect::Font, layout);
        // Takes a position counted from 1, as the ramps do, so first + 1 is the stretch's first
        // character.
        const auto written = [&](qsizetype l) -> QString {
            return engine.RedRamp().entry(int(l)) + engine.GreenRamp().entry(int(l)) +
                   engine.BlueRamp().entry(int(l));
        };
        for (qsizetype l = first + 1; l <= first + length; ++l)
            QCOMPARE(written(l), written(first + 1));
        // The stretch must be as long as it can be: it touches the start of the text or the
        // character before it differs, and likewise at its end. Over 400, entry 255 is 0100FE and
        // entry 256 is 0000FF.
        QVERIFY(first == 0 || written(first) != written(first + 1));
        QVERIFY(first + length == flat->characters || written(first + length + 1) != written(first + 1));
    }

    // Where a character sits: its segment and how far along, exactly, at the ends and on the stops.
    void segmentOf_data()
    {
        QTest::addColumn<int>("i");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("stops");
        QTest::addColumn<int>("segment");
        QTest::addColumn<int>("past");
        QTest::addColumn<int>("den");

        // The place is i * (stops - 1) over length - 1: the whole part is the segment, the
        // remainder is past and the divisor is den. One character would make the divisor 0, so den
        // is 1 there.
        QTest::newRow("one character sits on the first stop") << 0 << 1 << 3 << 0 << 0 << 1;
        // 4 * 2 / 4 = 2, but the last segment is 1, so the character sits at that segment's far
        // end, with past equal to den.
        QTest::newRow("last sits at the end of the last segment") << 4 << 5 << 3 << 1 << 4 << 4;
        // 2 * 2 / 4 = 1 with nothing over: a character on an inner stop belongs to the segment
        // that starts there.
        QTest::newRow("on the middle stop") << 2 << 5 << 3 << 1 << 0 << 4;
        QTest::newRow("a third of the way") << 4 << 10 << 4 << 1 << 3 << 9;
        // 1 * 10 / 2 = 5, so segments 1 to 4 hold no character.
        QTest::newRow("more stops than characters") << 1 << 3 << 11 << 5 << 0 << 2;
    }

    void segmentOf()
    {
        QFETCH(int, i);
        QFETCH(int, length);
        QFETCH(int, stops);
        QFETCH(int, segment);
        QFETCH(int, past);
        QFETCH(int, den);
        const SegmentPlace p = SegmentOf(i, length, stops);
        QCOMPARE(p.segment, segment);
        QCOMPARE(p.past, past);
        QCOMPARE(p.den, den);
        QCOMPARE(p.share(), double(past) / double(den));
    }

    // A segment's characters are exactly those SegmentOf places in it, and the segments cover the
    // run in order with nothing left over or counted twice.
    void segmentCharactersAgreeWithSegmentOf()
    {
        for (qsizetype stops = 2; stops <= SlotCount; ++stops) {
            for (qsizetype length = 1; length <= 60; ++length) {
                // The first character not yet covered by a segment.
                qsizetype next = 0;
                for (qsizetype k = 0; k + 1 < stops; ++k) {
                    const SegmentSpan span = SegmentCharacters(k, length, stops);
                    QCOMPARE(span.first, next);
                    for (qsizetype i = span.first; i <= span.last; ++i)
                        QCOMPARE(SegmentOf(i, length, stops).segment, k);
                    // With more stops than characters some segments are empty; the maximum keeps
                    // such a span from moving next backwards.
                    next = std::max(next, span.last + 1);
                }
                QCOMPARE(next, length);
            }
        }
    }

    // Three characters over five stops is 0.75 per segment, which rounds to 1: no failure.
    void shortTextJustLongEnough()
    {
        QCOMPARE(FailureNumberOf([] { Markup({Red, Green, Blue, Red, Green}, u"abc"_s); }), 0);
        // 2 / 3 also rounds to 1. FailureNumberOf gives 0 for a run that does not fail.
        QCOMPARE(FailureNumberOf([] { Markup({Red, Green, Blue, Red}, u"ab"_s); }), 0);
    }
};

QTEST_APPLESS_MAIN(TestRamps)
#include "tst_ramps.moc"
