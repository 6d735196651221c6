#include "fade.h"

#include "characters.h"
#include "dialects.h"
#include "runfailures.h"

#include <algorithm>

namespace tintwell {

void FadeEngine::resetTables()
{
    m_tables.RedRamp.fill = 0;
    m_tables.GreenRamp.fill = 0;
    m_tables.BlueRamp.fill = 0;
    m_tables.StopCodes.count = 0;
}

RunOutcome FadeEngine::Build(std::span<const Color> colors, QStringView text, const StyleSwitches &switches,
                             const LinkAndSize &options, QString &output, Mixing mixing, Dialect dialect)
{
    resetTables();
    if (colors.size() < 2)
        return RunOutcome::TooFewColours;
    if (colors.size() > std::size_t(SlotCount))
        throw TooManyColours();
    StopCodeTable &stops = m_tables.StopCodes;
    for (Color color : colors)
        WriteColorCode(color, stops.codes[++stops.count].data());
    run(text, switches, options, mixing, dialect, output);
    return RunOutcome::Completed;
}

void FadeEngine::run(QStringView text, const StyleSwitches &switches, const LinkAndSize &options,
                     Mixing mixing, Dialect dialect, QString &output)
{
    // The output is about to be emptied; a text that lives in it must be read from a copy.
    QString ownCopy;
    const QChar *outputData = output.constData();
    if (!text.isEmpty() && !output.isEmpty() && text.data() >= outputData &&
        text.data() < outputData + output.size()) {
        ownCopy = text.toString();
        text = ownCopy;
    }

    output.resize(0); // keeps the buffer for the markup

    // Only the first RampCapacity + 1 characters can reach the markup; the rest are only counted.
    m_unitPerCharacter = EveryUnitIsACharacter(text);
    m_length = m_unitPerCharacter ? text.size() : SplitCharacters(text, RampCapacity + 1, m_bounds);

    if (mixing == Mixing::Oklab)
        BuildOklabRamps(m_tables, m_length);
    else
        BuildSrgbRamps(m_tables, m_length);

    const RunView view{m_tables.RedRamp.entries.data(),
                       m_tables.GreenRamp.entries.data(),
                       m_tables.BlueRamp.entries.data(),
                       text.utf16(),
                       m_unitPerCharacter ? nullptr : m_bounds.data(),
                       std::min<qsizetype>(m_length, RampCapacity),
                       m_length <= RampCapacity};
    WriteDialect(dialect, view, switches, options, output);
    if (!view.complete)
        throw TooLong(m_length);
}

QString FadeText(const FadeInputs &inputs, Dialect dialect)
{
    FadeEngine engine;
    QString text;
    engine.Build(inputs.stops, inputs.text, inputs.switches, inputs.options, text, inputs.mixing, dialect);
    return text;
}

} // namespace tintwell
