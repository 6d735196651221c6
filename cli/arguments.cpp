/*
 * Turns the raw bytes of the command line into a Request, or into a UsageError that says why they
 * are refused. ParseArguments first has DecodeArguments check the UTF-8 and make strings, then
 * Parse hands those to QCommandLineParser and fills the Request step by step. Both work from one
 * Options object, so they agree on which options take a value. Any helper may throw UsageError
 * from any depth; ParseArguments catches it and returns it as a value. The order inside Parse
 * matters: the format is settled before the options that depend on it, and the mixing before
 * --hue.
 */
#include "arguments.h"

#include "colortext.h"
#include "options.h"
#include "positions.h"
#include "utf8.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tintwell::cli {

std::optional<Color> ParseColor(const QString &text)
{
    // The engine's reading, so that every name taken here is read back from markup as the same colour.
    return ReadColorText(text);
}

namespace {

// The table of options. One with a value name as its third argument, such as TEXT, takes a value;
// one without is a plain switch, and takesValue() relies on that difference.
class Options
{
public:
    QCommandLineOption text{u"text"_s, {}, u"TEXT"_s};
    QCommandLineOption format{u"format"_s, {}, u"NAME"_s};
    QCommandLineOption mix{u"mix"_s, {}, u"NAME"_s};
    QCommandLineOption hue{u"hue"_s, {}, u"PATH"_s};
    QCommandLineOption size{u"size"_s, {}, u"TEXT"_s};
    QCommandLineOption link{u"link"_s, {}, u"TARGET"_s};
    QCommandLineOption reverse{u"reverse"_s};
    // Two spellings of one option. Messages use the first, so a bad value given to --per-color is
    // reported under --per-colour.
    QCommandLineOption perColor{{u"per-colour"_s, u"per-color"_s}, {}, u"K"_s};
    QCommandLineOption merge{u"merge"_s};
    QCommandLineOption maxLength{u"max-length"_s, {}, u"N"_s};
    QCommandLineOption count{u"count"_s, {}, u"NAME"_s};
    QCommandLineOption pieceTemplate{u"template"_s, {}, u"PIECE"_s};
    QCommandLineOption prefix{u"prefix"_s, {}, u"TEXT"_s};
    QCommandLineOption suffix{u"suffix"_s, {}, u"TEXT"_s};
    QCommandLineOption background{u"background"_s, {}, u"COLOR"_s};
    QCommandLineOption minContrast{u"min-contrast"_s, {}, u"R"_s};
    QCommandLineOption contrastReport{u"contrast-report"_s};
    QCommandLineOption accessible{u"accessible"_s};
    QCommandLineOption verbose{u"verbose"_s};
    QCommandLineOption decode{u"decode"_s};
    QCommandLineOption json{u"json"_s};
    QCommandLineOption lines{u"lines"_s};
    QCommandLineOption whole{u"whole"_s};
    QCommandLineOption input{u"input"_s, {}, u"FILE"_s};
    QCommandLineOption wave{u"wave"_s};
    QCommandLineOption bold{u"bold"_s};
    QCommandLineOption italic{u"italic"_s};
    QCommandLineOption underline{u"underline"_s};
    QCommandLineOption help{{u"h"_s, u"help"_s}};
    QCommandLineOption version{u"version"_s};
    QCommandLineOption gradient{u"gradient"_s, {}, u"NAME"_s};
    QCommandLineOption listGradients{u"list-gradients"_s};

    // Each option declared above must also be listed here: the parser is filled from this list and
    // takesValue() searches it, so an option left out would be refused as unknown.
    QList<QCommandLineOption> all() const
    {
        return {text,   format,  maxLength,  count,        merge,          perColor,   pieceTemplate,
                prefix, suffix,  background, minContrast,  contrastReport, accessible, lines,
                whole,  input,   mix,        hue,          reverse,        size,       link,
                wave,   bold,    italic,     underline,    verbose,        decode,     json,
                help,   version, gradient,   listGradients};
    }

    // Whether --NAME takes a value.
    bool takesValue(QStringView name) const
    {
        // All names of an option are compared, so either spelling of --per-colour counts. An
        // unknown name gives false, and its argument then passes through for the parser to refuse.
        for (const QCommandLineOption &option : all())
            if (!option.valueName().isEmpty() && option.names().contains(name))
                return true;
        return false;
    }
};

QString NameList(const QStringList &names)
{
    return names.join(u", "_s);
}

// The mixings with a hue, or the others.
QString MixingNames(bool polar)
{
    QStringList names;
    for (const Mixing mixing : AllMixings)
        if (IsPolar(mixing) == polar)
            names << MixingName(mixing);
    return NameList(names);
}

// Built from FormatTable, so the message for an unknown --format lists whatever formats the table
// holds, in its order.
QStringList DialectNames()
{
    QStringList names;
    for (const Format &format : FormatTable)
        names << QString::fromUtf16(format.name);
    return names;
}

// A whole number of at least 1 for --NAME; larger than any int reads as the largest.
qsizetype CountingNumber(const QString &value, QStringView option)
{
    // The digits are checked by hand because toULongLong would also take a sign or surrounding
    // spaces, as in '+5'.
    const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(),
                                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    const qulonglong number = value.toULongLong(&ok);
    // Zero is refused only when the conversion worked: it also yields 0 on overflow, and a number
    // too large is to be capped, not refused.
    if (!digits || (ok && number == 0))
        throw UsageError{u"--%1 takes a whole number of 1 or more, not '%2'"_s.arg(option, value)};
    // For example, 3000000000 converts but is cut to 2147483647, and a number of thirty digits
    // fails to convert and gives the same result.
    return ok ? qsizetype(std::min<qulonglong>(number, qulonglong(std::numeric_limits<int>::max())))
              : std::numeric_limits<int>::max();
}

// The least contrast ratio of --NAME: a positive decimal number such as 4.5 or 7.
double ContrastMinimum(const QString &value, QStringView option)
{
    static const QRegularExpression number(u"^([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"_s);
    const double ratio = number.match(value).hasMatch() ? value.toDouble() : 0;
    // So many digits that the value overflows to infinity still match the pattern; the isfinite
    // test is what refuses them.
    if (!(ratio > 0) || !std::isfinite(ratio))
        throw UsageError{u"--%1 takes a positive number such as 4.5 or 7, not '%2'"_s.arg(option, value)};
    return ratio;
}

// A colour argument's position: the P of COLOUR@P or COLOUR@P%, a decimal number from 0 to 100.
double StopPosition(const QString &text, const QString &argument)
{
    static const QRegularExpression number(u"^([0-9]+(\\.[0-9]*)?|\\.[0-9]+)%?$"_s);
    // A closing percent sign is cut off before conversion, so '30' and '30%' both give 30. Text
    // that does not match, including the empty text of 'red@', becomes -1 and fails the range
    // check below.
    const double position = number.match(text).hasMatch()
                                ? QStringView(text).chopped(text.endsWith(u'%') ? 1 : 0).toDouble()
                                : -1;
    if (!(position >= 0 && position <= 100))
        throw UsageError{
            u"cannot read the position in '%1': give a number from 0 to 100 after @, such as red@30 or red@30%"_s
                .arg(argument)};
    return position;
}

// Arguments and the text are UTF-8. Bytes that are not would become replacement characters and
// the output would silently differ from what was given, so they are refused. The offset counts
// within the option's value where the argument is one.
QStringList DecodeArguments(const QList<QByteArray> &given, const Options &options)
{
    // The program's own name is taken without a check, and an empty list gives an empty name. The
    // parser expects this first entry and skips it.
    QStringList arguments{QString::fromUtf8(given.value(0))};
    bool optionsEnd = false;
    const auto check = [](QByteArrayView bytes, const QString &what) {
        // FirstBadUtf8Byte gives 0 when every byte is good. The false keeps the message from
        // pointing to --help.
        if (const qsizetype bad = FirstBadUtf8Byte(bytes))
            throw UsageError{u"%1 is not valid UTF-8 (byte %2)"_s.arg(what).arg(bad), false};
    };
    for (qsizetype i = 1; i < given.size(); ++i) {
        const QByteArrayView argument(given[i]);
        // After a bare '--' everything is positional, so a later argument that starts with dashes
        // is checked as a plain argument and not split into name and value.
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && argument.startsWith("--")) {
            const qsizetype equals = argument.indexOf('=');
            // For '--size=4' the equals sign is at 6, so 4 bytes from offset 2 give 'size';
            // without a value the name runs to the end of the argument.
            const QByteArrayView name = argument.sliced(2, (equals < 0 ? argument.size() : equals) - 2);
            // A name that is itself bad UTF-8 cannot be quoted in a message, so it falls through
            // to the check below, which names the argument by its number.
            if (FirstBadUtf8Byte(name) == 0) {
                const QString option = u"--"_s + QString::fromUtf8(name);
                if (equals >= 0) {
                    check(argument.sliced(equals + 1), u"argument "_s + option);
                    arguments << QString::fromUtf8(argument);
                    continue;
                }
                // The next argument is consumed as the value whatever it looks like, as the parser
                // will do: in '--text --' the second part is text and does not end the options.
                // When nothing follows, the option passes through alone and the parser reports the
                // missing value.
                if (options.takesValue(option.sliced(2)) && i + 1 < given.size()) {
                    arguments << option;
                    check(given[++i], u"argument "_s + option);
                    arguments << QString::fromUtf8(given[i]);
                    continue;
                }
            }
        }
        check(argument, u"argument %1"_s.arg(i));
        arguments << QString::fromUtf8(argument);
    }
    return arguments;
}

// Throws UsageError at the first problem found, so the order of the checks decides which of
// several mistakes is reported.
Request Parse(const QStringList &arguments, const Options &o, const SavedGradientsReader &savedGradients)
{
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOptions(o.all());
    // parse() only returns false on a mistake, whereas process() would print a message and end the
    // program.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString &name = unknown.first();
            throw UsageError{u"unknown option '%1%2'"_s.arg(name.size() == 1 ? u"-"_s : u"--"_s, name)};
        }
        // "Missing value after '--size'.", "Unexpected value after '--wave'."
        QString reason = parser.errorText();
        // Qt's sentence is reshaped to match the other reasons: "Missing value after '--size'."
        // becomes "missing value after '--size'".
        if (reason.endsWith(u'.'))
            reason.chop(1);
        if (!reason.isEmpty())
            reason[0] = reason[0].toLower();
        throw UsageError{reason};
    }

    Request request;
    request.help = parser.isSet(o.help);
    request.version = parser.isSet(o.version);
    request.listGradients = parser.isSet(o.listGradients);
    // Returns before any check on colours or formats, so --help works without them. Mistakes that
    // the parser itself finds have already been refused.
    if (request.help || request.version || request.listGradients)
        return request;

    request.switches.wave = parser.isSet(o.wave);
    request.switches.bold = parser.isSet(o.bold);
    request.switches.italic = parser.isSet(o.italic);
    request.switches.underline = parser.isSet(o.underline);
    if (parser.isSet(o.size))
        request.options.fontSize = FontSizeField(parser.value(o.size));
    if (parser.isSet(o.link)) {
        request.options.link = true;
        request.options.target = parser.value(o.link);
    }
    // An empty --text still sets the optional, so the checks below treat it as given.
    if (parser.isSet(o.text))
        request.text = parser.value(o.text);
    if (parser.isSet(o.format)) {
        const std::optional<Dialect> dialect = DialectFromName(parser.value(o.format));
        if (!dialect)
            throw UsageError{
                u"unknown format '%1' (formats: %2)"_s.arg(parser.value(o.format), NameList(DialectNames()))};
        request.dialect = *dialect;
        request.formatGiven = true;
    }
    request.decode = parser.isSet(o.decode);
    request.json = parser.isSet(o.json);
    if (request.json && !request.decode)
        throw UsageError{u"--json is only for --decode"_s};
    // This comes after --format because it tests the dialect, and it returns before the colour
    // checks, since decoding needs no colours.
    if (request.decode) {
        if (request.dialect == Dialect::Template)
            throw UsageError{u"--decode does not read --format template"_s};
        if (!parser.positionalArguments().isEmpty() || request.text)
            throw UsageError{u"--decode reads markup on standard input and takes no colours or --text"_s};
        return request;
    }
    // CountingNumber never returns more than the largest int, so the cast loses nothing.
    if (parser.isSet(o.perColor))
        request.layout.perColor = int(CountingNumber(parser.value(o.perColor), u"per-colour"));
    request.layout.merge = parser.isSet(o.merge);
    if (parser.isSet(o.maxLength))
        request.layout.maxLength = CountingNumber(parser.value(o.maxLength), u"max-length");
    if (parser.isSet(o.count)) {
        const std::optional<LengthCount> count = LengthCountFromName(parser.value(o.count));
        if (!count)
            throw UsageError{u"unknown count '%1' (counts: %2, %3, %4)"_s.arg(
                parser.value(o.count), LengthCountName(LengthCount::Chars),
                LengthCountName(LengthCount::Utf16), LengthCountName(LengthCount::Bytes))};
        request.layout.count = *count;
    }
    request.verbose = parser.isSet(o.verbose);
    request.lines = parser.isSet(o.lines);
    request.whole = parser.isSet(o.whole);
    request.inputs = parser.values(o.input);
    if (request.lines && request.whole)
        throw UsageError{u"--lines and --whole do not go together: a line at a time, or all as one run"_s};
    if (request.text && (request.lines || request.whole || !request.inputs.isEmpty()))
        throw UsageError{u"--text does not go with --lines, --whole or --input, which read the text"_s};
    // --template alone means the template format; any other format with it is a mistake.
    if (parser.isSet(o.pieceTemplate) && !parser.isSet(o.format))
        request.dialect = Dialect::Template;
    if (request.dialect == Dialect::Template) {
        if (!parser.isSet(o.pieceTemplate))
            throw UsageError{u"--format template needs --template PIECE, such as '[c={hex}]{char}[/c]'"_s};
        const auto parsed =
            ParseTemplate(parser.value(o.pieceTemplate), parser.value(o.prefix), parser.value(o.suffix));
        if (const auto *error = std::get_if<TemplateError>(&parsed))
            throw UsageError{error->reason};
        request.layout.pieceTemplate = std::get<PieceTemplate>(parsed);
    } else {
        // This also catches --template beside another --format, and --prefix or --suffix without a
        // template. The first one given, in this order, is named.
        for (const QCommandLineOption *option : {&o.pieceTemplate, &o.prefix, &o.suffix})
            if (parser.isSet(*option))
                throw UsageError{u"--%1 is only for --format template"_s.arg(option->names().first())};
    }
    // Tested only now that the dialect is final, since --template alone may have changed it above.
    request.layout.accessible = parser.isSet(o.accessible);
    if (request.layout.accessible && request.dialect != Dialect::Html)
        throw UsageError{u"--accessible is only for --format html"_s};
    if (parser.isSet(o.background)) {
        const std::optional<Color> color = ParseColor(parser.value(o.background));
        if (!color)
            throw UsageError{u"cannot read the background colour '%1'"_s.arg(parser.value(o.background))};
        request.contrast.background = *color;
    }
    if (parser.isSet(o.minContrast))
        request.contrast.minimum = ContrastMinimum(parser.value(o.minContrast), u"min-contrast");
    request.contrastReport = parser.isSet(o.contrastReport);
    if (parser.isSet(o.mix)) {
        const std::optional<Mixing> mixing = MixingFromName(parser.value(o.mix));
        if (!mixing)
            throw UsageError{u"unknown mix '%1' (mixes: %2), nor a mix with a hue (%3)"_s.arg(
                parser.value(o.mix), MixingNames(false), MixingNames(true))};
        request.mixing = *mixing;
    }

    if (parser.isSet(o.gradient)) {
        if (!parser.positionalArguments().isEmpty())
            throw UsageError{u"--gradient gives the colours: give no colours with it"_s};
        // The only place that calls the reader, so a run without --gradient never asks for the
        // saved gradients.
        const std::optional<NamedGradient> gradient =
            FindGradient(savedGradients(), parser.value(o.gradient), false);
        if (!gradient)
            throw UsageError{
                u"no gradient named '%1' (--list-gradients lists them)"_s.arg(parser.value(o.gradient))};
        request.stops.assign(gradient->colors.begin(), gradient->colors.end());
        request.positions = gradient->positions;
        // An explicit --mix drops the gradient's hue path along with its mixing. A gradient saved
        // with a longer path and run with --mix hsl takes the shorter one unless --hue says
        // otherwise.
        if (!parser.isSet(o.mix)) {
            request.mixing = gradient->mixing;
            request.hue = gradient->hue;
        }
    }
    // Read after --mix and --gradient, so that the hue test sees the final mixing and a given path
    // replaces the gradient's own.
    if (parser.isSet(o.hue)) {
        const std::optional<HuePath> hue = HuePathFromName(parser.value(o.hue));
        if (!hue)
            throw UsageError{u"unknown hue path '%1' (paths: %2, %3, %4, %5)"_s.arg(
                parser.value(o.hue), HuePathName(HuePath::Shorter), HuePathName(HuePath::Longer),
                HuePathName(HuePath::Increasing), HuePathName(HuePath::Decreasing))};
        if (!IsPolar(request.mixing))
            throw UsageError{u"--hue is only for --mix %1 or --mix %2, which mix a hue"_s.arg(
                MixingName(Mixing::Oklch), MixingName(Mixing::Hsl))};
        request.hue = *hue;
    }
    bool positioned = !request.positions.isEmpty();
    for (const QString &argument : parser.positionalArguments()) {
        // rgb(), names and hex codes hold no '@': whatever follows the last one is the position.
        const qsizetype at = argument.lastIndexOf(u'@');
        const QString colorText = at < 0 ? argument : argument.first(at);
        const std::optional<Color> color = ParseColor(colorText);
        if (!color)
            throw UsageError{u"cannot read the colour '%1'"_s.arg(colorText)};
        request.stops.push_back(*color);
        // Each colour adds one entry, empty when it has no position, so stops and positions keep
        // matching indexes: 'red blue@30 green' gives none, 30, none.
        request.positions.append(
            at < 0 ? std::nullopt : std::optional<double>(StopPosition(argument.sliced(at + 1), argument)));
        positioned = positioned || at >= 0;
    }
    // Entries that are all empty are dropped, because an empty list is how a Request says that no
    // position was given.
    if (!positioned)
        request.positions.clear();
    // Both limits come after the two ways of giving colours, so they hold for a saved gradient as
    // well.
    if (request.stops.size() < 2)
        throw UsageError{u"give at least two colours"_s};
    if (request.stops.size() > std::size_t(SlotCount))
        throw UsageError{u"give at most %1 colours, not %2"_s.arg(SlotCount).arg(request.stops.size())};
    // Done last, on the complete lists. The positions must turn with the stops, or they would
    // belong to the wrong colours.
    if (parser.isSet(o.reverse)) {
        std::reverse(request.stops.begin(), request.stops.end());
        request.positions = MirroredPositions(request.positions);
    }
    return request;
}

} // namespace

std::variant<Request, UsageError> ParseArguments(const QList<QByteArray> &arguments,
                                                 const SavedGradientsReader &savedGradients)
{
    const Options options;
    try {
        // Only UsageError becomes a result; any other exception, such as one from the reader,
        // passes on to the caller.
        return Parse(DecodeArguments(arguments, options), options, savedGradients);
    } catch (const UsageError &error) {
        return error;
    }
}

} // namespace tintwell::cli
