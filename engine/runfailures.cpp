/*
 * Turns each limit a run can hit into a Failure: a FailureNumber with a translated sentence that
 * names the limit. Nothing is thrown here; callers such as the ramp builders throw what they get
 * back. Causes can share a number, as too many colours and too long a text do, so only the words
 * tell them apart.
 */
#include "runfailures.h"

#include "types.h"

#include "colortext.h"
#include "contrast.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace tintwell {

Failure TooLong(qsizetype length)
{
    if (length > RampCapacity)
        return {
            FailureNumber::TooLong,
            QCoreApplication::translate("tintwell::Failure", "文字太长：每次最多为 %1 个字符生成渐变代码。")
                .arg(RampCapacity)};
    // A text within the capacity can still overrun a ramp, because a rounded-down step needs more
    // entries than its segment has characters. With 900 characters and 11 stops a segment is 90; a
    // change of 127 steps by 1 and takes 128 entries, so ten such segments need 1280.
    return {FailureNumber::TooLong,
            QCoreApplication::translate(
                "tintwell::Failure",
                "渐变太长：这些颜色用在这段文字上需要超过 %1 个渐变位置，请缩短文字或减少颜色。")
                .arg(RampCapacity)};
}

// The minimum given is the shortest length whose even sRGB segment does not round to 0. For 3
// stops it is 2 / 2 + 1 = 2: one character gives 1 / 2, which rounds half to even to 0.
Failure TooShort(qsizetype length, int stops)
{
    if (length == 0)
        return {FailureNumber::TooShort,
                QCoreApplication::translate("tintwell::Failure", "没有文字：请先输入要生成渐变代码的文字。")};
    // Each of the stops - 1 segments needs more than half a character.
    return {FailureNumber::TooShort,
            QCoreApplication::translate("tintwell::Failure",
                                        "文字太短：使用 %1 种渐变颜色时，文字至少要有 %2 个字。")
                .arg(stops)
                .arg((stops - 1) / 2 + 1)};
}

Failure TooManyColors()
{
    return {FailureNumber::TooLong,
            QCoreApplication::translate("tintwell::Failure", "颜色太多：最多使用 %1 种渐变颜色。")
                .arg(SlotCount)};
}

QString LengthUnitWords(LengthCount count)
{
    // In the order of LengthCount, whose value is the index.
    const QString units[] = {QCoreApplication::translate("tintwell::Failure", "个字符"),
                             QCoreApplication::translate("tintwell::Failure", "个 UTF-16 单元"),
                             QCoreApplication::translate("tintwell::Failure", "个字节")};
    return units[int(count)];
}

Failure DoesNotFit(qsizetype limit, qsizetype shortest, LengthCount count)
{
    const QString unit = LengthUnitWords(count);
    // One arg call fills both places of %2, and each call takes the lowest marker left, so the
    // calls follow the markers' numbers.
    return {FailureNumber::DoesNotFit,
            QCoreApplication::translate("tintwell::Failure",
                                        "长度上限 %1 %2太小：即使多个字共用一种颜色，最短也需要 %3 %2。")
                .arg(limit)
                .arg(unit)
                .arg(shortest)};
}

Failure ContrastUnreachable(Color background, double minimum, double highest)
{
    const QString color = HexColor(background);
    return {FailureNumber::ContrastUnreachable,
            QCoreApplication::translate("tintwell::Failure",
                                        "对比度无法达到：在背景色 %1 上，最高只有 %2:1（黑色或白色），"
                                        "达不到要求的 %3:1。")
                .arg(color, RatioText(highest), QString::number(minimum))};
}

Failure NothingColored(const QString &format)
{
    if (format.isEmpty())
        return {FailureNumber::NothingColored,
                QCoreApplication::translate("tintwell::Failure",
                                            "没有找到带颜色的文字：这段代码里没有读得出颜色的字。")};
    return {FailureNumber::NothingColored,
            QCoreApplication::translate("tintwell::Failure", "没有找到带颜色的文字：这段代码不是 %1 格式。")
                .arg(format)};
}

} // namespace tintwell
