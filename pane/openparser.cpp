#include "openparser.h"

#include <QChar>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// The elements a piece may open or close: the inline elements the program's formats and templates
// write, none of which the HTML parser treats specially (no implied ends, no scope, no restructuring
// beyond the formatting elements' own reopening, which a fresh parse does the same way).
constexpr std::array InlineNames = {
    u"a", u"abbr", u"b",     u"big",  u"cite",   u"code",   u"em",  u"font", u"i",  u"kbd", u"mark", u"q",
    u"s", u"samp", u"small", u"span", u"strike", u"strong", u"sub", u"sup",  u"tt", u"u",   u"var"};

// The formatting elements whose end tags may be held back at the end: each only closes what it
// opened, when no special element is open.
constexpr std::array FormattingNames = {u"a", u"b",     u"big",    u"code",   u"em", u"font", u"i",
                                        u"s", u"small", u"strike", u"strong", u"tt", u"u"};

template <std::size_t N> bool IsOneOf(QStringView name, const std::array<const char16_t *, N> &names)
{
    return std::any_of(names.begin(), names.end(), [name](const char16_t *known) {
        return name.compare(QStringView(known), Qt::CaseInsensitive) == 0;
    });
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsTagSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

// Reads the tag at `text[at]` (a '<'). Returns the index after its '>', or -1 when it is not a tag
// of an inline element, is not closed within `text`, or has attributes the rules here do not follow.
// A '<' not followed by a letter or '/' and a letter is text, and returns at + 1.
qsizetype ReadTag(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    const bool end = i < text.size() && text[i] == u'/';
    if (end)
        ++i;
    if (i >= text.size())
        return -1; // the parser would wait for more
    if (!end && (text[i] == u'!' || text[i] == u'?'))
        return -1; // a comment, a doctype or a bogus comment
    if (!IsAsciiLetter(text[i]))
        return end ? -1 : at + 1; // "</" followed by anything else starts a bogus comment
    const qsizetype nameStart = i;
    while (i < text.size() && IsAsciiLetter(text[i]))
        ++i;
    if (i >= text.size())
        return -1;
    if (!IsOneOf(text.sliced(nameStart, i - nameStart), InlineNames))
        return -1;
    if (text[i] != u'>' && !IsTagSpace(text[i]))
        return -1; // a name that goes on with digits or signs
    // Attributes: names, '=', and values quoted or not. Anything odd (a '<', a '/', a quote inside an
    // unquoted value) is left to a whole parse.
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'>')
            return i + 1;
        if (IsTagSpace(c)) {
            ++i;
            continue;
        }
        if (c == u'=') {
            ++i;
            while (i < text.size() && IsTagSpace(text[i]))
                ++i;
            if (i >= text.size())
                return -1;
            if (text[i] == u'"' || text[i] == u'\'') {
                const qsizetype close = text.indexOf(text[i], i + 1);
                if (close < 0)
                    return -1;
                i = close + 1;
                if (i < text.size() && text[i] != u'>' && !IsTagSpace(text[i]))
                    return -1;
                continue;
            }
            while (i < text.size() && !IsTagSpace(text[i]) && text[i] != u'>') {
                const QChar v = text[i];
                if (v == u'"' || v == u'\'' || v == u'<' || v == u'=' || v == u'`')
                    return -1;
                ++i;
            }
            continue;
        }
        if (c == u'<' || c == u'/' || c == u'"' || c == u'\'')
            return -1;
        ++i; // part of an attribute's name
    }
    return -1;
}

// True when `text`, read from between two tags, holds only text and inline tags, and ends between
// tags with no character reference waiting for more input.
bool IsSafePiece(QStringView text)
{
    qsizetype i = 0;
    qsizetype textSince = 0; // where the text after the last tag begins
    while (i < text.size()) {
        if (text[i] != u'<') {
            ++i;
            continue;
        }
        const qsizetype after = ReadTag(text, i);
        if (after < 0)
            return false;
        if (after > i + 1)
            textSince = after;
        i = after;
    }
    // A '&' in the text since the last tag may be a character reference the parser is still
    // reading: it waits for what comes next, where a whole parse would end it.
    return !text.sliced(textSince).contains(u'&');
}

// The length of the end tags of formatting elements at the end of `text`.
qsizetype HeldBackTail(QStringView text)
{
    qsizetype end = text.size();
    for (;;) {
        qsizetype i = end;
        if (i == 0 || text[i - 1] != u'>')
            return text.size() - end;
        --i;
        while (i > 0 && IsTagSpace(text[i - 1]))
            --i;
        const qsizetype nameEnd = i;
        while (i > 0 && IsAsciiLetter(text[i - 1]))
            --i;
        if (i == nameEnd || i < 2 || text[i - 1] != u'/' || text[i - 2] != u'<')
            return text.size() - end;
        if (!IsOneOf(text.sliced(i, nameEnd - i), FormattingNames))
            return text.size() - end;
        end = i - 2;
    }
}

} // namespace

std::optional<OpenParserWrite> WriteIntoOpenParser(QStringView held, QStringView next)
{
    if (!next.startsWith(held))
        return std::nullopt;
    QStringView rest = next.sliced(held.size());
    rest.chop(HeldBackTail(rest));
    if (!IsSafePiece(rest))
        return std::nullopt;
    OpenParserWrite write;
    write.piece = rest.toString();
    write.held = held + rest;
    return write;
}

} // namespace tintwell
