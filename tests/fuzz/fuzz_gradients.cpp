// The gradient file reader on any bytes: it never crashes, refuses with a reason or gives
// gradients that are all well formed, and what it gives writes and reads back unchanged.
#include "gradients.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tintwell;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto read = ReadGradients(bytes);
    if (const auto *error = std::get_if<GradientError>(&read)) {
        if (error->reason.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const QList<NamedGradient> &gradients = std::get<QList<NamedGradient>>(read);
    if (gradients.isEmpty() || gradients.size() > GradientCountLimit)
        std::abort();
    for (const NamedGradient &gradient : gradients) {
        if (gradient.name.isEmpty() || gradient.name.size() > GradientNameLimit ||
            gradient.name != gradient.name.trimmed() || gradient.colors.size() < 2 ||
            gradient.colors.size() > SlotCount)
            std::abort();
    }
    const auto again = ReadGradients(WriteGradients(gradients));
    if (!std::holds_alternative<QList<NamedGradient>>(again) ||
        std::get<QList<NamedGradient>>(again) != gradients)
        std::abort();
    return 0;
}
