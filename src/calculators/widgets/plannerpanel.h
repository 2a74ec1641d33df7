#pragma once

#include "calculators/diveplanner.h"

#include <QWidget>

#include <array>

class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimeEdit;

namespace calculators {

// The three-dive planner: per dive the group it follows, the surface interval, depth
// and bottom time, and what the tables give (group in, no-decompression limit, group
// out) with a warning when the dive lies outside them.
class TPlannerPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TPlannerPanel(QWidget *parent = nullptr);

    // The change event of the ten inputs: recomputes from the input with this tag.
    void subCalculatePADIPlanner(int tag);

    using Row = std::array<QLineEdit *, TDivePlanner::diveCount>;
    Row txtPG{}, txtPGIn{}, txtNDL{}, txtPGOut{};
    std::array<QTimeEdit *, TDivePlanner::diveCount> tmeSI{};
    std::array<QDoubleSpinBox *, TDivePlanner::diveCount> spnDepth{};
    std::array<QSpinBox *, TDivePlanner::diveCount> spnBT{};
    std::array<QLabel *, TDivePlanner::diveCount> imgWarning{}, lblWarning{};

private:
    void buildDive(int dive, QGridLayout *grid);
    void subReadInputs();
    void subShowResults();

    TDivePlanner m_planner;
};

} // namespace calculators
