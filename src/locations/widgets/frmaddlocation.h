#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace locations {

// What the diver adds: a region of a country, or a dive site of a region.
inline constexpr int newRegionKind = 1;
inline constexpr int newSiteKind = 2;

// "Add Dive Location": asks whether to add a region or a dive site to the place that is
// selected in the browser.
class TfrmAddLocation : public QDialog
{
    Q_OBJECT

public:
    // startKind is the level of the selected node: 0 nothing or a country, else 1 or 2.
    TfrmAddLocation(const QString &country, const QString &region, int startKind,
                    QWidget *parent = nullptr);

    int fnKind() const;

    QLabel *lblCountry_Name;
    QLabel *lblRegion_Name;
    QRadioButton *rbRegion;
    QRadioButton *rbSite;
    QPushButton *cmdContinue;
    QPushButton *cmdCancel;
};

// Asks the kind of place to add; kind becomes 1 for a region, 2 for a dive site. True
// when the diver pressed "Continue".
bool AskNewPlaceKind(const QString &country, const QString &region, int &kind,
                     QWidget *parent = nullptr);

} // namespace locations
