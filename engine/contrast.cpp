#include "contrast.h"

#include "oklab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace tintwell {

namespace {

constexpr Color White = MakeColor(255, 255, 255);
constexpr Color Black = MakeColor(0, 0, 0);

// How finely a lift looks for the lightness, how finely it cuts back chroma, and the step it takes
// when rounding to 8 bits falls short.
constexpr int LightnessHalvings = 30;
constexpr int ChromaHalvings = 20;
constexpr double RoundingStep = 1.0 / 1024;
// How far outside 0..1 a linear channel may lie and still count as inside sRGB: OKLab's matrices,
// given to ten digits, bring an 8-bit colour back a few times 1e-10 from where it was, and a grey
// of lightness 1 lands a hair past white. Far below an 8-bit step (3e-4 at the least).
constexpr double GamutSlack = 1e-7;

// The linear value of every 8-bit channel, made when the program starts: a report reads it a
// thousand times a run.
const std::array<double, 256> Decoded = [] {
    std::array<double, 256> linear{};
    for (std::size_t v = 0; v < linear.size(); ++v) {
        const double c = double(v) / 255.0;
        linear[v] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return linear;
}();

double Luminance(double red, double green, double blue)
{
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
}

double Ratio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool Inside(const std::array<double, 3> &linear)
{
    return std::all_of(linear.begin(), linear.end(),
                       [](double c) { return c >= -GamutSlack && c <= 1 + GamutSlack; });
}

// One lift of one colour against one goal, up (toward white, direction 1) or down (toward black,
// direction -1).
class Lift
{
public:
    Lift(Color color, const ContrastGoal &goal)
        : m_start(oklab::FromSrgb(RedOf(color), GreenOf(color), BlueOf(color))), m_minimum(goal.minimum),
          m_background(RelativeLuminance(goal.background))
    {}

    // The lightness the halvings find going `direction`: between the colour's own and the end (1
    // or 0), the end of the last interval at which the colour's luminance, before rounding,
    // reaches the target on that side of the background. None when the move would not be
    // smaller than `beaten`: that direction loses.
    std::optional<double> lightness(int direction, double beaten) const
    {
        const double target = direction > 0 ? m_minimum * (m_background + 0.05) - 0.05
                                            : (m_background + 0.05) / m_minimum - 0.05;
        double near = m_start.L;
        double far = direction > 0 ? 1.0 : 0.0;
        for (int i = 0; i < LightnessHalvings; ++i) {
            // The move is never less than the near end's.
            if (move(near) >= beaten)
                return std::nullopt;
            const double middle = (near + far) / 2;
            const std::array<double, 3> linear = linearAt(middle);
            const double luminance = Luminance(linear[0], linear[1], linear[2]);
            if (direction > 0 ? luminance >= target : luminance <= target)
                far = middle;
            else
                near = middle;
        }
        if (move(far) >= beaten)
            return std::nullopt;
        return far;
    }

    double move(double lightness) const { return std::abs(lightness - m_start.L); }

    // The 8-bit colour at `lightness` going `direction`, or past it in steps of RoundingStep
    // while rounding leaves it short of the goal; white or black past the end.
    Color color(int direction, double lightness) const
    {
        for (int step = 0;; ++step) {
            const double l =
                direction > 0 ? lightness + step * RoundingStep : lightness - step * RoundingStep;
            if (direction > 0 ? l >= 1 : l <= 0)
                return direction > 0 ? White : Black;
            const std::array<double, 3> linear = linearAt(l);
            const std::array<int, 3> channels = oklab::ChannelsOfLinear(linear);
            const Color rounded = MakeColor(channels[0], channels[1], channels[2]);
            if (reaches(rounded, direction))
                return rounded;
        }
    }

private:
    // The linear channels at lightness `l` with the colour's hue and as much of its chroma as
    // sRGB holds there: all of it when it fits, otherwise the factor on it that 20 halvings of
    // 0..1 leave, keeping the end inside. (Where the line from grey runs along a face of the sRGB
    // cube the colours inside need not come first, and the halvings may end beyond a stretch
    // outside; the colour is inside either way.)
    std::array<double, 3> linearAt(double l) const
    {
        const double a = m_start.a;
        const double b = m_start.b;
        std::array<double, 3> linear = oklab::ToLinear({l, a, b});
        if (Inside(linear))
            return linear;
        double in = 0;
        double out = 1;
        linear = oklab::ToLinear({l, a * in, b * in});
        for (int i = 0; i < ChromaHalvings; ++i) {
            const double middle = (in + out) / 2;
            const std::array<double, 3> tried = oklab::ToLinear({l, a * middle, b * middle});
            if (Inside(tried)) {
                in = middle;
                linear = tried;
            } else {
                out = middle;
            }
        }
        return linear;
    }

    bool reaches(Color color, int direction) const
    {
        const double luminance = RelativeLuminance(color);
        return Ratio(luminance, m_background) >= m_minimum &&
               (direction > 0 ? luminance > m_background : luminance < m_background);
    }

    oklab::Lab m_start;
    double m_minimum;
    double m_background;
};

} // namespace

double RelativeLuminance(Color color)
{
    return Luminance(Decoded[std::size_t(RedOf(color))], Decoded[std::size_t(GreenOf(color))],
                     Decoded[std::size_t(BlueOf(color))]);
}

double ContrastRatio(Color a, Color b)
{
    return Ratio(RelativeLuminance(a), RelativeLuminance(b));
}

double HighestContrast(Color background)
{
    return std::max(ContrastRatio(White, background), ContrastRatio(Black, background));
}

QString RatioText(double ratio)
{
    // A hair added before cutting: 4.49 is 448.999... hundredths in binary.
    return QString::number(std::floor(ratio * 100 + 1e-9) / 100, 'f', 2);
}

bool ContrastReachable(const ContrastGoal &goal)
{
    return !(goal.minimum > 0) || HighestContrast(goal.background) >= goal.minimum;
}

Color LiftToContrast(Color color, const ContrastGoal &goal)
{
    if (!(goal.minimum > 0) || ContrastRatio(color, goal.background) >= goal.minimum)
        return color;
    const Lift lift(color, goal);
    // Down first: on an equal move the darker colour wins, so up need only beat it.
    const double none = std::numeric_limits<double>::infinity();
    const std::optional<double> down =
        ContrastRatio(Black, goal.background) >= goal.minimum ? lift.lightness(-1, none) : std::nullopt;
    const std::optional<double> up = ContrastRatio(White, goal.background) >= goal.minimum
                                         ? lift.lightness(1, down ? lift.move(*down) : none)
                                         : std::nullopt;
    if (up)
        return lift.color(1, *up);
    if (down)
        return lift.color(-1, *down);
    return color; // the goal was not reachable
}

void ContrastLifter::setGoal(const ContrastGoal &goal)
{
    if (goal == m_goal)
        return;
    m_goal = goal;
    m_background = RelativeLuminance(goal.background);
    m_lifted.clear();
}

Color ContrastLifter::lift(Color color)
{
    if (!(m_goal.minimum > 0) || Ratio(RelativeLuminance(color), m_background) >= m_goal.minimum)
        return color;
    // A run has at most a few thousand colours; past this, the table starts again.
    if (m_lifted.size() >= std::size_t(1) << 16)
        m_lifted.clear();
    const auto [entry, fresh] = m_lifted.try_emplace(color, color);
    if (fresh)
        entry->second = LiftToContrast(color, m_goal);
    return entry->second;
}

namespace {

// A code point that puts no ink on the page by itself.
bool DrawsNothing(char32_t c)
{
    if (c > 0x20 && c < 0x7F)
        return false;
    if (c <= 0x20 || c == 0x7F)
        return true;
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
        return true;
    default:
        break;
    }
    // Default-ignorable characters that Unicode does not class as format characters.
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
           (c >= 0x180B && c <= 0x180F) || c == 0x2800 || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFFA0 || (c >= 0xE0000 && c <= 0xE0FFF);
}

} // namespace

bool PutsInk(QStringView character)
{
    const qsizetype size = character.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = character[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && character[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), character[++i].unicode());
        if (!DrawsNothing(c))
            return true;
    }
    return false;
}

ContrastTally::ContrastTally(Color background) : m_background(RelativeLuminance(background)) {}

void ContrastTally::add(Color color, int characters)
{
    if (characters <= 0)
        return;
    const double ratio = Ratio(RelativeLuminance(color), m_background);
    m_report.lowest = m_report.characters == 0 ? ratio : std::min(m_report.lowest, ratio);
    m_report.characters += characters;
    if (ratio < BodyTextContrast)
        m_report.belowBody += characters;
    if (ratio < LargeTextContrast)
        m_report.belowLarge += characters;
}

} // namespace tintwell
