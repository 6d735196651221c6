#pragma once

// UTF-8 as the command line reads and writes it: checked strictly on the way in, written fast on
// the way out.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tintwell::cli {

// The 1-based offset of the first byte that does not begin a well-formed UTF-8 sequence (an
// overlong form, a surrogate, a code point past U+10FFFF, a stray continuation byte or a sequence
// cut short all count), or 0 when every byte is in place.
qsizetype FirstBadUtf8Byte(QByteArrayView bytes);

// Decodes well-formed UTF-8 into `text`, reusing its buffer.
void DecodeUtf8(QByteArrayView bytes, QString &text);

// Writes the UTF-8 of `text` at `out`, which has room for three bytes a unit, and returns the end;
// a surrogate without its partner is written as '?', as the toolkit writes it.
char *WriteUtf8(QStringView text, char *out);

} // namespace tintwell::cli
