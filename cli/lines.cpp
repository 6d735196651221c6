#include "lines.h"

#include "characters.h"
#include "colortext.h"
#include "runfailures.h"
#include "utf8.h"
#include "words.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tintwell::cli {

namespace {

constexpr std::size_t ReadBlock = 1 << 16;
constexpr std::size_t WriteBlock = 1 << 20;
// A line this long cannot be 1000 characters or fewer, however many bytes a character takes in
// practice: it is counted, not kept.
constexpr std::size_t LongestKeptLine = 1 << 20;

struct OutputClosed
{};

// The output, gathered into blocks of about WriteBlock bytes. Its buffer is written in place, never
// cleared first.
class Output
{
public:
    explicit Output(int fd) : m_fd(fd), m_buffer(new char[m_capacity]) {}

    // Room for at least `bytes` more; what is gathered goes out first when it would not fit.
    char *room(std::size_t bytes)
    {
        if (m_used + bytes > m_capacity) {
            flush();
            if (bytes > m_capacity) { // one line's markup larger than a block: a larger buffer
                m_capacity = bytes;
                m_buffer.reset(new char[m_capacity]);
            }
        }
        return m_buffer.get() + m_used;
    }
    void used(char *end)
    {
        m_used = std::size_t(end - m_buffer.get());
        if (m_used >= WriteBlock)
            flush();
    }
    void flush()
    {
        const char *data = m_buffer.get();
        std::size_t left = m_used;
        while (left > 0) {
            const ssize_t written = ::write(m_fd, data, left);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                throw OutputClosed{}; // EPIPE and every other end of the output
            }
            data += written;
            left -= std::size_t(written);
        }
        m_used = 0;
    }

private:
    int m_fd;
    std::size_t m_capacity = 2 * WriteBlock;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
};

void Complain(const QString &where, const QString &what)
{
    const QByteArray line = (u"tintwell-cli: "_s + where + what + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
}

class LineFader
{
public:
    LineFader(const LineSettings &settings, Output &output) : m_settings(settings), m_output(output) {}

    // One line's bytes without its break; `tooLong` when it was longer than anything that can fit.
    void fade(const QString &where, QByteArrayView bytes, bool tooLong, QByteArrayView ending)
    {
        ++m_number;
        const QString place = where + u"line %1: "_s.arg(m_number);
        if (tooLong) {
            fail(place, TooLong(RampCapacity + 1));
        } else if (const qsizetype bad = FirstBadUtf8Byte(bytes)) {
            Complain(place, u"not valid UTF-8 (byte %1)"_s.arg(bad));
            m_failed = true;
        } else {
            DecodeUtf8(bytes, m_text);
            try {
                m_engine.Build(m_settings.stops, m_text, m_settings.switches, m_settings.options, m_markup,
                               m_settings.mixing, m_settings.dialect, m_settings.layout, m_settings.contrast,
                               m_settings.hue, m_settings.positions);
                char *out = m_output.room(std::size_t(m_markup.size()) * 3 + 2);
                m_output.used(WriteUtf8(m_markup, out));
                if (m_settings.contrastReport)
                    Complain(place, ContrastLine(m_engine.Contrast(), m_settings.contrast.background));
                if (!m_flatSaid && m_settings.mixing == Mixing::Srgb)
                    sayIfFlat(place);
            } catch (const Failure &failure) {
                fail(place, failure);
            }
        }
        if (!ending.isEmpty()) { // a last line without a break has none, and no bytes to copy
            char *out = m_output.room(2);
            std::memcpy(out, ending.data(), std::size_t(ending.size()));
            m_output.used(out + ending.size());
        }
    }

    bool failed() const { return m_failed; }
    void sourceFailed() { m_failed = true; }
    // Lines are numbered from 1 in each source.
    void startSource() { m_number = 0; }

private:
    void sayIfFlat(const QString &place)
    {
        FadeInputs inputs{{}, m_text, {}, {}, m_settings.mixing, m_settings.layout};
        inputs.stops = QList<Color>(m_settings.stops.begin(), m_settings.stops.end());
        inputs.positions = m_settings.positions;
        if (const auto flat = FlatStretchOf(m_engine, inputs, m_settings.dialect)) {
            Complain(place, FlatLine(flat->first, flat->second));
            m_flatSaid = true;
        }
    }

    void fail(const QString &place, const Failure &failure)
    {
        Complain(place, u"error %1: %2"_s.arg(failure.number).arg(failure.description));
        m_failed = true;
    }

    const LineSettings &m_settings;
    Output &m_output;
    FadeEngine m_engine;
    QString m_text;
    QString m_markup;
    qint64 m_number = 0;
    bool m_failed = false;
    bool m_flatSaid = false;
};

// Reads one source and hands its lines to the fader.
void ReadLines(const LineSource &source, LineFader &fader, Output &output)
{
    const QString where = source.name.isEmpty() ? QString() : source.name + u": "_s;
    std::string line; // the line so far, while it is not longer than LongestKeptLine
    bool tooLong = false;
    bool startOfSource = true;
    std::string block(ReadBlock, '\0');
    fader.startSource();
    const auto finish = [&](QByteArrayView ending) {
        QByteArrayView bytes(line.data(), qsizetype(line.size()));
        if (startOfSource && bytes.startsWith("\xEF\xBB\xBF")) // a byte-order mark is not text
            bytes = bytes.sliced(3);
        startOfSource = false;
        if (!ending.isEmpty() && bytes.endsWith('\r')) {
            bytes.chop(1);
            ending = "\r\n";
        }
        fader.fade(where, bytes, tooLong, ending);
        line.clear();
        tooLong = false;
    };
    for (;;) {
        // What is gathered goes out before a read that may wait, so a slow input (`tail -f`) shows
        // each line as it comes; a file or a busy pipe still fills blocks of many lines.
        output.flush();
        const ssize_t got = ::read(source.fd, block.data(), block.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Complain(where, QString::fromLocal8Bit(std::strerror(errno)));
            fader.sourceFailed();
            break;
        }
        if (got == 0)
            break;
        const char *p = block.data();
        const char *const end = p + got;
        while (p < end) {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
            const char *stop = lf ? lf : end;
            if (!tooLong) {
                line.append(p, std::size_t(stop - p));
                if (line.size() > LongestKeptLine) {
                    tooLong = true;
                    line.resize(1); // only its last byte is kept, for the CR check
                    line.back() = stop > p && stop[-1] == '\r' ? '\r' : '\0';
                }
            } else if (stop > p) {
                line.back() = stop[-1] == '\r' ? '\r' : '\0';
            }
            if (!lf)
                break;
            finish("\n");
            p = lf + 1;
        }
    }
    if (!line.empty() || tooLong)
        finish({}); // a last line without a break
}

} // namespace

QString ContrastLine(const ContrastReport &report, Color background)
{
    const QString color = HexColor(background);
    if (report.characters == 0)
        return u"contrast: no character puts ink on the page, so nothing is measured against %1"_s.arg(color);
    return u"contrast: lowest %1:1 against %2, %3 of %4 %5 below 4.5:1, %6 below 3:1"_s
        .arg(RatioText(report.lowest), color)
        .arg(report.belowBody)
        .arg(report.characters)
        .arg(report.characters == 1 ? u"character"_s : u"characters"_s)
        .arg(report.belowLarge);
}

QString FlatLine(const FlatStretch &stretch, Color written)
{
    const QString color = HexColor(written);
    const QString which = stretch.length == stretch.characters
                              ? u"all %1 characters are %2"_s.arg(stretch.characters).arg(color)
                              : u"characters %1 to %2 of %3 are all %4"_s.arg(stretch.first + 1)
                                    .arg(stretch.first + stretch.length)
                                    .arg(stretch.characters)
                                    .arg(color);
    return u"note: with srgb mixing, %1; --mix linear or --mix oklab fades them"_s.arg(which);
}

std::optional<std::pair<FlatStretch, Color>> FlatStretchOf(const FadeEngine &engine, const FadeInputs &inputs,
                                                           Dialect dialect)
{
    if (dialect == Dialect::Gradient || inputs.mixing != Mixing::Srgb)
        return std::nullopt;
    // The written colours first, which is cheap: a lift gives equal colours equal colours, so a
    // run without as long a stretch of them has none before the lift either, and --lines asks
    // this of every line.
    const qsizetype characters = CharacterCount(inputs.text);
    if (characters > RampCapacity || characters < FlatStretchFloor)
        return std::nullopt;
    const quint32 *const red = engine.RedRamp().entries.data();
    const quint32 *const green = engine.GreenRamp().entries.data();
    const quint32 *const blue = engine.BlueRamp().entries.data();
    const qsizetype least = LeastFlatStretch((characters + engine.PerColor() - 1) / engine.PerColor());
    qsizetype longest = 1;
    for (qsizetype from = 1, to = 2; from <= characters && longest < least; from = to++) {
        while (to <= characters && red[to] == red[from] && green[to] == green[from] && blue[to] == blue[from])
            ++to;
        longest = std::max(longest, to - from);
    }
    if (longest < least)
        return std::nullopt;

    FadeInputs ran = inputs;
    // A limit chose K; the stretch is looked for with the K the run used.
    ran.layout.perColor = engine.PerColor();
    ran.layout.maxLength = 0;
    const std::optional<FlatStretch> flat = FindFlatStretch(ran);
    if (!flat)
        return std::nullopt;
    // The ramps hold each character's colour as written, after any lift.
    const int at = int(flat->first + 1);
    const Color written = MakeColor(HexPairWordValue(engine.RedRamp().entries[std::size_t(at)]),
                                    HexPairWordValue(engine.GreenRamp().entries[std::size_t(at)]),
                                    HexPairWordValue(engine.BlueRamp().entries[std::size_t(at)]));
    return std::pair{*flat, written};
}

int FadeLines(const LineSettings &settings, const std::vector<LineSource> &sources, int outFd)
{
    Output output(outFd);
    LineFader fader(settings, output);
    try {
        for (const LineSource &source : sources)
            ReadLines(source, fader, output);
        output.flush();
    } catch (const OutputClosed &) {
        return 0; // the reader has what it wanted, as after `| head`
    }
    return fader.failed() ? 1 : 0;
}

} // namespace tintwell::cli
