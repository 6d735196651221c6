#include "runfailures.h"

#include "types.h"

using namespace Qt::StringLiterals;

namespace tintwell {

Failure TooLong(qsizetype length)
{
    if (length > RampCapacity)
        return {FailureNumber::SubscriptOutOfRange,
                u"文字太长：每次最多为 %1 个字符生成渐变代码。"_s.arg(RampCapacity)};
    return {FailureNumber::SubscriptOutOfRange,
            u"渐变太长：这些颜色用在这段文字上需要超过 %1 个渐变位置，请缩短文字或减少颜色。"_s.arg(
                RampCapacity)};
}

Failure TooShort(qsizetype length, int stops)
{
    if (length == 0)
        return {FailureNumber::DivisionByZero, u"没有文字：请先输入要生成渐变代码的文字。"_s};
    // Each of the stops - 1 segments needs more than half a character.
    return {FailureNumber::DivisionByZero,
            u"文字太短：使用 %1 种渐变颜色时，文字至少要有 %2 个字。"_s.arg(stops).arg((stops - 1) / 2 + 1)};
}

Failure TooManyColours()
{
    return {FailureNumber::SubscriptOutOfRange, u"颜色太多：最多使用 %1 种渐变颜色。"_s.arg(SlotCount)};
}

} // namespace tintwell
