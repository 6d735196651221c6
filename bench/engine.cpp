// How long one run takes for the largest job the window allows (1000 characters, eleven colours,
// every option), next to the time to copy a buffer of the markup's size: no generator that
// writes the markup can be faster than that copy. The same for every dialect and for OKLab
// mixing, each beside a copy of its own output's size.

#include "decoder.h"
#include "fade.h"
#include "flatness.h"
#include "infer/infer.h"
#include "oklab.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

// Each segment moves one channel all the way and leaves the others, so the ramps fit 1000
// characters.
const std::vector<Color> Stops = {
    MakeColor(255, 0, 0), MakeColor(255, 255, 0), MakeColor(0, 255, 0), MakeColor(0, 255, 255),
    MakeColor(0, 0, 255), MakeColor(255, 0, 255), MakeColor(255, 0, 0), MakeColor(255, 255, 0),
    MakeColor(0, 255, 0), MakeColor(0, 255, 255), MakeColor(0, 0, 255),
};

StyleSwitches Everything()
{
    StyleSwitches switches;
    switches.wave = switches.bold = switches.italic = switches.underline = true;
    return switches;
}

LinkAndSize SizeAndLink()
{
    LinkAndSize options;
    options.fontSize = u"+2"_s;
    options.link = true;
    options.target = u"https://example.org/page.htm"_s;
    return options;
}

QString Text(QStringView unit)
{
    return unit.toString().repeated(1000 / unit.size());
}

QString TextFor(int kind)
{
    switch (kind) {
    case 0:
        return Text(u"The quick brown fox jumps over the lazy dog. ").left(1000);
    case 1:
        return Text(u"渐变文字生成器为网页写出彩色的一行").left(1000);
    default: // accented letters written as letter + combining mark: the boundary finder's path
        return QString(u"e\u0301"_s).repeated(1000);
    }
}

const char *const KindNames[] = {"ascii", "chinese", "combining"};

void BM_Run(benchmark::State &state)
{
    const QString text = TextFor(int(state.range(0)));
    const StyleSwitches switches = Everything();
    const LinkAndSize options = SizeAndLink();
    FadeEngine engine;
    QString output;
    try {
        engine.Build(Stops, text, switches, options, output);
    } catch (const Failure &failure) {
        state.SkipWithError(failure.description.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        engine.Build(Stops, text, switches, options, output);
        benchmark::DoNotOptimize(output.constData());
        benchmark::ClobberMemory();
    }
    state.SetLabel(KindNames[state.range(0)]);
    state.counters["markup_chars"] = double(output.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * output.size() * int64_t(sizeof(QChar)));
}
BENCHMARK(BM_Run)->DenseRange(0, 2);

// The same run into a new string each time, as a window that keeps no buffer would call it.
void BM_RunFreshOutput(benchmark::State &state)
{
    const QString text = TextFor(0);
    const StyleSwitches switches = Everything();
    const LinkAndSize options = SizeAndLink();
    FadeEngine engine;
    for (auto _ : state) {
        QString output;
        engine.Build(Stops, text, switches, options, output);
        benchmark::DoNotOptimize(output.constData());
    }
}
BENCHMARK(BM_RunFreshOutput);

// The floor: copying a buffer as large as the ASCII run's markup.
void BM_CopyMarkupSizedBuffer(benchmark::State &state)
{
    FadeEngine engine;
    QString markup;
    engine.Build(Stops, TextFor(0), Everything(), SizeAndLink(), markup);
    const std::size_t bytes = std::size_t(markup.size()) * sizeof(QChar);
    std::vector<char> target(bytes);
    const char *source = reinterpret_cast<const char *>(markup.constData());
    for (auto _ : state) {
        std::memcpy(target.data(), source, bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["markup_chars"] = double(markup.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_CopyMarkupSizedBuffer);

// A dialect and a mixing for the ASCII text, by benchmark arguments: dialect index, 1 for OKLab.
QString Label(const benchmark::State &state)
{
    const QString dialect = DialectName(AllDialects[std::size_t(state.range(0))]);
    return state.range(1) ? dialect + u"/oklab"_s : dialect;
}

QString DialectOutput(const benchmark::State &state, FadeEngine &engine)
{
    QString output;
    engine.Build(Stops, TextFor(0), Everything(), SizeAndLink(), output,
                 state.range(1) ? Mixing::Oklab : Mixing::Srgb, AllDialects[std::size_t(state.range(0))]);
    return output;
}

void BM_Dialect(benchmark::State &state)
{
    const QString text = TextFor(0);
    const StyleSwitches switches = Everything();
    const LinkAndSize options = SizeAndLink();
    const Mixing mixing = state.range(1) ? Mixing::Oklab : Mixing::Srgb;
    const Dialect dialect = AllDialects[std::size_t(state.range(0))];
    FadeEngine engine;
    QString output = DialectOutput(state, engine);
    for (auto _ : state) {
        engine.Build(Stops, text, switches, options, output, mixing, dialect);
        benchmark::DoNotOptimize(output.constData());
        benchmark::ClobberMemory();
    }
    state.SetLabel(Label(state).toStdString());
    state.counters["output_chars"] = double(output.size());
}

// The floor of each: copying a buffer as large as that dialect's output.
void BM_DialectCopy(benchmark::State &state)
{
    FadeEngine engine;
    const QString output = DialectOutput(state, engine);
    const std::size_t bytes = std::size_t(output.size()) * sizeof(QChar);
    std::vector<char> target(bytes);
    const char *source = reinterpret_cast<const char *>(output.constData());
    for (auto _ : state) {
        std::memcpy(target.data(), source, bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(Label(state).toStdString());
    state.counters["output_chars"] = double(output.size());
}

void DialectArguments(benchmark::internal::Benchmark *benchmark)
{
    for (int dialect = 1; dialect < int(AllDialects.size()); ++dialect)
        benchmark->Args({dialect, 0});
    benchmark->Args({0, 1}); // the <font> markup with OKLab mixing
}
BENCHMARK(BM_Dialect)->Apply(DialectArguments);
BENCHMARK(BM_DialectCopy)->Apply(DialectArguments);

// The fitting search: the smallest K whose merged output fits a limit, for the same 1000 characters
// and eleven colours (every option but the wave, which keeps a piece per character). The limit is
// the shortest length any K gives, so the search goes through every K to the last one; beside it,
// one plain run of the same dialect (BM_Dialect) is the unit the search is measured in.
void BM_Fit(benchmark::State &state)
{
    const QString text = TextFor(0);
    StyleSwitches switches = Everything();
    switches.wave = false;
    const LinkAndSize options = SizeAndLink();
    const Dialect dialect = state.range(0) < int(AllDialects.size())
                                ? AllDialects[std::size_t(state.range(0))]
                                : Dialect::Template;
    RunLayout layout;
    layout.pieceTemplate = std::get<PieceTemplate>(ParseTemplate(u"\\x03{irc}{char}"));
    FadeEngine engine;
    QString output;
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    for (int k = 1; k <= 1000; ++k) {
        layout.perColor = k;
        layout.merge = true;
        try {
            engine.Build(Stops, text, switches, options, output, Mixing::Srgb, dialect, layout);
            shortest = std::min(shortest, output.size());
        } catch (const Failure &) {
        }
    }
    layout.maxLength = shortest;
    layout.count = LengthCount::Utf16;
    for (auto _ : state) {
        engine.Build(Stops, text, switches, options, output, Mixing::Srgb, dialect, layout);
        benchmark::DoNotOptimize(output.constData());
        benchmark::ClobberMemory();
    }
    state.SetLabel(DialectName(dialect).toStdString());
    state.counters["per_colour"] = double(engine.PerColor());
    state.counters["output_chars"] = double(output.size());
}
BENCHMARK(BM_Fit)->DenseRange(0, int(AllDialects.size()));

// The <font> run of BM_Run/0 lifted to 4.5:1 against white: by an engine that starts afresh each
// time (0), which lifts every colour, and by one kept from run to run (1), as the window and
// --lines keep theirs, which remembers the lifts of the run before. Beside them (2), the plain run
// and the contrast report asked of it.
void BM_RunWithContrast(benchmark::State &state)
{
    const QString text = TextFor(0);
    const StyleSwitches switches = Everything();
    const LinkAndSize options = SizeAndLink();
    const ContrastGoal goal{MakeColor(255, 255, 255), state.range(0) == 2 ? 0.0 : 4.5};
    FadeEngine kept;
    QString output;
    kept.Build(Stops, text, switches, options, output, Mixing::Srgb, Dialect::Font, {}, goal);
    int lifted = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            FadeEngine engine;
            engine.Build(Stops, text, switches, options, output, Mixing::Srgb, Dialect::Font, {}, goal);
        } else {
            kept.Build(Stops, text, switches, options, output, Mixing::Srgb, Dialect::Font, {}, goal);
            lifted = kept.Contrast().characters;
        }
        benchmark::DoNotOptimize(output.constData());
        benchmark::DoNotOptimize(lifted);
        benchmark::ClobberMemory();
    }
    const char *const labels[] = {"lifted, fresh engine", "lifted, kept engine", "plain, with the report"};
    state.SetLabel(labels[state.range(0)]);
    state.counters["lowest_ratio"] = kept.Contrast().lowest;
}
BENCHMARK(BM_RunWithContrast)->DenseRange(0, 2);

// Whether a window run went flat, as the window asks after every run: 1000 characters of each kind,
// over the eleven stops that fade well (0) and over two near stops that give one colour (1).
void BM_FlatStretch(benchmark::State &state)
{
    FadeInputs inputs;
    inputs.text = TextFor(int(state.range(0)));
    if (state.range(1) == 0)
        inputs.stops = QList<Color>(Stops.begin(), Stops.end());
    else
        inputs.stops = {MakeColor(0x4F, 0xDF, 0x2F), MakeColor(0xFF, 0x00, 0xFF)};
    qsizetype found = 0;
    for (auto _ : state) {
        const std::optional<FlatStretch> flat = FindFlatStretch(inputs);
        found = flat ? flat->length : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(std::string(KindNames[state.range(0)]) + (state.range(1) ? ", flat" : ", fades"));
    state.counters["flat_chars"] = double(found);
}
BENCHMARK(BM_FlatStretch)->ArgsProduct({{0, 1, 2}, {0, 1}});

// The fitting search of BM_Fit/1 (html) with the colours lifted to 4.5:1 against white, on a fresh
// engine each time: every K's unit colours are lifted, most of them once.
void BM_FitWithLift(benchmark::State &state)
{
    const QString text = TextFor(0);
    StyleSwitches switches = Everything();
    switches.wave = false;
    const LinkAndSize options = SizeAndLink();
    const ContrastGoal goal{MakeColor(255, 255, 255), 4.5};
    RunLayout layout;
    layout.maxLength = 2000;
    QString output;
    int perColor = 0;
    for (auto _ : state) {
        FadeEngine engine;
        engine.Build(Stops, text, switches, options, output, Mixing::Srgb, Dialect::Html, layout, goal);
        perColor = engine.PerColor();
        benchmark::DoNotOptimize(output.constData());
    }
    state.counters["per_colour"] = perColor;
    state.counters["output_chars"] = double(output.size());
}
BENCHMARK(BM_FitWithLift)->Unit(benchmark::kMillisecond);

// A run of 1000 characters over the eleven stops in each mixing with a hue, beside the same run
// in linear: 0 linear, 1 oklch, 2 hsl, 3 oklch along the longer hue with the stops at uneven
// places, 4 linear at the same places; 5 oklch between pale stops whose every mix lies inside
// sRGB. The eleven stops are saturated, so most of their OKLCH mixes fall outside sRGB and are
// mapped in: the costly case.
void BM_PolarRun(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const Mixing mixing = kind == 0 || kind == 4 ? Mixing::Linear : kind == 2 ? Mixing::Hsl : Mixing::Oklch;
    std::vector<Color> stops = Stops;
    if (kind == 5)
        for (Color &stop : stops)
            stop = MakeColor(128 + RedOf(stop) / 3, 128 + GreenOf(stop) / 3, 128 + BlueOf(stop) / 3);
    const HuePath hue = kind == 3 ? HuePath::Longer : HuePath::Shorter;
    StopPositions positions;
    if (kind >= 3)
        for (int k = 0; k < int(Stops.size()); ++k)
            positions << 100.0 * k * k / double((Stops.size() - 1) * (Stops.size() - 1));
    const QString text = TextFor(0);
    FadeEngine engine;
    QString output;
    for (auto _ : state) {
        engine.Build(stops, text, Everything(), SizeAndLink(), output, mixing, Dialect::Font, {}, {}, hue,
                     positions);
        benchmark::DoNotOptimize(output.constData());
        benchmark::ClobberMemory();
    }
    const char *const labels[] = {"linear",         "oklch",      "hsl", "oklch longer, placed",
                                  "linear, placed", "oklch, pale"};
    state.SetLabel(labels[kind]);
}
BENCHMARK(BM_PolarRun)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// OKLab mixing alone, the colours of 1000 characters over the eleven stops, by the plain kernel
// (0) and by the vector kernel (1), which falls back to the plain one where the processor has no
// AVX2: where the OKLab run's time beyond the <font> markup goes.
void BM_OklabMix(benchmark::State &state)
{
    const auto kernel = state.range(0) ? oklab::Kernel::Vector : oklab::Kernel::Plain;
    if (kernel == oklab::Kernel::Vector && !oklab::HasVectorKernel())
        state.SetLabel("no vector kernel here: plain");
    else
        state.SetLabel(state.range(0) ? "vector" : "plain");
    std::vector<oklab::Lab> labs;
    for (Color stop : Stops)
        labs.push_back(oklab::FromSrgb(RedOf(stop), GreenOf(stop), BlueOf(stop)));
    std::vector<quint32> entries(3 * RampCapacity);
    for (auto _ : state) {
        oklab::MixInto(labs, RampCapacity, entries.data(), entries.data() + RampCapacity,
                       entries.data() + 2 * RampCapacity, kernel);
        benchmark::DoNotOptimize(entries.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OklabMix)->DenseRange(0, 1);

// Reading a run's markup back and inferring its fade (what --decode does), for every dialect and
// mixing (range 1: 0 sRGB ramps, 1 OKLab, 2 linear, 3 OKLCH, 4 HSL), beside one run of the same markup: the
// counter run_us is that run, so the figure over it is the multiple of a run.
void BM_DecodeAndInfer(benchmark::State &state)
{
    const Dialect dialect = AllDialects[std::size_t(state.range(0))];
    const Mixing mixing = AllMixings[std::size_t(state.range(1))];
    const QString text = TextFor(0);
    FadeEngine engine;
    QString markup;
    engine.Build(Stops, text, Everything(), SizeAndLink(), markup, mixing, dialect);
    constexpr int runs = 300;
    const auto start = std::chrono::steady_clock::now();
    QString again;
    for (int i = 0; i < runs; ++i) {
        engine.Build(Stops, text, Everything(), SizeAndLink(), again, mixing, dialect);
        benchmark::DoNotOptimize(again.constData());
    }
    const double runMicroseconds =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / runs;
    bool exact = true;
    for (auto _ : state) {
        const InferredRun inferred = InferDecoded(DecodeMarkup(markup));
        exact = exact && inferred.fade.exact;
        benchmark::DoNotOptimize(inferred.inputs.stops.constData());
    }
    state.SetLabel(
        QString(DialectName(dialect) + u'/' + MixingName(mixing) + (exact ? u""_s : u" not exact"_s))
            .toStdString());
    state.counters["run_us"] = runMicroseconds;
}
BENCHMARK(BM_DecodeAndInfer)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMicrosecond);

// Seeded random fades in one mixing (range 0, as above; a polar one along each hue path in turn):
// 2 to 11 random stops over 2 to 1000 characters (range 1 the longest), each inferred from its
// colours. Counters: the share inferred exactly, the mean inference, the mean run of the same fade
// in <font>, and the one over the other (the goal: at most 20), the slowest inference.
void BM_InferRandom(benchmark::State &state)
{
    const Mixing mixing = AllMixings[std::size_t(state.range(0))];
    const int longest = int(state.range(1));
    constexpr int fades = 200;
    QRandomGenerator random(34);
    struct Fade
    {
        QList<Color> stops;
        HuePath hue;
        std::vector<Color> colors;
        QString text;
    };
    std::vector<Fade> made;
    while (made.size() < fades) {
        Fade fade;
        const int stops = 2 + random.bounded(10);
        for (int i = 0; i < stops; ++i)
            fade.stops.push_back(random.bounded(0x1000000u));
        fade.hue = AllHuePaths[made.size() % AllHuePaths.size()];
        const int length = 2 + random.bounded(longest - 1);
        fade.text = u"x"_s.repeated(length);
        try {
            fade.colors = FadeColors(fade.stops, mixing, length, fade.hue);
        } catch (const Failure &) {
            continue; // sRGB ramps refuse a text shorter than their stops
        }
        made.push_back(std::move(fade));
    }
    int exact = 0;
    double inferSeconds = 0, runSeconds = 0, slowest = 0;
    FadeEngine engine;
    QString output;
    for (auto _ : state) {
        exact = 0;
        inferSeconds = runSeconds = slowest = 0;
        for (const Fade &fade : made) {
            const auto start = std::chrono::steady_clock::now();
            const InferredFade inferred = InferFade(fade.colors);
            const auto inferred_at = std::chrono::steady_clock::now();
            engine.Build(fade.stops, fade.text, {}, {}, output, mixing, Dialect::Font, {}, {}, fade.hue);
            const auto ran = std::chrono::steady_clock::now();
            exact += inferred.exact;
            const double took = std::chrono::duration<double>(inferred_at - start).count();
            inferSeconds += took;
            slowest = std::max(slowest, took);
            runSeconds += std::chrono::duration<double>(ran - inferred_at).count();
            benchmark::DoNotOptimize(output.constData());
        }
    }
    state.SetLabel(MixingName(mixing).toStdString());
    state.counters["exact_pct"] = 100.0 * exact / fades;
    state.counters["infer_us"] = 1e6 * inferSeconds / fades;
    state.counters["run_us"] = 1e6 * runSeconds / fades;
    state.counters["x_run"] = inferSeconds / runSeconds;
    state.counters["slowest_ms"] = 1e3 * slowest;
}
BENCHMARK(BM_InferRandom)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {40, 1000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Reading alone: the markup of BM_DecodeAndInfer/D/0 read back, with no inference, so that the time
// of reading and of inferring in BM_DecodeAndInfer can be told apart.
void BM_Decode(benchmark::State &state)
{
    const Dialect dialect = AllDialects[std::size_t(state.range(0))];
    FadeEngine engine;
    QString markup;
    engine.Build(Stops, TextFor(0), Everything(), SizeAndLink(), markup, Mixing::Srgb, dialect);
    for (auto _ : state) {
        const DecodedMarkup decoded = DecodeMarkup(markup);
        benchmark::DoNotOptimize(decoded.colors.constData());
    }
    state.SetLabel(DialectName(dialect).toStdString());
}
BENCHMARK(BM_Decode)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

// Hostile markup: a megabyte of nested, unclosed tags, and megabytes of escapes; each is answered
// (or refused as uncoloured) in time linear in its length.
void BM_DecodeHostile(benchmark::State &state)
{
    const QString markup = state.range(0) == 0 ? u"<font color=#FF0000>"_s.repeated(1 << 20 >> 5)
                           : state.range(0) == 1
                               ? u"[color=red][b]<span style=\"color:"_s.repeated(1 << 20 >> 5)
                               : u"&amp;&lt;&#x41;\\"_s.repeated(3 << 20 >> 4);
    for (auto _ : state) {
        try {
            const DecodedMarkup decoded = DecodeMarkup(markup);
            benchmark::DoNotOptimize(decoded.colors.constData());
        } catch (const Failure &failure) {
            benchmark::DoNotOptimize(failure.number);
        }
    }
    state.SetLabel(state.range(0) == 0   ? "1 MB of unclosed font tags"
                   : state.range(0) == 1 ? "1 MB of unclosed BBCode and spans"
                                         : "6 MB of escapes");
    state.counters["markup_units"] = double(markup.size());
}
BENCHMARK(BM_DecodeHostile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
