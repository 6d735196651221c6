#pragma once

// What the writers of every dialect share: writing fixed texts into a buffer sized in advance.

#include <QStringView>

#include <cstring>

namespace tintwell {

// Appends a fixed piece of text; N counts the literal's terminating zero.
template <std::size_t N> inline char16_t *Put(char16_t *out, const char16_t (&literal)[N])
{
    std::memcpy(out, literal, (N - 1) * sizeof(char16_t));
    return out + (N - 1);
}

inline char16_t *Put(char16_t *out, QStringView text)
{
    if (!text.isEmpty()) // an empty text may have no data at all
        std::memcpy(out, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
    return out + text.size();
}

template <std::size_t N> constexpr qsizetype Len(const char16_t (&)[N])
{
    return qsizetype(N - 1);
}

} // namespace tintwell
