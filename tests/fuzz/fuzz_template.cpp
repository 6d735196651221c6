// Feeds the user's own piece, its prefix and its suffix to the template parser, and writes a run
// with whatever it accepts. The parser either refuses with a reason or gives a template that has a
// {char}, no empty literal part and no two literal parts side by side, and that reads back the same
// from the piece written out again with every brace and backslash escaped. The run over it writes
// or fails with the engine's Failure, and is held to the plain generator of tests/engine/oracle.cpp:
// the same output byte for byte, the same failure, the same characters per colour.
//
// The input: a flags byte (1 merging, 2 and 4 the mixing: none sRGB, 2 OKLab, 4 linear, both sRGB;
// 8 the wave, 16 bold, 32 a link, 64 a length limit, 128 the texts as raw UTF-16 units rather than
// UTF-8), a shape byte (K 1 + n % 8, how the limit counts (n / 8) % 3, stops 2 + n / 32), two bytes
// of limit, three bytes for each stop, then the piece, the prefix, the suffix and the run's text,
// split at NUL (a zero unit in UTF-16); missing ones are empty, and an empty text is "Hello".
#include "fade.h"
#include "oracle.h"
#include "piecetemplate.h"

#include "check.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tintwell;
using fuzz::Check;

namespace {

// A text as one types it into a template to mean it: its backslashes and braces escaped.
QString Escaped(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\';
        out += c;
    }
    return out;
}

// The piece as one types it to mean `pieceTemplate`'s parts: its text escaped, each placeholder by
// its name.
QString Written(const PieceTemplate &pieceTemplate)
{
    QString piece;
    using Kind = PieceTemplate::Kind;
    for (const PieceTemplate::Part &part : pieceTemplate.parts) {
        switch (part.kind) {
        case Kind::Literal:
            piece += Escaped(part.literal);
            break;
        case Kind::Text:
            piece += QStringLiteral("{char}");
            break;
        case Kind::Hex:
            piece += QStringLiteral("{hex}");
            break;
        case Kind::HexUpper:
            piece += QStringLiteral("{HEX}");
            break;
        case Kind::Red:
            piece += QStringLiteral("{r}");
            break;
        case Kind::Green:
            piece += QStringLiteral("{g}");
            break;
        case Kind::Blue:
            piece += QStringLiteral("{b}");
            break;
        case Kind::Irc:
            piece += QStringLiteral("{irc}");
            break;
        }
    }
    return piece;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::size_t at = 0;
    const auto take = [&]() -> uint8_t {
        return at < size ? data[at++] : 0;
    };
    const uint8_t flags = take();
    const uint8_t shape = take();
    const uint16_t limit = uint16_t(take() | (take() << 8));
    QList<Color> stops;
    for (int i = 2 + shape / 32; i > 0; --i) {
        const int red = take(), green = take(), blue = take();
        stops.append(MakeColor(red, green, blue));
    }

    const std::size_t rest = size - std::min(at, size);
    QString texts;
    if (flags & 128) {
        for (std::size_t i = 0; i + 1 < rest; i += 2)
            texts += QChar(char16_t(data[at + i] | (data[at + i + 1] << 8)));
    } else {
        texts = QString::fromUtf8(reinterpret_cast<const char *>(data + at), qsizetype(rest));
    }
    const QStringList fields = texts.split(QChar(0));
    const QString piece = fields.value(0), prefix = fields.value(1), suffix = fields.value(2);
    QString text = fields.value(3);
    if (text.isEmpty())
        text = QStringLiteral("Hello");

    const auto parsed = ParseTemplate(piece, prefix, suffix);
    if (const auto *error = std::get_if<TemplateError>(&parsed)) {
        Check(!error->reason.isEmpty(), "a template refused without a reason");
        return 0;
    }
    const PieceTemplate &pieceTemplate = std::get<PieceTemplate>(parsed);
    using Kind = PieceTemplate::Kind;
    bool hasText = false;
    for (qsizetype i = 0; i < pieceTemplate.parts.size(); ++i) {
        const PieceTemplate::Part &part = pieceTemplate.parts[i];
        hasText = hasText || part.kind == Kind::Text;
        Check(part.kind != Kind::Literal || !part.literal.isEmpty(), "an empty literal part");
        Check(part.kind == Kind::Literal || part.literal.isEmpty(), "a placeholder with text");
        Check(part.kind != Kind::Literal || i == 0 || pieceTemplate.parts[i - 1].kind != Kind::Literal,
              "two literal parts side by side");
    }
    Check(hasText, "a template without {char} accepted");
    const auto again =
        ParseTemplate(Written(pieceTemplate), Escaped(pieceTemplate.prefix), Escaped(pieceTemplate.suffix));
    Check(std::holds_alternative<PieceTemplate>(again) && std::get<PieceTemplate>(again) == pieceTemplate,
          "the template written out again reads otherwise");

    const Mixing mixing = AllMixings[std::size_t((flags >> 1) % 4 % 3)];
    StyleSwitches switches;
    switches.wave = flags & 8;
    switches.bold = flags & 16;
    LinkAndSize options;
    options.link = flags & 32;
    RunLayout layout;
    layout.pieceTemplate = pieceTemplate;
    layout.perColor = 1 + shape % 8;
    layout.merge = flags & 1;
    layout.count = LengthCount(shape / 8 % 3);
    // The oracle meets a limit by writing the run for every K: long texts go without one.
    if ((flags & 64) && text.size() <= 300)
        layout.maxLength = 1 + limit;

    oracle::Result engine;
    const QString previous = QStringLiteral("previous");
    QString output = previous;
    try {
        FadeEngine generator;
        const RunOutcome outcome =
            generator.Build(stops, text, switches, options, output, mixing, Dialect::Template, layout);
        engine.tooFewColors = outcome == RunOutcome::TooFewColors;
        if (!engine.tooFewColors)
            engine.perColor = generator.PerColor();
    } catch (const Failure &failure) {
        Check(failure.number > 0 && !failure.description.isEmpty(), "a failure without a number or reason");
        engine.failure = failure.number;
    }
    if (output != previous)
        engine.output = output;

    const oracle::Result expected =
        oracle::Run(stops, text, switches, options, mixing, Dialect::Template, layout);
    if (engine.tooFewColors != expected.tooFewColors || engine.failure != expected.failure ||
        engine.output != expected.output || engine.perColor != expected.perColor) {
        std::fprintf(stderr,
                     "engine and oracle differ\n  engine: failure %d, %d per colour, %s\n"
                     "  oracle: failure %d, %d per colour, %s\n",
                     engine.failure, engine.perColor, qUtf8Printable(engine.output.value_or(QString())),
                     expected.failure, expected.perColor,
                     qUtf8Printable(expected.output.value_or(QString())));
        std::abort();
    }
    return 0;
}
