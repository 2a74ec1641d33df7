#include "formulaview.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace calculators {

namespace {

const QString oxygen = QStringLiteral("O2");
constexpr int termGap = 6;
constexpr int ruleGap = 2; // between the rule and the lines above and below it
constexpr int ruleOverhang = 3;

QFont smallFont(const QFont &font)
{
    QFont small = font;
    if (font.pointSizeF() > 0)
        small.setPointSizeF(font.pointSizeF() * 0.7);
    else
        small.setPixelSize(std::max(1, font.pixelSize() * 7 / 10));
    return small;
}

// Calls piece(text, small) for each run of a text: the subscript 2 of O2 is a small run.
template <typename Piece> void forEachRun(const QString &text, Piece piece)
{
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(oxygen); at >= 0; at = text.indexOf(oxygen, from)) {
        piece(text.mid(from, at - from + 1), false);
        piece(QStringLiteral("2"), true);
        from = at + oxygen.size();
    }
    piece(text.mid(from), false);
}

} // namespace

TFormulaView::TFormulaView(QVector<FormulaTerm> terms, QWidget *parent)
    : QWidget(parent), m_terms(std::move(terms))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool TFormulaView::hasFraction() const
{
    return std::any_of(m_terms.cbegin(), m_terms.cend(),
                       [](const FormulaTerm &term) { return !term.denominator.isEmpty(); });
}

int TFormulaView::ruleY() const
{
    // Room above the rule for a numerator, or for half a line of text.
    const QFontMetrics metrics = fontMetrics();
    return hasFraction() ? metrics.height() + ruleGap : metrics.height() / 2 + 3;
}

int TFormulaView::textWidth(const QString &text) const
{
    const QFontMetrics normal = fontMetrics();
    const QFontMetrics small(smallFont(font()));
    int width = 0;
    forEachRun(text, [&](const QString &run, bool isSmall) {
        width += isSmall ? small.horizontalAdvance(run) + 1 : normal.horizontalAdvance(run);
    });
    return width;
}

int TFormulaView::termWidth(const FormulaTerm &term) const
{
    if (term.denominator.isEmpty())
        return textWidth(term.numerator);
    return std::max(textWidth(term.numerator), textWidth(term.denominator)) + 2 * ruleOverhang;
}

QSize TFormulaView::sizeHint() const
{
    int width = 0;
    for (const FormulaTerm &term : m_terms)
        width += termWidth(term) + termGap;
    const QFontMetrics metrics = fontMetrics();
    const int below = hasFraction() ? ruleGap + metrics.height() : metrics.height() / 2 + 2;
    return {std::max(width - termGap, 0) + 2, ruleY() + below + 1};
}

void TFormulaView::drawText(QPainter &painter, int x, int baseline, const QString &text) const
{
    const QFont normal = font();
    const QFont small = smallFont(normal);
    // A subscript: the 2 of O2 sits below the line, as chemistry writes it.
    const int drop = fontMetrics().ascent() / 4;
    forEachRun(text, [&](const QString &run, bool isSmall) {
        painter.setFont(isSmall ? small : normal);
        painter.drawText(x, isSmall ? baseline + drop : baseline, run);
        x += painter.fontMetrics().horizontalAdvance(run) + (isSmall ? 1 : 0);
    });
}

void TFormulaView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    const int rule = ruleY();
    // Plain text sits with its middle on the rule, as a "+" beside a fraction does.
    const int plainBaseline = rule + metrics.strikeOutPos();
    int x = 1;
    for (const FormulaTerm &term : m_terms) {
        const int width = termWidth(term);
        if (term.denominator.isEmpty()) {
            drawText(painter, x, plainBaseline, term.numerator);
        } else {
            const int top = x + (width - textWidth(term.numerator)) / 2;
            const int bottom = x + (width - textWidth(term.denominator)) / 2;
            drawText(painter, top, rule - ruleGap - metrics.descent(), term.numerator);
            drawText(painter, bottom, rule + ruleGap + metrics.ascent(), term.denominator);
            painter.fillRect(x, rule, width, 1, painter.pen().color());
        }
        x += width + termGap;
    }
}

} // namespace calculators
