// The rules of the user's own gradients, apart from any window: built-in names are never taken,
// a saved gradient is replaced only when asked, names are told apart as a user tells them.

#include "savedgradients.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

// Builds a two-colour gradient that runs from the given first colour to white. Tests tell two
// gradients of the same name apart by that first colour, so one that matters gets a colour other
// than the default black.
NamedGradient Gradient(const QString &name, Color first = MakeColor(0, 0, 0))
{
    return {name, {first, MakeColor(255, 255, 255)}, Mixing::Srgb};
}

// Keeps the stored order, so comparing the result with a list checks the place of each name as
// well as its presence.
QStringList Names(const SavedGradients &saved)
{
    QStringList names;
    for (const NamedGradient &gradient : saved.gradients())
        names << gradient.name;
    return names;
}

using Kind = GradientChange::Kind;

} // namespace

// Each test function builds its own SavedGradients, so nothing carries over from one to the next
// and they can run alone or in any order. A slot ending in _data supplies the rows for the slot
// named without that ending.
class SavedGradientsTest : public QObject
{
    Q_OBJECT

private slots:
    void save_data();
    void save();
    void save_replacesOnlyWhenAsked();
    void save_refusesPastTheLimit();
    void save_refusesColorsTheStoreWouldRefuse_data();
    void save_refusesColorsTheStoreWouldRefuse();
    void rename_data();
    void rename();
    void remove();
    void unusedName();
    void import_refusesWhole_data();
    void import_refusesWhole();
    void import_asksBeforeReplacing();
    void savedNames_readBackByTheStore();
    void secondSave_readBackByTheStore_data();
    void secondSave_readBackByTheStore();
};

void SavedGradientsTest::save_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("after"); // the saved names after the save
    // These must be the names that save() puts in before it saves, in the same order, because the
    // refused and asked rows expect exactly this list back.
    const QStringList before{u"Dusk"_s, u"三原色"_s};
    QTest::newRow("new name") << u"Dawn"_s << int(Kind::Done) << (before + QStringList{u"Dawn"_s});
    // The kept name is the trimmed one: "  Dawn " ends up as "Dawn", the same list as in the row
    // above.
    QTest::newRow("blanks trimmed") << u"  Dawn "_s << int(Kind::Done) << (before + QStringList{u"Dawn"_s});
    QTest::newRow("built-in, English") << u"Sunset"_s << int(Kind::Refused) << before;
    // Case and outer blanks are ignored together here: " sUNSET  " still meets the built-in
    // "Sunset".
    QTest::newRow("built-in, other case and blanks") << u" sUNSET  "_s << int(Kind::Refused) << before;
    QTest::newRow("built-in, Chinese") << u"日落"_s << int(Kind::Refused) << before;
    QTest::newRow("built-in of two words") << u"cherry Blossom"_s << int(Kind::Refused) << before;
    // Built-in names are matched whole. "Sunset 2" merely starts with one and is free to use.
    QTest::newRow("a built-in's name inside a longer one")
        << u"Sunset 2"_s << int(Kind::Done) << (before + QStringList{u"Sunset 2"_s});
    // A clash with a saved name is a question, not a refusal, and the stored "Dusk" keeps its
    // spelling until the answer comes.
    QTest::newRow("saved, other case") << u"dusk"_s << int(Kind::AskFirst) << before;
    QTest::newRow("saved, Chinese") << u" 三原色"_s << int(Kind::AskFirst) << before;
    // Three blanks leave nothing after trimming, so this counts as an empty name.
    QTest::newRow("empty") << u"   "_s << int(Kind::Refused) << before;
    // With the "longest" row this pins both sides of the limit: GradientNameLimit characters pass
    // and one more is refused.
    QTest::newRow("too long") << QString(GradientNameLimit + 1, u'x') << int(Kind::Refused) << before;
    QTest::newRow("longest") << QString(GradientNameLimit, u'x') << int(Kind::Done)
                             << (before + QStringList{QString(GradientNameLimit, u'x')});
    QTest::newRow("line break") << u"a\nb"_s << int(Kind::Refused) << before;
    // U+200E is a left-to-right mark that shows nothing, so a name holding it could look the same
    // as one without it.
    QTest::newRow("format character") << u"a\u200Eb"_s << int(Kind::Refused) << before;
}

// Every refusal and question changes nothing and says why in words.
void SavedGradientsTest::save()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QStringList, after);
    SavedGradients saved({Gradient(u"Dusk"_s), Gradient(u"三原色"_s)});
    // The colour differs from both saved gradients, and no permission to replace is given, so a
    // clash has to come back as AskFirst.
    const GradientChange change = saved.save(Gradient(name, MakeColor(1, 2, 3)));
    QCOMPARE(int(change.kind), kind);
    // One comparison checks both directions: a finished save has no reason, and a refusal or
    // question must have one.
    QCOMPARE(change.reason.isEmpty(), change.done());
    QCOMPARE(Names(saved), after);
}

void SavedGradientsTest::save_replacesOnlyWhenAsked()
{
    SavedGradients saved({Gradient(u"Dusk"_s), Gradient(u"Noon"_s)});
    const GradientChange asked = saved.save(Gradient(u" DUSK"_s, MakeColor(9, 9, 9)));
    QCOMPARE(asked.kind, Kind::AskFirst);
    // The search is case-sensitive, so the question has to quote the saved spelling "Dusk" and not
    // the " DUSK" just typed.
    QVERIFY(asked.reason.contains(u"Dusk"_s));
    QCOMPARE(saved.gradients().first(), Gradient(u"Dusk"_s));
    // Confirmed: the new gradient takes the old one's place and its spelling becomes the user's.
    QVERIFY(saved.save(Gradient(u" DUSK"_s, MakeColor(9, 9, 9)), true).done());
    // The replacement sits at index 0, before "Noon", and its name is trimmed. Removing the old
    // one and appending the new would fail here.
    QCOMPARE(saved.gradients(),
             (QList<NamedGradient>{Gradient(u"DUSK"_s, MakeColor(9, 9, 9)), Gradient(u"Noon"_s)}));
    // A built-in's name stays refused, asked or not.
    QCOMPARE(saved.save(Gradient(u"Ocean"_s), true).kind, Kind::Refused);
}

// Fills the list to exactly GradientCountLimit through the constructor, then shows that the limit
// counts gradients and not saves: a new name is refused while a confirmed replacement goes
// through. The replaced name "g7" has to be among those made, so the limit must be above 7.
void SavedGradientsTest::save_refusesPastTheLimit()
{
    QList<NamedGradient> many;
    for (int i = 0; i < GradientCountLimit; ++i)
        many << Gradient(u"g%1"_s.arg(i));
    SavedGradients saved(many);
    const GradientChange full = saved.save(Gradient(u"one more"_s));
    QCOMPARE(full.kind, Kind::Refused);
    QVERIFY(!full.reason.isEmpty());
    QCOMPARE(saved.gradients().size(), GradientCountLimit);
    // Replacing one is no more.
    QVERIFY(saved.save(Gradient(u"g7"_s, MakeColor(1, 1, 1)), true).done());
    QCOMPARE(saved.gradients().size(), GradientCountLimit);
}

void SavedGradientsTest::save_refusesColorsTheStoreWouldRefuse_data()
{
    QTest::addColumn<int>("colors");
    QTest::addColumn<bool>("done");
    // The rows stand on both sides of each bound: 1 and 2 at the lower end, SlotCount and
    // SlotCount + 1 at the upper. The row names spell the numbers out, so they need changing
    // together with SlotCount.
    QTest::newRow("none") << 0 << false;
    QTest::newRow("one") << 1 << false;
    QTest::newRow("two") << 2 << true;
    QTest::newRow("eleven") << SlotCount << true;
    QTest::newRow("twelve") << SlotCount + 1 << false;
}

// A gradient the store's reader would refuse would cost every saved gradient on the next start.
void SavedGradientsTest::save_refusesColorsTheStoreWouldRefuse()
{
    QFETCH(int, colors);
    QFETCH(bool, done);
    // The parentheses pick the list constructor that takes a count and a value, giving that many
    // equal colours. Braces would ask for a list of the two values instead.
    NamedGradient gradient{u"Mine"_s, QList<Color>(colors, MakeColor(1, 2, 3)), Mixing::Srgb};
    SavedGradients saved;
    const GradientChange change = saved.save(gradient);
    QCOMPARE(change.done(), done);
    QCOMPARE(change.reason.isEmpty(), done);
    // The list started empty, so its size alone shows whether a refused gradient slipped in.
    QCOMPARE(saved.gradients().size(), done ? 1 : 0);
    // What is kept reads back from the store whole.
    if (done)
        QVERIFY(
            std::holds_alternative<QList<NamedGradient>>(ReadGradients(WriteGradients(saved.gradients()))));
}

void SavedGradientsTest::rename_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("after");
    // These have to match the gradients rename() starts from, in the same order. "Noon" stands in
    // the middle so that a renamed gradient that moved would be noticed.
    const QStringList before{u"Dusk"_s, u"Noon"_s, u"Night"_s};
    QTest::newRow("new name") << u"Noon"_s << u"Midday"_s << false << int(Kind::Done)
                              << QStringList{u"Dusk"_s, u"Midday"_s, u"Night"_s};
    // The sole match for " NOON " is the gradient being renamed, so there is nothing to replace
    // and no question. The new spelling is kept without its blanks.
    QTest::newRow("own name, new spelling") << u"noon"_s << u" NOON "_s << false << int(Kind::Done)
                                            << QStringList{u"Dusk"_s, u"NOON"_s, u"Night"_s};
    // Permission to replace covers saved gradients and does not open up a built-in's name.
    QTest::newRow("built-in") << u"Noon"_s << u"rainbow"_s << true << int(Kind::Refused) << before;
    QTest::newRow("built-in, Chinese") << u"Noon"_s << u"彩虹"_s << false << int(Kind::Refused) << before;
    QTest::newRow("another saved, not asked")
        << u"Noon"_s << u"night"_s << false << int(Kind::AskFirst) << before;
    // "Night" goes and the renamed gradient stays at its own index 1, so three names become two.
    QTest::newRow("another saved, confirmed")
        << u"Noon"_s << u"night"_s << true << int(Kind::Done) << QStringList{u"Dusk"_s, u"night"_s};
    // The gradient to rename is not there, as when it was removed while the new name was being
    // typed.
    QTest::newRow("gone meanwhile") << u"Dawn"_s << u"Day"_s << false << int(Kind::Refused) << before;
    QTest::newRow("empty") << u"Noon"_s << u" "_s << false << int(Kind::Refused) << before;
}

void SavedGradientsTest::rename()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, replace);
    QFETCH(int, kind);
    QFETCH(QStringList, after);
    // Just "Noon" has the colour (5, 5, 5), which lets the last check tell it from the black
    // "Night" whose name it may take over.
    SavedGradients saved(
        {Gradient(u"Dusk"_s), Gradient(u"Noon"_s, MakeColor(5, 5, 5)), Gradient(u"Night"_s)});
    const GradientChange change = saved.rename(from, to, replace);
    QCOMPARE(int(change.kind), kind);
    QCOMPARE(change.reason.isEmpty(), change.done());
    QCOMPARE(Names(saved), after);
    // The lookup is given the name as typed, for example " NOON ", so indexOf() must ignore blanks
    // and case as the rename does. A result of -1 would not be a valid index.
    if (change.done()) // the renamed gradient keeps its colours
        QCOMPARE(saved.gradients()[saved.indexOf(to)].colors.first(), MakeColor(5, 5, 5));
}

void SavedGradientsTest::remove()
{
    SavedGradients saved({Gradient(u"Dusk"_s), Gradient(u"Noon"_s)});
    // Removal finds names by the same loose match as saving: a leading blank and a small letter
    // still mean "Dusk".
    QVERIFY(saved.remove(u" dusk"));
    QCOMPARE(Names(saved), QStringList{u"Noon"_s});
    // A name that is no longer there gives false and leaves the list alone.
    QVERIFY(!saved.remove(u"Dusk"));
    QCOMPARE(Names(saved), QStringList{u"Noon"_s});
}

// The name offered for a new gradient skips the numbers taken, in any case and with blanks.
void SavedGradientsTest::unusedName()
{
    const QString pattern = u"Mine %1"_s;
    QCOMPARE(SavedGradients().unusedName(pattern), u"Mine 1"_s);
    // The count starts after the number of saved gradients, whatever their names: one is saved, so
    // "Mine 2" is offered although "Mine 1" is free.
    QCOMPARE(SavedGradients({Gradient(u"Dusk"_s)}).unusedName(pattern), u"Mine 2"_s);
    // Two are saved, so the search starts at 3. " MINE 3" takes that number despite its case and
    // blank, which leaves 4.
    QCOMPARE(SavedGradients({Gradient(u"mine 2"_s), Gradient(u" MINE 3"_s)}).unusedName(pattern),
             u"Mine 4"_s);
}

void SavedGradientsTest::import_refusesWhole_data()
{
    QTest::addColumn<QList<NamedGradient>>("incoming");
    QTest::addColumn<int>("saved"); // how many are saved before
    // "Mine" alone would be fine. It must not be added either, because one bad name refuses the
    // whole import.
    QTest::newRow("a built-in's name") << QList<NamedGradient>{Gradient(u"Mine"_s), Gradient(u"FIRE"_s)} << 1;
    QTest::newRow("a built-in's Chinese name") << QList<NamedGradient>{Gradient(u"火焰"_s)} << 1;
    QTest::newRow("one name twice, in two cases")
        << QList<NamedGradient>{Gradient(u"Mine"_s), Gradient(u"mine"_s)} << 1;
    // One of the two would still fit: GradientCountLimit - 1 and 2 make one too many, so neither
    // is taken.
    QTest::newRow("past the limit") << QList<NamedGradient>{Gradient(u"a"_s), Gradient(u"b"_s)}
                                    << int(GradientCountLimit - 1);
}

void SavedGradientsTest::import_refusesWhole()
{
    QFETCH(QList<NamedGradient>, incoming);
    QFETCH(int, saved);
    QList<NamedGradient> before;
    // Names such as "kept 0" clash with none of the incoming ones, so the refusal can't come from
    // a saved name.
    for (int i = 0; i < saved; ++i)
        before << Gradient(u"kept %1"_s.arg(i));
    SavedGradients gradients(before);
    // These refusals hold with and without permission to replace. Both passes use the same object,
    // so anything the first one left behind would show in the second.
    for (const bool replace : {false, true}) {
        const SavedGradients::Import outcome = gradients.import(incoming, replace);
        QCOMPARE(outcome.change.kind, Kind::Refused);
        QVERIFY(!outcome.change.reason.isEmpty());
        QCOMPARE(outcome.added + outcome.replaced, 0);
        QCOMPARE(gradients.gradients(), before);
    }
}

void SavedGradientsTest::import_asksBeforeReplacing()
{
    SavedGradients saved({Gradient(u"Dusk"_s), Gradient(u"Noon"_s)});
    // One incoming name clashes with a saved one and one is new, so the two counters can be told
    // apart later.
    const QList<NamedGradient> incoming{Gradient(u"dusk"_s, MakeColor(7, 7, 7)), Gradient(u"New"_s)};
    const SavedGradients::Import asked = saved.import(incoming);
    QCOMPARE(asked.change.kind, Kind::AskFirst);
    QVERIFY2(asked.change.reason.contains(u"“Dusk”"_s), qPrintable(asked.change.reason));
    QCOMPARE(Names(saved), (QStringList{u"Dusk"_s, u"Noon"_s}));

    const SavedGradients::Import done = saved.import(incoming, true);
    QVERIFY(done.change.done());
    QCOMPARE(done.added, 1);
    QCOMPARE(done.replaced, 1);
    // The replaced gradient stays first and takes the incoming spelling "dusk", while the new one
    // goes to the end.
    QCOMPARE(Names(saved), (QStringList{u"dusk"_s, u"Noon"_s, u"New"_s}));
    QCOMPARE(saved.gradients().first().colors.first(), MakeColor(7, 7, 7));

    // Nothing to replace: nothing to ask.
    const SavedGradients::Import fresh = saved.import({Gradient(u"Other"_s)});
    QVERIFY(fresh.change.done());
    QCOMPARE(fresh.added, 1);

    // A long list of names asked about names the first few and counts the rest.
    QList<NamedGradient> many, again;
    for (int i = 0; i < 9; ++i) {
        many << Gradient(u"m%1"_s.arg(i));
        // All nine names, M0 to M8, clash with a saved one by case alone, so the question has more
        // names than it spells out.
        again << Gradient(u"M%1"_s.arg(i));
    }
    SavedGradients full(many);
    const QString question = full.import(again).change.reason;
    // The first five names, m0 to m4, are within what the question spells out and m5 is not. They
    // appear in the saved spelling, with a small m.
    QVERIFY(question.contains(u"“m4”"_s));
    QVERIFY(!question.contains(u"m5"_s));
    QVERIFY(question.contains(u"4"_s));
}

// Whatever the rules let through, the store's own reader takes back on the next start.
void SavedGradientsTest::savedNames_readBackByTheStore()
{
    SavedGradients saved;
    // Names at the edge of the rules: blanks inside and outside, the longest name in characters of
    // several bytes, a no-break space that keeps "Sunset 2" apart from the built-in, and a quote
    // and a backslash that the writer has to carry through unchanged.
    for (const QString &name :
         {u" 渐变 一 "_s, QString(GradientNameLimit, u'名'), u"Sunset\u00A02"_s, u"a\"b\\c"_s})
        QVERIFY(saved.save(Gradient(name)).done());
    const auto read = ReadGradients(WriteGradients(saved.gradients()));
    // Must come before std::get, which throws when the result holds an error instead of the list.
    QVERIFY(std::holds_alternative<QList<NamedGradient>>(read));
    QCOMPARE(std::get<QList<NamedGradient>>(read), saved.gradients());
}

void SavedGradientsTest::secondSave_readBackByTheStore_data()
{
    QTest::addColumn<QString>("again"); // the name the second save is given
    QTest::addColumn<QString>("kept");  // the name read back
    QTest::newRow("same spelling") << u"Dusk"_s << u"Dusk"_s;
    QTest::newRow("other case and blanks") << u" DUSK "_s << u"DUSK"_s;
}

// A gradient saved twice under one name is one gradient with the second save's colours, in the
// first one's place, after the store is written and read back as on the next start: a second copy
// would have the reader refuse the whole store, every saved gradient with it.
void SavedGradientsTest::secondSave_readBackByTheStore()
{
    QFETCH(QString, again);
    QFETCH(QString, kept);
    // They are saved before and after "Dusk", so the final comparison also shows whether the
    // second save kept its place between them.
    const NamedGradient noon = Gradient(u"Noon"_s), night = Gradient(u"Night"_s);
    // Three colours against the first save's two, with another mixing as well, so a replacement
    // that kept part of the old gradient would be found.
    const QList<Color> second{MakeColor(0, 128, 0), MakeColor(10, 20, 30), MakeColor(250, 240, 230)};
    SavedGradients saved({noon});
    QVERIFY(saved.save({u"Dusk"_s, {MakeColor(255, 0, 0), MakeColor(0, 0, 255)}, Mixing::Srgb}).done());
    QVERIFY(saved.save(night).done());
    QCOMPARE(saved.save({again, second, Mixing::Oklab}).kind, Kind::AskFirst);
    QVERIFY(saved.save({again, second, Mixing::Oklab}, true).done());

    const auto read = ReadGradients(WriteGradients(saved.gradients()));
    // The error's reason is taken out only when the result is an error, since std::get on the
    // other alternative would throw.
    QVERIFY2(std::holds_alternative<QList<NamedGradient>>(read),
             qPrintable(std::holds_alternative<GradientError>(read) ? std::get<GradientError>(read).reason
                                                                    : QString()));
    QCOMPARE(std::get<QList<NamedGradient>>(read),
             (QList<NamedGradient>{noon, {kept, second, Mixing::Oklab}, night}));
}

// Nothing here needs a window, so the test runs on a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(SavedGradientsTest)
#include "tst_savedgradients.moc"
