#include "gearfigure.h"

#include <QPainter>
#include <QPainterPath>

namespace logbook {

namespace {

const QColor outline(0x26, 0x32, 0x38);
const QColor skin(0xf3, 0xc9, 0x9f);
const QColor neoprene(0x33, 0x3d, 0x45);
const QColor trim(0x1e, 0x88, 0xe5);
const QColor drySuitShell(0xc6, 0x28, 0x28);
const QColor drySuitTrim(0x21, 0x21, 0x21);
const QColor swimwear(0x15, 0x65, 0xc0);
const QColor sole(0x78, 0x90, 0x9c);

constexpr int buttonWidth = 48;
constexpr int buttonHeight = 50;

// The figure on its 100 by 100 grid, the left half; the right half mirrors it.
struct Limb
{
    QPointF joint;
    QPointF end;
    qreal width;
};
const Limb upperArm{{38, 34}, {30, 49}, 8.5};
const Limb forearm{{30, 49}, {26, 63}, 7.5};
const Limb thigh{{45, 64}, {43.5, 80}, 11};
const Limb shin{{43.5, 80}, {42.5, 92}, 9};
const QPointF hand(25.2, 67.5);
const QRectF foot(34, 91, 11, 7);
const QPointF headCentre(50, 16);
constexpr qreal headRadius = 10.5;

QPointF mirrored(QPointF p)
{
    return {figureSize - p.x(), p.y()};
}

QPointF along(const Limb &limb, qreal share)
{
    return limb.joint + (limb.end - limb.joint) * share;
}

QPainterPath torsoPath()
{
    QPainterPath torso(QPointF(36, 33));
    torso.quadTo(QPointF(37, 29), QPointF(43, 29));
    torso.lineTo(QPointF(57, 29));
    torso.quadTo(QPointF(63, 29), QPointF(64, 33));
    torso.lineTo(QPointF(60, 56));
    torso.lineTo(QPointF(61, 66));
    torso.lineTo(QPointF(39, 66));
    torso.lineTo(QPointF(40, 56));
    torso.closeSubpath();
    return torso;
}

QPainterPath footPath(bool right)
{
    QPainterPath path;
    path.addRoundedRect(foot, 3.5, 3.5);
    if (!right)
        return path;
    QTransform mirror;
    mirror.translate(figureSize, 0);
    mirror.scale(-1, 1);
    return mirror.map(path);
}

// Paints the figure in two passes: every part in the outline colour a little wider,
// then every part in its own colour, so that the parts join without seams.
class FigurePainter
{
public:
    FigurePainter(QPainter &painter, const TGear &gear) : m_painter(painter), m_gear(gear) {}

    void paint()
    {
        for (bool outlinePass : {true, false}) {
            m_outlinePass = outlinePass;
            paintLegs();
            paintTorso();
            paintArms();
            paintHead();
        }
    }

    // Only what the suit covers, for the suit buttons.
    void paintSuitOnly()
    {
        m_suitOnly = true;
        paint();
    }

private:
    bool suitCoversLimbs() const { return m_gear.suit >= 2; }
    QColor suitColour() const { return m_gear.suit == drySuit ? drySuitShell : neoprene; }

    void stroke(QPointF from, QPointF to, qreal width, const QColor &colour)
    {
        m_painter.setPen(QPen(m_outlinePass ? outline : colour, width + (m_outlinePass ? 2.4 : 0),
                              Qt::SolidLine, Qt::RoundCap));
        m_painter.drawLine(from, to);
    }

    void fill(const QPainterPath &path, const QColor &colour)
    {
        m_painter.setPen(m_outlinePass ? QPen(outline, 2.4) : Qt::NoPen);
        m_painter.setBrush(m_outlinePass ? outline : colour);
        m_painter.drawPath(path);
    }

    // A limb covered by the suit from its joint to `share` of its length.
    void limb(const Limb &part, qreal share, bool right)
    {
        const QPointF joint = right ? mirrored(part.joint) : part.joint;
        const QPointF end = right ? mirrored(part.end) : part.end;
        const QPointF edge = right ? mirrored(along(part, share)) : along(part, share);
        if (!m_suitOnly)
            stroke(joint, end, part.width, skin);
        if (share > 0)
            stroke(joint, edge, part.width + 0.6, suitColour());
    }

    void paintLegs()
    {
        const qreal thighShare = m_gear.suit == 1 ? 0.45 : suitCoversLimbs() ? 1.0 : 0.0;
        const qreal shinShare = suitCoversLimbs() ? 1.0 : 0.0;
        for (bool right : {false, true}) {
            limb(thigh, thighShare, right);
            limb(shin, shinShare, right);
            paintFoot(right);
        }
    }

    void paintFoot(bool right)
    {
        const bool dryBoot = m_gear.suit == drySuit;
        if (m_suitOnly && !dryBoot)
            return;
        const QPainterPath path = footPath(right);
        if (dryBoot || m_gear.booties) {
            fill(path, dryBoot ? drySuitTrim : neoprene);
            if (!m_outlinePass) {
                QRectF soleBand = path.boundingRect();
                soleBand.setTop(soleBand.bottom() - 2);
                m_painter.fillRect(soleBand, sole);
            }
        } else {
            fill(path, skin);
        }
    }

    void paintTorso()
    {
        const bool suited = m_gear.suit > 0;
        if (m_suitOnly && !suited)
            return;
        fill(torsoPath(), suited ? suitColour() : skin);
        if (m_outlinePass)
            return;
        if (!suited) {
            QPainterPath trunks(QPointF(39.6, 60));
            trunks.lineTo(60.4, 60);
            trunks.lineTo(61.5, 70);
            trunks.lineTo(51, 70);
            trunks.lineTo(50, 66);
            trunks.lineTo(49, 70);
            trunks.lineTo(38.5, 70);
            trunks.closeSubpath();
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(swimwear);
            m_painter.drawPath(trunks);
        } else if (m_gear.suit == drySuit) {
            // The dark yoke across the shoulders and the inflation valve on the chest.
            QPainterPath yoke(QPointF(36.5, 33));
            yoke.quadTo(QPointF(37, 29), QPointF(43, 29));
            yoke.lineTo(QPointF(57, 29));
            yoke.quadTo(QPointF(63, 29), QPointF(63.5, 33));
            yoke.lineTo(QPointF(62.5, 39));
            yoke.lineTo(QPointF(37.5, 39));
            yoke.closeSubpath();
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(drySuitTrim);
            m_painter.drawPath(yoke);
            m_painter.setBrush(sole);
            m_painter.drawEllipse(QPointF(50, 44), 2.6, 2.6);
        } else {
            // Blue side panels of a wetsuit.
            m_painter.setPen(QPen(trim, 2.2));
            m_painter.drawLine(QPointF(39.5, 36), QPointF(41.5, 56));
            m_painter.drawLine(QPointF(60.5, 36), QPointF(58.5, 56));
        }
    }

    void paintArms()
    {
        const qreal upperShare = m_gear.suit == 1 ? 0.5 : suitCoversLimbs() ? 1.0 : 0.0;
        const qreal foreShare = suitCoversLimbs() ? 1.0 : 0.0;
        for (bool right : {false, true}) {
            limb(upperArm, upperShare, right);
            limb(forearm, foreShare, right);
            if (!m_suitOnly)
                paintHand(right);
        }
    }

    void paintHand(bool right)
    {
        const QPointF centre = right ? mirrored(hand) : hand;
        QPainterPath path;
        path.addEllipse(centre, 4.3, 5);
        fill(path, m_gear.gloves ? neoprene : skin);
        if (m_gear.gloves && !m_outlinePass) {
            m_painter.setPen(QPen(trim, 1.6));
            m_painter.drawLine(centre + QPointF(-3.2, -3.6), centre + QPointF(3.2, -3.6));
        }
    }

    void paintHead()
    {
        if (m_suitOnly)
            return;
        QPainterPath neck;
        neck.addRect(QRectF(46, 24, 8, 7));
        fill(neck, m_gear.hood ? neoprene : skin);
        QPainterPath head;
        head.addEllipse(headCentre, m_gear.hood ? headRadius + 1.5 : headRadius,
                        m_gear.hood ? headRadius + 1.5 : headRadius);
        fill(head, m_gear.hood ? neoprene : skin);
        if (m_outlinePass)
            return;
        if (m_gear.hood) {
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(skin);
            m_painter.drawEllipse(headCentre + QPointF(0, 1), 7, 8);
        } else {
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(QColor(0x6d, 0x4c, 0x41));
            m_painter.drawChord(QRectF(39.5, 5.5, 21, 17), 20 * 16, 140 * 16);
        }
        m_painter.setBrush(outline);
        m_painter.drawEllipse(headCentre + QPointF(-3.4, 0), 1.3, 1.5);
        m_painter.drawEllipse(headCentre + QPointF(3.4, 0), 1.3, 1.5);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setPen(QPen(outline, 1.2, Qt::SolidLine, Qt::RoundCap));
        m_painter.drawArc(QRectF(46.5, 16, 7, 5), 200 * 16, 140 * 16);
    }

    QPainter &m_painter;
    TGear m_gear;
    bool m_outlinePass = true;
    bool m_suitOnly = false;
};

QPixmap blankButton()
{
    QPixmap picture(buttonWidth, buttonHeight);
    picture.fill(Qt::transparent);
    return picture;
}

QPixmap suitButton(int suit)
{
    QPixmap picture = blankButton();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The suit fills the button: the figure from the shoulders to the feet.
    painter.setTransform(QTransform::fromScale(0.66, 0.6) * QTransform::fromTranslate(-9, -14));
    FigurePainter(painter, TGear{suit}).paintSuitOnly();
    return picture;
}

void drawNeoprene(QPainter &painter, const QPainterPath &path)
{
    painter.setPen(QPen(outline, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(neoprene);
    painter.drawPath(path);
}

QPixmap bootieButton()
{
    QPixmap picture = blankButton();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath boot(QPointF(15, 6));
    boot.lineTo(29, 6);
    boot.lineTo(29, 28);
    boot.quadTo(30, 32, 35, 33);
    boot.lineTo(39, 34);
    boot.quadTo(44, 36, 44, 41);
    boot.lineTo(44, 44);
    boot.lineTo(13, 44);
    boot.lineTo(13, 30);
    boot.quadTo(15, 26, 15, 20);
    boot.closeSubpath();
    drawNeoprene(painter, boot);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trim);
    painter.drawRect(QRectF(15.8, 6.8, 12.4, 4));
    painter.setBrush(sole);
    painter.drawRoundedRect(QRectF(12.5, 42, 32, 4), 1.5, 1.5);
    return picture;
}

QPixmap gloveButton()
{
    QPixmap picture = blankButton();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath glove;
    glove.setFillRule(Qt::WindingFill);
    glove.addRoundedRect(QRectF(14, 19, 21, 20), 5, 5);
    const qreal fingerTops[] = {9, 5.5, 6.5, 10};
    for (int i = 0; i < 4; ++i)
        glove.addRoundedRect(QRectF(14.2 + i * 5.2, fingerTops[i], 5.2, 20), 2.6, 2.6);
    QTransform thumb;
    thumb.translate(15, 30);
    thumb.rotate(-40);
    glove.addPath(thumb.map([] {
        QPainterPath path;
        path.addRoundedRect(QRectF(-14, -3, 15, 6), 3, 3);
        return path;
    }()));
    drawNeoprene(painter, glove.simplified());
    painter.setPen(QPen(outline, 1.4));
    painter.setBrush(trim);
    painter.drawRoundedRect(QRectF(13.5, 37, 22, 8), 1.5, 1.5);
    return picture;
}

QPixmap hoodButton()
{
    QPixmap picture = blankButton();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath hood;
    hood.setFillRule(Qt::WindingFill);
    hood.addEllipse(QPointF(24, 20), 14, 15);
    QPainterPath collar(QPointF(14, 30));
    collar.lineTo(34, 30);
    collar.quadTo(41, 40, 42, 46);
    collar.lineTo(6, 46);
    collar.quadTo(7, 40, 14, 30);
    hood.addPath(collar);
    drawNeoprene(painter, hood.simplified());
    painter.setPen(QPen(outline, 1.2));
    painter.setBrush(skin);
    painter.drawEllipse(QPointF(24, 21), 8.5, 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(outline);
    painter.drawEllipse(QPointF(20.5, 19.5), 1.3, 1.6);
    painter.drawEllipse(QPointF(27.5, 19.5), 1.3, 1.6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outline, 1.3, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(20.5, 22, 7, 5), 200 * 16, 140 * 16);
    painter.setPen(QPen(trim, 2));
    painter.drawLine(QPointF(9, 42), QPointF(39, 42));
    return picture;
}

} // namespace

QPixmap fnGearFigure(const TGear &gear)
{
    QPixmap picture(figureSize, figureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    FigurePainter(painter, gear).paint();
    return picture;
}

QList<QPixmap> fnGearFigures()
{
    QList<QPixmap> figures(hangmanCount);
    for (int suit = 0; suit <= drySuit; ++suit)
        for (int pieces = 0; pieces < 8; ++pieces) {
            const TGear gear{suit, bool(pieces & 1), bool(pieces & 2), bool(pieces & 4)};
            if (fnWearableGear(gear) == gear)
                figures[fnHangmanIndex(gear.suit, gear.hood, gear.gloves, gear.booties)] =
                    fnGearFigure(gear);
        }
    return figures;
}

QPixmap fnGearButtonPicture(int tag)
{
    switch (tag) {
    case tagShortWetsuit:
    case tagFullWetsuit:
    case tagDrySuit:
        return suitButton(tag / 1000);
    case tagBooties:
        return bootieButton();
    case tagGloves:
        return gloveButton();
    case tagHood:
        return hoodButton();
    default:
        return blankButton();
    }
}

} // namespace logbook
