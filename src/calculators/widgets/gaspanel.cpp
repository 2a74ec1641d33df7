/*
 * Builds the panel of one gas calculator from a GasCalculator description. The panel has a grid
 * with a caption and a spin box for each input, then the bold read-only result with its unit, a
 * hidden warning label and the formula. Every spin box's valueChanged runs subCalculate.
 * subCalculate reads the boxes in input order, passes their values to the calculator's calculate
 * and warn functions, and shows what they return. The constructor calls subCalculate once at its
 * end, so the result holds the first values before any change.
 */
#include "gaspanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace calculators {

namespace {

constexpr int inputWidth = 110;

} // namespace

// A caption containing O2 anywhere becomes a formula view of one term built from the text; every
// other caption is a plain label.
QWidget *fnCaption(const QString &text, QWidget *parent)
{
    if (text.contains(QStringLiteral("O2")))
        return new TFormulaView({{text, {}}}, parent);
    return new QLabel(text, parent);
}

TGasPanel::TGasPanel(GasCalculator calculator, QWidget *parent)
    : QWidget(parent), m_calculator(std::move(calculator))
{
    setObjectName(QStringLiteral("panCalculator_%1").arg(m_calculator.id));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(18);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setColumnMinimumWidth(1, inputWidth);
    int row = 0;
    for (const GasInput &input : std::as_const(m_calculator.inputs)) {
        auto *spin = new QSpinBox(this);
        spin->setObjectName(input.name);
        spin->setRange(input.minimum, input.maximum);
        spin->setValue(input.value);
        spin->setSuffix(input.suffix);
        spin->setAlignment(Qt::AlignRight);
        spin->setToolTip(input.hint);
        // The connection is made after setValue, so setting the first value does not run
        // subCalculate while m_result is still null.
        connect(spin, &QSpinBox::valueChanged, this, &TGasPanel::subCalculate);
        fields->addWidget(fnCaption(input.caption, this), row, 0, Qt::AlignVCenter);
        fields->addWidget(spin, row, 1);
        // m_inputs keeps the order of m_calculator.inputs, and subCalculate relies on this: the
        // value at position i is the value of input i.
        m_inputs.append(spin);
        ++row;
    }
    m_result = new QLineEdit(this);
    m_result->setObjectName(m_calculator.resultName);
    m_result->setReadOnly(true);
    m_result->setAlignment(Qt::AlignRight);
    m_result->setFocusPolicy(Qt::ClickFocus);
    QFont bold = m_result->font();
    bold.setBold(true);
    m_result->setFont(bold);
    fields->addWidget(fnCaption(m_calculator.resultCaption, this), row, 0, Qt::AlignVCenter);
    fields->addWidget(m_result, row, 1);
    fields->addWidget(new QLabel(m_calculator.resultUnit, this), row, 2);
    // The empty fourth column takes the spare width, so caption, input and unit keep their natural
    // widths at the left.
    fields->setColumnStretch(3, 1);
    layout->addLayout(fields);
    m_warning = new QLabel(this);
    m_warning->setObjectName(m_calculator.resultName + QStringLiteral("_Warning"));
    m_warning->setWordWrap(true);
    QFont warningFont = m_warning->font();
    warningFont.setBold(true);
    m_warning->setFont(warningFont);
    m_warning->setStyleSheet(QStringLiteral("color: #b71c1c"));
    m_warning->hide();
    layout->addWidget(m_warning);

    layout->addWidget(new TFormulaView(m_calculator.formula, this));
    layout->addStretch(1);
    // Fills the result and warning for the first values.
    subCalculate();
}

void TGasPanel::subCalculate()
{
    QVector<int> values;
    for (const QSpinBox *spin : std::as_const(m_inputs))
        values.append(spin->value());
    m_result->setText(m_calculator.calculate(values));
    // Without a warn function the text is empty, which hides the label below.
    const QString warning = m_calculator.warn ? m_calculator.warn(values) : QString();
    m_warning->setText(warning);
    m_warning->setVisible(!warning.isEmpty());
}

} // namespace calculators
