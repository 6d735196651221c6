#include "state.h"

using namespace Qt::StringLiterals;

namespace tintwell {

LinkAndSize StartupOptions()
{
    return LinkAndSize{u"4"_s, false, QStringLiteral(TINTWELL_DEFAULT_LINK)};
}

QString PickerAnswer::storedText() const
{
    switch (m_state) {
    case State::NeverAsked:
        return {};
    case State::UnderWay:
        return u"no"_s;
    case State::Cancelled:
        return u"yes"_s;
    case State::Confirmed:
        return QString::number(m_color);
    }
    return {};
}

ProgramState &State()
{
    static ProgramState state;
    return state;
}

void ResetProgramState()
{
    ProgramState &state = State();
    state.theme.reset();
    state.options = StartupOptions();
    state.mixing = Mixing::Srgb;
    state.picker = PickerAnswer();
    state.ending = false;
    state.endHandler = {};
    state.beepHandler = {};
}

} // namespace tintwell
