#pragma once

#include "placetreewidget.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace locations {

class TCountryList;
class TLocation;

// "Select Location": the catalogue as a tree in which the diver picks a country, a
// region or (with sites) a dive site. It only reads the country list.
class TfrmSelectLocation : public QDialog
{
    Q_OBJECT

public:
    TfrmSelectLocation(TCountryList &countries, const platform::ImageList &pictures,
                       PlaceLevels levels, QWidget *parent = nullptr);

    // Selects, opens and shows the current place down to `depth` (0 country, 1 region,
    // 2 dive site); a text that names no node leaves the selection where it is.
    void subPreselect(const QString &country, const QString &region, const QString &site,
                      int depth);
    // Copies the chosen node's names into the texts at and above its level.
    void subCopyChoice(QString &country, QString &region, QString *site) const;
    // The dive site chosen, or none when the choice was a country or region.
    std::shared_ptr<TLocation> fnChosenSite() const;

    QLabel *lblSelect;
    QTreeWidget *tvLocations;
    QPushButton *cmdSelect;
    QPushButton *cmdCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tvLocationsChange(QTreeWidgetItem *item);
    void tvLocationsExpanded(QTreeWidgetItem *item);
    void tvLocationsDblClick(QTreeWidgetItem *item);
    void cmdSelectClick();
    // Loads and adds the children of a node not loaded yet; false when it has none to load.
    bool subLoadChildren(QTreeWidgetItem *item);
    void subShowNode(QTreeWidgetItem *item, bool expand);
    QTreeWidgetItem *fnSelectedNode() const;

    TCountryList &m_countries;
    QtPlaceTree m_tree;
    QTreeWidgetItem *m_chosen = nullptr;
};

// The picker with dive sites, from a country (0), region (1) or site (2) field; the
// texts change only when a place was chosen. `chosenSite`, when given, receives the dive
// site chosen, or none when a country or region was.
bool SelectLocation(QString &country, QString &region, QString &site, int depth,
                    QWidget *parent = nullptr, std::shared_ptr<TLocation> *chosenSite = nullptr);
// The picker with countries and regions only, from a country (0) or region (1) field.
bool SelectCountryRegion(QString &country, QString &region, int depth, QWidget *parent = nullptr);

} // namespace locations
