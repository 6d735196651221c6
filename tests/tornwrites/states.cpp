/*
 * Makes two fixed sets of data, picked by 0 or 1, and recognises them again after a round trip
 * through a settings store. StoreStateOf builds a set, WriteStoreState stores it, and
 * StatesOfStoredValues reads the values back and compares each with freshly built copies of both
 * sets. Nothing here is random, so a writer and a checker in separate processes get equal values
 * without passing any between them.
 */
#include "states.h"

#include "fade.h"
#include "theme.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace tintwell::tornwrites {

QString PreviewText(int state)
{
    QString text;
    // State 0 repeats a to z; state 1 repeats the 40 characters from U+6E10 to U+6E37.
    for (int i = 0; i < 1000; ++i)
        text += QChar(state == 0 ? u'a' + i % 26 : 0x6E10 + i % 40); // Latin letters, or CJK
    const QList<Color> stops = state == 0 ? QList<Color>{0xFF0000, 0x00FF00, 0x0000FF}
                                          : QList<Color>{0x123456, 0xABCDEF, 0xFEDCBA, 0x00FF00};
    LinkAndSize options;
    options.fontSize = u"5"_s;
    options.link = true;
    options.target = state == 0 ? u"https://example.org/a"_s : u"https://example.org/b?x=1&y=2"_s;
    QString markup;
    FadeEngine().Build(stops, text, {true, true, true, true}, options, markup);
    return markup;
}

StoreState StoreStateOf(int state)
{
    StoreState s;
    ThemeValues theme = DefaultTheme();
    // Flipping the low four bits of each channel changes every role and stays within 24 bits:
    // 0xFFFFFF would become 0xF0F0F0.
    if (state == 1)
        for (Color &role : theme)
            role ^= 0x0F0F0F;
    s.theme = ThemeText(theme);
    s.mixing = state == 0 ? Mixing::Srgb : Mixing::Oklab;
    s.live = state == 1;
    s.background = state == 0 ? 0xFFFFFF : 0x202020;
    s.lift = state == 1;
    s.accessible = state == 0;
    // The numbers stay small enough that no channel carries into the next: g = 19 gives a first
    // stop of 0x14283C, plus 1 in state 1.
    for (int g = 0; g < 20; ++g)
        s.gradients.push_back({u"%1 %2"_s.arg(state == 0 ? u"晨光"_s : u"Dusk"_s).arg(g),
                               {Color(0x010203 * (g + 1) + state), 0xFFFFFF, Color(0x00FF00 + g)},
                               state == 0 ? Mixing::Linear : Mixing::Oklab});
    s.fit.dialect = state == 0 ? Dialect::Html : Dialect::BbCode;
    s.fit.maxLength = state == 0 ? 2000 : 500;
    s.fit.count = state == 0 ? LengthCount::Chars : LengthCount::Bytes;
    s.fit.piece = state == 0 ? u"[c={hex}]{char}[/c]"_s : u"\\x03{irc}{char}"_s;
    s.fit.prefix = state == 0 ? u"<<"_s : u"["_s;
    s.fit.suffix = state == 0 ? u">>"_s : u"]"_s;
    return s;
}

std::optional<QString> FileStore::read(QStringView key)
{
    const QSettings settings(m_path, QSettings::IniFormat);
    const QVariant value = settings.value(key.toString());
    // A missing key gives an invalid QVariant, and unquoted commas in an INI value give a string
    // list; both become nullopt.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void WriteStoreState(Settings &settings, const StoreState &state)
{
    // The values go one after another, so a writer stopped between two calls can leave the first
    // ones from this state and the rest from the other.
    settings.writeTheme(state.theme);
    settings.writeMixing(state.mixing);
    settings.writeLivePreview(state.live);
    settings.writeBackground(state.background);
    settings.writeLiftContrast(state.lift);
    settings.writeAccessibleHtml(state.accessible);
    settings.writeSavedGradients(state.gradients);
    settings.writeFitChoice(state.fit);
}

QList<int> StatesOfStoredValues(Settings &settings)
{
    const StoreState states[2] = {StoreStateOf(0), StoreStateOf(1)};
    // The first match wins, so a field equal in both states would be reported as 0 whichever was
    // written.
    const auto which = [&](auto member, const auto &value) {
        for (int s = 0; s < 2; ++s)
            if (states[s].*member == value)
                return s;
        return -1;
    };
    QList<int> found;
    // Without its mark the theme counts as -1, even if the text matches a state.
    found << (settings.themeMarked() ? which(&StoreState::theme, settings.themeText().value_or(QString()))
                                     : -1);
    found << which(&StoreState::mixing, settings.mixing());
    found << which(&StoreState::live, settings.livePreview());
    found << which(&StoreState::background, settings.background());
    found << which(&StoreState::lift, settings.liftContrast());
    found << which(&StoreState::accessible, settings.accessibleHtml());
    found << which(&StoreState::gradients, settings.savedGradients());
    // The fitting window's choices are six values, each stored under its own key.
    const FitChoice fit = settings.fitChoice();
    const auto field = [&](auto member) {
        for (int s = 0; s < 2; ++s)
            if (states[s].fit.*member == fit.*member)
                return s;
        return -1;
    };
    found << field(&FitChoice::dialect) << field(&FitChoice::maxLength) << field(&FitChoice::count)
          << field(&FitChoice::piece) << field(&FitChoice::prefix) << field(&FitChoice::suffix);
    return found;
}

} // namespace tintwell::tornwrites
