#pragma once

// Where the program keeps what outlives a run: a store of named text values, and Settings, the one
// class that knows the names. The settings file holds the theme ("there" and "info") and the
// mixing choice ("mix") with its hue path ("hue"), then the fitting window's choices ("fit..."), live preview
// ("live"), the background with its lift ("background", "lift"), the accessible html switch ("accessible")
// and the saved gradients ("gradients/saved"), and the folder the file dialogs last used ("lastFolder");
// later settings are new names, and no name ever changes its meaning.

#include "fade.h"
#include "gradients.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

namespace tintwell {

// Named text values that outlive a run.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    // The text under `key`, or nothing when the value is missing or the store cannot be read.
    virtual std::optional<QString> read(QStringView key) = 0;
    // Stores `value` under `key`; false when the store cannot be written.
    virtual bool write(QStringView key, const QString &value) = 0;
};

// Who the program is to the system: the organisation, which the window's application object also
// carries (it places the user's data folder), and the name of the store under it. The window and
// tintwell-cli find the one store by them.
inline constexpr QStringView OrganizationName = u"quenwick";
inline constexpr QStringView StoreName = u"glint";

// QSettings(NativeFormat, UserScope, OrganizationName, StoreName): the registry on Windows,
// $XDG_CONFIG_HOME/quenwick/glint.conf on Linux.
class QSettingsStore final : public SettingsStore
{
public:
    std::optional<QString> read(QStringView key) override;
    bool write(QStringView key, const QString &value) override;
};

// A store that writes only what changes: a value already stored as it is written is left alone.
// Every start stores the theme back, and every write rewrites the whole settings file and waits for
// the disk before the window can show. The store keeps the same values either way.
class UnchangedWritesSkipped final : public SettingsStore
{
public:
    explicit UnchangedWritesSkipped(SettingsStore &store) : m_store(store) {}

    std::optional<QString> read(QStringView key) override { return m_store.read(key); }
    bool write(QStringView key, const QString &value) override;

private:
    SettingsStore &m_store;
};

// How the markup box's fitting window was last set: the format, a length limit (0: none) with how
// it counts, and the user's own piece with its prefix and suffix, as typed.
struct FitChoice
{
    Dialect dialect = Dialect::Font;
    qsizetype maxLength = 0;
    LengthCount count = LengthCount::Chars;
    QString piece;
    QString prefix;
    QString suffix;
    bool operator==(const FitChoice &) const = default;
};

// The program's settings in a store: the only code that knows their names and how they are written.
class Settings
{
public:
    // The names in the store, for tests that lay out a store by hand.
    static constexpr QStringView ThemeMarkerKey = u"there";
    static constexpr QStringView ThemeKey = u"info";
    static constexpr QStringView MixingKey = u"mix";
    static constexpr QStringView HuePathKey = u"hue";
    static constexpr QStringView LivePreviewKey = u"live";
    static constexpr QStringView FitFormatKey = u"fitFormat";
    static constexpr QStringView FitLimitKey = u"fitLimit";
    static constexpr QStringView FitCountKey = u"fitCount";
    static constexpr QStringView FitTemplateKey = u"fitTemplate";
    static constexpr QStringView FitPrefixKey = u"fitPrefix";
    static constexpr QStringView FitSuffixKey = u"fitSuffix";
    static constexpr QStringView BackgroundKey = u"background";
    static constexpr QStringView LiftContrastKey = u"lift";
    static constexpr QStringView AccessibleHtmlKey = u"accessible";
    static constexpr QStringView LastFolderKey = u"lastFolder";
    // The marker's value that vouches for a stored theme text.
    static constexpr QStringView ThemeMarker = u"zarv";

    explicit Settings(SettingsStore &store) : m_store(store) {}

    // True when the marker vouches for the stored theme text (exactly "zarv").
    bool themeMarked();
    // The stored theme text, as it stands.
    std::optional<QString> themeText();
    // Writes the theme text and then, when that worked, the marker; false when the text could not
    // be written.
    bool writeTheme(const QString &text);

    // The mixing the user chose: "srgb", "oklab", "linear", "oklch" or "hsl"; missing or anything
    // else reads as sRGB.
    Mixing mixing();
    // Written only when the user changes it; false when the store cannot be written.
    bool writeMixing(Mixing mixing);
    // Which way the hue of a mixing with a hue goes: "shorter", "longer", "increasing" or
    // "decreasing"; missing or anything else reads as the shorter arc.
    HuePath huePath();
    // Written only when the user changes it; false when the store cannot be written.
    bool writeHuePath(HuePath path);

    // Whether the preview follows every change: "on"; missing or anything else reads as off.
    bool livePreview();
    // Written only when the user switches it; false when the store cannot be written.
    bool writeLivePreview(bool on);
    // The page colour the runs are read on, "#RRGGBB"; missing or unreadable reads as white.
    Color background();
    // Written only when the user picks one; false when the store cannot be written.
    bool writeBackground(Color background);
    // Whether every run lifts its colours to 4.5:1 against the background: "on"; anything else off.
    bool liftContrast();
    bool writeLiftContrast(bool on);
    // Whether "复制为" writes html that screen readers read as words: "on"; anything else off.
    bool accessibleHtml();
    bool writeAccessibleHtml(bool on);
    // The user's saved gradients (under SavedGradientsKey, the JSON a gradient file holds); none
    // when missing or unreadable.
    QList<NamedGradient> savedGradients();
    // The same, or why the stored text cannot be read, for a reader that says so; none when missing.
    std::variant<QList<NamedGradient>, GradientError> readSavedGradients();
    // Written only when the user saves, renames, deletes or imports; false when the store cannot be
    // written.
    bool writeSavedGradients(const QList<NamedGradient> &gradients);

    // The folder the last file dialog (a gradient file's import or export) was answered in;
    // nothing when none was, or when the stored one is no longer a folder.
    std::optional<QString> lastFolder();
    // Writes the folder of `chosenFile` when it differs from the stored one; false when the store
    // cannot be written.
    bool rememberFolderOf(const QString &chosenFile);

    // The fitting window's choices; a missing or unreadable value reads as its default (format
    // "font", no limit, "chars", no template).
    FitChoice fitChoice();
    // Writes each value that differs from what is stored, and nothing else; false when one could
    // not be written.
    bool writeFitChoice(const FitChoice &choice);

private:
    SettingsStore &m_store;
};

} // namespace tintwell
