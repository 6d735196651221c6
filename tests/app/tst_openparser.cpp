// When the preview's new markup may be written on into the page's open parser: only when the result
// is what a whole parse of the new markup gives. Each refused row is a way writing on would show
// something else.

#include "openparser.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tintwell;

// Feeds WriteIntoOpenParser two strings, the markup an open parser already holds and the markup
// wanted next, and checks whether a piece to write comes back and what it is. The rows of the
// table run through write(), which compares the piece and the new held markup when a result is
// due. A second test hands the held markup of one result to the next call, the way a growing text
// would.
class OpenParserTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data();
    void write();
    void heldMarkupGrowsPieceByPiece();
};

void OpenParserTest::write_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("writes");
    QTest::addColumn<QString>("piece");

    const QString font = u"<font color=FF0000 size=4>a<font color=00FF00>b"_s;
    QTest::newRow("a new parser takes the program's markup") << QString() << font << true << font;
    QTest::newRow("typed character") << font << font + u"<font color=0000FF>c"_s << true
                                     << u"<font color=0000FF>c"_s;
    // An empty piece is still a result, unlike the refused rows, where no result comes back at
    // all.
    QTest::newRow("nothing new") << font << font << true << QString();
    // The piece stops before the four closing tags at the end of next. The closing sup tag inside
    // held stays where it is, because text follows it.
    QTest::newRow("closing tags held back")
        << u"<a href=\"http://x.y/?a=1&b=2\"><b><i><u><font color=FF0000><sup>a<font color=00FF00></sup>b"_s
        << u"<a href=\"http://x.y/?a=1&b=2\"><b><i><u><font color=FF0000><sup>a<font color=00FF00></sup>b<font color=0000FF><sub>c</u></i></b></a>"_s
        << true << u"<font color=0000FF><sub>c"_s;
    QTest::newRow("text with a resolved reference")
        << font << font + u"&amp;x<b>y"_s << true << u"&amp;x<b>y"_s;
    QTest::newRow("a lone '<' in the text") << font << font + u"a < b"_s << true << u"a < b"_s;

    QTest::newRow("an edit, not an append") << font << u"<font color=FF0000 size=4>a"_s << false << QString();
    // Without its semicolon the reference could still change with the characters that follow.
    QTest::newRow("a reference still being read") << font << font + u"&amp"_s << false << QString();
    QTest::newRow("a tag not yet closed") << font << font + u"<font color=0"_s << false << QString();
    QTest::newRow("'<' at the end") << font << font + u"<"_s << false << QString();
    QTest::newRow("a paragraph is special") << font << font + u"<p>c"_s << false << QString();
    QTest::newRow("a table is special") << QString() << u"<table><td>a"_s << false << QString();
    QTest::newRow("a comment") << font << font + u"<!-- c -->d"_s << false << QString();
    QTest::newRow("raw text") << font << font + u"<style>b{}</style>"_s << false << QString();
    QTest::newRow("foreign content") << font << font + u"<svg>"_s << false << QString();
    QTest::newRow("a '>' in a quoted value")
        << font << font + u"<a title=\"x>y\">c"_s << true << u"<a title=\"x>y\">c"_s;
    QTest::newRow("an unclosed quote") << font << font + u"<a title=\"x>y>c"_s << false << QString();
    QTest::newRow("a self-closing slash") << font << font + u"<b/>c"_s << false << QString();
    // Closing tags at the end are held back in the row above, but this one makes the whole append
    // refused.
    QTest::newRow("an end tag of a special element at the end")
        << font << font + u"c</p>"_s << false << QString();
    QTest::newRow("a name that goes on") << font << font + u"<b2>c"_s << false << QString();
}

void OpenParserTest::write()
{
    QFETCH(QString, held);
    QFETCH(QString, next);
    QFETCH(bool, writes);
    QFETCH(QString, piece);
    const auto write = WriteIntoOpenParser(held, next);
    QCOMPARE(write.has_value(), writes);
    // A refused row ends here: there is no piece to compare, and has_value() has already been
    // checked.
    if (!write)
        return;
    QCOMPARE(write->piece, piece);
    QCOMPARE(write->held, held + piece);
    QVERIFY(next.startsWith(write->held));
}

// Typing into a run with closing tags: each state's held markup is the last one's plus the piece,
// and never holds the closing tags.
void OpenParserTest::heldMarkupGrowsPieceByPiece()
{
    // Starts empty, so the first call must hand over the opening b and u tags together with the
    // first letter. From the second letter on, the piece is one font tag and one letter.
    QString held;
    QString body;
    for (const QChar c : u"Hello"_s) {
        body += u"<font color=123456>"_s + c;
        const QString next = u"<b><u>"_s + body + u"</u></b>"_s;
        const auto write = WriteIntoOpenParser(held, next);
        QVERIFY(write);
        held = write->held;
        QCOMPARE(held, u"<b><u>"_s + body);
    }
}

QTEST_APPLESS_MAIN(OpenParserTest)
#include "tst_openparser.moc"
