// Named gradients: the JSON they are kept and shared in, read strictly, and finding one by name.

#include "fade.h"
#include "gradients.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tintwell;

// Holds the gradient reader, writer and finder to exact results. Each test stands alone and builds
// its own JSON or gradient list; ReadGradients gives back either a list or a GradientError, so a
// test asks which of the two it holds before taking it out. What was read is compared with
// gradients built by hand, or goes through WriteGradients and back. The last tests look names up
// among saved and built-in gradients, and run one built-in through FadeText to count the colours
// that come out.
class GradientsTest : public QObject
{
    Q_OBJECT

private slots:
    void read_oneOrAList();
    // Qt Test pairs this with read_refusesWhole by the _data suffix, calls it first, and then runs
    // the test once for each row added here.
    void read_refusesWhole_data();
    void read_refusesWhole();
    void writeThenRead_keepsEverything();
    void fileWithoutHueOrPositions_writtenAsBefore();
    void find_savedThenBuiltInByEitherName();
    void builtIns_areUsableGradients();
};

void GradientsTest::read_oneOrAList()
{
    // A bare object counts as a list of one. The spaces around the name are trimmed, and hex
    // digits are taken in either case: ff8800 is 255, 136, 0.
    const auto one = ReadGradients(R"({"name": " Dusk ", "colors": ["#ff8800", "#0000FF"], "mix": "oklab"})");
    QVERIFY(std::holds_alternative<QList<NamedGradient>>(one));
    const NamedGradient dusk{u"Dusk"_s, {MakeColor(255, 136, 0), MakeColor(0, 0, 255)}, Mixing::Oklab};
    QCOMPARE(std::get<QList<NamedGradient>>(one), QList<NamedGradient>{dusk});

    // A list; a gradient without "mix" mixes as the window does by default.
    const auto list = ReadGradients(R"([{"name": "A", "colors": ["#000000", "#FFFFFF"]},
                                        {"name": "B", "colors": ["#010203", "#040506", "#070809"], "mix": "srgb"}])");
    // QVERIFY leaves the test when it fails, so std::get below is not reached with the wrong
    // alternative, where it would throw.
    QVERIFY(std::holds_alternative<QList<NamedGradient>>(list));
    const QList<NamedGradient> read = std::get<QList<NamedGradient>>(list);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0].mixing, Mixing::Srgb);
    QCOMPARE(read[1].colors.size(), 3);
}

void GradientsTest::read_refusesWhole_data()
{
    // The column names and types must match the QFETCH lines of read_refusesWhole. The reason is
    // only a fragment that the full message has to contain.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reason");
    // Well formed by itself, so a row that joins it with something else is refused for the other
    // part or for the combination.
    const QByteArray good = R"({"name": "Good", "colors": ["#000000", "#FFFFFF"]})";
    QTest::newRow("not JSON") << QByteArray("{name: x}") << u"不是 JSON"_s;
    QTest::newRow("empty list") << QByteArray("[]") << u"没有渐变方案"_s;
    // A number at the top level is neither an object nor a list, and gets the same reason as text
    // that does not parse.
    QTest::newRow("a number") << QByteArray("42") << u"不是 JSON"_s;
    // The reason counts from 1: the stray 3 follows one good gradient, so it is reported as number
    // 2.
    QTest::newRow("not an object") << QByteArray("[" + good + ", 3]") << u"第 2 个渐变方案不是 JSON 对象"_s;
    QTest::newRow("no name") << QByteArray(R"({"colors": ["#000000", "#FFFFFF"]})") << u"没有名字"_s;
    QTest::newRow("blank name") << QByteArray(R"({"name": "  ", "colors": ["#000000", "#FFFFFF"]})")
                                << u"名字是空的"_s;
    QTest::newRow("long name") << QByteArray(R"({"name": ")" + QByteArray(81, 'x') +
                                             R"(", "colors": ["#000000", "#FFFFFF"]})")
                               << u"名字超过 80 个字符"_s;
    QTest::newRow("control character")
        << QByteArray(R"({"name": "a\u0007b", "colors": ["#000000", "#FFFFFF"]})") << u"控制字符"_s;
    QTest::newRow("bidi override") << QByteArray(R"({"name": "a\u202Eb", "colors": ["#000000", "#FFFFFF"]})")
                                   << u"控制字符"_s;
    QTest::newRow("one colour") << QByteArray(R"({"name": "x", "colors": ["#000000"]})") << u"有 1 种颜色"_s;
    // Eleven copies that each end in a comma, then one without, make twelve colours: one more than
    // the slots hold.
    QTest::newRow("twelve colours") << QByteArray(R"({"name": "x", "colors": [)" +
                                                  QByteArray("\"#000000\",").repeated(11) + R"("#000000"]})")
                                    << u"有 12 种颜色"_s;
    QTest::newRow("short hex") << QByteArray(R"({"name": "x", "colors": ["#000", "#FFFFFF"]})")
                               << u"#RRGGBB"_s;
    QTest::newRow("colour name") << QByteArray(R"({"name": "x", "colors": ["red", "#FFFFFF"]})")
                                 << u"#RRGGBB"_s;
    QTest::newRow("colour number") << QByteArray(R"({"name": "x", "colors": [0, "#FFFFFF"]})")
                                   << u"#RRGGBB"_s;
    QTest::newRow("unknown mix") << QByteArray(
                                        R"({"name": "x", "colors": ["#000000", "#FFFFFF"], "mix": "cmyk"})")
                                 << u"混合方式 mix 未知（可用：srgb, oklab, linear, oklch, hsl）"_s;
    // Left open after a comma, so that each row below adds one last field and the closing brace.
    const QByteArray twoColours = R"({"name": "x", "colors": ["#000000", "#FFFFFF"], "mix": "oklch", )";
    QTest::newRow("unknown hue") << QByteArray(twoColours + R"("hue": "sideways"})")
                                 << u"色相路径 hue 未知（可用：shorter, longer, increasing, decreasing）"_s;
    QTest::newRow("hue not text") << QByteArray(twoColours + R"("hue": 1})") << u"色相路径 hue 未知"_s;
    QTest::newRow("positions not a list")
        << QByteArray(twoColours + R"("positions": 50})") << u"位置 positions 要与颜色一一对应"_s;
    QTest::newRow("a position short")
        << QByteArray(twoColours + R"("positions": [0]})") << u"位置 positions 要与颜色一一对应"_s;
    QTest::newRow("a position over") << QByteArray(twoColours + R"("positions": [0, 0, 100]})")
                                     << u"位置 positions 要与颜色一一对应"_s;
    QTest::newRow("position above 100")
        << QByteArray(twoColours + R"("positions": [0, 100.5]})") << u"有一个位置不是 0 到 100 之间的数字"_s;
    // A null is a position not given and is allowed, so the -1 is what gets this refused.
    QTest::newRow("position below 0")
        << QByteArray(twoColours + R"("positions": [-1, null]})") << u"有一个位置不是 0 到 100 之间的数字"_s;
    QTest::newRow("position as text") << QByteArray(twoColours + R"("positions": ["50%", null]})")
                                      << u"有一个位置不是 0 到 100 之间的数字"_s;
    QTest::newRow("unknown field") << QByteArray(
                                          R"({"name": "x", "colors": ["#000000", "#FFFFFF"], "run": "rm"})")
                                   << u"未知的字段“run”"_s;
    QTest::newRow("name twice") << QByteArray("[" + good + "," + good + "]") << u"出现了两次"_s;
    QByteArray many = "[";
    // Counting from 0 up to and including the limit makes one gradient too many. The number in
    // each name keeps them distinct, or the refusal could be for a repeated name instead.
    for (int i = 0; i <= GradientCountLimit; ++i)
        many += R"({"name": "g)" + QByteArray::number(i) + R"(", "colors": ["#000000", "#FFFFFF"]},)";
    // Drops the comma after the last gradient; JSON allows none before the closing bracket.
    many.chop(1);
    QTest::newRow("too many") << QByteArray(many + "]") << u"超过 500 个"_s;
    // Spaces alone are not JSON either, so getting the size as the reason shows that it takes
    // precedence over parsing.
    QTest::newRow("too large") << QByteArray(GradientFileLimit + 1, ' ') << u"文字超过 1048576 字节"_s;
    // At 100000 bytes this is below the size limit and so reaches the parser, which must refuse
    // the depth with an error rather than exhaust the stack.
    QTest::newRow("deep nesting") << QByteArray(100000, '[') << u"不是 JSON"_s;
}

// One bad gradient refuses the whole text: nothing half read.
void GradientsTest::read_refusesWhole()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reason);
    const auto read = ReadGradients(json);
    QVERIFY(std::holds_alternative<GradientError>(read));
    QVERIFY2(std::get<GradientError>(read).reason.contains(reason),
             qPrintable(std::get<GradientError>(read).reason));
}

void GradientsTest::writeThenRead_keepsEverything()
{
    // The first name needs its quotes escaped and has characters outside ASCII. The positions,
    // such as 33.25, are exact in binary, so comparing them for equality is sound.
    const QList<NamedGradient> gradients{
        {u"渐变 \"一\""_s, {MakeColor(1, 2, 3), MakeColor(250, 251, 252)}, Mixing::Oklab},
        {u"Two"_s, {MakeColor(0, 0, 0), MakeColor(128, 128, 128), MakeColor(255, 255, 255)}, Mixing::Srgb},
        {u"Wheel"_s,
         {MakeColor(255, 0, 0), MakeColor(0, 255, 0), MakeColor(0, 0, 255)},
         Mixing::Oklch,
         HuePath::Decreasing,
         {0.0, std::nullopt, 33.25}},
        // Places kept for a mixing without a hue; the hue path too, unused until the mixing has one.
        {u"Edge"_s,
         {MakeColor(9, 9, 9), MakeColor(200, 0, 0)},
         Mixing::Linear,
         HuePath::Longer,
         {50.0, 50.0}},
    };
    const QByteArray json = WriteGradients(gradients);
    const auto read = ReadGradients(json);
    QVERIFY(std::holds_alternative<QList<NamedGradient>>(read));
    QCOMPARE(std::get<QList<NamedGradient>>(read), gradients);
    // Reading back equal does not show how the text spells things, so these two look at the JSON
    // itself. A position not given is written as null to keep the others in line with their
    // colours.
    QVERIFY(json.contains(R"("hue": "decreasing")"));
    QVERIFY(json.contains("null"));

    // Positions of which none is given are no positions, and are not written.
    const auto unplaced =
        ReadGradients(R"({"name": "x", "colors": ["#000000", "#FFFFFF"], "positions": [null, null]})");
    QVERIFY(std::holds_alternative<QList<NamedGradient>>(unplaced));
    QVERIFY(std::get<QList<NamedGradient>>(unplaced).first().positions.isEmpty());
    // Here the list goes to the writer directly, without the reader having emptied the positions
    // first: the writer must leave them out by itself.
    QVERIFY(!WriteGradients({{u"x"_s, {0, 1}, Mixing::Hsl, HuePath::Shorter, {std::nullopt, std::nullopt}}})
                 .contains("positions"));
}

// A gradient file from before hue paths and positions reads as it did and is written back byte for
// byte: neither key appears for a gradient that does not need it.
void GradientsTest::fileWithoutHueOrPositions_writtenAsBefore()
{
    // Compared whole, down to the indentation, the order of the keys and the final newline. A
    // single gradient is written as a list too.
    const QByteArray before = "[\n"
                              "    {\n"
                              "        \"colors\": [\n"
                              "            \"#FF5F6D\",\n"
                              "            \"#FFC371\"\n"
                              "        ],\n"
                              "        \"mix\": \"oklab\",\n"
                              "        \"name\": \"Sunset\"\n"
                              "    }\n"
                              "]\n";
    const auto read = ReadGradients(before);
    QVERIFY(std::holds_alternative<QList<NamedGradient>>(read));
    const NamedGradient &sunset = std::get<QList<NamedGradient>>(read).first();
    QCOMPARE(sunset.hue, HuePath::Shorter);
    QVERIFY(sunset.positions.isEmpty());
    QCOMPARE(WriteGradients(std::get<QList<NamedGradient>>(read)), before);
}

void GradientsTest::find_savedThenBuiltInByEitherName()
{
    // One name is also that of a built-in, and the other is in lower case so that a search for
    // MINE can only match by ignoring case.
    const QList<NamedGradient> saved{{u"Sunset"_s, {MakeColor(1, 1, 1), MakeColor(2, 2, 2)}, Mixing::Srgb},
                                     {u"mine"_s, {MakeColor(3, 3, 3), MakeColor(4, 4, 4)}, Mixing::Oklab}};
    // A saved gradient wins over a built-in of the same name; case is ignored after an exact match.
    QCOMPARE(FindGradient(saved, u"Sunset", false)->colors.first(), MakeColor(1, 1, 1));
    QCOMPARE(FindGradient(saved, u"MINE", false)->mixing, Mixing::Oklab);
    QCOMPARE(FindGradient({}, u"sunset", false)->name, u"Sunset"_s);
    // Both names of a built-in are searched whatever the last argument is; it chooses which of
    // them the result carries. The same search gives 日落 with true and Sunset with false.
    QCOMPARE(FindGradient({}, u"日落", true)->name, u"日落"_s);
    QCOMPARE(FindGradient({}, u"日落", false)->name, u"Sunset"_s);
    QVERIFY(!FindGradient(saved, u"nothing", false));
}

void GradientsTest::builtIns_areUsableGradients()
{
    QVERIFY(BuiltInGradients().size() >= 10);
    QStringList names;
    for (const BuiltInGradient &gradient : BuiltInGradients()) {
        QVERIFY(gradient.colors.size() >= 2 && gradient.colors.size() <= SlotCount);
        QVERIFY(!gradient.chineseName.isEmpty() && !gradient.englishName.isEmpty());
        // Lower case because the search ignores case: two names differing only in that would hide
        // one gradient behind the other.
        names << gradient.chineseName << gradient.englishName.toLower();
    }
    names.removeDuplicates();
    // Every name must be distinct across both languages, so ten gradients need twenty different
    // names left after the duplicates go.
    QCOMPARE(names.size(), 2 * BuiltInGradients().size());

    // The rainbow from one colour: red to red the long way round, every hue on the way.
    const std::optional<NamedGradient> wheel = FindGradient({}, u"Rainbow wheel", false);
    QVERIFY(wheel);
    QCOMPARE(FindGradient({}, u"彩虹环", true)->colors, wheel->colors);
    QCOMPARE(wheel->colors, (QList<Color>{MakeColor(255, 0, 0), MakeColor(255, 0, 0)}));
    QCOMPARE(wheel->mixing, Mixing::Oklch);
    QCOMPARE(wheel->hue, HuePath::Longer);
    // Seven characters over a full turn of 360 degrees stand 60 degrees apart, at 0, 60 and so on
    // up to 360.
    FadeInputs run{wheel->colors, u"ABCDEFG"_s, {}, {}, wheel->mixing};
    run.hue = wheel->hue;
    // Counts the distinct colours in the written tags; the set takes a repeated colour once.
    const auto colours = [](const FadeInputs &inputs) {
        QSet<QString> found;
        const QString text = FadeText(inputs, Dialect::Font);
        for (const QRegularExpressionMatch &match :
             QRegularExpression(u"color=#?([0-9A-Fa-f]{6})"_s).globalMatch(text))
            found.insert(match.captured(1));
        return found.size();
    };
    QCOMPARE(colours(run), 6); // the first and the last character both red
    run.hue = HuePath::Shorter;
    // Between two equal hues the shorter way has no length, so all seven characters stay the same
    // red.
    QCOMPARE(colours(run), 1);
}

// Makes a main without a GUI application, so the test runs where there is no display.
QTEST_GUILESS_MAIN(GradientsTest)
#include "tst_gradients.moc"
