// connector_images OUT_FOLDER
// Draws the metal findings by which hooked charms hang: for each finish a jump ring
// ("ring-<finish>.png", drawn stretched into a rectangle of aspect 0.6, width to height) and a
// pinch bail ("cap-<finish>.png", aspect 0.474). The ring is drawn in two halves around the
// charm's hook, so it is a closed oval loop symmetric about its vertical centre line; the bail
// carries the rope through its eye, whose centre sits at 20 % of its height.
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QConicalGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct Finish {
    const char* word;
    QColor deep;    // shadowed metal and the outline
    QColor base;    // the metal's own colour
    QColor light;   // lit metal
    QColor shine;   // the specular line
    bool glowing;   // neon: a lit tube with a halo instead of polished metal
};

const std::array<Finish, 5> kFinishes{{
    {"gold", QColor(112, 74, 18), QColor(214, 168, 68), QColor(255, 232, 150), QColor(255, 250, 220), false},
    {"brass", QColor(92, 64, 26), QColor(184, 142, 76), QColor(236, 206, 136), QColor(255, 240, 200), false},
    {"silver", QColor(86, 92, 104), QColor(190, 196, 206), QColor(240, 243, 248), QColor(255, 255, 255), false},
    {"gunmetal", QColor(26, 28, 34), QColor(78, 83, 94), QColor(150, 158, 174), QColor(214, 222, 236), false},
    {"neon", QColor(20, 110, 190), QColor(74, 235, 255), QColor(200, 255, 255), QColor(255, 255, 255), true},
}};

constexpr int kRingWidth = 96;   // 0.6 of the height
constexpr int kRingHeight = 160;
constexpr int kCapWidth = 91;    // 0.474 of the height, to the nearest pixel
constexpr int kCapHeight = 192;

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// Light falls from the upper left: a conical sweep around the loop, brightest at the top
// left, darkest at the lower right, with a reflected glint on the lower left.
QConicalGradient metalSweep(const QPointF& centre, const Finish& f) {
    QConicalGradient g(centre, 135); // Qt angles: counter-clockwise from 3 o'clock
    g.setColorAt(0.0, f.light);
    g.setColorAt(0.12, f.base);
    g.setColorAt(0.32, f.deep.lighter(130));
    g.setColorAt(0.5, f.deep);
    g.setColorAt(0.66, f.base.darker(115));
    g.setColorAt(0.8, f.light.darker(108));
    g.setColorAt(0.9, f.base);
    g.setColorAt(1.0, f.light);
    return g;
}

void strokeLoop(QPainter& p, const QRectF& loop, const QBrush& brush, double width) {
    QPen pen(brush, width);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(loop);
}

QImage ring(const Finish& f) {
    QImage image = canvas(kRingWidth, kRingHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The wire, as thick as a fifth of the ring's width; the halo of a neon tube needs margin.
    const double wire = kRingWidth * (f.glowing ? 0.17 : 0.2);
    const double margin = f.glowing ? wire * 1.1 : 1.5;
    const QRectF loop = QRectF(0, 0, kRingWidth, kRingHeight).adjusted(margin + wire / 2, margin + wire / 2,
                                                                      -margin - wire / 2, -margin - wire / 2);
    const QPointF centre = loop.center();
    if (f.glowing) {
        for (const auto& [w, a] : {std::pair{2.2, 0.08}, {1.7, 0.14}, {1.3, 0.22}})
            strokeLoop(p, loop, withAlpha(f.base, a), wire * w);
        strokeLoop(p, loop, f.base, wire);
        strokeLoop(p, loop, withAlpha(f.light, 0.9), wire * 0.55);
        strokeLoop(p, loop, withAlpha(f.shine, 0.95), wire * 0.22);
        return image;
    }
    // Outline, then the lit wire, then the round of the wire: darker towards both edges.
    strokeLoop(p, loop, f.deep, wire);
    strokeLoop(p, loop, metalSweep(centre, f), wire - 2.2);
    strokeLoop(p, loop.adjusted(wire * 0.3, wire * 0.3, -wire * 0.3, -wire * 0.3), withAlpha(f.deep, 0.35),
               wire * 0.22);
    // The specular line along the outer side of the wire, strongest where the light falls.
    QConicalGradient shine(centre, 135);
    shine.setColorAt(0.0, withAlpha(f.shine, 0.95));
    shine.setColorAt(0.14, withAlpha(f.shine, 0.35));
    shine.setColorAt(0.3, withAlpha(f.shine, 0.0));
    shine.setColorAt(0.72, withAlpha(f.shine, 0.0));
    shine.setColorAt(0.82, withAlpha(f.shine, 0.3));
    shine.setColorAt(1.0, withAlpha(f.shine, 0.95));
    strokeLoop(p, loop.adjusted(-wire * 0.18, -wire * 0.18, wire * 0.18, wire * 0.18), shine, wire * 0.2);
    return image;
}

// The bail: an eye at the top that takes the rope, a neck, and a body that widens into a
// rounded foot with a groove where the ring runs through it.
QPainterPath bailOutline(double w, double h) {
    const double cx = w / 2;
    const double eyeY = 0.2 * h;
    const double eyeR = 0.39 * w;
    QPainterPath outline;
    outline.addEllipse(QPointF(cx, eyeY), eyeR, eyeR);
    QPainterPath body;
    const double neckY = eyeY + eyeR * 0.72;
    const double neckHalf = 0.16 * w;
    const double footY = 0.975 * h;
    const double shoulderHalf = 0.44 * w;
    body.moveTo(cx - neckHalf, neckY - 4);
    body.lineTo(cx + neckHalf, neckY - 4);
    body.cubicTo(cx + neckHalf, neckY + 0.12 * h, cx + shoulderHalf, 0.62 * h, cx + shoulderHalf, 0.8 * h);
    body.cubicTo(cx + shoulderHalf, 0.92 * h, cx + 0.26 * w, footY, cx, footY);
    body.cubicTo(cx - 0.26 * w, footY, cx - shoulderHalf, 0.92 * h, cx - shoulderHalf, 0.8 * h);
    body.cubicTo(cx - shoulderHalf, 0.62 * h, cx - neckHalf, neckY + 0.12 * h, cx - neckHalf, neckY - 4);
    body.closeSubpath();
    outline = outline.united(body);
    QPainterPath hole;
    hole.addEllipse(QPointF(cx, eyeY), eyeR * 0.46, eyeR * 0.46);
    return outline.subtracted(hole);
}

QImage cap(const Finish& f) {
    QImage image = canvas(kCapWidth, kCapHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = f.glowing ? 0.14 * kCapWidth : 1.0;
    const double w = kCapWidth - 2 * inset, h = kCapHeight - 2 * inset;
    p.translate(inset, inset);
    const QPainterPath outline = bailOutline(w, h);
    if (f.glowing) {
        for (const auto& [width, a] : {std::pair{0.26, 0.08}, {0.16, 0.14}, {0.08, 0.24}}) {
            p.setPen(QPen(withAlpha(f.base, a), width * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(outline);
        }
    }
    // A cylinder lit from the left: dark rim, bright band at a third, falling off to the right.
    QLinearGradient round(0, 0, w, 0);
    round.setColorAt(0.0, f.deep);
    round.setColorAt(0.18, f.base);
    round.setColorAt(0.34, f.light);
    round.setColorAt(0.5, f.base);
    round.setColorAt(0.82, f.deep.lighter(140));
    round.setColorAt(1.0, f.deep);
    p.setPen(Qt::NoPen);
    p.setBrush(round);
    p.drawPath(outline);
    // Shading down the body, so the foot reads as rounded, and the groove for the ring.
    QLinearGradient down(0, 0.45 * h, 0, h);
    down.setColorAt(0.0, withAlpha(f.deep, 0.0));
    down.setColorAt(0.75, withAlpha(f.deep, 0.18));
    down.setColorAt(1.0, withAlpha(f.deep, 0.55));
    p.setBrush(down);
    p.drawPath(outline);
    p.save();
    p.setClipPath(outline);
    p.setPen(QPen(withAlpha(f.deep, f.glowing ? 0.5 : 0.7), 0.035 * h, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.08 * w, 0.885 * h), QPointF(0.92 * w, 0.885 * h));
    p.setPen(QPen(withAlpha(f.shine, 0.45), 0.012 * h, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.12 * w, 0.91 * h), QPointF(0.88 * w, 0.91 * h));
    // The specular streak down the lit side.
    QLinearGradient streak(0, 0.3 * h, 0, 0.85 * h);
    streak.setColorAt(0, withAlpha(f.shine, 0.0));
    streak.setColorAt(0.35, withAlpha(f.shine, 0.8));
    streak.setColorAt(1, withAlpha(f.shine, 0.0));
    p.setPen(QPen(QBrush(streak), 0.06 * w, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.3 * w, 0.38 * h), QPointF(0.22 * w, 0.82 * h));
    p.restore();
    // The eye's own shine and the outline over everything.
    p.setPen(QPen(withAlpha(f.shine, 0.7), 0.025 * w * 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const double eyeR = 0.39 * w;
    p.drawArc(QRectF(w / 2 - eyeR * 0.78, 0.2 * h - eyeR * 0.78, eyeR * 1.56, eyeR * 1.56), 100 * 16, 70 * 16);
    p.setPen(QPen(f.glowing ? f.light : f.deep, f.glowing ? 1.4 : 1.2));
    p.drawPath(outline);
    return image;
}

bool save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "connector_images: cannot write %s\n", path.toLocal8Bit().constData());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: connector_images OUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "connector_images: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Finish& f : kFinishes) {
        if (!save(ring(f), folder + "/ring-" + f.word + ".png")) return 1;
        if (!save(cap(f), folder + "/cap-" + f.word + ".png")) return 1;
    }
    return 0;
}
