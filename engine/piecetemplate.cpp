/*
 * Turns a typed template into a list of parts, and picks palette numbers for colours.
 * ParseTemplate undoes the escapes of prefix and suffix first, then scans the piece once,
 * gathering literal text raw and handing it to Unescape when a placeholder or the end is reached.
 * Placeholders are thus found before escapes are undone, which lets an escaped brace stay text.
 * The first error met ends the parse. NearestIrcColor shares no state with the parser.
 */
#include "piecetemplate.h"

#include "colorcode.h"
#include "oklab.h"

#include <QCoreApplication>

#include <array>
#include <limits>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

struct Placeholder
{
    QStringView name;
    PieceTemplate::Kind kind;
};
constexpr Placeholder Placeholders[] = {
    {u"char", PieceTemplate::Kind::Text},    {u"hex", PieceTemplate::Kind::Hex},
    {u"HEX", PieceTemplate::Kind::HexUpper}, {u"r", PieceTemplate::Kind::Red},
    {u"g", PieceTemplate::Kind::Green},      {u"b", PieceTemplate::Kind::Blue},
    {u"irc", PieceTemplate::Kind::Irc},
};

bool IsLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The text with its escapes undone, or the first escape it does not know.
std::variant<QString, TemplateError> Unescape(QStringView text, QStringView where)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            plain += text[i];
            continue;
        }
        // A backslash at the very end has no next character; the null QChar then lands in the
        // default case and is refused as an unknown escape.
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        switch (next.unicode()) {
        case u'\\':
        case u'{':
        case u'}':
            plain += next;
            break;
        case u'n':
            plain += u'\n';
            break;
        case u't':
            plain += u'\t';
            break;
        case u'e':
            plain += QChar(0x1B);
            break;
        case u'x': {
            // Exactly two hex digits: no sign, no blank before or after, which a number reader takes.
            const QStringView digits = text.mid(i + 2, 2);
            if (digits.size() != 2 || detail::HexDigitValue(digits[0]) < 0 ||
                detail::HexDigitValue(digits[1]) < 0)
                return TemplateError{
                    QCoreApplication::translate("tintwell::PieceTemplate",
                                                "%2里的转义“%1”有误：\\x 后面要跟两位十六进制数")
                        .arg(text.mid(i, 4).toString(), where.toString())};
            plain += QChar(HexPairValue(digits));
            // This skips the two digits; the increment after the switch and the loop's own add two
            // more, which makes the four units of \x1B.
            i += 2;
            break;
        }
        default:
            return TemplateError{
                QCoreApplication::translate("tintwell::PieceTemplate",
                                            "%2里有未知的转义“%1”（可用：\\\\ \\{ \\} \\n \\t \\e \\xHH）")
                    .arg(text.mid(i, 2).toString(), where.toString())};
        }
        ++i;
    }
    return plain;
}

} // namespace

std::variant<PieceTemplate, TemplateError> ParseTemplate(QStringView piece, QStringView prefix,
                                                         QStringView suffix)
{
    PieceTemplate result;
    for (auto [text, field, where] :
         {std::tuple{prefix, &result.prefix, QCoreApplication::translate("tintwell::PieceTemplate", "前缀")},
          std::tuple{suffix, &result.suffix,
                     QCoreApplication::translate("tintwell::PieceTemplate", "后缀")}}) {
        auto plain = Unescape(text, where);
        if (auto *error = std::get_if<TemplateError>(&plain))
            return *error;
        *field = std::get<QString>(plain);
    }

    QString literal;
    // Closes the literal gathered so far as one part. An empty one adds nothing, so two
    // placeholders side by side get no empty part between them.
    const auto flush = [&] {
        if (literal.isEmpty())
            return std::optional<TemplateError>();
        auto plain = Unescape(literal, QCoreApplication::translate("tintwell::PieceTemplate", "模板"));
        literal.clear();
        if (auto *error = std::get_if<TemplateError>(&plain))
            return std::optional<TemplateError>(*error);
        result.parts.append({PieceTemplate::Kind::Literal, std::get<QString>(plain)});
        return std::optional<TemplateError>();
    };
    bool hasText = false;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        // A placeholder: "{", letters, "}". Anything else is text, braces included.
        qsizetype end = i + 1;
        if (piece[i] == u'{') {
            while (end < piece.size() && IsLetter(piece[end]))
                ++end;
        }
        // A name needs at least one letter and the closing brace right after it. "{}", "{r" and
        // "{r1}" all fail here, and just their opening brace is taken as text before the scan goes
        // on.
        const bool isPlaceholder =
            piece[i] == u'{' && end > i + 1 && end < piece.size() && piece[end] == u'}';
        if (!isPlaceholder) {
            literal += piece[i];
            // The next character comes along so that it cannot start a placeholder or another
            // escape. In \{char} the brace goes in with its backslash and the whole is text; in
            // \\{char} the two backslashes pair up and the placeholder still counts.
            if (piece[i] == u'\\' && i + 1 < piece.size()) // an escape stays whole
                literal += piece[++i];
            continue;
        }
        const QStringView name = piece.sliced(i + 1, end - i - 1);
        const Placeholder *found = nullptr;
        for (const Placeholder &placeholder : Placeholders)
            if (placeholder.name == name)
                found = &placeholder;
        if (!found)
            return TemplateError{
                QCoreApplication::translate(
                    "tintwell::PieceTemplate",
                    "模板里有未知的占位符 {%1}（可用：{char} {hex} {HEX} {r} {g} {b} {irc}）")
                    .arg(name.toString())};
        // The text before the placeholder must become a part first to keep the order: "x{char}"
        // gives a Literal "x", then a Text.
        if (auto error = flush())
            return *error;
        result.parts.append({found->kind, {}});
        hasText = hasText || found->kind == PieceTemplate::Kind::Text;
        // Here end is on the closing brace, and the loop's increment steps past it.
        i = end;
    }
    if (auto error = flush())
        return *error;
    // An empty piece is refused here too, so a template that parses has at least one part.
    if (!hasText)
        return TemplateError{
            QCoreApplication::translate("tintwell::PieceTemplate", "模板里没有 {char}，文字会丢失")};
    return result;
}

// The result is a row index into Palette, so the order of the rows must not change. For 255, 0, 0
// row 4 is at distance 0 and 4 is returned.
int NearestIrcColor(int red, int green, int blue)
{
    // IRC's sixteen colours as mIRC, the common reference, shows them.
    static constexpr std::array<std::array<int, 3>, 16> Palette = {{
        {255, 255, 255},
        {0, 0, 0},
        {0, 0, 127},
        {0, 147, 0},
        {255, 0, 0},
        {127, 0, 0},
        {156, 0, 156},
        {252, 127, 0},
        {255, 255, 0},
        {0, 252, 0},
        {0, 147, 147},
        {0, 255, 255},
        {0, 0, 252},
        {255, 0, 255},
        {127, 127, 127},
        {210, 210, 210},
    }};
    // Nearest as the eye judges it: the shortest distance in OKLab.
    static const std::array<oklab::Lab, 16> Labs = [] {
        std::array<oklab::Lab, 16> labs;
        for (std::size_t i = 0; i < Palette.size(); ++i)
            labs[i] = oklab::FromSrgb(Palette[i][0], Palette[i][1], Palette[i][2]);
        return labs;
    }();
    const oklab::Lab lab = oklab::FromSrgb(red, green, blue);
    int nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 16; ++i) {
        const double dL = lab.L - Labs[std::size_t(i)].L, da = lab.a - Labs[std::size_t(i)].a,
                     db = lab.b - Labs[std::size_t(i)].b;
        const double distance = dL * dL + da * da + db * db;
        // Squared distances order the same as real ones, so no root is needed. On a tie the lower
        // number stays.
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

} // namespace tintwell
