/*
 * Checks, decodes and encodes UTF-8 in loops that share no state. FirstBadUtf8Byte walks the input
 * one sequence at a time and stops at the first malformed one. DecodeUtf8 reads continuation bytes
 * without testing their number or form, so it must be given only bytes for which the check
 * returned 0. WriteUtf8 goes the other way into a buffer the caller has sized, with a faster path
 * for ASCII where SSE2 is available.
 */
#include "utf8.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tintwell::cli {

qsizetype FirstBadUtf8Byte(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        // The smallest code point that needs this many bytes. C0 AF decodes to 0x2F, which is
        // below 0x80, so it is refused as overlong.
        char32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            return i + 1;
        }
        // Tested before the continuation bytes are read, since a lead such as E2 at the very end
        // would send the loop past the buffer.
        if (i + length > size)
            return i + 1;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i + 1;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i + 1;
        i += length;
    }
    return 0;
}

void DecodeUtf8(QByteArrayView bytes, QString &text)
{
    text.resize(bytes.size()); // never more units than bytes
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    qsizetype n = 0;
    while (i < size) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            out[n++] = lead;
            ++i;
            continue;
        }
        char32_t code;
        // Comparing the lead alone is enough here, because in checked input a stray continuation
        // byte or a lead from F8 up cannot occur.
        if (lead < 0xE0) {
            code = char32_t(lead & 0x1F) << 6 | (p[i + 1] & 0x3F);
            i += 2;
        } else if (lead < 0xF0) {
            code = char32_t(lead & 0x0F) << 12 | char32_t(p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
            i += 3;
        } else {
            code = char32_t(lead & 0x07) << 18 | char32_t(p[i + 1] & 0x3F) << 12 |
                   char32_t(p[i + 2] & 0x3F) << 6 | (p[i + 3] & 0x3F);
            i += 4;
        }
        if (code < 0x10000) {
            out[n++] = char16_t(code);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give D83D and its lower ten,
            // 0x200, give DE00.
            out[n++] = char16_t(0xD800 + ((code - 0x10000) >> 10));
            out[n++] = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    text.resize(n);
}

char *WriteUtf8(QStringView text, char *o)
{
    const qsizetype size = text.size();
    const char16_t *u = text.utf16();
    qsizetype i = 0;
    while (i < size) {
#if defined(__SSE2__)
        // Markup is mostly ASCII: eight units at a time while they are, narrowed to eight bytes.
        while (i + 8 <= size) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + i));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(qint16(0xFF80)));
            // A unit compares equal only if it is below 0x80, so the mask is full only when all
            // eight are ASCII. Otherwise the code below writes one character and the block is
            // tried again.
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(units, units));
            o += 8;
            i += 8;
        }
        if (i >= size)
            break;
#endif
        const char16_t c = u[i++];
        if (c < 0x80) {
            *o++ = char(c);
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i < size && u[i] >= 0xDC00 && u[i] <= 0xDFFF) {
                // Takes the second surrogate as well: two units become four bytes, within the
                // three a unit that the caller allows.
                const char32_t code = 0x10000 + (char32_t(c - 0xD800) << 10) + (u[i++] - 0xDC00);
                *o++ = char(0xF0 | (code >> 18));
                *o++ = char(0x80 | ((code >> 12) & 0x3F));
                *o++ = char(0x80 | ((code >> 6) & 0x3F));
                *o++ = char(0x80 | (code & 0x3F));
            } else {
                *o++ = '?';
            }
        } else {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    return o;
}

} // namespace tintwell::cli
