// Feeds arbitrary stops, switches, options, mixing, dialect, layout and text (as raw UTF-16, so
// lone surrogates and control characters come through) to the generator, and holds it to the plain
// generator of tests/engine/oracle.cpp: the same output byte for byte, the same failure number,
// the same partial output after a failure, the output left alone when the run is refused, and the
// same characters per colour. For OKLab mixing the plain kernel is held to the vector one as well.
//
// The input: two bytes of slot mask, eleven colours of three bytes, a flags byte, a choice byte,
// then when flags has bit 64 four bytes of layout, when it has bit 128 five bytes of contrast (a
// background of three bytes, the least ratio in eighths, 0 for none, past 168 out of reach, and a
// byte whose bit 1 asks for the accessible html), then the text. Without bit 64 the layout is the
// plain one and the choice picks one of the first seven dialects, as inputs made before layouts
// existed expect; without bit 128 nothing is lifted.
#include "fade.h"
#include "oklab.h"
#include "oracle.h"

#include <QString>

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace tintwell;

namespace {

// Both results from a little before where the outputs first differ, so that a long output shows
// its difference.
[[noreturn]] void Differ(const char *what, const oracle::Result &engine, const oracle::Result &expected)
{
    qsizetype from = 0;
    if (engine.output && expected.output) {
        while (from < engine.output->size() && from < expected.output->size() &&
               engine.output->at(from) == expected.output->at(from))
            ++from;
        from = std::max<qsizetype>(0, from - 100);
    }
    const auto shown = [from](const oracle::Result &result) {
        return result.output ? QStringLiteral("from unit %1 of %2: ").arg(from).arg(result.output->size()) +
                                   result.output->mid(from, 400)
                             : QStringLiteral("(untouched)");
    };
    std::fprintf(stderr,
                 "engine and oracle differ: %s\n  engine: failure %d, %d per colour, %s\n"
                 "  oracle: failure %d, %d per colour, %s\n",
                 what, engine.failure, engine.perColor, qUtf8Printable(shown(engine)), expected.failure,
                 expected.perColor, qUtf8Printable(shown(expected)));
    std::abort();
}

using Kind = PieceTemplate::Kind;

// The template dialect's pieces, one of these: IRC codes, an HTML tag with its prefix and suffix,
// decimal channels around a doubled character, and the character alone.
const PieceTemplate Templates[] = {
    {{{Kind::Literal, QStringLiteral("\u0003")}, {Kind::Irc, {}}, {Kind::Text, {}}},
     {},
     QStringLiteral("\u000f")},
    {{{Kind::Literal, QStringLiteral("<b style=\"color:#")},
      {Kind::Hex, {}},
      {Kind::Literal, QStringLiteral("\">")},
      {Kind::Text, {}},
      {Kind::Literal, QStringLiteral("</b>")}},
     QStringLiteral("<p>"),
     QStringLiteral("</p>")},
    {{{Kind::Literal, QStringLiteral("(")},
      {Kind::Red, {}},
      {Kind::Literal, QStringLiteral(",")},
      {Kind::Green, {}},
      {Kind::Literal, QStringLiteral(",")},
      {Kind::Blue, {}},
      {Kind::Literal, QStringLiteral(")")},
      {Kind::Text, {}},
      {Kind::Text, {}},
      {Kind::HexUpper, {}}},
     {},
     {}},
    {{{Kind::Text, {}}}, QStringLiteral("\U0001F600"), QStringLiteral("\u00e9")},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    std::size_t at = 0;
    const auto take = [&]() -> uint8_t {
        return at < size ? data[at++] : 0;
    };

    // Eleven colours, each taken as a stop when its bit of the mask is set, as the window takes the
    // colours of its chosen slots.
    QList<Color> stops;
    const uint16_t chosenMask = uint16_t(take() | (take() << 8));
    for (int i = 0; i < SlotCount; ++i) {
        const int red = take();
        const int green = take();
        const int blue = take();
        if ((chosenMask >> i) & 1)
            stops.append(MakeColor(red, green, blue));
    }
    const uint8_t flags = take();
    StyleSwitches switches;
    switches.wave = flags & 1;
    switches.bold = flags & 2;
    switches.underline = flags & 4;
    switches.italic = flags & 8;
    LinkAndSize options;
    options.link = (flags & 16) != 0;
    // Bit 32 mixes other than by sRGB ramps: in OKLab, or linearly when the mask's unused top bit is set.
    const Mixing mixing = !(flags & 32)           ? Mixing::Srgb
                          : (chosenMask & 0x8000) ? Mixing::Linear
                                                  : Mixing::Oklab;
    const uint8_t choice = take();
    Dialect dialect = PerCharacterDialects[std::size_t(choice % 7)];
    static const QString sizes[] = {QStringLiteral("4"),   QStringLiteral("+2"),
                                    QStringLiteral(" -0"), QStringLiteral("1e3"),
                                    QStringLiteral(".5"),  QStringLiteral("99999999999")};
    options.fontSize = sizes[(choice / 8) % std::size(sizes)];
    static const QString targets[] = {QStringLiteral("x\"y"), QStringLiteral("a'b\\c<&>"), QString()};
    options.target = targets[(choice / 64) % std::size(targets)];

    RunLayout layout;
    if (flags & 64) {
        // Which dialect, with which template, and how the limit counts.
        const uint8_t kinds = take();
        if (kinds % 11 < AllDialects.size())
            dialect = AllDialects[kinds % 11];
        else
            dialect = Dialect::Template;
        layout.pieceTemplate = Templates[(kinds / 16) % std::size(Templates)];
        layout.count = LengthCount((kinds / 64) % 3);
        // K: mostly 1 to 8, sometimes in hundreds, which is past most texts; merging; a limit.
        const uint8_t shape = take();
        const int k = shape & 63;
        layout.perColor = k < 48 ? 1 + k % 8 : 1 + (k - 48) * 80;
        layout.merge = (shape & 64) != 0;
        const uint16_t limit = uint16_t(take() | (take() << 8));
        if (shape & 128)
            layout.maxLength = 1 + limit;
    }

    ContrastGoal contrast;
    if (flags & 128) {
        const int red = take();
        const int green = take();
        const int blue = take();
        contrast.background = MakeColor(red, green, blue);
        contrast.minimum = take() / 8.0;
        layout.accessible = (take() & 1) != 0;
    }

    const std::size_t rest = (size - std::min(size, at)) / 2;
    // The oracle meets a limit by writing the run for every K, which takes time in the square of
    // the text's length: long texts are run without one (the oracle test runs limits on texts of
    // 1000 characters and more).
    if (rest > 300)
        layout.maxLength = 0;
    QString text(qsizetype(rest), Qt::Uninitialized);
    for (std::size_t i = 0; i < rest; ++i)
        text[qsizetype(i)] = QChar(char16_t(data[at + 2 * i] | (data[at + 2 * i + 1] << 8)));

    const QString previous = QStringLiteral("previous");
    oracle::Result engine;
    QString output = previous;
    try {
        FadeEngine generator;
        const RunOutcome outcome =
            generator.Build(stops, text, switches, options, output, mixing, dialect, layout, contrast);
        engine.tooFewColors = outcome == RunOutcome::TooFewColors;
        if (!engine.tooFewColors)
            engine.perColor = generator.PerColor();
    } catch (const Failure &failure) {
        engine.failure = failure.number;
    }
    if (output != previous)
        engine.output = output;

    // OKLab has two kernels, and the run above used the faster one this processor has: hold the
    // plain one to it over the same stops, at a length taken from the input.
    if (mixing == Mixing::Oklab && stops.size() >= 2) {
        std::vector<oklab::Lab> labs;
        for (Color stop : stops)
            labs.push_back(oklab::FromSrgb(RedOf(stop), GreenOf(stop), BlueOf(stop)));
        const int length = int(text.size() % RampCapacity) + 1;
        std::vector<quint32> vector(3 * std::size_t(length)), plain(3 * std::size_t(length));
        for (auto [entries, kernel] :
             {std::pair{&vector, oklab::Kernel::Vector}, std::pair{&plain, oklab::Kernel::Plain}}) {
            quint32 *const red = entries->data();
            oklab::MixInto(labs, length, red, red + length, red + 2 * length, kernel);
        }
        if (vector != plain) {
            std::fprintf(stderr, "the OKLab kernels differ: %lld stops, %d characters\n",
                         qlonglong(stops.size()), length);
            std::abort();
        }
    }

    const oracle::Result expected =
        oracle::Run(stops, text, switches, options, mixing, dialect, layout, contrast);
    if (engine.tooFewColors != expected.tooFewColors)
        Differ("refusal", engine, expected);
    if (engine.failure != expected.failure)
        Differ("failure number", engine, expected);
    if (engine.output != expected.output)
        Differ("output", engine, expected);
    if (engine.perColor != expected.perColor)
        Differ("characters per colour", engine, expected);
    return 0;
}
