#include "settings.h"

#include "colortext.h"
#include "leftovers.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <array>
#include <limits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

QSettings OpenStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, OrganizationName.toString(),
                     StoreName.toString());
}

// Only a file that cannot be read or written fails the store. A line the format cannot read
// (binary junk, an unclosed section) is left out and the rest of the file still counts: one bad
// line must not cost the theme beside it. Writing then rewrites the file without that line.
bool Reachable(const QSettings &settings)
{
    return settings.status() != QSettings::AccessError;
}

// QSettings guards its file with "<file>.lock" (QLockFile), which names the process holding it.
// A process ended after creating the lock and before writing its number into it leaves an empty
// lock that QLockFile takes for a live one for half a minute: every write, and the start-up that
// stores the theme, would wait that long. An empty lock that nobody holds (QLockFile also locks it
// with flock from the moment it makes it, but for an instant) is left over, and removed.
void RemoveAbandonedLock(const QString &storeFile)
{
#ifdef Q_OS_UNIX
    const QByteArray lock = QFile::encodeName(storeFile + u".lock"_s);
    const int fd = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status;
    if (::fstat(fd, &status) == 0 && status.st_size == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(lock.constData());
    ::close(fd);
#else
    Q_UNUSED(storeFile);
#endif
}

} // namespace

std::optional<QString> QSettingsStore::read(QStringView key)
{
    const QSettings settings = OpenStore();
    if (!Reachable(settings))
        return std::nullopt;
    const QVariant value = settings.value(key.toString());
    // A value the program did not write as text (a list, where a hand-edited file holds a comma
    // outside quotes; a typed @Variant) cannot be a marker or a theme text.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool QSettingsStore::write(QStringView key, const QString &value)
{
    QSettings settings = OpenStore();
    if (!Reachable(settings) || !settings.isWritable())
        return false;
    settings.setValue(key.toString(), value);
    RemoveAbandonedLock(settings.fileName());
    RemoveLeftOverCopies(settings.fileName());
    settings.sync();
    return Reachable(settings);
}

bool UnchangedWritesSkipped::write(QStringView key, const QString &value)
{
    if (m_store.read(key) == value)
        return true;
    return m_store.write(key, value);
}

bool Settings::themeMarked()
{
    return m_store.read(ThemeMarkerKey) == ThemeMarker;
}

std::optional<QString> Settings::themeText()
{
    return m_store.read(ThemeKey);
}

bool Settings::writeTheme(const QString &text)
{
    // The marker only ever vouches for a theme text that was written.
    if (!m_store.write(ThemeKey, text))
        return false;
    m_store.write(ThemeMarkerKey, ThemeMarker.toString());
    return true;
}

Mixing Settings::mixing()
{
    const std::optional<QString> stored = m_store.read(MixingKey);
    // Written by this program in lower case; anything else reads as the default.
    for (const Mixing mixing : AllMixings) {
        if (stored && *stored == MixingName(mixing))
            return mixing;
    }
    return Mixing::Srgb;
}

bool Settings::writeMixing(Mixing mixing)
{
    return m_store.write(MixingKey, MixingName(mixing));
}

HuePath Settings::huePath()
{
    const std::optional<QString> stored = m_store.read(HuePathKey);
    // Written by this program in lower case; anything else reads as the default.
    for (const HuePath path : AllHuePaths) {
        if (stored && *stored == HuePathName(path))
            return path;
    }
    return HuePath::Shorter;
}

bool Settings::writeHuePath(HuePath path)
{
    return m_store.write(HuePathKey, HuePathName(path));
}

bool Settings::livePreview()
{
    return m_store.read(LivePreviewKey) == u"on"_s;
}

bool Settings::writeLivePreview(bool on)
{
    return m_store.write(LivePreviewKey, on ? u"on"_s : u"off"_s);
}

Color Settings::background()
{
    const std::optional<QString> stored = m_store.read(BackgroundKey);
    return (stored ? ReadHexColor(*stored) : std::nullopt).value_or(MakeColor(255, 255, 255));
}

bool Settings::writeBackground(Color background)
{
    return m_store.write(BackgroundKey, HexColor(background));
}

bool Settings::liftContrast()
{
    return m_store.read(LiftContrastKey) == u"on"_s;
}

bool Settings::writeLiftContrast(bool on)
{
    return m_store.write(LiftContrastKey, on ? u"on"_s : u"off"_s);
}

bool Settings::accessibleHtml()
{
    return m_store.read(AccessibleHtmlKey) == u"on"_s;
}

bool Settings::writeAccessibleHtml(bool on)
{
    return m_store.write(AccessibleHtmlKey, on ? u"on"_s : u"off"_s);
}

namespace {

// The values a fit choice is stored as, key by key.
std::array<std::pair<QStringView, QString>, 6> FitValues(const FitChoice &choice)
{
    return {{{Settings::FitFormatKey, DialectName(choice.dialect)},
             {Settings::FitLimitKey, QString::number(choice.maxLength)},
             {Settings::FitCountKey, LengthCountName(choice.count)},
             {Settings::FitTemplateKey, choice.piece},
             {Settings::FitPrefixKey, choice.prefix},
             {Settings::FitSuffixKey, choice.suffix}}};
}

} // namespace

FitChoice Settings::fitChoice()
{
    FitChoice choice;
    const auto read = [this](QStringView key) {
        return m_store.read(key).value_or(QString());
    };
    choice.dialect = DialectFromName(read(FitFormatKey)).value_or(Dialect::Font);
    bool ok = false;
    const qlonglong limit = read(FitLimitKey).toLongLong(&ok);
    choice.maxLength =
        ok && limit > 0 ? qsizetype(std::min<qlonglong>(limit, std::numeric_limits<int>::max())) : 0;
    choice.count = LengthCountFromName(read(FitCountKey)).value_or(LengthCount::Chars);
    choice.piece = read(FitTemplateKey);
    choice.prefix = read(FitPrefixKey);
    choice.suffix = read(FitSuffixKey);
    return choice;
}

bool Settings::writeFitChoice(const FitChoice &choice)
{
    const auto stored = FitValues(fitChoice());
    const auto wanted = FitValues(choice);
    bool written = true;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // A value that reads as what is wanted stays as it is, even when its text differs: a
        // missing key that reads as the default is not written either.
        if (wanted[i].second != stored[i].second)
            written = m_store.write(wanted[i].first, wanted[i].second) && written;
    }
    return written;
}

QList<NamedGradient> Settings::savedGradients()
{
    auto read = readSavedGradients();
    if (auto *gradients = std::get_if<QList<NamedGradient>>(&read))
        return *gradients;
    return {};
}

std::variant<QList<NamedGradient>, GradientError> Settings::readSavedGradients()
{
    const std::optional<QString> stored = m_store.read(SavedGradientsKey);
    if (!stored)
        return QList<NamedGradient>();
    return ReadGradients(stored->toUtf8());
}

bool Settings::writeSavedGradients(const QList<NamedGradient> &gradients)
{
    return m_store.write(SavedGradientsKey, QString::fromUtf8(WriteGradients(gradients)));
}

std::optional<QString> Settings::lastFolder()
{
    const std::optional<QString> stored = m_store.read(LastFolderKey);
    if (!stored || stored->isEmpty() || !QFileInfo(*stored).isAbsolute() || !QFileInfo(*stored).isDir())
        return std::nullopt;
    return stored;
}

bool Settings::rememberFolderOf(const QString &chosenFile)
{
    const QString folder = QFileInfo(chosenFile).absolutePath();
    if (m_store.read(LastFolderKey) == folder)
        return true;
    return m_store.write(LastFolderKey, folder);
}

} // namespace tintwell
