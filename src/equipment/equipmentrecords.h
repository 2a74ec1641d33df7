#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace foundation {
class TfrmData;
}
namespace platform {
class DataSet;
}

// The rows behind the equipment windows: items in tblEquipment and their services in
// tblService, numbered by the program as the largest number + 1 (for items, the largest
// that any item or service holds).
namespace equipment {

int fnNextEquipmentSeq();
int fnNextServiceSeq();

// Each type already given to an item, once, in alphabetical order.
QStringList fnEquipmentTypes();

// The width of a text column, for the editor that types it.
int fnTextWidth(const QString &table, const QString &column);

// Puts an item into qryEquipment: an existing one as it is saved, a new one (0) appended
// with the next number. Opens qryServiceList on the item's services and returns its
// Equipment_Seq. An item that is no longer saved throws platform::Error.
int subOpenEquipment(foundation::TfrmData &data, int equipmentSeq);

// True when the item in qryEquipment has no name (blanks only count as none).
bool fnEquipmentNameMissing(const platform::DataSet &item);

// Saves the item when it was changed or is new; nothing otherwise.
void subPostEquipment(platform::DataSet &item);

// Deletes an item with its services, in one transaction. Throws platform::DbError when
// the database refuses.
void subDeleteEquipment(int equipmentSeq);

// Puts a service of an item into qryService: an existing one (serviceSeq not 0) in edit
// state, a new one appended for the item. A service that is no longer saved throws
// platform::Error.
void subOpenService(foundation::TfrmData &data, int equipmentSeq, int serviceSeq);

// Saves the service in qryService, numbering it first when it is new.
void subPostService(platform::DataSet &service);

// The next-service date of the item in qryEquipment as the service editor found it.
struct NextServiceMark
{
    QVariant date;
    bool itemEditing = false; // the equipment editor held changes of its own
};

NextServiceMark fnMarkNextService(const platform::DataSet &item);

// Saves the service and, when the service editor changed the item's next-service date,
// the item with it: both in one transaction, or neither.
void subSaveService(platform::DataSet &service, platform::DataSet &item,
                    const NextServiceMark &mark);

// Puts the item's next-service date back as the service editor found it, keeping any
// other change the equipment editor holds.
void subRestoreNextService(platform::DataSet &item, const NextServiceMark &mark);

// Deletes one service. Throws platform::DbError when the database refuses.
void subDeleteService(int serviceSeq);

} // namespace equipment
