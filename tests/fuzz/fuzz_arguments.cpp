// Feeds tintwell-cli's argument reader argument vectors made from the bytes: the program's name,
// then the bytes split at every NUL, each piece one argument (so bytes that are not UTF-8 come
// through, as a shell passes them). The reader answers or refuses with a reason, and asks for the
// saved gradients at most once; they come from a fixed list here, never from the user's store.
// What it accepts is sound (two to eleven colours, K of 1 or more, a limit of 0 or more, a template
// with a piece for the template format and for no other, the accessible form for html only, no
// --text beside what reads the text), and a run of it, on its --text or a short text of its own,
// writes or fails with the engine's Failure. Nothing reads standard input or a file.
#include "arguments.h"
#include "fade.h"

#include "check.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace tintwell;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<QByteArray> arguments{QByteArrayLiteral("tintwell-cli")};
    if (size > 0)
        arguments += QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');

    int asked = 0;
    const auto saved = [&asked] {
        ++asked;
        return QList<NamedGradient>{
            {QStringLiteral("Mine"),
             {MakeColor(0x11, 0x22, 0x33), MakeColor(0xFE, 0xDC, 0xBA)},
             Mixing::Oklab},
            {QStringLiteral("Ocean"),
             {MakeColor(0, 0, 0x80), MakeColor(0, 0xFF, 0xFF), MakeColor(0xFF, 0xFF, 0xFF)},
             Mixing::Linear},
        };
    };
    const auto parsed = cli::ParseArguments(arguments, saved);
    Check(asked <= 1, "the saved gradients read more than once");
    if (const auto *error = std::get_if<cli::UsageError>(&parsed)) {
        Check(!error->reason.isEmpty(), "arguments refused without a reason");
        return 0;
    }
    const cli::Request &request = std::get<cli::Request>(parsed);
    if (request.help || request.version || request.listGradients || request.decode)
        return 0;
    Check(request.stops.size() >= 2 && request.stops.size() <= std::size_t(SlotCount),
          "a run with too few or too many colours");
    for (Color stop : request.stops)
        Check(stop <= 0xFFFFFFu, "a colour out of range");
    Check(request.layout.perColor >= 1, "fewer than one character per colour");
    Check(request.layout.maxLength >= 0 && request.layout.maxLength <= std::numeric_limits<int>::max(),
          "a limit out of range");
    Check((request.dialect == Dialect::Template) != request.layout.pieceTemplate.isEmpty(),
          "a template without the template format, or that format without one");
    Check(!request.layout.accessible || request.dialect == Dialect::Html, "the accessible form outside html");
    Check(!(request.lines && request.whole), "--lines with --whole");
    Check(!request.text || (!request.lines && !request.whole && request.inputs.isEmpty()),
          "--text beside what reads the text");
    Check(request.contrast.minimum >= 0 && std::isfinite(request.contrast.minimum) &&
              request.contrast.background <= 0xFFFFFFu,
          "an unsound contrast goal");

    FadeEngine engine;
    QString output;
    try {
        engine.Build(request.stops, request.text.value_or(QStringLiteral("Hi, 渐变 👋🏽!")),
                     request.switches, request.options, output, request.mixing, request.dialect,
                     request.layout, request.contrast);
        if (request.verbose)
            Check(engine.PerColor() >= 1, "a run with fewer than one character per colour");
        if (request.contrastReport) {
            const ContrastReport &report = engine.Contrast();
            Check(report.characters == 0 ? report.lowest == 0 : report.lowest >= 1 && report.lowest <= 21.01,
                  "a contrast ratio out of range");
            Check(report.belowLarge <= report.belowBody && report.belowBody <= report.characters,
                  "contrast counts that do not add up");
        }
    } catch (const Failure &failure) {
        Check(failure.number > 0 && !failure.description.isEmpty(), "a failure without a number or reason");
    }
    return 0;
}
