// tintwell-cli: the fade generator for scripts and static-site builds, in every dialect. What the
// arguments ask for is read in arguments.cpp; this file does it: the help, the gradients' list,
// --decode, --lines and the single run.

#include "arguments.h"
#include "colortext.h"
#include "decoder.h"
#include "fade.h"
#include "formats.h"
#include "gradients.h"
#include "infer/infer.h"
#include "language.h"
#include "lines.h"
#include "settings.h"
#include "utf8.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

// Begins the messages on standard error and the command line that --decode prints. The help text
// and the --version line spell the name out in literals of their own, so a new name has to be
// changed there too.
constexpr char Program[] = "tintwell-cli";

// Sends the text as UTF-8 whatever the locale is, by byte count and not as a printf format, so
// percent signs in the help or in the output come out as they are. A failed write is not returned:
// the callers that write to standard output take their exit status from std::fflush afterwards.
void Write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

// The gradients the window saved, read from its settings (the store is written whole, under a
// lock, so a run of the window at the same time leaves it readable); none when there are none, and
// when they cannot be read, with the reason on standard error, so that a saved name that is not
// found is not a mystery. Only read: the window alone writes the store.
QList<NamedGradient> SavedGradients()
{
    QSettingsStore store;
    auto read = Settings(store).readSavedGradients();
    // A list that was read but holds nothing returns here without a message; only the error
    // alternative goes on to the warning below.
    if (auto *gradients = std::get_if<QList<NamedGradient>>(&read))
        return *gradients;
    Write(stderr, u"%1: cannot read the gradients saved in the window, so only the built-in ones are "
                  u"available: %2\n"_s.arg(QString::fromUtf8(Program), std::get<GradientError>(read).reason));
    return {};
}

// A position as the command line reads it after '@': the shortest decimal that reads back as it.
QString PositionText(double position)
{
    // QString::number uses the C locale, so the decimal separator is a point on every system. The
    // shortest form keeps round places short, 50 and not 50.000000, yet loses no digit that is
    // needed to read the same double back.
    return QString::number(position, 'g', QLocale::FloatingPointShortest);
}

// Each stop's colour (`write` gives its text), with '@' and its position where it has one.
template <class WriteColor>
QStringList StopWords(const QList<Color> &stops, const StopPositions &positions, WriteColor write)
{
    QStringList words;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        QString word = write(stops[i]);
        // The positions may be fewer than the stops, or none at all, and each may be unset, so the
        // size is tested before the element. Three stops with the positions {0, unset} give "@0"
        // on the first word and nothing on the other two.
        if (i < positions.size() && positions[i])
            word += u'@' + PositionText(*positions[i]);
        words << word;
    }
    return words;
}

// One line per gradient, the saved ones first: the name, a tab, the colours (each with '@' and its
// position where it has one), a tab, the mixing, and for a hue path other than the default a tab and
// the path.
QString GradientList()
{
    QString list;
    // Appends to `list` by reference, so saved and built-in gradients come out in the same shape,
    // and the order of the two loops below is the order of the output.
    const auto line = [&list](const NamedGradient &gradient) {
        const QStringList colors = StopWords(gradient.colors, gradient.positions, HexColor);
        list += gradient.name + u'\t' + colors.join(u' ') + u'\t' + MixingName(gradient.mixing);
        // A path stored with a mixing that is not polar is left out, since it has no hue to turn.
        // A line therefore has three tab-separated fields, or four when the path matters, and a
        // script that splits it must accept both.
        if (IsPolar(gradient.mixing) && gradient.hue != HuePath::Shorter)
            list += u'\t' + HuePathName(gradient.hue);
        list += u'\n';
    };
    for (const NamedGradient &gradient : SavedGradients())
        line(gradient);
    for (const BuiltInGradient &builtIn : BuiltInGradients())
        line(builtIn.gradient(false));
    return list;
}

// Joins a fixed option list with examples made by running FadeText on a small input, so the
// examples follow the formats when those change. The long literals are appended and never go
// through arg(), which leaves their percent signs alone.
QString Help()
{
    QString help = uR"(Usage: tintwell-cli [OPTION]... COLOUR COLOUR [COLOUR]...
  or:  tintwell-cli [OPTION]... --gradient NAME

Writes one line in which every character of the text has its own colour, so that the
text fades through the colours in the order given.

  --text TEXT      the text; without it, standard input without its final line break
  --format NAME    what to write around each character: one of the formats below
                   (default font)
  --mix NAME       srgb (default): each channel steps on its own, as the window does,
                   which can leave a long text in one colour (a note on standard
                   error then says so); oklab: even steps in the OKLab colour
                   space, every colour reached; linear: even steps of each
                   channel, as most web tools mix; oklch: OKLab's lightness, chroma
                   and hue, the hue going round the colour wheel (--hue), a colour
                   outside sRGB brought in by lowering its chroma, as CSS does;
                   hsl: hue, saturation and lightness, as CSS mixes them
  --hue PATH       with --mix oklch or hsl, which way the hue goes round: shorter
                   (default), longer (a colour to itself then turns a full circle:
                   a rainbow), increasing or decreasing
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
  --background COLOUR
                   the colour the text is read on, for the two options below
                   (default white)
  --min-contrast R lift every colour whose contrast with the background is below
                   R:1 to the nearest colour of its hue that reaches it (WCAG asks
                   4.5 of body text, 3 of large text, 7 for AAA); gradient lifts the
                   colours given (error 78 when not even black or white reaches R)
  --contrast-report
                   say on standard error how the characters that show (not blanks)
                   stand against the background: the lowest ratio, and how many
                   are below 4.5:1 and 3:1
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
  --size TEXT      font size: a number is kept exactly as given, anything else
                   becomes 4 (the default); html and bbcode take the size a browser
                   reads from it
  --link TARGET    make the whole text a link to TARGET
  --wave           raise and lower the characters in turn (font, html, bbcode)
  --bold           bold
  --italic         italic
  --underline      underline
  --gradient NAME  use the colours, places and mixing of a gradient saved in the
                   window, or of a built-in one (by its English or Chinese name),
                   instead of giving colours; --mix still chooses the mixing
  --list-gradients list the saved and built-in gradients: name, colours (with @P where
                   placed), mixing, and a hue path other than shorter
  -h, --help       show this help and exit
  --version        show the version and exit

Options take their value as the next argument or after '=' (--size=+2); '--' ends
the options. COLOUR: two to eleven colours, each #RRGGBB, RRGGBB, #RGB, rgb(R,G,B)
or a CSS colour name (red, navy), in any case. A colour may end in @P or @P%, its
place along the text from 0 to 100 (red@0 lime@30 blue): as CSS places gradient
stops, the first defaults to 0 and the last to 100, a place before an earlier one
moves up to it, colours without one are spread evenly between their neighbours,
and two colours at one place make a hard edge. --reverse mirrors the places. The
text and the arguments are UTF-8. At most 1000 characters per run.

Formats, each shown for the text "Hi" from red to blue (ESC written as \e):
)"_s;
    // The values are positional: stops, text, switches, link and size, mixing. The switches and
    // options stay at their defaults, so the examples show each format without styles. The same
    // object serves the loop and the template example after it.
    FadeInputs example{{MakeColor(255, 0, 0), MakeColor(0, 0, 255)}, u"Hi"_s, {}, {}, Mixing::Srgb};
    for (Dialect dialect : AllDialects) {
        // Formats that use terminal escapes would colour the help itself, so ESC is shown as the
        // two characters \e, as the heading above announces.
        const QString text = FadeText(example, dialect).replace(QChar(0x1B), u"\\e"_s);
        // Two spaces, the name padded to 13 and one more space make 16 columns, the same as the
        // indent of the example and of further lines of the description. A change to one of these
        // widths has to be made in all of them. The last two values go in with one arg() call, so
        // a percent sign in the first is not taken as a marker for the second.
        help +=
            u"  %1 %2\n                %3\n"_s.arg(DialectName(dialect), -13)
                .arg(QString::fromUtf8(FormatOf(dialect).writes).replace(u"\n"_s, u"\n                "_s),
                     text);
    }
    // The template format is shown apart from the loop because it needs a piece to repeat.
    // std::get throws if this literal does not parse, so a change to the template syntax that
    // rejects it would break --help. The same template is spelled out in the description below and
    // must be kept equal to it.
    example.layout.pieceTemplate = std::get<PieceTemplate>(ParseTemplate(u"[c={hex}]{char}[/c]"));
    help +=
        u"  %1 %2\n                %3\n"_s.arg(DialectName(Dialect::Template), -13)
            .arg(QString::fromUtf8(FormatOf(Dialect::Template).writes) + u"; here '[c={hex}]{char}[/c]'"_s,
                 FadeText(example, Dialect::Template));
    help += uR"(
Exit status: 0 written; 1 the run failed ("error N: ..." on standard error, nothing
on standard output); 2 bad usage, or bytes that are not UTF-8. Notes on standard
error change neither the output nor the exit status.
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
    // Nothing can be escaped inside single quotes, so each quote closes them, adds an escaped
    // quote and opens them again: it's becomes 'it'\''s'. An empty word also ends here and comes
    // back as '', which keeps it a word of the command.
    if (!control)
        return u'\'' + QString(word).replace(u"'"_s, u"'\\''"_s) + u'\'';
    // In this form the backslash is an escape too, so it is doubled along with the quote. Other
    // control characters get exactly two hex digits: the character 7 followed by the digit 1 is
    // written \x071, whereas \x71 would be read back as the letter q.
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

// The command line that writes a fitted run again.
QString CommandLine(const InferredRun &run)
{
    const FadeInputs &in = run.inputs;
    // The program, the format, the text and the colours are written every time, the other options
    // only where they differ from the defaults. The comparisons below repeat the defaults the help
    // states (srgb, shorter, one character per colour, size 4), so a default changed in the parser
    // and not here would make the printed command describe another run.
    QStringList words{QString::fromUtf8(Program), u"--format"_s, DialectName(run.format)};
    if (in.mixing != Mixing::Srgb)
        words << u"--mix"_s << MixingName(in.mixing);
    if (IsPolar(in.mixing) && in.hue != HuePath::Shorter)
        words << u"--hue"_s << HuePathName(in.hue);
    if (in.layout.perColor > 1)
        words << u"--per-colour"_s << QString::number(in.layout.perColor);
    if (in.layout.merge)
        words << u"--merge"_s;
    if (in.layout.accessible)
        words << u"--accessible"_s;
    for (auto [on, name] :
         {std::pair{in.switches.wave, u"--wave"}, std::pair{in.switches.bold, u"--bold"},
          std::pair{in.switches.italic, u"--italic"}, std::pair{in.switches.underline, u"--underline"}})
        if (on)
            words << QString::fromUtf16(name);
    // The option and its value are joined by '=' and quoted as one word, so a value with spaces,
    // or one that begins with '-', stays with its option. A size of +2 gives --size=+2, which
    // needs no quotes.
    if (!in.options.fontSize.isEmpty() && in.options.fontSize != u"4"_s)
        words << ShellQuoted(u"--size="_s + in.options.fontSize);
    if (in.options.link)
        words << ShellQuoted(u"--link="_s + in.options.target);
    // Written even when the text is empty, because without --text the command would read standard
    // input instead.
    words << ShellQuoted(u"--text="_s + in.text);
    // The colours are joined as they are, without ShellQuoted, so their text must hold nothing a
    // shell treats specially; a word beginning with '#', for one, would start a comment. That is
    // why the digits are used here and HexColor in the lists.
    words << StopWords(in.stops, in.positions, HexColorDigits);
    return words.join(u' ');
}

// --decode: markup on standard input, read back and fitted.
int Decode(const cli::Request &request)
{
    QFile input;
    const QByteArray bytes = input.open(stdin, QIODevice::ReadOnly) ? input.readAll() : QByteArray();
    // The check has to see the raw bytes: QString::fromUtf8 puts replacement characters in place
    // of malformed ones, after which the error and its offset are lost. Offsets start at 1, so
    // even a bad first byte makes the condition true.
    if (const qsizetype bad = cli::FirstBadUtf8Byte(bytes)) {
        Write(
            stderr,
            u"%1: standard input is not valid UTF-8 (byte %2)\n"_s.arg(QString::fromUtf8(Program)).arg(bad));
        return 2;
    }
    QString markup = QString::fromUtf8(bytes);
    if (markup.startsWith(QChar(0xFEFF)))
        markup.remove(0, 1);
    // Only one final break is dropped, as LF or as CR LF, so markup that ends in two keeps the
    // first.
    if (markup.endsWith(u'\n'))
        markup.chop(markup.endsWith(u"\r\n"_s) ? 2 : 1);
    InferredRun run;
    try {
        // The request holds a dialect even when none was asked for, so it is passed on only if
        // --format was given; otherwise the reader gets nullopt and has to find the format itself.
        const DecodedMarkup decoded =
            DecodeMarkup(markup, request.formatGiven ? std::optional(request.dialect) : std::nullopt);
        run = InferDecoded(decoded);
    } catch (const Failure &failure) {
        // The description is filled in last, so that a percent sign followed by a digit in it is
        // not replaced by a later arg().
        Write(stderr, u"%1: error %2: %3\n"_s.arg(QString::fromUtf8(Program))
                          .arg(failure.number)
                          .arg(failure.description));
        return 1;
    }
    // A colour the reader could not read took its neighbours' colour: the command line written
    // back then differs there, and the caller is told which words were not understood.
    if (!run.unreadColors.isEmpty())
        Write(stderr, u"%1: note: colours not understood, given their neighbours' colours: %2\n"_s.arg(
                          QString::fromUtf8(Program), run.unreadColors.join(u", "_s)));
    // The plain answer is the command alone on one line, ready for a script to capture. Output to
    // a file or pipe is buffered, so a failed write of something this short shows only at the
    // flush, which then makes the status 1.
    if (!request.json) {
        Write(stdout, CommandLine(run) + u'\n');
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const FadeInputs &in = run.inputs;
    QJsonArray colors;
    for (Color stop : in.stops)
        colors.append(HexColor(stop));
    QJsonObject styles{{u"wave"_s, in.switches.wave},
                       {u"bold"_s, in.switches.bold},
                       {u"italic"_s, in.switches.italic},
                       {u"underline"_s, in.switches.underline}};
    // These keys are present in every answer: a size or link that is not there is null, and a fade
    // whose colours were all understood has an empty "unread" array. QJsonObject keeps its keys
    // sorted, so the order written here is not the order printed.
    QJsonObject object{
        {u"text"_s, in.text},
        {u"format"_s, DialectName(run.format)},
        {u"colours"_s, colors},
        {u"mixing"_s, MixingName(in.mixing)},
        {u"perColour"_s, in.layout.perColor},
        {u"merge"_s, in.layout.merge},
        {u"accessible"_s, in.layout.accessible},
        {u"styles"_s, styles},
        {u"size"_s, in.options.fontSize.isEmpty() ? QJsonValue() : QJsonValue(in.options.fontSize)},
        {u"link"_s, in.options.link ? QJsonValue(in.options.target) : QJsonValue()},
        {u"exact"_s, run.fade.exact},
        {u"deviation"_s, run.fade.deviation},
        {u"unread"_s, QJsonArray::fromStringList(run.unreadColors)},
        {u"command"_s, CommandLine(run)},
    };
    // The hue path with a mixing that has one, the positions where the stops have any: a fade
    // without them reads as it always did.
    if (IsPolar(in.mixing))
        object.insert(u"hue"_s, HuePathName(in.hue));
    if (!in.positions.isEmpty()) {
        QJsonArray positions;
        // An unset position becomes null instead of being skipped, which keeps the later entries
        // at the same index as their colours: {0, unset, 100} gives [0,null,100].
        for (const std::optional<double> &position : in.positions)
            positions.append(position ? QJsonValue(*position) : QJsonValue());
        object.insert(u"positions"_s, positions);
    }
    // Compact JSON escapes line breaks inside strings, so the object stays on a single line
    // whatever the text holds.
    Write(stdout, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + u'\n');
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// --lines: every line of the inputs, or of standard input, its own run.
int FadeLinesOf(const cli::Request &request)
{
    // A reader that goes away ends the output quietly, as for `cat`; write() then says so.
    std::signal(SIGPIPE, SIG_IGN);
    // Filled by position, so the values must follow the order of the fields in LineSettings; a
    // field added in the middle there needs its value at the same place here.
    const cli::LineSettings settings{
        request.stops,  request.switches, request.options,        request.mixing, request.dialect,
        request.layout, request.contrast, request.contrastReport, request.hue,    request.positions};
    std::vector<cli::LineSource> sources;
    // Holds only the descriptors opened here, so that the closing loop leaves standard input
    // alone.
    std::vector<int> opened;
    int status = 0;
    // Standard input is used only when no file was named. If files were named and none opens,
    // `sources` stays empty and the run ends with status 1, without waiting for input nobody meant
    // to give.
    if (request.inputs.isEmpty())
        sources.push_back({STDIN_FILENO, {}});
    for (const QString &name : request.inputs) {
        // A file that cannot be opened is reported and passed over, and the ones after it are
        // still faded. The single run in main differs: there the first such file ends the program
        // with status 2 before anything is written.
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
    // FadeLines is given the bare descriptor and not the stdio stream, so whatever stdio still
    // holds must go out first to keep its place before the lines.
    std::fflush(stdout);
    const int faded = cli::FadeLines(settings, sources, STDOUT_FILENO);
    for (int fd : opened)
        ::close(fd);
    // Both values are 0 or 1, so one file that did not open or one line that failed is enough to
    // make the status 1.
    return std::max(status, faded);
}

} // namespace

// Parses the arguments once, then takes the first mode that was asked for, in a fixed order: help,
// version, gradient list, decoding, lines, and last the single run. The order settles what happens
// if several are set in the request, so --help is answered before any input is read.
int main(int argc, char **argv)
{
    // A named object, so it lives until main returns and spans the parsing and every message after
    // it.
    const tintwell::cli::ReasonLanguage language(argc, argv);
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    // SavedGradients is handed over as a function, not as a list, so the window's settings are
    // read, and a warning about them printed, only if the parser calls it.
    const auto parsed = cli::ParseArguments(arguments, SavedGradients);
    if (const auto *error = std::get_if<cli::UsageError>(&parsed)) {
        Write(stderr, u"%1: %2\n"_s.arg(QString::fromUtf8(Program), error->reason));
        if (error->suggestHelp)
            Write(stderr, u"Try '%1 --help'.\n"_s.arg(QString::fromUtf8(Program)));
        return 2;
    }
    const cli::Request &request = std::get<cli::Request>(parsed);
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
    // The test is for presence, not content: --text '' is an empty text and does not fall back to
    // standard input. Text given this way is also kept whole, whereas the input read below loses a
    // byte-order mark and one final line break.
    if (request.text) {
        text = *request.text;
    } else {
        QByteArray bytes;
        QString source = u"standard input"_s;
        if (request.inputs.isEmpty()) {
            QFile input;
            bytes = input.open(stdin, QIODevice::ReadOnly) ? input.readAll() : QByteArray();
        }
        // The files are joined as bytes and become one text, so an offset reported below counts
        // from the start of the first file: a bad third byte in a second file after one of 10
        // bytes is byte 13. The message therefore names a file only when there is just one.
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

    // Declared outside the try block because the notes below ask it about the run it has just
    // built; those questions make sense only after Build has succeeded.
    FadeEngine engine;
    QString output;
    try {
        // A failure leaves with status 1 before standard output is touched, which keeps the help's
        // promise that a failed run writes nothing there.
        engine.Build(request.stops, text, request.switches, request.options, output, request.mixing,
                     request.dialect, request.layout, request.contrast, request.hue, request.positions);
    } catch (const Failure &failure) {
        Write(stderr, u"%1: error %2: %3\n"_s.arg(QString::fromUtf8(Program))
                          .arg(failure.number)
                          .arg(failure.description));
        return 1;
    }
    // Worth saying only with --max-length, since otherwise the number is the one the caller gave
    // or the default.
    if (request.verbose && request.layout.maxLength > 0)
        Write(stderr,
              u"%1: characters per colour: %2\n"_s.arg(QString::fromUtf8(Program)).arg(engine.PerColor()));
    // The background is the one Build was given in the same contrast goal, so the ratios and the
    // colour named in the line belong together.
    if (request.contrastReport)
        Write(stderr, u"%1: %2\n"_s.arg(QString::fromUtf8(Program),
                                        cli::ContrastLine(engine.Contrast(), request.contrast.background)));
    // FlatStretchOf wants the run's inputs as one object, so the values given to Build are
    // gathered again here. They have to stay the same as in that call, or the note would describe
    // another run. The stops are copied separately because the request keeps them in a different
    // container.
    FadeInputs inputs{{}, text, request.switches, request.options, request.mixing, request.layout};
    inputs.stops = QList<Color>(request.stops.begin(), request.stops.end());
    inputs.hue = request.hue;
    inputs.positions = request.positions;
    if (const auto flat = cli::FlatStretchOf(engine, inputs, request.dialect))
        Write(stderr,
              u"%1: %2\n"_s.arg(QString::fromUtf8(Program), cli::FlatLine(flat->first, flat->second)));
    // The line break is added after the engine is done, so it is not part of the length that
    // --max-length fits.
    output.append(u'\n');
    Write(stdout, output);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
