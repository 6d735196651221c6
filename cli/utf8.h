#pragma once

// UTF-8 as the command line reads and writes it: checked strictly on the way in, written fast on
// the way out.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <string>

namespace tintwell::cli {

// The 1-based offset of the first byte that does not begin a well-formed UTF-8 sequence (an
// overlong form, a surrogate, a code point past U+10FFFF, a stray continuation byte or a sequence
// cut short all count), or 0 when every byte is in place.
qsizetype FirstBadUtf8Byte(QByteArrayView bytes);

// Decodes well-formed UTF-8 into `text`, reusing its buffer.
void DecodeUtf8(QByteArrayView bytes, QString &text);

// Appends the UTF-8 of `text` to `out`; a surrogate without its partner is written as '?', as the
// toolkit writes it.
void AppendUtf8(QStringView text, std::string &out);

} // namespace tintwell::cli
