// tintwell-cli: the fade generator for scripts and static-site builds, in every dialect.

#include "decoder.h"
#include "fade.h"
#include "fadefit.h"
#include "gradients.h"
#include "language.h"
#include "lines.h"
#include "options.h"
#include "utf8.h"

#include <QByteArray>
#include <QColor>
#include <QCommandLineParser>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

constexpr char Program[] = "tintwell-cli";

// What each dialect is for, shown in the help beside an example.
const char *const DialectUses[] = {
    "the window's markup; nothing escaped",
    "HTML5 spans; & < > \" escaped",
    "forums",
    "Minecraft chat (Adventure); no wave or size",
    "&#RRGGBB colour codes; no wave, size or link",
    "24-bit terminal colour; no wave or size",
    "one object per character",
    "Minecraft server chat hex codes, as the game writes them; no wave, size or link",
    "the same with & for chat plugins; no wave, size or link",
    "MiniMessage's compact tag with the colours themselves: the reader works out\n"
    "                the colours in between, which differ slightly from the other formats",
};

// A reason for exit status 2.
struct UsageError
{
    QString reason;
    bool suggestHelp = true;
};

struct Request
{
    StyleSwitches switches;
    LinkAndSize options;
    std::optional<QString> text;
    std::vector<Color> stops;
    Dialect dialect = Dialect::Font;
    Mixing mixing = Mixing::Srgb;
    RunLayout layout;
    ContrastGoal contrast;
    bool contrastReport = false;
    bool verbose = false;
    bool lines = false;
    bool whole = false;
    QStringList inputs;
    bool help = false;
    bool version = false;
    bool listGradients = false;
    bool decode = false;
    bool json = false;
    bool formatGiven = false;
};

void Write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

// The gradients the window saved, read from its settings file (QSettings writes it whole, under a
// lock, so a run of the window at the same time leaves it readable); none when there are none or
// they cannot be read.
QList<NamedGradient> SavedGradients()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, u"quenwick"_s, u"glint"_s);
    const QVariant stored = settings.value(SavedGradientsKey.toString());
    if (!stored.isValid())
        return {};
    auto read = ReadGradients(stored.toString().toUtf8());
    if (auto *gradients = std::get_if<QList<NamedGradient>>(&read))
        return *gradients;
    return {};
}

// One line per gradient, the saved ones first: the name, a tab, the colours, a tab, the mixing.
QString GradientList()
{
    QString list;
    const auto line = [&list](const NamedGradient &gradient) {
        QStringList colours;
        for (const Color colour : gradient.colors)
            colours << HexColor(colour);
        list += gradient.name + u'\t' + colours.join(u' ') + u'\t' + MixingName(gradient.mixing) + u'\n';
    };
    for (const NamedGradient &gradient : SavedGradients())
        line(gradient);
    for (const BuiltInGradient &builtIn : BuiltInGradients())
        line(builtIn.gradient(false));
    return list;
}

// #RRGGBB, RRGGBB, #RGB, or a CSS colour name.
std::optional<Color> ParseColour(const QString &text)
{
    const bool hash = text.startsWith(u'#');
    const QStringView digits = QStringView(text).sliced(hash ? 1 : 0);
    const bool allHex = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return detail::HexDigitValue(c) >= 0;
    });
    if (allHex && digits.size() == 6) // #RRGGBB: red first, unlike a colour code
        return MakeColor(HexPairValue(digits.sliced(0, 2)), HexPairValue(digits.sliced(2, 2)),
                         HexPairValue(digits.sliced(4, 2)));
    if (allHex && digits.size() == 3 && hash) {
        const auto channel = [&](int i) {
            return 17 * detail::HexDigitValue(digits[i]);
        };
        return MakeColor(channel(0), channel(1), channel(2));
    }
    if (hash || text.isEmpty())
        return std::nullopt;
    // Names are plain words; QColor alone would also take "light blue" and "transparent".
    const bool word = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
    const QString name = text.toLower();
    if (!word || name == u"transparent"_s)
        return std::nullopt;
    if (name == u"rebeccapurple"_s) // newer than the toolkit's table
        return MakeColor(0x66, 0x33, 0x99);
    const QColor colour = QColor::fromString(name);
    if (!colour.isValid())
        return std::nullopt;
    return MakeColor(colour.red(), colour.green(), colour.blue());
}

class Options
{
public:
    QCommandLineOption text{u"text"_s, {}, u"TEXT"_s};
    QCommandLineOption format{u"format"_s, {}, u"NAME"_s};
    QCommandLineOption mix{u"mix"_s, {}, u"NAME"_s};
    QCommandLineOption size{u"size"_s, {}, u"TEXT"_s};
    QCommandLineOption link{u"link"_s, {}, u"TARGET"_s};
    QCommandLineOption reverse{u"reverse"_s};
    QCommandLineOption perColour{{u"per-colour"_s, u"per-color"_s}, {}, u"K"_s};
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

    QList<QCommandLineOption> all() const
    {
        return {text,    format,   maxLength,    count,       merge,          perColour,  pieceTemplate,
                prefix,  suffix,   background,   minContrast, contrastReport, accessible, lines,
                whole,   input,    mix,          reverse,     size,           link,       wave,
                bold,    italic,   underline,    verbose,     decode,         json,       help,
                version, gradient, listGradients};
    }

    // Whether --NAME takes a value.
    bool takesValue(QStringView name) const
    {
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

QStringList DialectNames()
{
    QStringList names;
    for (Dialect dialect : AllDialects)
        names << DialectName(dialect);
    return names << DialectName(Dialect::Template);
}

// A whole number of at least 1 for --NAME; larger than any int reads as the largest.
qsizetype CountingNumber(const QString &value, QStringView option)
{
    const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(),
                                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    const qulonglong number = value.toULongLong(&ok);
    if (!digits || (ok && number == 0))
        throw UsageError{u"--%1 takes a whole number of 1 or more, not '%2'"_s.arg(option, value)};
    return ok ? qsizetype(std::min<qulonglong>(number, qulonglong(std::numeric_limits<int>::max())))
              : std::numeric_limits<int>::max();
}

// The least contrast ratio of --NAME: a positive decimal number such as 4.5 or 7.
double ContrastMinimum(const QString &value, QStringView option)
{
    static const QRegularExpression number(u"^([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"_s);
    const double ratio = number.match(value).hasMatch() ? value.toDouble() : 0;
    if (!(ratio > 0) || !std::isfinite(ratio))
        throw UsageError{u"--%1 takes a positive number such as 4.5 or 7, not '%2'"_s.arg(option, value)};
    return ratio;
}

// Arguments and the text are UTF-8. Bytes that are not would become replacement characters and
// the output would silently differ from what was given, so they are refused. The offset counts
// within the option's value where the argument is one.
QStringList DecodeArguments(int argc, char **argv, const Options &options)
{
    QStringList arguments{QString::fromUtf8(argv[0])};
    bool optionsEnd = false;
    const auto check = [](QByteArrayView bytes, const QString &what) {
        if (const qsizetype bad = cli::FirstBadUtf8Byte(bytes))
            throw UsageError{u"%1 is not valid UTF-8 (byte %2)"_s.arg(what).arg(bad), false};
    };
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && argument.startsWith("--")) {
            const qsizetype equals = argument.indexOf('=');
            const QByteArrayView name = argument.sliced(2, (equals < 0 ? argument.size() : equals) - 2);
            if (cli::FirstBadUtf8Byte(name) == 0) {
                const QString option = u"--"_s + QString::fromUtf8(name);
                if (equals >= 0) {
                    check(argument.sliced(equals + 1), u"argument "_s + option);
                    arguments << QString::fromUtf8(argument);
                    continue;
                }
                if (options.takesValue(option.sliced(2)) && i + 1 < argc) {
                    arguments << option;
                    check(QByteArrayView(argv[++i]), u"argument "_s + option);
                    arguments << QString::fromUtf8(argv[i]);
                    continue;
                }
            }
        }
        check(argument, u"argument %1"_s.arg(i));
        arguments << QString::fromUtf8(argument);
    }
    return arguments;
}

Request Parse(const QStringList &arguments, const Options &o)
{
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOptions(o.all());
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString &name = unknown.first();
            throw UsageError{u"unknown option '%1%2'"_s.arg(name.size() == 1 ? u"-"_s : u"--"_s, name)};
        }
        // "Missing value after '--size'.", "Unexpected value after '--wave'."
        QString reason = parser.errorText();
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
    if (request.decode) {
        if (request.dialect == Dialect::Template)
            throw UsageError{u"--decode does not read --format template"_s};
        if (!parser.positionalArguments().isEmpty() || request.text)
            throw UsageError{u"--decode reads markup on standard input and takes no colours or --text"_s};
        return request;
    }
    if (parser.isSet(o.perColour))
        request.layout.perColour = int(CountingNumber(parser.value(o.perColour), u"per-colour"));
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
        for (const QCommandLineOption *option : {&o.pieceTemplate, &o.prefix, &o.suffix})
            if (parser.isSet(*option))
                throw UsageError{u"--%1 is only for --format template"_s.arg(option->names().first())};
    }
    request.layout.accessible = parser.isSet(o.accessible);
    if (request.layout.accessible && request.dialect != Dialect::Html)
        throw UsageError{u"--accessible is only for --format html"_s};
    if (parser.isSet(o.background)) {
        const std::optional<Color> colour = ParseColour(parser.value(o.background));
        if (!colour)
            throw UsageError{u"cannot read the background colour '%1'"_s.arg(parser.value(o.background))};
        request.contrast.background = *colour;
    }
    if (parser.isSet(o.minContrast))
        request.contrast.minimum = ContrastMinimum(parser.value(o.minContrast), u"min-contrast");
    request.contrastReport = parser.isSet(o.contrastReport);
    if (parser.isSet(o.mix)) {
        const std::optional<Mixing> mixing = MixingFromName(parser.value(o.mix));
        if (!mixing)
            throw UsageError{u"unknown mix '%1' (mixes: %2, %3, %4)"_s.arg(
                parser.value(o.mix), MixingName(Mixing::Srgb), MixingName(Mixing::Oklab),
                MixingName(Mixing::Linear))};
        request.mixing = *mixing;
    }

    if (parser.isSet(o.gradient)) {
        if (!parser.positionalArguments().isEmpty())
            throw UsageError{u"--gradient gives the colours: give no colours with it"_s};
        const std::optional<NamedGradient> gradient =
            FindGradient(SavedGradients(), parser.value(o.gradient), false);
        if (!gradient)
            throw UsageError{
                u"no gradient named '%1' (--list-gradients lists them)"_s.arg(parser.value(o.gradient))};
        request.stops.assign(gradient->colors.begin(), gradient->colors.end());
        if (!parser.isSet(o.mix))
            request.mixing = gradient->mixing;
    }
    for (const QString &argument : parser.positionalArguments()) {
        const std::optional<Color> colour = ParseColour(argument);
        if (!colour)
            throw UsageError{u"cannot read the colour '%1'"_s.arg(argument)};
        request.stops.push_back(*colour);
    }
    if (request.stops.size() < 2)
        throw UsageError{u"give at least two colours"_s};
    if (request.stops.size() > std::size_t(SlotCount))
        throw UsageError{u"give at most %1 colours, not %2"_s.arg(SlotCount).arg(request.stops.size())};
    if (parser.isSet(o.reverse))
        std::reverse(request.stops.begin(), request.stops.end());
    return request;
}

QString Help()
{
    QString help = uR"(Usage: tintwell-cli [OPTION]... COLOR COLOR [COLOR]...
  or:  tintwell-cli [OPTION]... --gradient NAME

Writes one line in which every character of the text has its own colour, so that the
text fades through the colours in the order given.

  --text TEXT      the text; without it, standard input without its final line break
  --format NAME    what to write around each character: one of the formats below
                   (default font)
  --mix NAME       srgb (default): each channel steps on its own, as the window does;
                   oklab: even steps in the OKLab colour space, every colour reached;
                   linear: even steps of each channel, as most web tools mix
  --reverse        use the colours in reverse order
  --per-colour K   give each colour to K characters in a row (default 1)
  --merge          write neighbouring characters of one colour as one piece
  --max-length N   fit the output to N: merge, and use the smallest K whose output
                   is at most N long, whatever --per-colour says (error 77 when
                   none is)
  --count NAME     how --max-length counts: chars (Unicode code points, the default),
                   utf16 (UTF-16 units, as Java servers count) or bytes (UTF-8, as
                   IRC counts)
  --decode         read markup (one of the formats below, or another tool's colour
                   tags, codes or JSON) on standard input and print the command
                   line that writes it again; --format NAME reads it as NAME
  --json           with --decode, print what was found as one JSON object
  --template PIECE the piece of --format template, which --template alone selects:
                   written once for each piece (each character, or with --merge each
                   run of one colour); {char} the character(s), {hex} / {HEX}
                   rrggbb / RRGGBB, {r} {g} {b} 0-255, {irc} the nearest of IRC's 16
                   colours (00-15); escapes \\ \{ \} \n \t \e \xHH
  --prefix TEXT    written once before the pieces of --format template
  --suffix TEXT    written once after them
  --background COLOR
                   the colour the text is read on, for the two options below
                   (default white)
  --min-contrast R lift every colour whose contrast with the background is below
                   R:1 to the nearest colour of its hue that reaches it (WCAG asks
                   4.5 of body text, 3 of large text, 7 for AAA); gradient lifts the
                   colours given (error 78 when not even black or white reaches R)
  --contrast-report
                   say on standard error how the characters stand against the
                   background: the lowest ratio, and how many are below 4.5:1 and 3:1
  --accessible     with --format html: hide the coloured pieces from screen readers
                   and write the text beside them, hidden from the eye, so it is read
                   as words; the page looks the same
  --verbose        say on standard error how many characters share each colour when
                   --max-length chose it
  --lines          fade each line of the input as a run of its own, streaming: a
                   line that fails is reported ("line N: ...") and left empty, the
                   others are written, and the exit status is then 1
  --whole          fade the whole input as one run, its line breaks included (the
                   default without --lines)
  --input FILE     read FILE instead of standard input; give it again for more
                   files, read in turn
  --size TEXT      font size: a number is kept exactly as typed, anything else
                   becomes 4 (the default); html and bbcode take the size a browser
                   reads from it
  --link TARGET    make the whole a link to TARGET
  --wave           raise and lower the characters in turn (font, html, bbcode)
  --bold           bold
  --italic         italic
  --underline      underline
  --gradient NAME  use the colours and the mixing of a gradient saved in the window, or
                   of a built-in one (by its English or Chinese name), instead of
                   giving colours; --mix still chooses the mixing
  --list-gradients list the saved and built-in gradients: name, colours, mixing
  -h, --help       show this help and exit
  --version        show the version and exit

Options take their value as the next argument or after '=' (--size=+2); '--' ends
the options. COLOR: two to eleven of #RRGGBB, RRGGBB, #RGB or a CSS colour name
(red, navy), in any case. The text and the arguments are UTF-8. At most 1000
characters per run.

Formats, each shown for the text "Hi" from red to blue (ESC written as \e):
)"_s;
    FadeInputs example{{MakeColor(255, 0, 0), MakeColor(0, 0, 255)}, u"Hi"_s, {}, {}, Mixing::Srgb};
    for (Dialect dialect : AllDialects) {
        const QString text = FadeText(example, dialect).replace(QChar(0x1B), u"\\e"_s);
        help += u"  %1 %2\n                %3\n"_s.arg(DialectName(dialect), -13)
                    .arg(QString::fromUtf8(DialectUses[std::size_t(dialect)]), text);
    }
    example.layout.pieceTemplate = std::get<PieceTemplate>(ParseTemplate(u"[c={hex}]{char}[/c]"));
    help += u"  %1 %2\n                %3\n"_s.arg(DialectName(Dialect::Template), -13)
                .arg(u"your own piece (--template); here '[c={hex}]{char}[/c]'"_s,
                     FadeText(example, Dialect::Template));
    help += uR"(
Exit status: 0 written; 1 the run failed ("error N: ..." on standard error, nothing
on standard output); 2 bad usage, or bytes that are not UTF-8.
)"_s;
    return help;
}

// A word as a POSIX shell reads it back: bare when plain, in single quotes, or with $'...' when it
// holds control characters, so that the command stays on one line.
QString ShellQuoted(const QString &word)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_@%+=:,./-]+$"_s);
    if (plain.match(word).hasMatch())
        return word;
    const bool control = std::any_of(word.begin(), word.end(),
                                     [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    if (!control)
        return u'\'' + QString(word).replace(u"'"_s, u"'\\''"_s) + u'\'';
    QString quoted = u"$'"_s;
    for (QChar c : word) {
        if (c == u'\\' || c == u'\'')
            quoted += u'\\' + QString(c);
        else if (c == u'\n')
            quoted += u"\\n"_s;
        else if (c == u'\t')
            quoted += u"\\t"_s;
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            quoted += u"\\x%1"_s.arg(int(c.unicode()), 2, 16, QChar(u'0'));
        else
            quoted += c;
    }
    return quoted + u'\'';
}

QString HexColour(Color colour)
{
    return u"%1%2%3"_s.arg(RedOf(colour), 2, 16, QChar(u'0'))
        .arg(GreenOf(colour), 2, 16, QChar(u'0'))
        .arg(BlueOf(colour), 2, 16, QChar(u'0'))
        .toUpper();
}

// The command line that writes a fitted run again.
QString CommandLine(const FittedRun &run)
{
    const FadeInputs &in = run.inputs;
    QStringList words{QString::fromUtf8(Program), u"--format"_s, DialectName(run.format)};
    if (in.mixing != Mixing::Srgb)
        words << u"--mix"_s << MixingName(in.mixing);
    if (in.layout.perColour > 1)
        words << u"--per-colour"_s << QString::number(in.layout.perColour);
    if (in.layout.merge)
        words << u"--merge"_s;
    if (in.layout.accessible)
        words << u"--accessible"_s;
    for (auto [on, name] :
         {std::pair{in.switches.wave, u"--wave"}, std::pair{in.switches.bold, u"--bold"},
          std::pair{in.switches.italic, u"--italic"}, std::pair{in.switches.underline, u"--underline"}})
        if (on)
            words << QString::fromUtf16(name);
    if (!in.options.fontSize.isEmpty() && in.options.fontSize != u"4"_s)
        words << ShellQuoted(u"--size="_s + in.options.fontSize);
    if (in.options.link)
        words << ShellQuoted(u"--link="_s + in.options.target);
    words << ShellQuoted(u"--text="_s + in.text);
    for (Color stop : in.stops)
        words << HexColour(stop);
    return words.join(u' ');
}

// --decode: markup on standard input, read back and fitted.
int Decode(const Request &request)
{
    QFile input;
    const QByteArray bytes = input.open(stdin, QIODevice::ReadOnly) ? input.readAll() : QByteArray();
    if (const qsizetype bad = cli::FirstBadUtf8Byte(bytes)) {
        Write(
            stderr,
            u"%1: standard input is not valid UTF-8 (byte %2)\n"_s.arg(QString::fromUtf8(Program)).arg(bad));
        return 2;
    }
    QString markup = QString::fromUtf8(bytes);
    if (markup.startsWith(QChar(0xFEFF)))
        markup.remove(0, 1);
    if (markup.endsWith(u'\n'))
        markup.chop(markup.endsWith(u"\r\n"_s) ? 2 : 1);
    FittedRun run;
    try {
        const DecodedMarkup decoded =
            DecodeMarkup(markup, request.formatGiven ? std::optional(request.dialect) : std::nullopt);
        run = FitDecoded(decoded);
    } catch (const Failure &failure) {
        Write(stderr, u"%1: error %2: %3\n"_s.arg(QString::fromUtf8(Program))
                          .arg(failure.number)
                          .arg(failure.description));
        return 1;
    }
    if (!request.json) {
        Write(stdout, CommandLine(run) + u'\n');
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const FadeInputs &in = run.inputs;
    QJsonArray colours;
    for (Color stop : in.stops)
        colours.append(QString(u'#' + HexColour(stop)));
    QJsonObject styles{{u"wave"_s, in.switches.wave},
                       {u"bold"_s, in.switches.bold},
                       {u"italic"_s, in.switches.italic},
                       {u"underline"_s, in.switches.underline}};
    const QJsonObject object{
        {u"text"_s, in.text},
        {u"format"_s, DialectName(run.format)},
        {u"colours"_s, colours},
        {u"mixing"_s, MixingName(in.mixing)},
        {u"perColour"_s, in.layout.perColour},
        {u"merge"_s, in.layout.merge},
        {u"accessible"_s, in.layout.accessible},
        {u"styles"_s, styles},
        {u"size"_s, in.options.fontSize.isEmpty() ? QJsonValue() : QJsonValue(in.options.fontSize)},
        {u"link"_s, in.options.link ? QJsonValue(in.options.target) : QJsonValue()},
        {u"exact"_s, run.fit.exact},
        {u"deviation"_s, run.fit.deviation},
        {u"command"_s, CommandLine(run)},
    };
    Write(stdout, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + u'\n');
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// --lines: every line of the inputs, or of standard input, its own run.
int FadeLinesOf(const Request &request)
{
    // A reader that goes away ends the output quietly, as for `cat`; write() then says so.
    std::signal(SIGPIPE, SIG_IGN);
    const cli::LineSettings settings{request.stops,    request.switches,      request.options,
                                     request.mixing,   request.dialect,       request.layout,
                                     request.contrast, request.contrastReport};
    std::vector<cli::LineSource> sources;
    std::vector<int> opened;
    int status = 0;
    if (request.inputs.isEmpty())
        sources.push_back({STDIN_FILENO, {}});
    for (const QString &name : request.inputs) {
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            Write(stderr, u"%1: cannot read %2: %3\n"_s.arg(QString::fromUtf8(Program), name,
                                                            QString::fromLocal8Bit(std::strerror(errno))));
            status = 1;
            continue;
        }
        opened.push_back(fd);
        sources.push_back({fd, name});
    }
    std::fflush(stdout);
    const int faded = cli::FadeLines(settings, sources, STDOUT_FILENO);
    for (int fd : opened)
        ::close(fd);
    return std::max(status, faded);
}

} // namespace

int main(int argc, char **argv)
{
    const tintwell::cli::ReasonLanguage language(argc, argv);
    const Options options;
    Request request;
    try {
        request = Parse(DecodeArguments(argc, argv, options), options);
    } catch (const UsageError &error) {
        Write(stderr, u"%1: %2\n"_s.arg(QString::fromUtf8(Program), error.reason));
        if (error.suggestHelp)
            Write(stderr, u"Try '%1 --help'.\n"_s.arg(QString::fromUtf8(Program)));
        return 2;
    }
    if (request.help) {
        Write(stdout, Help());
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (request.version) {
        std::puts("tintwell-cli " TINTWELL_VERSION);
        return 0;
    }
    if (request.listGradients) {
        Write(stdout, GradientList());
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    if (request.decode)
        return Decode(request);
    if (request.lines)
        return FadeLinesOf(request);

    QString text;
    if (request.text) {
        text = *request.text;
    } else {
        QByteArray bytes;
        QString source = u"standard input"_s;
        if (request.inputs.isEmpty()) {
            QFile input;
            bytes = input.open(stdin, QIODevice::ReadOnly) ? input.readAll() : QByteArray();
        }
        for (const QString &name : request.inputs) {
            QFile input(name);
            if (!input.open(QIODevice::ReadOnly)) {
                Write(stderr, u"%1: cannot read %2: %3\n"_s.arg(QString::fromUtf8(Program), name,
                                                                input.errorString()));
                return 2;
            }
            bytes += input.readAll();
            source = request.inputs.size() == 1 ? name : u"the input"_s;
        }
        if (const qsizetype bad = cli::FirstBadUtf8Byte(bytes)) {
            Write(
                stderr,
                u"%1: %2 is not valid UTF-8 (byte %3)\n"_s.arg(QString::fromUtf8(Program), source).arg(bad));
            return 2;
        }
        text = QString::fromUtf8(bytes);
        if (text.startsWith(QChar(0xFEFF))) // a byte-order mark is not part of the text
            text.remove(0, 1);
        if (text.endsWith(u'\n'))
            text.chop(text.endsWith(u"\r\n"_s) ? 2 : 1);
    }

    FadeEngine engine;
    QString output;
    try {
        engine.Build(request.stops, text, request.switches, request.options, output, request.mixing,
                     request.dialect, request.layout, request.contrast);
    } catch (const Failure &failure) {
        Write(stderr, u"%1: error %2: %3\n"_s.arg(QString::fromUtf8(Program))
                          .arg(failure.number)
                          .arg(failure.description));
        return 1;
    }
    if (request.verbose && request.layout.maxLength > 0)
        Write(stderr,
              u"%1: characters per colour: %2\n"_s.arg(QString::fromUtf8(Program)).arg(engine.PerColour()));
    if (request.contrastReport)
        Write(stderr, u"%1: %2\n"_s.arg(QString::fromUtf8(Program),
                                        cli::ContrastLine(engine.Contrast(), request.contrast.background)));
    output.append(u'\n');
    Write(stdout, output);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
