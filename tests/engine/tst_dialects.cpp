// The dialects other than <font>: their exact form, the size a browser reads from the size text,
// the one promise they all keep, that every character has the colour the <font> run gives it, and
// what merged pieces and length limits keep of it.

#include "support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

namespace {

// A QString rather than a bare character, so that the expected ANSI strings can be joined from it
// and literals with +.
const QString Esc(QChar(0x1B));

LinkAndSize Options(const QString &size, bool link = false, const QString &target = {})
{
    LinkAndSize options;
    options.fontSize = size;
    options.link = link;
    options.target = target;
    return options;
}

// Builds with a fresh engine on each call, so no ramp or setting of an earlier run can reach the
// result. It does not look at failures; a test that expects one uses Run() or wraps Build in
// FailureNumberOf().
QString Write(Dialect dialect, const QList<Color> &stops, const QString &text, const StyleSwitches &switches,
              const LinkAndSize &options, Mixing mixing = Mixing::Srgb, const RunLayout &layout = {})
{
    FadeEngine engine;
    QString output;
    engine.Build(stops, text, switches, options, output, mixing, dialect, layout);
    return output;
}

// The colours a dialect's output gives its characters, in order, as RRGGBB.
QStringList ColorsIn(Dialect dialect, const QString &output)
{
    // Indexed by the numeric value of the dialect, so the order here must stay that of the Dialect
    // enumerators. A new per-character dialect needs its pattern at the matching place. Gradient
    // and Template have none and must not be passed in.
    static const QRegularExpression patterns[] = {
        QRegularExpression(u"<font color=([0-9A-F]{6})"_s),
        QRegularExpression(u"<span style=\"color:#([0-9A-F]{6})\">"_s),
        QRegularExpression(u"\\[color=#([0-9A-F]{6})\\]"_s),
        QRegularExpression(u"<color:#([0-9A-F]{6})>"_s),
        QRegularExpression(u"&#([0-9A-F]{6})"_s),
        QRegularExpression(u"\u001b\\[38;2;(\\d+);(\\d+);(\\d+)m"_s),
        QRegularExpression(u"\"color\":\"#([0-9A-F]{6})\""_s),
        QRegularExpression(u"§x((?:§[0-9a-f]){6})"_s),
        QRegularExpression(u"&x((?:&[0-9a-f]){6})"_s),
    };
    QStringList colors;
    for (const QRegularExpressionMatch &match : patterns[std::size_t(dialect)].globalMatch(output)) {
        // These two write the marker before every digit, so the capture is like §f§f§0§0§0§0. Its
        // first character is the marker; removing every occurrence of it and raising the case
        // gives FF0000, the form the other dialects capture directly.
        if (dialect == Dialect::Section || dialect == Dialect::Ampersand) {
            colors << match.captured(1).remove(match.captured(1).at(0)).toUpper();
            continue;
        }
        if (dialect != Dialect::Ansi) {
            colors << match.captured(1);
            continue;
        }
        // ANSI has three decimal captures instead of one hex capture: 127, 0 and 128 become 7F, 00
        // and 80, joined as 7F0080.
        QString rgb;
        for (int i = 1; i <= 3; ++i)
            rgb += HexPair(match.captured(i).toInt());
        colors << rgb;
    }
    return colors;
}

// A piece as a reader finds it: the colour it names (RRGGBB) and its text with the dialect's
// escaping undone.
struct Piece
{
    QString color;
    QString text;
};

// What an output says: its text, the colour of each UTF-16 unit of it, how many pieces carry it,
// and whether two pieces in a row name one colour. `malformed` when the reader could not follow it.
struct ReadBack
{
    QString text;
    // One entry per UTF-16 unit rather than per piece, so that two outputs that cut the same text
    // into pieces differently still compare equal when every character keeps its colour.
    QStringList colors;
    qsizetype pieces = 0;
    bool neighboursShareColor = false;
    bool malformed = false;
};

// Flattens pieces into one text with a parallel list of colours, and notes on the way whether
// merging left two neighbours that could have been one.
ReadBack FromPieces(const QList<Piece> &pieces)
{
    ReadBack read;
    for (const Piece &piece : pieces) {
        // read.pieces counts the pieces already taken, so during the loop it is also the index of
        // the current one, and the index less one is its predecessor. The increment therefore has
        // to stay at the end of the loop body.
        if (read.pieces > 0 && pieces[read.pieces - 1].color == piece.color)
            read.neighboursShareColor = true;
        read.text += piece.text;
        // A piece AB in FF0000 adds FF0000 twice; a piece holding one surrogate pair also adds its
        // colour twice, which keeps colors as long as text.
        for (qsizetype i = 0; i < piece.text.size(); ++i)
            read.colors << piece.color;
        ++read.pieces;
    }
    return read;
}

// Only the flag is set and the text stays empty, so a test checks malformed first to tell an
// unreadable output from one with the wrong text.
ReadBack Malformed()
{
    ReadBack read;
    read.malformed = true;
    return read;
}

// Pieces that begin at a marker naming the colour and run to the next marker; after the last one,
// `closing` (anchored at the very end) is what the dialect writes around the whole, not text.
QList<Piece> BetweenMarkers(const QString &output, const QRegularExpression &marker,
                            const std::function<QString(const QRegularExpressionMatch &)> &color,
                            const QRegularExpression &closing)
{
    QList<Piece> pieces;
    // The last piece runs to the end of the output unless the closing pattern matches. Dialects
    // that write nothing after the last piece pass a pattern that cannot match.
    qsizetype end = output.size();
    const QRegularExpressionMatch close = closing.match(output);
    if (close.hasMatch())
        end = close.capturedStart();
    // Gathered in full before any piece is cut, because the end of each piece is the start of the
    // marker after it.
    QList<QRegularExpressionMatch> matches;
    for (const QRegularExpressionMatch &match : marker.globalMatch(output))
        matches << match;
    // In &#FF0000A&#7F0080B the first marker ends at 8 and the second starts at 9, so the first
    // piece is the one character A. Whatever stands before the first marker, such as an opening
    // wrapper, belongs to no piece and is dropped.
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const qsizetype from = matches[i].capturedEnd();
        const qsizetype to = i + 1 < matches.size() ? matches[i + 1].capturedStart() : end;
        pieces << Piece{color(matches[i]), output.mid(from, to - from)};
    }
    return pieces;
}

// Pieces that a pattern finds whole: the colour in its first capture, the escaped text in its second.
QList<Piece> Enclosed(const QString &output, const QRegularExpression &pattern,
                      const std::function<QString(QString)> &unescape)
{
    // Text between two matches is skipped without complaint, which is how size, style and wave
    // tags drop out. A piece the pattern misses disappears in the same way, so it shows up only
    // when the caller compares text or piece count.
    QList<Piece> pieces;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(output))
        pieces << Piece{match.captured(1), unescape(match.captured(2))};
    return pieces;
}

// A template's pieces, for templates that begin with a literal and put a literal after {char}
// unless {char} ends them.
ReadBack TemplateRead(const PieceTemplate &pieceTemplate, const QString &output)
{
    using Kind = PieceTemplate::Kind;
    // Prefix and suffix are checked here and then cut off by length, so a character of the text
    // that equals one of theirs is not lost: with suffix >> and a last character >, the output
    // ends in >>> and only two are removed.
    if (!output.startsWith(pieceTemplate.prefix) || !output.endsWith(pieceTemplate.suffix))
        return Malformed();
    const QString body = output.mid(pieceTemplate.prefix.size(), output.size() - pieceTemplate.prefix.size() -
                                                                     pieceTemplate.suffix.size());
    const QList<PieceTemplate::Part> &parts = pieceTemplate.parts;
    QList<Piece> pieces;
    // Each pass reads one whole piece by walking all the parts in order. The position is moved
    // only by the parts, so it ends a pass at the start of the next piece.
    for (qsizetype at = 0; at < body.size();) {
        Piece piece;
        QString hex;
        // -1 means the template has not named that channel. Zero could not serve as the mark,
        // because it is a valid channel value.
        int channels[3] = {-1, -1, -1};
        for (qsizetype p = 0; p < parts.size(); ++p) {
            switch (parts[p].kind) {
            case Kind::Literal:
                if (!QStringView(body).mid(at).startsWith(parts[p].literal))
                    return Malformed();
                at += parts[p].literal.size();
                break;
            case Kind::Hex:
            case Kind::HexUpper:
                // Takes six characters as they come, in either case. The case is levelled later,
                // when the piece's colour is set, so both hex kinds share this branch.
                hex = body.mid(at, 6);
                at += 6;
                break;
            case Kind::Red:
            case Kind::Green:
            case Kind::Blue: {
                // Channels have no fixed width, so the digits run until something else follows.
                // The template must therefore put a non-digit after each channel, or two numbers
                // would be read as one.
                qsizetype digits = 0;
                while (at + digits < body.size() && body[at + digits].isDigit())
                    ++digits;
                // Maps Red, Green and Blue to 0, 1 and 2 by their distance from Red, which relies
                // on the three enumerators being consecutive and in that order.
                channels[int(parts[p].kind) - int(Kind::Red)] = body.mid(at, digits).toInt();
                at += digits;
                break;
            }
            case Kind::Text: {
                // The text ends where the following literal begins. When the text is the last
                // part, that literal is the first one of the next piece, which is why a readable
                // template has to begin with a literal.
                const QString &next = p + 1 < parts.size() ? parts[p + 1].literal : parts.first().literal;
                qsizetype end = body.indexOf(next, at);
                // The last piece of such a template has no next piece to stop it, so it takes the
                // rest of the body.
                if (end < 0)
                    end = body.size();
                piece.text = body.mid(at, end - at);
                at = end;
                break;
            }
            case Kind::Irc:
                return Malformed();
            }
        }
        // Channels win over hex when a template writes both; otherwise the hex digits alone give
        // the colour.
        piece.color = channels[0] >= 0 ? HexPair(channels[0]) + HexPair(channels[1]) + HexPair(channels[2])
                                       : hex.toUpper();
        // When both forms are present they must agree: (255,0,0) with ff0000 passes, with any
        // other digits the output is malformed. With hex alone the comparison is with itself and
        // holds.
        if (!hex.isEmpty() && hex.toUpper() != piece.color)
            return Malformed();
        pieces << piece;
    }
    return FromPieces(pieces);
}

// Reads a complete output back, undoing the dialect's escaping. The text must not hold anything
// that spells the dialect's markers.
ReadBack Read(Dialect dialect, const QString &output, const StyleSwitches &switches,
              const PieceTemplate &pieceTemplate = {})
{
    using Re = QRegularExpression;
    const auto first = [](const QRegularExpressionMatch &match) {
        return match.captured(1);
    };
    // Builds the codes that follow every colour in the code dialects, in their written order of
    // bold, italic, underline: bold and italic with & give &l&o. They become part of the marker
    // pattern, as otherwise they would be read back as text.
    const auto styleCodes = [&](QChar marker) {
        QString codes;
        if (switches.bold)
            codes += QString(marker) + u'l';
        if (switches.italic)
            codes += QString(marker) + u'o';
        if (switches.underline)
            codes += QString(marker) + u'n';
        return Re::escape(codes);
    };
    // Shared by the two dialects that spell out each digit with a marker; only the marker
    // character differs. The closing pattern (?!) matches nowhere, since these dialects end with
    // the text of the last piece.
    const auto colorCodes = [&](QChar marker) {
        return BetweenMarkers(
            output,
            Re(Re::escape(QString(marker) + u'x') + u"((?:"_s + Re::escape(QString(marker)) +
               u"[0-9a-f]){6})"_s + styleCodes(marker)),
            [marker](const QRegularExpressionMatch &match) {
                // The digits are raised to upper case so that colours compare equal to those of
                // the dialects that write upper case.
                return match.captured(1).remove(marker).toUpper();
            },
            Re(u"(?!)"_s));
    };
    const auto backslashed = [](QString text) {
        static const Re escape(u"\\\\(.)"_s, Re::DotMatchesEverythingOption);
        return text.replace(escape, u"\\1"_s);
    };
    switch (dialect) {
    // With the wave, a tag stands directly after the colour tag, as in <font color=FF0000></sup>B,
    // where it closes the tag of the character before. Including it in the marker leaves just B.
    // The closing pattern strips the style and link end tags after the last piece.
    case Dialect::Font:
        return FromPieces(BetweenMarkers(output,
                                         Re(u"<font color=([0-9A-F]{6})(?: size=[^>]*)?>(?:</?su[bp]>)?"_s),
                                         first, Re(u"(?:</[uiba]>)*\\z"_s)));
    case Dialect::Html:
        // The text group stops at the first <, which works because a < in the text is written as
        // &lt; and so cannot end the group early.
        return FromPieces(
            Enclosed(output, Re(u"<span style=\"color:#([0-9A-F]{6})\">([^<]*)</span>"_s), [](QString text) {
                // &amp; has to be undone last. The text &lt; is written as &amp;lt; and undoing
                // the ampersand first would produce &lt; and then turn that into a single <.
                return text.replace(u"&lt;"_s, u"<"_s)
                    .replace(u"&gt;"_s, u">"_s)
                    .replace(u"&quot;"_s, u"\""_s)
                    .replace(u"&amp;"_s, u"&"_s);
            }));
    // Nothing is escaped in this dialect, so the piece ends at the first [/color]. The match is
    // lazy to allow brackets in the text, and the dot option lets a newline be a piece's
    // character.
    case Dialect::BbCode:
        return FromPieces(Enclosed(
            output, Re(u"\\[color=#([0-9A-F]{6})\\](.*?)\\[/color\\]"_s, Re::DotMatchesEverythingOption),
            [](QString text) { return text; }));
    // Inside a piece a backslash is matched together with the character after it, so \< stays in
    // the text and only a bare < can begin the end tag.
    case Dialect::MiniMessage:
        return FromPieces(Enclosed(
            output,
            Re(u"<color:#([0-9A-F]{6})>((?:\\\\.|[^\\\\<])*)</color>"_s, Re::DotMatchesEverythingOption),
            backslashed));
    case Dialect::Legacy:
        return FromPieces(
            BetweenMarkers(output, Re(u"&#([0-9A-F]{6})"_s + styleCodes(u'&')), first, Re(u"(?!)"_s)));
    // Only colour sequences are markers. Style and link openings come before the first of them and
    // so drop out, while the optional link end and the final reset are removed by the closing
    // pattern.
    case Dialect::Ansi:
        return FromPieces(BetweenMarkers(
            output, Re(u"\u001b\\[38;2;(\\d+);(\\d+);(\\d+)m"_s),
            [](const QRegularExpressionMatch &match) -> QString {
                return HexPair(match.captured(1).toInt()) + HexPair(match.captured(2).toInt()) +
                       HexPair(match.captured(3).toInt());
            },
            Re(u"(?:\u001b\\]8;;\u001b\\\\)?\u001b\\[0m\\z"_s)));
    // A real JSON parser undoes the escapes here, so this also checks that the output is a valid
    // array. The colour loses its leading # to match the RRGGBB form of the others.
    case Dialect::Json: {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(output.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isArray())
            return Malformed();
        QList<Piece> pieces;
        for (const QJsonValue &value : document.array())
            pieces << Piece{value[u"color"].toString().mid(1), value[u"text"].toString()};
        return FromPieces(pieces);
    }
    case Dialect::Section:
        return FromPieces(colorCodes(QChar(0x00A7)));
    case Dialect::Ampersand:
        return FromPieces(colorCodes(u'&'));
    case Dialect::Template:
        return TemplateRead(pieceTemplate, output);
    // A gradient names its stops once for the whole text, not a colour for each character, so
    // there is nothing to read back and it ends as malformed.
    case Dialect::Gradient:
        break;
    }
    return Malformed();
}

// Pieces that a reader can take apart: the colour in both hex cases or in channels, and a
// separator that no test text holds.
const QList<PieceTemplate> &ReadableTemplates()
{
    using Kind = PieceTemplate::Kind;
    // The control characters U+0002 and U+0003 are the separators because the property alphabet
    // holds neither. The first template ends a piece with its text, the second with hex digits
    // after it, so both ways TemplateRead() finds the end of the text are used.
    static const QList<PieceTemplate> templates{
        {{{Kind::Literal, u"\u0002"_s}, {Kind::HexUpper, {}}, {Kind::Literal, u":"_s}, {Kind::Text, {}}},
         u"<<"_s,
         u">>"_s},
        {{{Kind::Literal, u"("_s},
          {Kind::Red, {}},
          {Kind::Literal, u","_s},
          {Kind::Green, {}},
          {Kind::Literal, u","_s},
          {Kind::Blue, {}},
          {Kind::Literal, u")"_s},
          {Kind::Text, {}},
          {Kind::Literal, u"\u0003"_s},
          {Kind::Hex, {}}},
         {},
         {}},
    };
    return templates;
}

// Every per-character dialect, then the template dialect once for each readable template.
QList<std::pair<Dialect, PieceTemplate>> ReadableDialects()
{
    // A dialect may appear more than once, so callers need the template of the pair as well as the
    // dialect, both when running and when reading back.
    QList<std::pair<Dialect, PieceTemplate>> dialects;
    for (Dialect dialect : PerCharacterDialects)
        dialects.append({dialect, PieceTemplate{}});
    for (const PieceTemplate &pieceTemplate : ReadableTemplates())
        dialects.append({Dialect::Template, pieceTemplate});
    return dialects;
}

// The test's own measure of length, independent of the one the engine applies under a limit. One 😀
// counts as 1 in Chars, 2 in Utf16 and 4 in Bytes.
qsizetype Length(const QString &text, LengthCount count)
{
    switch (count) {
    case LengthCount::Chars:
        // Code points, not clusters: an e with a combining accent is one character to the fade but
        // counts two here.
        return text.toUcs4().size();
    case LengthCount::Utf16:
        return text.size();
    case LengthCount::Bytes:
        return text.toUtf8().size();
    }
    return -1;
}

// A run with its failure number, for the property tests.
struct Written
{
    QString output;
    int failure = 0;
    // The K the engine reports after the run, which under a limit is its own choice and not the
    // value in the layout.
    int perColor = 0;
};

// Unlike Write(), this records the failure number beside the output, and keeps whatever output a
// failed run left, so that a test can compare two failures as well as two successes.
Written Run(Dialect dialect, const QList<Color> &stops, const QString &text, const StyleSwitches &switches,
            const LinkAndSize &options, Mixing mixing, const RunLayout &layout)
{
    FadeEngine engine;
    Written written;
    written.failure = FailureNumberOf(
        [&] { engine.Build(stops, text, switches, options, written.output, mixing, dialect, layout); });
    written.perColor = engine.PerColor();
    return written;
}

// Characters no dialect's reader above mistakes for markup: no '#', '/', '§', 'x', escape or
// template separator, and no lone surrogate, so that every length count reads it plainly.
const QStringList &PropertyAlphabet()
{
    // Entries are whole clusters, and some take several code points, UTF-16 units or bytes, so an
    // engine or reader that counted the wrong unit would break the comparisons. Backslash, quotes,
    // < and & are in because some dialects escape them.
    static const QStringList alphabet{u"a"_s,  u"Y"_s,  u"7"_s,       u" "_s,        u"<"_s,  u">"_s,
                                      u"&"_s,  u"\""_s, u"'"_s,       u"\\"_s,       u"["_s,  u"]"_s,
                                      u"渐"_s, u"😀"_s,  u"e\u0301"_s, u"👍🏽"_s, u"\t"_s, u"\n"_s};
    return alphabet;
}

} // namespace

// The table tests fix exact output for chosen inputs; the random ones check relations between
// outputs, with fixed seeds so that a failure comes back on the next run. Every test makes its own
// engines, so none depends on the order they run in.
class TestDialects : public QObject
{
    Q_OBJECT

private slots:
    // Red to blue over two characters gives FF0000, 7F0080; red, green, blue over four gives
    // FF0000, 7F8000, 00FF00, 007F80; red to blue over four gives FF0000, BF0040, 7F0080, 3F00C0.
    void exactOutput_data()
    {
        // Each row below has to stream its values in the order of these columns, and the names
        // must match those fetched in exactOutput().
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("output");

        const QList<Color> rb{Red, Blue};
        const QList<Color> rgb{Red, Green, Blue};

        // The last stop's colour is not reached. Over two characters the step is 128, so red goes
        // FF, 7F and blue 00, 80; over four it is 64, so blue goes 00, 40, 80, C0.
        QTest::newRow("html: size 4 reads as large")
            << Dialect::Html << rb << u"AB"_s << QString() << u"4"_s << false << QString()
            << u"<span style=\"font-size:large\"><span style=\"color:#FF0000\">A</span>"
               u"<span style=\"color:#7F0080\">B</span></span>"_s;
        // The wave repeats every four characters: raised, level, lowered, level. Here each raised
        // or lowered character closes its own tag, outside its colour span. Size +2 is relative to
        // 3, which makes 5, written as x-large.
        QTest::newRow("html: wave, styles, size and an escaped link, outermost first")
            << Dialect::Html << rgb << u"ABCD"_s << u"wbui"_s << u"+2"_s << true << u"p&q\"r"_s
            << u"<a href=\"p&amp;q&quot;r\"><b><i><u><span style=\"font-size:x-large\">"
               u"<sup><span style=\"color:#FF0000\">A</span></sup><span style=\"color:#7F8000\">B</span>"
               u"<sub><span style=\"color:#00FF00\">C</span></sub><span style=\"color:#007F80\">D</span>"
               u"</span></u></i></b></a>"_s;
        // The size .5 has no digit before the point, so it yields no size and the wrapping span is
        // left out altogether.
        QTest::newRow("html: characters escaped, no size span without a size")
            << Dialect::Html << rb << u"<&>\""_s << QString() << u".5"_s << false << QString()
            << u"<span style=\"color:#FF0000\">&lt;</span><span style=\"color:#BF0040\">&amp;</span>"
               u"<span style=\"color:#7F0080\">&gt;</span><span style=\"color:#3F00C0\">&quot;</span>"_s;
        // -0 is a relative size, 3 less 0, and so reads as medium. The accented e and the thumb
        // with its skin tone are several code points each, yet the run has two characters and two
        // colours.
        QTest::newRow("html: a cluster is one character")
            << Dialect::Html << rb << u"e\u0301👍🏽"_s << QString() << u"-0"_s << false << QString()
            << u"<span style=\"font-size:medium\"><span style=\"color:#FF0000\">e\u0301</span>"
               u"<span style=\"color:#7F0080\">👍🏽</span></span>"_s;

        QTest::newRow("bbcode: size as a number")
            << Dialect::BbCode << rb << u"AB"_s << QString() << u"4"_s << false << QString()
            << u"[size=4][color=#FF0000]A[/color][color=#7F0080]B[/color][/size]"_s;
        // -1 reads as 3 less 1, hence size=2. The target goes in as it is, quote and ampersand
        // included, unlike in HTML.
        QTest::newRow("bbcode: wave, styles, size and link")
            << Dialect::BbCode << rgb << u"ABCD"_s << u"wbui"_s << u"-1"_s << true << u"p&q\"r"_s
            << u"[url=p&q\"r][b][i][u][size=2][sup][color=#FF0000]A[/color][/sup][color=#7F8000]B[/color]"
               u"[sub][color=#00FF00]C[/color][/sub][color=#007F80]D[/color][/size][/u][/i][/b][/url]"_s;
        QTest::newRow("bbcode: nothing escaped")
            << Dialect::BbCode << rb << u"<&]\""_s << QString() << u".5"_s << false << QString()
            << u"[color=#FF0000]<[/color][color=#BF0040]&[/color][color=#7F0080]][/color]"
               u"[color=#3F00C0]\"[/color]"_s;
        // 99 is held to the largest size, 7. The flag is a pair of regional indicators that form
        // one cluster, so it takes one colour.
        QTest::newRow("bbcode: a cluster is one character")
            << Dialect::BbCode << rb << u"🇨🇳渐"_s << QString() << u"99"_s << false << QString()
            << u"[size=7][color=#FF0000]🇨🇳[/color][color=#7F0080]渐[/color][/size]"_s;

        QTest::newRow("minimessage: no size")
            << Dialect::MiniMessage << rb << u"AB"_s << QString() << u"4"_s << false << QString()
            << u"<color:#FF0000>A</color><color:#7F0080>B</color>"_s;
        // The target stands between single quotes, so a quote or backslash in it is escaped with a
        // backslash; left bare, the quote would end the argument early.
        QTest::newRow("minimessage: styles and an escaped link, no wave")
            << Dialect::MiniMessage << rgb << u"ABCD"_s << u"wbui"_s << u"4"_s << true << u"it's\\a"_s
            << u"<click:open_url:'it\\'s\\\\a'><b><i><u><color:#FF0000>A</color><color:#7F8000>B</color>"
               u"<color:#00FF00>C</color><color:#007F80>D</color></u></i></b></click>"_s;
        // Only < and the backslash are escaped in the text. The > and the single quote stay bare,
        // though the quote is escaped inside a link target.
        QTest::newRow("minimessage: tag starts and backslashes escaped")
            << Dialect::MiniMessage << rb << u"<\\>'"_s << QString() << u"4"_s << false << QString()
            << u"<color:#FF0000>\\<</color><color:#BF0040>\\\\</color><color:#7F0080>></color>"
               u"<color:#3F00C0>'</color>"_s;
        QTest::newRow("minimessage: a cluster is one character")
            << Dialect::MiniMessage << rb << u"👨‍👩‍👧x"_s << QString() << u"4"_s << false
            << QString() << u"<color:#FF0000>👨‍👩‍👧</color><color:#7F0080>x</color>"_s;

        QTest::newRow("legacy: colour codes") << Dialect::Legacy << rb << u"AB"_s << QString() << u"4"_s
                                              << false << QString() << u"&#FF0000A&#7F0080B"_s;
        QTest::newRow("legacy: styles after every colour; no wave, size or link")
            << Dialect::Legacy << rgb << u"ABCD"_s << u"wbui"_s << u"+2"_s << true << u"page.htm"_s
            << u"&#FF0000&l&o&nA&#7F8000&l&o&nB&#00FF00&l&o&nC&#007F80&l&o&nD"_s;
        // An ampersand in the text is written as it is, even though the same character starts the
        // codes.
        QTest::newRow("legacy: italic alone, a cluster")
            << Dialect::Legacy << rb << u"e\u0301&"_s << u"i"_s << u"4"_s << false << QString()
            << u"&#FF0000&oe\u0301&#7F0080&o&"_s;

        QTest::newRow("ansi: decimal channels and a reset")
            << Dialect::Ansi << rb << u"AB"_s << QString() << u"4"_s << false << QString()
            << Esc + u"[38;2;255;0;0mA"_s + Esc + u"[38;2;127;0;128mB"_s + Esc + u"[0m"_s;
        // Styles and link are written once before the first colour and stay in force through the
        // colour changes. At the end the link is closed by an empty target, and a single reset
        // then ends colour and styles together.
        QTest::newRow("ansi: styles once, then the link, closed in reverse")
            << Dialect::Ansi << rb << u"AB"_s << u"wbui"_s << u"4"_s << true << u"page.htm"_s
            << Esc + u"[1m"_s + Esc + u"[3m"_s + Esc + u"[4m"_s + Esc + u"]8;;page.htm"_s + Esc + u"\\"_s +
                   Esc + u"[38;2;255;0;0mA"_s + Esc + u"[38;2;127;0;128mB"_s + Esc + u"]8;;"_s + Esc +
                   u"\\"_s + Esc + u"[0m"_s;
        QTest::newRow("ansi: a cluster is one character")
            << Dialect::Ansi << rb << u"😀渐"_s << QString() << u"4"_s << false << QString()
            << Esc + u"[38;2;255;0;0m😀"_s + Esc + u"[38;2;127;0;128m渐"_s + Esc + u"[0m"_s;

        QTest::newRow("json: one object per character")
            << Dialect::Json << rb << u"AB"_s << QString() << u"4"_s << false << QString()
            << u"[{\"text\":\"A\",\"color\":\"#FF0000\"},{\"text\":\"B\",\"color\":\"#7F0080\"}]"_s;
        // The array has no element around the pieces, so styles and the link have to be repeated
        // on each object.
        QTest::newRow("json: styles and link on every object, no wave or size")
            << Dialect::Json << rb << u"AB"_s << u"wbui"_s << u"+2"_s << true << u"a\"b"_s
            << u"[{\"text\":\"A\",\"color\":\"#FF0000\",\"bold\":true,\"italic\":true,\"underlined\":true,"
               u"\"clickEvent\":{\"action\":\"open_url\",\"value\":\"a\\\"b\"}},"
               u"{\"text\":\"B\",\"color\":\"#7F0080\",\"bold\":true,\"italic\":true,\"underlined\":true,"
               u"\"clickEvent\":{\"action\":\"open_url\",\"value\":\"a\\\"b\"}}]"_s;
        QTest::newRow("json: quotes, backslashes and control characters escaped")
            << Dialect::Json << rb << u"\"\\\n\u0001"_s << QString() << u"4"_s << false << QString()
            << u"[{\"text\":\"\\\"\",\"color\":\"#FF0000\"},{\"text\":\"\\\\\",\"color\":\"#BF0040\"},"
               u"{\"text\":\"\\n\",\"color\":\"#7F0080\"},{\"text\":\"\\u0001\",\"color\":\"#3F00C0\"}]"_s;
        QTest::newRow("json: a pair whole, a lone surrogate escaped")
            << Dialect::Json << rb << QString(u"😀"_s + QChar(0xDC00)) << QString() << u"4"_s << false
            << QString()
            << u"[{\"text\":\"😀\",\"color\":\"#FF0000\"},{\"text\":\"\\udc00\",\"color\":\"#7F0080\"}]"_s;
    }
    void exactOutput()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QList<Color>, stops);
        QFETCH(QString, text);
        QFETCH(QString, switches);
        QFETCH(QString, size);
        QFETCH(bool, link);
        QFETCH(QString, target);
        QFETCH(QString, output);
        QCOMPARE(Write(dialect, stops, text, Switches(switches), Options(size, link, target)), output);
    }

    // The dialects with their own colour codes, the gradient, templates, merged pieces, characters
    // per colour and limits. Red to blue over two units gives FF0000, 7F0080.
    void exactLayoutOutput_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("switches"); // as Switches() reads them, and l: a link to "it's"
        QTest::addColumn<RunLayout>("layout");
        QTest::addColumn<QString>("output");

        const QList<Color> rb{Red, Blue};
        // perColor is K, how many characters share one colour; merge decides whether those sharing
        // it are also written as one piece. The two are separate settings, and rows below set them
        // independently. A maxLength of 0 means no limit.
        const auto layout = [](int perColor, bool merge, qsizetype maxLength = 0,
                               LengthCount count = LengthCount::Chars) {
            RunLayout layout;
            layout.perColor = perColor;
            layout.merge = merge;
            layout.maxLength = maxLength;
            layout.count = count;
            return layout;
        };
        using Kind = PieceTemplate::Kind;
        // Puts every colour form and the text into one template, so a single row shows that
        // channels are plain decimals and that HexUpper and Hex differ only in case.
        RunLayout channels = layout(1, false);
        channels.pieceTemplate = {{{Kind::Red, {}},
                                   {Kind::Literal, u","_s},
                                   {Kind::Green, {}},
                                   {Kind::Literal, u","_s},
                                   {Kind::Blue, {}},
                                   {Kind::Literal, u":"_s},
                                   {Kind::HexUpper, {}},
                                   {Kind::Hex, {}},
                                   {Kind::Literal, u"="_s},
                                   {Kind::Text, {}},
                                   {Kind::Literal, u";"_s}},
                                  u"["_s,
                                  u"]"_s};
        // A copy, so that the merged row differs from the unmerged one in K and merging alone.
        RunLayout channelsMerged = channels;
        channelsMerged.perColor = 2;
        channelsMerged.merge = true;

        QTest::newRow("section: lower-case digits, then the styles; no wave, size or link")
            << Dialect::Section << rb << u"AB"_s << u"wbuil"_s << layout(1, false)
            << u"§x§f§f§0§0§0§0§l§o§nA§x§7§f§0§0§8§0§l§o§nB"_s;
        QTest::newRow("ampersand: the same with &")
            << Dialect::Ampersand << rb << u"A&"_s << u"b"_s << layout(1, false)
            << u"&x&f&f&0&0&0&0&lA&x&7&f&0&0&8&0&l&"_s;
        // K=3 and merging are set on purpose: with stops written in place of pieces, neither
        // leaves a trace in the output. The text is escaped once, as a whole.
        QTest::newRow("gradient: every stop, the text escaped, styles and link as minimessage")
            << Dialect::Gradient << QList<Color>{Red, Green, Blue, Red} << u"a<\\b"_s << u"wbuil"_s
            << layout(3, true)
            << u"<click:open_url:'it\\'s'><b><i><u><gradient:#FF0000:#00FF00:#0000FF:#FF0000>a\\<\\\\b"
               u"</gradient></u></i></b></click>"_s;
        // Styles and link are switched on but a template writes neither, and the < goes in
        // unescaped.
        QTest::newRow("template: channels, both hex cases, the character, prefix and suffix")
            << Dialect::Template << rb << u"A<"_s << u"wbuil"_s << channels
            << u"[255,0,0:FF0000ff0000=A;127,0,128:7F00807f0080=<;]"_s;

        // Three characters at K=2 make two units, AB and C, so the fade has two colours. The last
        // unit may be shorter than K.
        QTest::newRow("K=2 unmerged: a piece a character, in its unit's colour")
            << Dialect::Legacy << rb << u"ABC"_s << QString() << layout(2, false)
            << u"&#FF0000A&#FF0000B&#7F0080C"_s;
        // Four characters at K=2 are again two units, which is why the merged rows below show the
        // colours FF0000 and 7F0080.
        QTest::newRow("merged font: the size on the first piece only")
            << Dialect::Font << rb << u"ABCD"_s << QString() << layout(2, true)
            << u"<font color=FF0000 size=4>AB<font color=7F0080>CD"_s;
        QTest::newRow("merged html: each character escaped")
            << Dialect::Html << rb << u"<&\"x"_s << QString() << layout(2, true)
            << u"<span style=\"font-size:large\"><span style=\"color:#FF0000\">&lt;&amp;</span>"
               u"<span style=\"color:#7F0080\">&quot;x</span></span>"_s;
        QTest::newRow("merged bbcode")
            << Dialect::BbCode << rb << u"ABCD"_s << QString() << layout(2, true)
            << u"[size=4][color=#FF0000]AB[/color][color=#7F0080]CD[/color][/size]"_s;
        QTest::newRow("merged minimessage: each character escaped")
            << Dialect::MiniMessage << rb << u"<\\ab"_s << QString() << layout(2, true)
            << u"<color:#FF0000>\\<\\\\</color><color:#7F0080>ab</color>"_s;
        QTest::newRow("merged legacy: the styles once a piece")
            << Dialect::Legacy << rb << u"ABCD"_s << u"bi"_s << layout(2, true)
            << u"&#FF0000&l&oAB&#7F0080&l&oCD"_s;
        QTest::newRow("merged ansi") << Dialect::Ansi << rb << u"ABCD"_s << QString() << layout(2, true)
                                     << Esc + u"[38;2;255;0;0mAB"_s + Esc + u"[38;2;127;0;128mCD"_s + Esc +
                                            u"[0m"_s;
        QTest::newRow("merged json: each character escaped")
            << Dialect::Json << rb << u"a\"b\n"_s << QString() << layout(2, true)
            << u"[{\"text\":\"a\\\"\",\"color\":\"#FF0000\"},{\"text\":\"b\\n\",\"color\":\"#7F0080\"}]"_s;
        QTest::newRow("merged section") << Dialect::Section << rb << u"ABCD"_s << u"u"_s << layout(2, true)
                                        << u"§x§f§f§0§0§0§0§nAB§x§7§f§0§0§8§0§nCD"_s;
        QTest::newRow("merged template")
            << Dialect::Template << rb << u"ABCD"_s << QString() << channelsMerged
            << u"[255,0,0:FF0000ff0000=AB;127,0,128:7F00807f0080=CD;]"_s;
        // Merging is asked for but cannot happen, as the wave gives neighbours different heights.
        // K still applies, so A and B repeat one colour in separate pieces.
        QTest::newRow("wave: font keeps a piece a character")
            << Dialect::Font << rb << u"ABCD"_s << u"w"_s << layout(2, true)
            << u"<font color=FF0000 size=4><sup>A<font color=FF0000></sup>B<font color=7F0080><sub>C"
               u"<font color=7F0080></sub>D"_s;
        // The switch alone does not prevent merging; what counts is whether the dialect writes the
        // wave.
        QTest::newRow("wave: json, which does not write it, merges")
            << Dialect::Json << rb << u"ABCD"_s << u"w"_s << layout(2, true)
            << u"[{\"text\":\"AB\",\"color\":\"#FF0000\"},{\"text\":\"CD\",\"color\":\"#7F0080\"}]"_s;

        // Screen readers read the hidden copy and skip the pieces; a link names itself after the
        // copy. Nothing is added that a browser shows.
        RunLayout accessible = layout(1, false);
        accessible.accessible = true;
        // The copy is clipped to a one-pixel box because display:none would hide it from screen
        // readers too.
        const QString hidden = u"<span style=\"position:absolute;width:1px;height:1px;padding:0;margin:-1px;"
                               u"overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap;border:0\">"_s;
        QTest::newRow("accessible html: the text beside the pieces, escaped as they are")
            << Dialect::Html << rb << u"A<"_s << QString() << accessible
            << u"<span style=\"font-size:large\"><span aria-hidden=\"true\"><span "
               u"style=\"color:#FF0000\">A</span>"
               u"<span style=\"color:#7F0080\">&lt;</span></span>"_s +
                   hidden + u"A&lt;</span></span>"_s;
        // The copy is plain text inside the same link and styles, without wave tags, so it is read
        // as one word.
        QTest::newRow("accessible html: link and styles around both, the wave on the pieces")
            << Dialect::Html << rb << u"AB"_s << u"wbl"_s << accessible
            << u"<a href=\"it's\"><b><span style=\"font-size:large\"><span aria-hidden=\"true\">"
               u"<sup><span style=\"color:#FF0000\">A</span></sup><span style=\"color:#7F0080\">B</span></span>"_s +
                   hidden + u"AB</span></span></b></a>"_s;
        QTest::newRow("accessible: another dialect writes as without")
            << Dialect::Legacy << rb << u"AB"_s << u"b"_s << accessible << u"&#FF0000&lA&#7F0080&lB"_s;

        // Legacy pieces are nine code points and a character: four of them are 36 long; in two
        // colours 20.
        QTest::newRow("limit: the smallest K that fits, merged")
            << Dialect::Legacy << rb << u"ABCD"_s << QString() << layout(1, false, 20)
            << u"&#FF0000AB&#7F0080CD"_s;
        QTest::newRow("limit met exactly in code points")
            << Dialect::Legacy << rb << u"渐渐渐渐"_s << QString() << layout(1, false, 36)
            << u"&#FF0000渐&#BF0040渐&#7F0080渐&#3F00C0渐"_s;
        // The same text and limit as the row above, but 渐 takes three bytes. K=1 is 4 * (8 + 3) =
        // 44 and too long, K=2 is 2 * (8 + 6) = 28 and fits.
        QTest::newRow("limit in bytes: 44 for K=1, 28 for K=2")
            << Dialect::Legacy << rb << u"渐渐渐渐"_s << QString() << layout(1, false, 36, LengthCount::Bytes)
            << u"&#FF0000渐渐&#7F0080渐渐"_s;
        // K=1 is 2 * (8 + 2) = 20 units, one over the limit. K=2 puts both characters in one piece
        // of 8 + 4 = 12.
        QTest::newRow("limit in UTF-16 units: a pair counts two")
            << Dialect::Legacy << rb << u"😀😀"_s << QString() << layout(1, false, 19, LengthCount::Utf16)
            << u"&#FF0000😀😀"_s;
        // The shortest form is a single piece of 8 + 4 = 12 code points, one more than allowed.
        QTest::newRow("limit nothing meets: empty")
            << Dialect::Legacy << rb << u"ABCD"_s << QString() << layout(1, false, 11) << QString();
    }
    void exactLayoutOutput()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QList<Color>, stops);
        QFETCH(QString, text);
        QFETCH(QString, switches);
        QFETCH(RunLayout, layout);
        QFETCH(QString, output);
        FadeEngine engine;
        // Starts non-empty to show that Build replaces what the caller's string held, also when
        // nothing fits and the result must be empty.
        QString written = u"previous"_s;
        const int failure = FailureNumberOf([&] {
            // The letter l in the switches column is read here, not as a style: it turns on the
            // link to the fixed target.
            engine.Build(stops, text, Switches(switches), Options(u"4"_s, switches.contains(u'l'), u"it's"_s),
                         written, Mixing::Srgb, dialect, layout);
        });
        QCOMPARE(written, output);
        // The expected failure follows from the expected output: a row with an empty output must
        // report DoesNotFit, every other row no failure.
        QCOMPARE(failure, output.isEmpty() ? FailureNumber::DoesNotFit : 0);
    }

    // Every channel value in decimal, in each of the three places (followed by ';' or by 'm'): red
    // and blue climb from 0 to 255 while green falls, one step a character.
    void ansi_everyChannelValue()
    {
        // A change of 255 over 256 characters moves each channel by one a character, so the run
        // passes through all 256 values once.
        const QString output =
            Write(Dialect::Ansi, {MakeColor(0, 255, 0), MakeColor(255, 0, 255)}, Repeat(u"x", 256), {}, {});
        QString expected;
        // %1 occurs twice and the first arg() fills both places, red and blue; the second fills
        // green. At v = 3 the sequence is 3;252;3.
        for (int v = 0; v < 256; ++v)
            expected += Esc + u"[38;2;%1;%2;%1mx"_s.arg(v).arg(255 - v);
        QCOMPARE(output, expected + Esc + u"[0m"_s);
    }

    // A failure at character 1001 leaves the pieces of 1 to 1000 and nothing around them.
    void character1001_piecesWithoutWrappers()
    {
        const QList<Color> stops{Red, MakeColor(0, 0, 200), MakeColor(0, 120, 0)};
        const LinkAndSize options = Options(u"4"_s, true, u"t"_s);
        for (Dialect dialect : PerCharacterDialects) {
            FadeEngine engine;
            QString output;
            // The output is looked at after the failure on purpose: what was written before
            // character 1001 has to remain in the caller's string.
            QCOMPARE(FailureNumberOf([&] {
                         engine.Build(stops, Repeat(u"x", 1001), Switches(u"wbui"), options, output,
                                      Mixing::Srgb, dialect);
                     }),
                     FailureNumber::TooLong);
            // The same run, one character shorter, is the yardstick. The partial output has to
            // occur inside it unbroken, so the colours of the first 1000 characters must not
            // depend on whether a 1001st was there.
            const QString complete = Write(dialect, stops, Repeat(u"x", 1000), Switches(u"wbui"), options);
            QVERIFY2(complete.contains(output), qPrintable(DialectName(dialect)));
            QCOMPARE(ColorsIn(dialect, output).size(), RampCapacity);
            // These three write nothing around their pieces, so the partial and the complete
            // output can be equally long. For the rest the partial one must be shorter, which
            // shows that the wrappers are missing.
            const bool wrapped =
                dialect != Dialect::Legacy && dialect != Dialect::Section && dialect != Dialect::Ampersand;
            QVERIFY(output.size() < complete.size() || !wrapped);
        }
        // The gradient has no pieces: the text of characters 1 to 1000, escaped, and nothing else.
        FadeEngine engine;
        QString output;
        QCOMPARE(FailureNumberOf([&] {
                     engine.Build(stops, Repeat(u"<", 1001), Switches(u"wbui"), options, output, Mixing::Srgb,
                                  Dialect::Gradient);
                 }),
                 FailureNumber::TooLong);
        QCOMPARE(output, Repeat(u"\\<", 1000));
    }

    // Over random runs, K and merging, merged pieces read back as the unmerged ones: the same
    // characters in the same colours, in fewer pieces, no two of one colour in a row except where a
    // dialect writes the wave.
    void mergedPieces_readBackAsUnmerged()
    {
        const QStringList &alphabet = PropertyAlphabet();
        QRandomGenerator random(1789);
        // Counts the comparisons made, since failed runs are skipped and the test could otherwise
        // pass without comparing anything.
        int compared = 0;
        for (int round = 0; round < 150; ++round) {
            QList<Color> stops;
            // Few distinct colours now and then, so that merging has more to do.
            const int palette = random.bounded(2) ? 2 : 0x1000000;
            // The upper bound is exclusive, so there are 2 to 11 stops. With a palette of 2 each
            // stop is either 000000 or 0000FF, and equal neighbouring stops give stretches of one
            // colour.
            for (int i = random.bounded(2, 12); i > 0; --i)
                stops << Color(random.bounded(palette) * (palette == 2 ? 0xFF : 1));
            QString text;
            // Every 25th round may take up to 999 characters, the others at most 39, which keeps
            // the test quick while long runs still occur.
            for (int i = random.bounded(1, round % 25 == 0 ? 1000 : 40); i > 0; --i)
                text += alphabet[random.bounded(alphabet.size())];
            StyleSwitches switches;
            switches.wave = random.bounded(4) == 0;
            switches.bold = random.bounded(2);
            switches.italic = random.bounded(2);
            switches.underline = random.bounded(2);
            const LinkAndSize options = Options(u"+1"_s, random.bounded(2), u"t"_s);
            const Mixing mixing = random.bounded(2) ? Mixing::Oklab : Mixing::Srgb;
            RunLayout layout;
            // K is 1 to 4 in two rounds of three and 1 to 59 in the third, so it can also exceed
            // the number of characters, leaving one unit.
            layout.perColor = random.bounded(3) ? random.bounded(1, 5) : random.bounded(1, 60);

            for (const auto &[dialect, pieceTemplate] : ReadableDialects()) {
                const QString where = u"round %1, %2"_s.arg(round).arg(DialectName(dialect));
                layout.pieceTemplate = pieceTemplate;
                // The layout is shared by both runs and only merge changes between them, so any
                // difference found below comes from merging.
                layout.merge = false;
                const Written unmerged = Run(dialect, stops, text, switches, options, mixing, layout);
                layout.merge = true;
                const Written merged = Run(dialect, stops, text, switches, options, mixing, layout);
                // Merging must not change whether a run completes or how it fails. Only completed
                // runs are read back, as a partial output lacks its wrappers.
                QVERIFY2(merged.failure == unmerged.failure, qPrintable(where));
                if (unmerged.failure != 0)
                    continue;
                const ReadBack each = Read(dialect, unmerged.output, switches, pieceTemplate);
                const ReadBack shared = Read(dialect, merged.output, switches, pieceTemplate);
                QVERIFY2(!each.malformed && !shared.malformed, qPrintable(where));
                QVERIFY2(each.text == text, qPrintable(where));
                // Fixes the unmerged side first: exactly one piece per cluster. Without that, two
                // outputs merged in the same way would agree and prove nothing.
                QVERIFY2(each.pieces == CharacterCount(text), qPrintable(where));
                QVERIFY2(shared.text == text, qPrintable(where));
                QVERIFY2(shared.colors == each.colors, qPrintable(where));
                // The three dialects that write the wave keep one piece a character while it is
                // on. Everywhere else neighbours of one colour must have become one piece, even
                // across the border of two units.
                const bool wave = switches.wave && (dialect == Dialect::Font || dialect == Dialect::Html ||
                                                    dialect == Dialect::BbCode);
                QVERIFY2(wave ? shared.pieces == each.pieces : !shared.neighboursShareColor,
                         qPrintable(where));
                ++compared;
            }
        }
        QVERIFY(compared > 1000); // most random runs complete
    }

    // With a limit, over random runs and limits in each count: the output fits, it is the merged
    // output of the K the run reports, and with one colour less a unit (K - 1) the output would not
    // fit or the run would fail. When nothing fits, the output is empty, and even the text in one
    // unit does not fit.
    void limit_takesTheSmallestFittingK()
    {
        const QStringList &alphabet = PropertyAlphabet();
        QRandomGenerator random(1848);
        int fitted = 0, notFitting = 0;
        for (int round = 0; round < 100; ++round) {
            QList<Color> stops;
            for (int i = random.bounded(2, 12); i > 0; --i)
                stops << Color(random.bounded(0x1000000));
            QString text;
            for (int i = random.bounded(1, round % 20 == 0 ? 1000 : 40); i > 0; --i)
                text += alphabet[random.bounded(alphabet.size())];
            // Also the largest K that makes sense, since with it all characters already share one
            // unit.
            const qsizetype characters = CharacterCount(text);
            StyleSwitches switches;
            switches.wave = random.bounded(4) == 0;
            switches.bold = random.bounded(2);
            const LinkAndSize options = Options(u"4"_s, random.bounded(2), u"t"_s);
            const Mixing mixing = random.bounded(2) ? Mixing::Oklab : Mixing::Srgb;
            // Turns 0, 1 or 2 into a way of counting, which relies on LengthCount having three
            // enumerators numbered from 0.
            const LengthCount count = LengthCount(random.bounded(3));

            for (const auto &[dialect, pieceTemplate] : ReadableDialects()) {
                const QString where = u"round %1, %2"_s.arg(round).arg(DialectName(dialect));
                RunLayout merged;
                merged.merge = true;
                merged.pieceTemplate = pieceTemplate;
                // A limit somewhere between the text alone and its longest layout.
                const Written longest = Run(dialect, stops, text, switches, options, mixing, merged);
                // The margin of 10 lets some limits lie above every layout, so that runs which fit
                // at once are covered too. The text's own length is included for runs whose output
                // is short because they failed.
                const qsizetype ceiling = std::max(Length(longest.output, count), Length(text, count)) + 10;
                RunLayout limited = merged;
                limited.count = count;
                // Starts at about half the length of the bare text, so some limits cannot be met
                // by any K, and the DoesNotFit branch gets its share.
                limited.maxLength = random.bounded(int(Length(text, count) / 2 + 1), int(ceiling));
                limited.perColor = random.bounded(1, 4); // ignored under a limit
                const Written run = Run(dialect, stops, text, switches, options, mixing, limited);
                if (run.failure == FailureNumber::DoesNotFit) {
                    QVERIFY2(run.output.isEmpty(), qPrintable(where));
                    // Tries the coarsest layout by hand, without a limit: all characters in one
                    // unit. DoesNotFit is justified only if even this fails or is too long.
                    merged.perColor = int(characters);
                    const Written oneUnit = Run(dialect, stops, text, switches, options, mixing, merged);
                    QVERIFY2(oneUnit.failure != 0 || Length(oneUnit.output, count) > limited.maxLength,
                             qPrintable(where));
                    ++notFitting;
                    continue;
                }
                // Any other failure has nothing to do with the limit, so it must be the one the
                // unlimited run met, with the same partial output.
                if (run.failure != 0) {
                    QVERIFY2(run.failure == longest.failure && run.output == longest.output,
                             qPrintable(where));
                    continue;
                }
                const int k = run.perColor;
                QVERIFY2(k >= 1 && k <= std::max<qsizetype>(characters, 1), qPrintable(where));
                QVERIFY2(Length(run.output, count) <= limited.maxLength, qPrintable(where));
                // Rerun with the reported K and no limit. Equal output proves that K is the value
                // really used and that the limit changed nothing but the choice of K.
                merged.perColor = k;
                QVERIFY2(Run(dialect, stops, text, switches, options, mixing, merged).output == run.output,
                         qPrintable(where));
                if (k > 1) {
                    // One step finer must be too long, or the engine stopped at a larger K than it
                    // needed. A finer run that fails counts as not fitting.
                    merged.perColor = k - 1;
                    const Written finer = Run(dialect, stops, text, switches, options, mixing, merged);
                    QVERIFY2(finer.failure != 0 || Length(finer.output, count) > limited.maxLength,
                             qPrintable(where));
                }
                ++fitted;
            }
        }
        // Both outcomes must have come up often, or one half of the checks above would have been
        // idle.
        QVERIFY(fitted > 300 && notFitting > 50);
    }

    // The rows follow how HTML reads a font size: skip blanks, take an optional sign, read digits
    // up to the first other character, count a signed number from 3, and hold the result to 1 to
    // 7.
    void browserFontSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size"); // 0: none
        QTest::newRow("4") << u"4"_s << 4;
        QTest::newRow("leading blank") << u" 5"_s << 5;
        QTest::newRow("leading tab") << u"\t+1"_s << 4;
        // 3 + 2 = 5. Below, -5 gives -2 and is held to 1, and +9 gives 12 and is held to 7.
        QTest::newRow("relative up") << u"+2"_s << 5;
        QTest::newRow("relative zero") << u"-0"_s << 3;
        QTest::newRow("relative down past 1") << u"-5"_s << 1;
        QTest::newRow("relative up past 7") << u"+9"_s << 7;
        QTest::newRow("reading stops at a non-digit") << u"1e3"_s << 1;
        QTest::newRow("decimal part ignored") << u" 3.9"_s << 3;
        QTest::newRow("zero held to 1") << u"0"_s << 1;
        QTest::newRow("8 held to 7") << u"8"_s << 7;
        // Must end at 7 like any large number; the value does not fit an integer, so reading it
        // must not wrap round or be taken for no number.
        QTest::newRow("more digits than any integer") << u"99999999999999999999"_s << 7;
        QTest::newRow("no digit before the point") << u".5"_s << 0;
        QTest::newRow("sign alone") << u"+"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("blank between sign and digits") << u"+ 2"_s << 0;
    }
    void browserFontSize()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        // 0 can stand for no size because a size that is read lies between 1 and 7.
        QCOMPARE(BrowserFontSize(text).value_or(0), size);
    }

    // Over random runs, in both mixings, every dialect gives character l exactly the colour the
    // <font> run gives it: entry l of the three ramps. The text's characters cannot spell any
    // dialect's colour marker, so the markers found are the ones the dialect wrote.
    void everyDialect_carriesFontColors()
    {
        const QStringList alphabet{u"x"_s,  u"Y"_s,  u"7"_s,       u" "_s,        u"<"_s, u">"_s,
                                   u"&"_s,  u"\""_s, u"'"_s,       u"\\"_s,       u"["_s, u"]"_s,
                                   u"渐"_s, u"😀"_s,  u"e\u0301"_s, u"👍🏽"_s, u"\t"_s};
        QRandomGenerator random(7);
        int checked = 0;
        for (int round = 0; round < 300; ++round) {
            QList<Color> stops;
            for (int i = random.bounded(2, 12); i > 0; --i)
                stops << Color(random.bounded(0x1000000));
            QString text;
            for (int i = random.bounded(1, round % 10 == 0 ? 1000 : 60); i > 0; --i)
                text += alphabet[random.bounded(alphabet.size())];
            StyleSwitches switches;
            switches.wave = random.bounded(2);
            switches.bold = random.bounded(2);
            switches.italic = random.bounded(2);
            switches.underline = random.bounded(2);
            const LinkAndSize options = Options(u"+1"_s, random.bounded(2), u"t"_s);
            const Mixing mixing = random.bounded(2) ? Mixing::Oklab : Mixing::Srgb;

            // This engine is kept after the run because its ramps, not its markup, are the
            // reference for the other dialects.
            FadeEngine font;
            QString markup;
            if (FailureNumberOf(
                    [&] { font.Build(stops, text, switches, options, markup, mixing, Dialect::Font); }) != 0)
                continue;
            // Ramp entries are numbered from 1 and each is a two-digit hex string, so joining the
            // red, green and blue entries gives RRGGBB as ColorsIn() returns it.
            QStringList expected;
            for (qsizetype l = 1; l <= CharacterCount(text); ++l)
                expected << font.RedRamp().entry(int(l)) + font.GreenRamp().entry(int(l)) +
                                font.BlueRamp().entry(int(l));
            for (Dialect dialect : PerCharacterDialects) {
                // Each dialect is built anew from the same inputs. The list comparison covers
                // number and order as well, so a missing or extra marker fails too.
                const QStringList colors =
                    ColorsIn(dialect, Write(dialect, stops, text, switches, options, mixing));
                QVERIFY2(colors == expected,
                         qPrintable(u"round %1, %2"_s.arg(round).arg(DialectName(dialect))));
            }
            ++checked;
        }
        QVERIFY(checked > 200); // most random runs complete
    }

    void names_roundTrip()
    {
        // The name is raised to upper case before the lookup, so this checks at once that every
        // name leads back to its dialect and that case is ignored.
        for (Dialect dialect : AllDialects)
            QCOMPARE(DialectFromName(DialectName(dialect).toUpper()), dialect);
        QCOMPARE(DialectFromName(u"rtf"), std::nullopt);
        QCOMPARE(MixingFromName(u"OKLab"), Mixing::Oklab);
        QCOMPARE(MixingFromName(u"srgb"), Mixing::Srgb);
        QCOMPARE(MixingFromName(u"lab"), std::nullopt);
    }

    // What the window keeps of a run is enough to write any dialect of it again.
    void fadeText_fromKeptInputs()
    {
        FadeInputs inputs{{Red, Green, Blue}, u"ABCD"_s, Switches(u"w"), Options(u"4"_s), Mixing::Srgb, {}};
        QCOMPARE(FadeText(inputs, Dialect::Font),
                 u"<font color=FF0000 size=4><sup>A<font color=7F8000></sup>B<font color=00FF00><sub>C"
                 u"<font color=007F80></sub>D"_s);
        QCOMPARE(FadeText(inputs, Dialect::Legacy), u"&#FF0000A&#7F8000B&#00FF00C&#007F80D"_s);
        // One stop is not enough for a fade: the result is an empty string, with no failure
        // number.
        inputs.stops = {Red};
        QCOMPARE(FadeText(inputs, Dialect::Html), QString());
        inputs.stops = {Red, Blue};
        inputs.text.clear();
        // Empty text, by contrast, is reported as the failure TooShort, so a caller has to expect
        // both an empty result and a failure.
        QCOMPARE(FailureNumberOf([&] { FadeText(inputs, Dialect::Json); }), FailureNumber::TooShort);
    }
};

// Runs the tests without creating an application object. The include after it brings in the
// generated meta-object code, which a Q_OBJECT class declared in a source file needs and which has
// to come after the class.
QTEST_APPLESS_MAIN(TestDialects)
#include "tst_dialects.moc"
