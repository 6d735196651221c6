// Feeds arbitrary stops, switches, options and text (as raw UTF-16, so lone surrogates and control
// characters come through) to the generator. A run may fail with a Failure; it must never crash,
// overrun, or produce markup of a shape it cannot produce.
#include "fade.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tintwell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    std::size_t at = 0;
    const auto take = [&]() -> uint8_t { return at < size ? data[at++] : 0; };

    SlotRow row;
    const uint16_t chosenMask = uint16_t(take() | (take() << 8));
    for (int i = 0; i < SlotCount; ++i) {
        const int red = take();
        const int green = take();
        const int blue = take();
        row[i].color = MakeColor(red, green, blue);
        row[i].tag = (chosenMask >> i) & 1 ? QStringLiteral("t") : QStringLiteral("a");
    }
    const uint8_t flags = take();
    StyleSwitches switches;
    switches.wave = flags & 1;
    switches.bold = flags & 2;
    switches.underline = flags & 4;
    switches.italic = flags & 8;
    OtherOptions options;
    options.hyperlink = (flags & 16) ? 1 : 0;
    if (flags & 32)
        options.fontSize = QStringLiteral("+2");
    options.target = QStringLiteral("x\"y");

    const std::size_t rest = (size - std::min(size, at)) / 2;
    QString text(qsizetype(rest), Qt::Uninitialized);
    for (std::size_t i = 0; i < rest; ++i)
        text[qsizetype(i)] = QChar(char16_t(data[at + 2 * i] | (data[at + 2 * i + 1] << 8)));

    FadeEngine engine;
    QString output = QStringLiteral("previous");
    try {
        const RunOutcome outcome = engine.BuildFadeMarkup(row, text, switches, options, output);
        if (outcome == RunOutcome::TooFewColours) {
            if (output != QStringLiteral("previous"))
                std::abort(); // a refused run must leave the output alone
            return 0;
        }
        const int characters = CharacterCount(text);
        if (characters < 1 || characters > RampCapacity)
            std::abort(); // such a run cannot complete
        // Every character has one tag of at least 19 characters, and the output keeps the text's order.
        if (output.size() < qsizetype(characters) * 19)
            std::abort();
    } catch (const Failure &failure) {
        if (failure.number != FailureNumber::SubscriptOutOfRange && failure.number != FailureNumber::DivisionByZero &&
            failure.number != FailureNumber::Overflow)
            std::abort();
    }
    return 0;
}
