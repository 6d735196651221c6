// Draws Tintwell's artwork: the program icon at every size the desktop asks for (each size laid
// out on its own pixel grid, so small icons stay sharp), its scalable SVG, the home picture of the
// main window's title bar and the pointing-hand cursor shown over it.
//
//   drawartwork <resources folder>
//
// The pictures it writes are committed; the build only embeds them.

#include "../handhotspot.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QTextStream>
#include <QTransform>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The fade the icon's letter runs through, left to right.
struct Stop
{
    qreal at;
    QRgb rgb;
};
constexpr std::array<Stop, 6> Fade{{
    {0.00, 0xFF4B55},
    {0.20, 0xFF9A2E},
    {0.40, 0xFFD93B},
    {0.60, 0x43D17A},
    {0.80, 0x2E9BFF},
    {1.00, 0xA461FF},
}};

constexpr QRgb TileTop = 0x2C3242;
constexpr QRgb TileBottom = 0x191C25;

QColor fadeAt(qreal t)
{
    for (std::size_t i = 1; i < Fade.size(); ++i) {
        if (t <= Fade[i].at) {
            const qreal f = (t - Fade[i - 1].at) / (Fade[i].at - Fade[i - 1].at);
            const QColor a(Fade[i - 1].rgb), b(Fade[i].rgb);
            return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f),
                                    float(a.greenF() + (b.greenF() - a.greenF()) * f),
                                    float(a.blueF() + (b.blueF() - a.blueF()) * f));
        }
    }
    return QColor(Fade.back().rgb);
}

QLinearGradient fadeGradient(qreal left, qreal right)
{
    QLinearGradient g(left, 0, right, 0);
    for (const Stop &s : Fade)
        g.setColorAt(s.at, QColor(s.rgb));
    return g;
}

// ---- Program icon -------------------------------------------------------------------------------

// The icon is a rounded dark tile with a bold "T" whose fill fades through the colours; from 32 px
// up a row of small blocks under it, one colour each, stands for the characters of a faded line.
struct IconLayout
{
    QRectF tile;
    qreal tileRadius = 0;
    QRectF bar;  // the T's crossbar
    QRectF stem; // the T's stem, overlapping the crossbar
    qreal glyphRadius = 0;
    qreal shadow = 0; // how far the letter's shadow falls, in pixels; 0 for none
    std::vector<QRectF> blocks;
};

// The large design on a 256 grid; every size from 48 px up is snapped from it.
constexpr qreal DesignSize = 256;
const QRectF DesignTile(8, 8, 240, 240);
constexpr qreal DesignTileRadius = 52;
const QRectF DesignBar(52, 44, 152, 44);
const QRectF DesignStem(106, 44, 44, 136); // from the crossbar's top, so its round corners stay hidden
constexpr qreal DesignGlyphRadius = 12;
constexpr qreal DesignShadow = 4;
constexpr qreal DesignBlockTop = 196, DesignBlockBottom = 218, DesignBlockGap = 8, DesignBlockRadius = 5;
constexpr int DesignBlockCount = 6;

IconLayout layoutFor(int size)
{
    IconLayout l;
    switch (size) {
    case 16:
        l.tile = QRectF(0, 0, 16, 16);
        l.tileRadius = 3;
        l.bar = QRectF(QPointF(3, 3), QPointF(13, 6));
        l.stem = QRectF(QPointF(6, 5), QPointF(10, 13));
        return l;
    case 24:
        l.tile = QRectF(1, 1, 22, 22);
        l.tileRadius = 4.5;
        l.bar = QRectF(QPointF(5, 4), QPointF(19, 8));
        l.stem = QRectF(QPointF(10, 7), QPointF(14, 19));
        l.glyphRadius = 0.5;
        return l;
    case 32:
        l.tile = QRectF(1, 1, 30, 30);
        l.tileRadius = 6;
        l.bar = QRectF(QPointF(7, 5), QPointF(25, 10));
        l.stem = QRectF(QPointF(13, 9), QPointF(19, 22));
        l.glyphRadius = 1;
        for (int i = 0; i < 4; ++i)
            l.blocks.emplace_back(QPointF(7 + i * 5, 24), QPointF(10 + i * 5, 27));
        return l;
    default:
        break;
    }

    // Snap every edge to whole pixels, mirroring the right half from the left so the letter stays
    // centred to the pixel.
    const qreal k = size / DesignSize;
    auto x = [&](qreal v) {
        return v <= DesignSize / 2 ? std::round(v * k) : size - std::round((DesignSize - v) * k);
    };
    auto y = [&](qreal v) {
        return std::round(v * k);
    };
    auto snap = [&](const QRectF &r) {
        return QRectF(QPointF(x(r.left()), y(r.top())), QPointF(x(r.right()), y(r.bottom())));
    };
    l.tile = snap(DesignTile);
    l.tileRadius = DesignTileRadius * k;
    l.bar = snap(DesignBar);
    l.stem = snap(DesignStem);
    l.glyphRadius = DesignGlyphRadius * k;
    l.shadow = std::max<qreal>(1, std::round(DesignShadow * k));
    const qreal blockWidth = (DesignBar.width() - DesignBlockGap * (DesignBlockCount - 1)) / DesignBlockCount;
    for (int i = 0; i < DesignBlockCount; ++i) {
        const qreal left = DesignBar.left() + i * (blockWidth + DesignBlockGap);
        l.blocks.push_back(
            snap(QRectF(QPointF(left, DesignBlockTop), QPointF(left + blockWidth, DesignBlockBottom))));
    }
    return l;
}

QPainterPath letterPath(const IconLayout &l)
{
    QPainterPath bar, stem;
    bar.addRoundedRect(l.bar, l.glyphRadius, l.glyphRadius);
    stem.addRoundedRect(l.stem, l.glyphRadius, l.glyphRadius);
    return bar.united(stem);
}

QImage drawIcon(int size)
{
    const IconLayout l = layoutFor(size);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    QLinearGradient tileFill(0, l.tile.top(), 0, l.tile.bottom());
    tileFill.setColorAt(0, QColor(TileTop));
    tileFill.setColorAt(1, QColor(TileBottom));
    p.setBrush(tileFill);
    p.drawRoundedRect(l.tile, l.tileRadius, l.tileRadius);
    if (size >= 24) {
        // A faint rim keeps the dark tile apart from a dark panel.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 34), 1));
        const QRectF rim = l.tile.adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(rim, l.tileRadius - 0.5, l.tileRadius - 0.5);
        p.setPen(Qt::NoPen);
    }

    const QPainterPath letter = letterPath(l);
    if (l.shadow > 0) {
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawPath(letter.translated(0, l.shadow));
    }
    p.setBrush(fadeGradient(l.bar.left(), l.bar.right()));
    p.drawPath(letter);

    const qreal blockRadius = size <= 32 ? 0.5 : DesignBlockRadius * size / DesignSize;
    for (const QRectF &block : l.blocks) {
        const qreal t = (block.center().x() - l.bar.left()) / l.bar.width();
        p.setBrush(fadeAt(t));
        p.drawRoundedRect(block, blockRadius, blockRadius);
    }
    return image;
}

QString svgColor(QRgb rgb)
{
    return u"#%1"_s.arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// The scalable icon is the large design itself.
QString drawIconSvg()
{
    const IconLayout l = layoutFor(int(DesignSize));
    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
        << "  <defs>\n"
        << "    <linearGradient id=\"tile\" x1=\"0\" y1=\"" << l.tile.top() << "\" x2=\"0\" y2=\""
        << l.tile.bottom() << "\" gradientUnits=\"userSpaceOnUse\">\n"
        << "      <stop offset=\"0\" stop-color=\"" << svgColor(TileTop) << "\"/>\n"
        << "      <stop offset=\"1\" stop-color=\"" << svgColor(TileBottom) << "\"/>\n"
        << "    </linearGradient>\n"
        << "    <linearGradient id=\"fade\" x1=\"" << l.bar.left() << "\" y1=\"0\" x2=\"" << l.bar.right()
        << "\" y2=\"0\" gradientUnits=\"userSpaceOnUse\">\n";
    for (const Stop &s : Fade)
        out << "      <stop offset=\"" << s.at << "\" stop-color=\"" << svgColor(s.rgb) << "\"/>\n";
    out << "    </linearGradient>\n"
        << "  </defs>\n";
    auto rect = [&](const QRectF &r, qreal radius, const QString &fill, const QString &extra = {}) {
        out << "  <rect x=\"" << r.x() << "\" y=\"" << r.y() << "\" width=\"" << r.width() << "\" height=\""
            << r.height() << "\" rx=\"" << radius << "\" fill=\"" << fill << "\"" << extra << "/>\n";
    };
    rect(l.tile, l.tileRadius, u"url(#tile)"_s);
    rect(l.tile.adjusted(0.5, 0.5, -0.5, -0.5), l.tileRadius - 0.5, u"none"_s,
         u" stroke=\"#FFFFFF\" stroke-opacity=\"0.133\""_s);
    for (const QRectF &r : {l.bar, l.stem})
        rect(r.translated(0, l.shadow), l.glyphRadius, u"#000000"_s, u" fill-opacity=\"0.43\""_s);
    for (const QRectF &r : {l.bar, l.stem})
        rect(r, l.glyphRadius, u"url(#fade)"_s);
    for (const QRectF &block : l.blocks)
        rect(block, DesignBlockRadius,
             svgColor(fadeAt((block.center().x() - l.bar.left()) / l.bar.width()).rgb()));
    out << "</svg>\n";
    return svg;
}

// ---- Home picture -------------------------------------------------------------------------------

// A white house with a chimney and an open door, for the title bar; a soft dark rim and shadow keep
// it readable when a theme makes the title bar light. Drawn for 17 px and for 34 px (the same picture at
// twice the pixel density), each on its own grid.
QPainterPath housePath(int size)
{
    QPainterPath roof, body, chimney, door;
    if (size == 17) {
        roof.addPolygon(QPolygonF({QPointF(0.5, 9), QPointF(8.5, 1), QPointF(16.5, 9)}));
        body.addRect(QRectF(QPointF(3, 8), QPointF(14, 16)));
        chimney.addRect(QRectF(QPointF(11, 2), QPointF(13, 6)));
        door.addRect(QRectF(QPointF(7, 11), QPointF(10, 16)));
    } else {
        roof.addPolygon(QPolygonF({QPointF(1, 17.5), QPointF(17, 1.5), QPointF(33, 17.5)}));
        body.addRect(QRectF(QPointF(6, 16), QPointF(28, 32)));
        chimney.addRect(QRectF(QPointF(22, 4), QPointF(26, 12)));
        door.addRect(QRectF(QPointF(14, 21), QPointF(20, 32)));
    }
    roof.closeSubpath();
    return roof.united(body).united(chimney).subtracted(door);
}

QImage drawHome(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPainterPath house = housePath(size);
    const qreal unit = size / 17.0;
    p.setBrush(QColor(0, 24, 48, 90));
    p.drawPath(house.translated(0, unit));
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0, 24, 48, 70), unit, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(house);
    p.setPen(Qt::NoPen);
    p.drawPath(house);
    return image;
}

// ---- Pointing hand cursor -----------------------------------------------------------------------

// Drawn on a 32 grid with its outline on half-pixel lines, so a one-unit pen lands on whole
// pixels at 1x and 2x alike. The index finger's tip is the hot spot.
QPainterPath handPath()
{
    const qreal tipX = tintwell::HandHotX;
    auto finger = [](qreal left, qreal top, qreal right, qreal bottom) {
        QPainterPath f;
        const qreal r = (right - left) / 2;
        f.addRoundedRect(QRectF(QPointF(left, top), QPointF(right, bottom)), r, r);
        return f;
    };
    QPainterPath index = finger(tipX - 2.5, tintwell::HandHotY - 0.5, tipX + 2.5, 17);
    QPainterPath middle = finger(tipX + 2.5, 7.5, tipX + 7.5, 18);
    QPainterPath ring = finger(tipX + 7.5, 8.5, tipX + 12.5, 19);
    QPainterPath little = finger(tipX + 12.5, 10.5, tipX + 16.5, 20);
    QPainterPath palm;
    palm.addRoundedRect(QRectF(QPointF(tipX - 2.5, 13), QPointF(tipX + 16.5, 28.5)), 5, 5);
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(0, -2.5, 11, 5), 2.5, 2.5);
    thumb = QTransform().translate(tipX - 0.5, 23).rotate(-135).map(thumb);
    return index.united(middle).united(ring).united(little).united(palm).united(thumb).simplified();
}

QImage drawHand(int scale)
{
    const int size = tintwell::HandCursorSize * scale;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    const QPainterPath hand = handPath();

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawPath(hand.translated(1, 1));

    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(hand);
    // The gaps between the bent fingers, running down into the palm.
    const qreal tipX = tintwell::HandHotX;
    p.drawLine(QPointF(tipX + 2.5, 9.5), QPointF(tipX + 2.5, 14));
    p.drawLine(QPointF(tipX + 7.5, 10.5), QPointF(tipX + 7.5, 15));
    p.drawLine(QPointF(tipX + 12.5, 12.5), QPointF(tipX + 12.5, 16));
    return image;
}

bool save(const QImage &image, const QString &path)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "drawartwork: cannot write %s\n", qPrintable(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: drawartwork <resources folder>\n");
        return 2;
    }
    const QDir root(args.at(1));
    if (!root.mkpath(u"icons"_s) || !root.mkpath(u"images"_s)) {
        std::fprintf(stderr, "drawartwork: cannot create the output folders\n");
        return 1;
    }

    bool ok = true;
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
        ok &= save(drawIcon(size), root.filePath(u"icons/tintwell-%1.png"_s.arg(size)));

    QFile svg(root.filePath(u"icons/tintwell.svg"_s));
    if (svg.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        svg.write(drawIconSvg().toUtf8());
    } else {
        std::fprintf(stderr, "drawartwork: cannot write %s\n", qPrintable(svg.fileName()));
        ok = false;
    }

    ok &= save(drawHome(17), root.filePath(u"images/home.png"_s));
    ok &= save(drawHome(34), root.filePath(u"images/home@2x.png"_s));
    ok &= save(drawHand(1), root.filePath(u"images/hand.png"_s));
    ok &= save(drawHand(2), root.filePath(u"images/hand@2x.png"_s));
    return ok ? 0 : 1;
}
