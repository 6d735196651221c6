// tintwell-cli: the fade markup generator for scripts and static-site builds.

#include "fade.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

constexpr char Usage[] =
    "Usage: tintwell-cli [--wave] [--bold] [--italic] [--underline] [--size TEXT] [--link TARGET]\n"
    "                    [--text TEXT] COLOR COLOR [COLOR ...]\n"
    "\n"
    "Writes one line of HTML in which every character of the text has its own\n"
    "<font color=...> tag, so that the text fades through the colours in the order given.\n"
    "\n"
    "  --text TEXT     the text; without it, standard input (UTF-8) without its final line break\n"
    "  --size TEXT     font size on the first tag: a number is kept exactly as typed,\n"
    "                  anything else becomes 4 (the default)\n"
    "  --link TARGET   wrap the whole markup in a link to TARGET\n"
    "  --wave          raise and lower the characters in turn\n"
    "  --bold          wrap the markup in <b>\n"
    "  --italic        wrap the markup in <i>\n"
    "  --underline     wrap the markup in <u>\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Options take their value as the next argument or after '=' (--size=+2); '--' ends the options.\n"
    "COLOR: two to eleven of #RRGGBB, RRGGBB, #RGB or a CSS colour name (red, navy), in any case.\n"
    "Nothing in the text is escaped. At most 1000 characters per run.\n"
    "\n"
    "Exit status: 0 markup written; 1 the run failed (\"error N: ...\" on standard error,\n"
    "nothing on standard output); 2 bad usage.\n";

struct UsageError
{
    QString reason;
};

struct Request
{
    StyleSwitches switches;
    OtherOptions options;
    std::optional<QString> text;
    std::vector<Color> stops;
    bool help = false;
    bool version = false;
};

void Write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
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

Request Parse(const QStringList &arguments)
{
    Request request;
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (options && argument == u"--"_s) {
            options = false;
            continue;
        }
        if (options && argument.startsWith(u"--"_s)) {
            const qsizetype equals = argument.indexOf(u'=');
            const QString name = argument.sliced(2, (equals < 0 ? argument.size() : equals) - 2);
            std::optional<QString> value;
            if (equals >= 0)
                value = argument.sliced(equals + 1);

            const auto flag = [&](bool &target) {
                if (value)
                    throw UsageError{u"option --%1 takes no value"_s.arg(name)};
                target = true;
            };
            const auto takeValue = [&]() -> QString {
                if (value)
                    return *value;
                if (i + 1 >= arguments.size())
                    throw UsageError{u"option --%1 needs a value"_s.arg(name)};
                return arguments[++i];
            };

            if (name == u"wave"_s)
                flag(request.switches.wave);
            else if (name == u"bold"_s)
                flag(request.switches.bold);
            else if (name == u"italic"_s)
                flag(request.switches.italic);
            else if (name == u"underline"_s)
                flag(request.switches.underline);
            else if (name == u"help"_s)
                flag(request.help);
            else if (name == u"version"_s)
                flag(request.version);
            else if (name == u"size"_s)
                request.options.fontSize = FontSizeField(takeValue());
            else if (name == u"link"_s) {
                request.options.hyperlink = 1;
                request.options.target = takeValue();
            } else if (name == u"text"_s)
                request.text = takeValue();
            else
                throw UsageError{u"unknown option '%1'"_s.arg(argument)};
            continue;
        }
        if (options && argument == u"-h"_s) {
            request.help = true;
            continue;
        }
        if (options && argument.size() > 1 && argument.startsWith(u'-'))
            throw UsageError{u"unknown option '%1'"_s.arg(argument)};
        const std::optional<Color> colour = ParseColour(argument);
        if (!colour)
            throw UsageError{u"cannot read the colour '%1'"_s.arg(argument)};
        request.stops.push_back(*colour);
    }
    if (request.help || request.version)
        return request;
    if (request.stops.size() < 2)
        throw UsageError{u"give at least two colours"_s};
    if (request.stops.size() > std::size_t(SlotCount))
        throw UsageError{u"give at most %1 colours, not %2"_s.arg(SlotCount).arg(request.stops.size())};
    return request;
}

QString ReadStandardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(input.readAll());
    if (text.startsWith(QChar(0xFEFF))) // a byte-order mark is not part of the text
        text.remove(0, 1);
    if (text.endsWith(u'\n'))
        text.chop(text.endsWith(u"\r\n"_s) ? 2 : 1);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    Request request;
    try {
        request = Parse(arguments);
    } catch (const UsageError &error) {
        Write(stderr, u"tintwell-cli: %1\n"_s.arg(error.reason));
        std::fputs(Usage, stderr);
        return 2;
    }
    if (request.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (request.version) {
        std::puts("tintwell-cli " TINTWELL_VERSION);
        return 0;
    }

    const QString text = request.text ? *request.text : ReadStandardInput();
    FadeEngine engine;
    QString markup;
    try {
        engine.BuildFromStops(request.stops, text, request.switches, request.options, markup);
    } catch (const Failure &failure) {
        Write(stderr, u"tintwell-cli: error %1: %2\n"_s.arg(failure.number).arg(failure.description));
        return 1;
    }
    markup.append(u'\n');
    Write(stdout, markup);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
