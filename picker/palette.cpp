#include "palette.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace tintwell {
namespace {

// One channel of hue-saturation-lightness with lightness one half, on the scale 0..255.
// `hue` in degrees [0, 360), `saturation` in [0, 1].
std::array<double, 3> HalfLightnessRgb(double hue, double saturation)
{
    const double chroma = saturation; // (1 - |2L - 1|) * S with L = 1/2
    const double sector = hue / 60.0;
    const double second = chroma * (1.0 - std::abs(std::fmod(sector, 2.0) - 1.0));
    const double base = 0.5 - chroma / 2.0;
    double r = 0, g = 0, b = 0;
    switch (int(sector)) {
    case 0:
        r = chroma, g = second;
        break;
    case 1:
        r = second, g = chroma;
        break;
    case 2:
        g = chroma, b = second;
        break;
    case 3:
        g = second, b = chroma;
        break;
    case 4:
        r = second, b = chroma;
        break;
    default:
        r = chroma, b = second;
        break;
    }
    return {255.0 * (r + base), 255.0 * (g + base), 255.0 * (b + base)};
}

// The stored levels: 0, then 16k - 1 and 16k for k = 1..15, then 255.
constexpr std::array<int, 32> Levels = [] {
    std::array<int, 32> levels{};
    levels[0] = 0;
    for (int k = 1; k <= 15; ++k) {
        levels[2 * k - 1] = 16 * k - 1;
        levels[2 * k] = 16 * k;
    }
    levels[31] = 255;
    return levels;
}();

// Puts a channel on the level below or above it. Where it lies in the outer quarters of the gap it
// takes the nearer level everywhere; in the middle half it alternates in a checkerboard, so the
// field looks smooth without drifting further than a quarter gap from the formula.
int DitheredLevel(double value, bool oddCell)
{
    value = std::clamp(value, 0.0, 255.0);
    const auto above = std::lower_bound(Levels.begin(), Levels.end(), value);
    if (*above == value || above == Levels.begin())
        return *above;
    const int low = *(above - 1);
    const int high = *above;
    const double fraction = (value - low) / (high - low);
    return fraction > (oddCell ? 0.75 : 0.25) ? high : low;
}

QImage DrawSpectrum()
{
    QImage image(SpectrumWidth, SpectrumHeight, QImage::Format_RGB32);
    for (int y = 0; y < SpectrumHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double saturation = 1.0 - double(y) / (SpectrumHeight - 1);
        for (int x = 0; x < SpectrumWidth; ++x) {
            const auto rgb = HalfLightnessRgb(360.0 * x / SpectrumWidth, saturation);
            const bool odd = (x + y) % 2 != 0;
            line[x] =
                qRgb(DitheredLevel(rgb[0], odd), DitheredLevel(rgb[1], odd), DitheredLevel(rgb[2], odd));
        }
    }
    return image;
}

} // namespace

const QImage &SpectrumImage()
{
    static const QImage image = DrawSpectrum();
    return image;
}

QPoint SpectrumPlace(Color color, QSize shown)
{
    // The spectrum holds one lightness, so a colour is placed by its hue and saturation alone.
    const QColor hsl = QColor::fromRgb(RedOf(color), GreenOf(color), BlueOf(color)).toHsl();
    const double hue = hsl.hslHueF() < 0 ? 0.0 : hsl.hslHueF();
    const int x = int(std::lround(hue * SpectrumWidth)) % SpectrumWidth;
    const int y = int(std::lround((1.0 - hsl.hslSaturationF()) * (SpectrumHeight - 1)));
    return {std::clamp(x, 0, std::max(shown.width() - 1, 0)),
            std::clamp(y, 0, std::max(shown.height() - 1, 0))};
}

} // namespace tintwell
