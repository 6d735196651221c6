/*
 * Keeps one process-wide state object, built on the first State() call, and resets it in place, so
 * references callers already hold stay valid.
 */
#include "state.h"

#include <QCoreApplication>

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
    state.preferences = Preferences();
    // Deleting a translator clears its QPointer, so a second reset finds null and skips it.
    for (QPointer<QTranslator> *installed : {&state.session.toolkitWords, &state.session.ownWords}) {
        if (QTranslator *words = *installed) {
            QCoreApplication::removeTranslator(words);
            delete words;
        }
    }
    // Session holds a std::atomic_bool and so cannot be assigned whole; a field added to it needs
    // its own line here.
    state.session.options = StartupOptions();
    state.session.slotPositions = {};
    state.session.picker = PickerAnswer();
    state.session.ending = false;
    state.session.keyboardInUse = false;
    state.hooks = TestHooks();
}

} // namespace tintwell
