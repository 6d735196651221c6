/*
 * Turns a decoded fade into control values, starting from a copy of the old ones so that whatever
 * it does not set carries over.
 */
#include "readback.h"

#include "options.h"

namespace tintwell {

WindowControls ControlsAfterRead(const WindowControls &before, const FadeInputs &found, Color emptySlot)
{
    WindowControls read = before;
    read.input = found.text;
    for (std::size_t i = 0; i < read.colorSlots.size(); ++i) {
        const bool used = qsizetype(i) < found.stops.size();
        read.colorSlots[i] = {used ? found.stops[qsizetype(i)] : emptySlot, used};
        // A positions list shorter than the stops leaves the remaining slots unplaced.
        read.positions[i] =
            used && qsizetype(i) < found.positions.size() ? found.positions[qsizetype(i)] : std::nullopt;
    }
    read.switches = {found.switches.wave, found.switches.bold, found.switches.underline,
                     found.switches.italic};
    read.options = found.options;
    read.options.fontSize = FontSizeField(read.options.fontSize);
    // Filled after FontSizeField has run, so the boxes show the adjusted size.
    read.optionsBoxes = {read.options.fontSize, read.options.link, read.options.target};
    read.mixing = found.mixing;
    if (IsPolar(found.mixing))
        read.hue = found.hue;
    return read;
}

} // namespace tintwell
