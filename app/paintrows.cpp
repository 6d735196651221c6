/*
 * Joins the paint rows of eight windows into one table and hands it out as a read-only span.
 */
#include "paintrows.h"

#include "colorpickernames.h"
#include "errordialognames.h"
#include "fitdialognames.h"
#include "gradientbarnames.h"
#include "mainwindownames.h"
#include "messagedialognames.h"
#include "namedialognames.h"
#include "optionsdialognames.h"

#include <vector>

namespace tintwell {

std::span<const PaintRule> PaintMap()
{
    // Filled once, on the first call, and not changed afterwards, so the returned span stays valid
    // until statics are destroyed at exit.
    static const std::vector<PaintRule> map = [] {
        std::vector<PaintRule> rows;
        // The order of this list is the order of the map; moving an entry changes when painting
        // reaches that window.
        for (const std::span<const PaintRule> window :
             {std::span<const PaintRule>(MainWindowNames::PaintRows),
              std::span<const PaintRule>(ColorPickerNames::PaintRows),
              std::span<const PaintRule>(OptionsDialogNames::PaintRows),
              std::span<const PaintRule>(MessageDialogNames::PaintRows),
              std::span<const PaintRule>(ErrorDialogNames::PaintRows),
              std::span<const PaintRule>(FitDialogNames::PaintRows),
              std::span<const PaintRule>(NameDialogNames::PaintRows),
              std::span<const PaintRule>(GradientBarNames::PaintRows)})
            rows.insert(rows.end(), window.begin(), window.end());
        return rows;
    }();
    return map;
}

} // namespace tintwell
