// Feeds arbitrary values under every name the program reads from its settings store, and reads
// them as the window's start does: the mixing, the fitting window's choice, live preview, the
// background with its lift, the accessible html switch, then the theme (its marker and text), and
// the saved gradients as the slots' menu reads them. Whatever the store holds:
//  - every value read is sound: a theme is current, of 24-bit colours; the saved gradients are
//    well formed and each is found by its own name;
//  - what was read, written back and read again, reads the same;
//  - a run with the preferences read completes (a least contrast of 4.5:1 is reached against any
//    background), and the fitting window's choice gives a run or a reason, as the window shows it.
//
// The input: a mode byte (1: the values are raw UTF-16 units rather than UTF-8), two bytes of mask
// (1 << i: name i of Names, counting from 0, is missing from the store), then the values in the
// order of Names, split at NUL (a zero unit in UTF-16); names past the last value are missing too.
#include "fade.h"
#include "piecetemplate.h"
#include "settings.h"
#include "state.h"
#include "theme.h"

#include "check.h"

#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace tintwell;
using fuzz::Check;

namespace {

const QStringView Names[] = {
    Settings::ThemeMarkerKey,    Settings::ThemeKey,     Settings::MixingKey,     Settings::LivePreviewKey,
    Settings::FitFormatKey,      Settings::FitLimitKey,  Settings::FitCountKey,   Settings::FitTemplateKey,
    Settings::FitPrefixKey,      Settings::FitSuffixKey, Settings::BackgroundKey, Settings::LiftContrastKey,
    Settings::AccessibleHtmlKey, SavedGradientsKey,
};

const Color Stops[] = {MakeColor(255, 0, 0), MakeColor(0, 0, 255)};

class FuzzStore final : public SettingsStore
{
public:
    QMap<QString, QString> values;
    std::optional<QString> read(QStringView key) override
    {
        const auto found = values.constFind(key.toString());
        if (found == values.cend())
            return std::nullopt;
        return *found;
    }
    bool write(QStringView key, const QString &value) override
    {
        values.insert(key.toString(), value);
        return true;
    }
};

// What the start reads, as the window keeps it.
struct Read
{
    Mixing mixing;
    FitChoice fit;
    bool livePreview;
    Color background;
    bool liftContrast;
    bool accessibleHtml;
    QList<NamedGradient> gradients;
    bool operator==(const Read &) const = default;
};

Read ReadStore(SettingsStore &store)
{
    Settings settings(store);
    return {settings.mixing(),        settings.fitChoice(),    settings.livePreview(),
            settings.background(),    settings.liftContrast(), settings.accessibleHtml(),
            settings.savedGradients()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::size_t at = 0;
    const auto take = [&]() -> uint8_t {
        return at < size ? data[at++] : 0;
    };
    const uint8_t mode = take();
    const uint16_t missing = uint16_t(take() | (take() << 8));
    const std::size_t rest = size - std::min(at, size);
    QString texts;
    if (mode & 1) {
        for (std::size_t i = 0; i + 1 < rest; i += 2)
            texts += QChar(char16_t(data[at + i] | (data[at + i + 1] << 8)));
    } else {
        texts = QString::fromUtf8(reinterpret_cast<const char *>(data + at), qsizetype(rest));
    }
    const QStringList values = texts.split(QChar(0));
    FuzzStore fuzzStore;
    for (qsizetype i = 0; i < qsizetype(std::size(Names)) && i < values.size(); ++i)
        if (!((missing >> i) & 1))
            fuzzStore.values.insert(Names[i].toString(), values[i]);
    // As the program opens it: writes of what is already stored are left out.
    UnchangedWritesSkipped store(fuzzStore);

    ResetProgramState();
    Preferences &preferences = State().preferences;
    const Read read = ReadStore(store);
    preferences.mixing = read.mixing;
    preferences.fit = read.fit;
    preferences.livePreview = read.livePreview;
    preferences.background = read.background;
    preferences.liftContrast = read.liftContrast;
    preferences.accessibleHtml = read.accessibleHtml;
    int applied = 0;
    ReloadInterface(store, [&] { ++applied; });
    Check(ThemeIsSet() && applied == 1, "no theme made current");
    for (int role = 0; role < RoleCount; ++role)
        Check(RoleColor(Role(role)) <= 0xFFFFFFu, "a theme colour out of range");

    Check(read.background <= 0xFFFFFFu, "a background out of range");
    const FitChoice &fit = read.fit;
    Check(std::size_t(fit.dialect) <= std::size_t(Dialect::Template) &&
              std::size_t(fit.count) <= std::size_t(LengthCount::Bytes),
          "a fitting choice out of range");
    Check(fit.maxLength >= 0 && fit.maxLength <= std::numeric_limits<int>::max(), "a limit out of range");
    Check(read.gradients.size() <= GradientCountLimit, "too many saved gradients");
    for (const NamedGradient &gradient : read.gradients) {
        Check(!gradient.name.isEmpty() && gradient.name.size() <= GradientNameLimit &&
                  gradient.name == gradient.name.trimmed() && gradient.colors.size() >= 2 &&
                  gradient.colors.size() <= SlotCount,
              "a saved gradient out of shape");
        Check(FindGradient(read.gradients, gradient.name, false) == gradient,
              "a saved gradient not found by its own name");
    }

    // What was read, written back the way the window writes each, reads the same from a fresh store
    // and from the one it came from.
    FuzzStore fresh;
    for (SettingsStore *target :
         {static_cast<SettingsStore *>(&fresh), static_cast<SettingsStore *>(&store)}) {
        Settings settings(*target);
        settings.writeMixing(read.mixing);
        settings.writeFitChoice(read.fit);
        settings.writeLivePreview(read.livePreview);
        settings.writeBackground(read.background);
        settings.writeLiftContrast(read.liftContrast);
        settings.writeAccessibleHtml(read.accessibleHtml);
        settings.writeSavedGradients(read.gradients);
        Check(ReadStore(*target) == read, "the settings written back read otherwise");
    }

    // A run as the window makes one with these preferences.
    try {
        FadeEngine engine;
        QString output;
        engine.Build(Stops, QStringLiteral("Hello"), {}, State().session.options, output, preferences.mixing,
                     Dialect::Font, {}, preferences.contrastGoal());
    } catch (const Failure &) {
        Check(false, "the preferences read make a run fail");
    }

    // The fitting window's choice, as it runs on opening: a template it cannot read is a reason.
    RunLayout layout;
    layout.maxLength = fit.maxLength;
    layout.count = fit.count;
    if (fit.dialect == Dialect::Template) {
        const auto parsed = ParseTemplate(fit.piece, fit.prefix, fit.suffix);
        if (const auto *error = std::get_if<TemplateError>(&parsed)) {
            Check(!error->reason.isEmpty(), "a template refused without a reason");
            return 0;
        }
        layout.pieceTemplate = std::get<PieceTemplate>(parsed);
    }
    try {
        FadeEngine engine;
        QString output;
        engine.Build(Stops, QStringLiteral("Hello"), {}, State().session.options, output, preferences.mixing,
                     fit.dialect, layout, preferences.contrastGoal());
    } catch (const Failure &failure) {
        Check(failure.number == FailureNumber::DoesNotFit,
              "the fitting choice fails otherwise than too long");
    }
    return 0;
}
