#pragma once

#include "formulaview.h"

#include <QVector>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace calculators {

// An input of a gas calculator: an integer with its range and first value.
struct GasInput
{
    QString name;
    QString caption;
    QString suffix;
    int minimum;
    int maximum;
    int value;
    QString hint; // a tool tip where the caption alone is terse
};

// What a gas calculator's panel shows and how it works out its result from its inputs.
struct GasCalculator
{
    int id;
    QVector<GasInput> inputs;
    QString resultName;
    QString resultCaption;
    QString resultUnit;
    QVector<FormulaTerm> formula;
    std::function<QString(const QVector<int> &)> calculate;
    std::function<QString(const QVector<int> &)> warn = {}; // empty when it never warns
};

// The gas calculators of the window, by Calculator_ID.
QVector<GasCalculator> fnGasCalculators();

// The panel of one gas calculator: its inputs, its read-only result and its formula.
// The result follows every change of an input.
class TGasPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TGasPanel(GasCalculator calculator, QWidget *parent = nullptr);

    const QVector<QSpinBox *> &inputs() const { return m_inputs; }
    QLineEdit *result() const { return m_result; }
    QLabel *warning() const { return m_warning; }

    void subCalculate();

private:
    GasCalculator m_calculator;
    QVector<QSpinBox *> m_inputs;
    QLineEdit *m_result = nullptr;
    QLabel *m_warning = nullptr;
};

// A caption in the window's font; one that names O2 is drawn with its lowered 2.
QWidget *fnCaption(const QString &text, QWidget *parent);

} // namespace calculators
