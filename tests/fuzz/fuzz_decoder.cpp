// Feeds the reader of markup two kinds of input. With the first byte even: a run made from the
// bytes (stops, mixing, hue path, positions, dialect, switches, link, size, characters per colour,
// merging, text), which must be read back, inferred exactly and written again as the same bytes
// (or, for a short text whose stops lie within a hand's wobble of a few-stop fade, read as that
// fade; a polar fade or placed stops the search could not pin, marked inexact). With it odd: the
// rest as arbitrary markup, UTF-16 units straight from the bytes, read as detected or as a format
// the second byte forces: it must answer or fail with NothingColored, and what it answers must be
// inferred (never exactly where a colour was not read, always with a size) or fail as a run does.
//
// The run's input: the first byte, a byte of stop count (2 + n % 10), three bytes per stop, a
// flags byte, a choice byte, a K byte, then the text as UTF-16 units.

#include "decoder.h"
#include "fade.h"
#include "infer/infer.h"

#include "check.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tintwell;
using fuzz::Check;

namespace {

QString Units(const uint8_t *data, std::size_t size)
{
    QString text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return text;
}

void RoundTrip(const uint8_t *data, std::size_t size)
{
    std::size_t at = 1;
    const auto take = [&]() -> uint8_t {
        return at < size ? data[at++] : 0;
    };
    QList<Color> stops;
    const int count = 2 + take() % 10;
    for (int i = 0; i < count; ++i) {
        const int red = take(), green = take(), blue = take();
        stops.push_back(MakeColor(red, green, blue));
    }
    const uint8_t flags = take();
    const uint8_t choice = take();
    const uint8_t perColor = take();
    FadeInputs in;
    in.stops = stops;
    in.switches = {bool(flags & 1), bool(flags & 2), bool(flags & 4), bool(flags & 8)};
    in.options.link = flags & 16;
    in.options.target = (flags & 32) ? QStringLiteral("a\"b'c<&>\\") : QStringLiteral("x");
    in.mixing = AllMixings[std::size_t(choice % 3)];
    const Dialect dialect = AllDialects[std::size_t(choice / 4 % AllDialects.size())];
    // The K byte's top two bits both set mix in OKLCH or HSL (bit 8) along the path of bits 16 and
    // 32; bit 128 alone with bit 8 places the stops, each at its red as a percentage where that is
    // 100 or less. A fade the search cannot pin takes the whole work budget, so these are a quarter
    // and an eighth of the runs, not most of them. The gradient tag writes such a fade as colours
    // its reader mixes in sRGB, which read back as those.
    const bool polar = (perColor & 192) == 192;
    if (polar) {
        in.mixing = (perColor & 8) ? Mixing::Hsl : Mixing::Oklch;
        in.hue = AllHuePaths[std::size_t((perColor >> 4) & 3)];
    }
    if (!polar && (perColor & 128) && (perColor & 8))
        for (Color stop : stops)
            in.positions.append(RedOf(stop) <= 100 ? std::optional<double>(RedOf(stop)) : std::nullopt);
    if ((IsPolar(in.mixing) || !in.positions.isEmpty()) && dialect == Dialect::Gradient)
        return;
    in.layout.perColor = 1 + (perColor & 7) % 6;
    in.layout.merge = flags & 64;
    in.layout.accessible = dialect == Dialect::Html && (flags & 128);
    in.text = Units(data + std::min(at, size), size - std::min(at, size));
    QString markup;
    try {
        FadeEngine engine;
        engine.Build(in.stops, in.text, in.switches, in.options, markup, in.mixing, dialect, in.layout, {},
                     in.hue, in.positions);
    } catch (const Failure &) {
        return; // nothing written to read back
    }
    const DecodedMarkup decoded = DecodeMarkup(markup);
    const InferredRun inferred = InferDecoded(decoded);
    // A polar fade or placed stops may be beyond the search: then not exact, and never 0 off.
    if (!inferred.fade.exact && (IsPolar(in.mixing) || !in.positions.isEmpty())) {
        Check(inferred.fade.deviation > 0, "an inexact fade that gives every colour");
        return;
    }
    // Colours a few units off a fade of a few stops, which only stops chosen that close give, are
    // read as such a fade by hand, as InferFade says; every other run exactly.
    if (!inferred.fade.exact) {
        Check(decoded.colors.size() <= HandMadeLongest && inferred.fade.deviation <= HandMadeDeviation &&
                  inferred.fade.mixing == Mixing::Linear && inferred.inputs.layout.perColor == 1 &&
                  2 * inferred.fade.stops.size() <= std::max<qsizetype>(in.stops.size(), 4),
              "a run not found exactly");
        return;
    }
    QString again;
    FadeEngine engine;
    engine.Build(inferred.inputs.stops, inferred.inputs.text, inferred.inputs.switches,
                 inferred.inputs.options, again, inferred.inputs.mixing, inferred.format,
                 inferred.inputs.layout, {}, inferred.inputs.hue, inferred.inputs.positions);
    Check(again == markup, "the run read back writes other bytes");
}

void Arbitrary(const uint8_t *data, std::size_t size)
{
    const uint8_t force = size > 1 ? data[1] : 0;
    std::optional<Dialect> format;
    if (force < 11 * 16 && force % 16 == 0)
        format = Dialect(force / 16);
    const QString markup = Units(data + 2, size > 2 ? size - 2 : 0);
    try {
        const DecodedMarkup decoded = DecodeMarkup(markup, format);
        Check(!decoded.colors.isEmpty(), "an answer without colours");
        try {
            const InferredRun inferred = InferDecoded(decoded);
            Check(decoded.unreadColors.isEmpty() || !inferred.fade.exact, "colours not read, yet exact");
            Check(!inferred.inputs.options.fontSize.isEmpty(), "no size to write");
        } catch (const Failure &failure) {
            Check(failure.number == FailureNumber::TooLong, "the inference failed otherwise than too long");
        }
    } catch (const Failure &failure) {
        Check(failure.number == FailureNumber::NothingColored, "reading failed otherwise than uncoloured");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0)
        RoundTrip(data, size);
    else
        Arbitrary(data, size);
    return 0;
}
