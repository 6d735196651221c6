#pragma once

// When a change of the preview's markup can be written into the page's parser, left open after the
// markup before it, instead of parsing the whole markup again. Pure text rules; no web engine.

#include <QString>
#include <QStringView>

#include <optional>

namespace tintwell {

// What to write into a parser left open after `held` so that the document ends up as a fresh parse
// of `next` would leave it. `held` is what the open parser has been given so far (empty: a parser
// just opened), and must itself have been accepted here; `next` the whole new markup.
struct OpenParserWrite
{
    QString piece; // what to write now; may be empty
    QString held;  // what the parser then holds: `held` + `piece`
};

// The write, when it is exact; nothing when the change has to be shown as a whole new document.
//
// It is exact when `next` is `held`, then a piece, then only end tags of inline formatting elements
// (b, i, u, a, font, …) that are held back, and:
// - the piece holds no tag but the inline elements the program writes (font, b, i, u, a, sup, sub,
//   …), with well-formed attributes, so no element the parser treats specially (a table, a list, a
//   paragraph, a comment, raw text, foreign content) is ever open;
// - the parser is left between tags, with no character reference pending: what it has been given
//   is in the document now, as at the end of the file.
// Without special elements an end tag of a formatting element only closes elements, so the held-back
// tags change nothing a fresh parse would show.
std::optional<OpenParserWrite> WriteIntoOpenParser(QStringView held, QStringView next);

} // namespace tintwell
