#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

class QPainter;

namespace calculators {

// One term of a drawn formula: plain text, or a fraction when it has a denominator.
// "O2" anywhere in a text is drawn as O with a small subscript 2.
struct FormulaTerm
{
    QString numerator;
    QString denominator;
};

// A formula drawn in the window's font, terms side by side, fractions stacked over a
// rule, plain text centred on the rules.
class TFormulaView : public QWidget
{
    Q_OBJECT

public:
    explicit TFormulaView(QVector<FormulaTerm> terms, QWidget *parent = nullptr);

    const QVector<FormulaTerm> &terms() const { return m_terms; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool hasFraction() const;
    int ruleY() const;
    int textWidth(const QString &text) const;
    int termWidth(const FormulaTerm &term) const;
    void drawText(QPainter &painter, int x, int baseline, const QString &text) const;

    QVector<FormulaTerm> m_terms;
};

} // namespace calculators
