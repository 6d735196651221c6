#include "fade.h"

namespace tintwell {
RunOutcome FadeEngine::BuildFadeMarkup(const SlotRow &, QStringView, const StyleSwitches &, const OtherOptions &,
                                       QString &)
{
    return RunOutcome::TooFewColours;
}
void FadeEngine::BuildFromStops(const QStringList &, QStringView, const StyleSwitches &, const OtherOptions &,
                                QString &)
{
}
void FadeEngine::rampPhase(int) {}
void FadeEngine::markupPhase(QStringView, const StyleSwitches &, const OtherOptions &, QString &) {}
int CharacterCount(QStringView text) { return int(text.size()); }
} // namespace tintwell
