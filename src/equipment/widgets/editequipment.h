#pragma once

namespace equipment {

// Opens the equipment editor on the item with this Equipment_Seq, or on a new item for 0.
// True exactly when the diver saved.
bool EditEquipment(int equipmentSeq);

// Opens the service editor on a service of the item open in the equipment editor, or on
// a new service for 0. True exactly when the diver saved.
bool EditService(int equipmentSeq, int serviceSeq);

} // namespace equipment
