#include "equipmentrecords.h"

#include "engine/batchtransaction.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "foundation/schema.h"
#include "platform/dataset.h"
#include "platform/dberror.h"

namespace equipment {

namespace {

const QString equipmentSeq = QStringLiteral("Equipment_Seq");
const QString serviceSeq = QStringLiteral("Service_Seq");

// Runs a delete, telling the diver in words when the database refuses it.
void subDelete(const QString &sql, const QString &key, int value, const QString &what)
{
    if (!foundation::fnExecSQL(sql, {{key, value}}))
        throw platform::DbError(QStringLiteral("Thalassix could not delete this %1.").arg(what),
                                sql);
}

} // namespace

int fnNextEquipmentSeq()
{
    // Services left by an older logbook still name their item: a new item must not
    // take over their history.
    return foundation::fnLocalInteger(QStringLiteral(
               "SELECT MAX(COALESCE((SELECT MAX(Equipment_Seq) FROM tblEquipment), 0), "
               "COALESCE((SELECT MAX(Equipment_Seq) FROM tblService), 0))")) +
           1;
}

int fnNextServiceSeq()
{
    return foundation::fnLocalInteger(QStringLiteral("SELECT MAX(Service_Seq) FROM tblService")) +
           1;
}

QStringList fnEquipmentTypes()
{
    QStringList types;
    foundation::subFillList(QStringLiteral("SELECT DISTINCT Equipment_Type FROM tblEquipment"),
                            types);
    // SQLite folds only ASCII letters; Qt folds every script's case.
    types.sort(Qt::CaseInsensitive);
    return types;
}

int fnTextWidth(const QString &table, const QString &column)
{
    const foundation::schema::Column *definition = foundation::schema::table(table).column(column);
    return definition ? definition->width : 0;
}

int subOpenEquipment(foundation::TfrmData &data, int seq)
{
    platform::DataSet &item = *data.qryEquipment;
    item.close();
    item.setParam(equipmentSeq, seq);
    item.open();
    if (seq == 0) {
        seq = fnNextEquipmentSeq();
        item.append();
        item.setValue(equipmentSeq, seq);
        // The column's default, so that the reminder list shows its choice from the start.
        item.setValue(QStringLiteral("Remind_Seq"), 0);
    } else if (item.isEmpty()) {
        throw platform::Error(QStringLiteral("This equipment is no longer in the logbook."));
    }
    platform::DataSet &services = *data.qryServiceList;
    services.close();
    services.setParam(equipmentSeq, seq);
    services.open();
    return seq;
}

bool fnEquipmentNameMissing(const platform::DataSet &item)
{
    return item.recNo() < 0 ||
           item.value(QStringLiteral("Equipment_Name")).toString().trimmed().isEmpty();
}

void subPostEquipment(platform::DataSet &item)
{
    if (item.state() == platform::DataSet::State::Edit ||
        item.state() == platform::DataSet::State::Insert)
        item.post();
}

void subDeleteEquipment(int seq)
{
    engine::BatchTransaction transaction;
    subDelete(QStringLiteral("DELETE FROM tblService WHERE Equipment_Seq = :Equipment_Seq"),
              equipmentSeq, seq, QStringLiteral("equipment"));
    subDelete(QStringLiteral("DELETE FROM tblEquipment WHERE Equipment_Seq = :Equipment_Seq"),
              equipmentSeq, seq, QStringLiteral("equipment"));
    transaction.commit();
}

void subOpenService(foundation::TfrmData &data, int equipment, int seq)
{
    platform::DataSet &service = *data.qryService;
    service.close();
    service.setParam(serviceSeq, seq);
    service.open();
    if (seq != 0) {
        if (service.isEmpty())
            throw platform::Error(QStringLiteral("This service is no longer in the logbook."));
        service.edit();
    } else {
        service.append();
        service.setValue(equipmentSeq, equipment);
    }
}

void subPostService(platform::DataSet &service)
{
    if (service.state() == platform::DataSet::State::Insert)
        service.setValue(serviceSeq, fnNextServiceSeq());
    service.post();
}

namespace {

const QString nextService = QStringLiteral("Equipment_Next_Service");

bool onItem(const platform::DataSet &item)
{
    return item.isOpen() && item.recNo() >= 0;
}

bool nextServiceChanged(const platform::DataSet &item, const NextServiceMark &mark)
{
    return onItem(item) && item.value(nextService).toDouble() != mark.date.toDouble();
}

} // namespace

NextServiceMark fnMarkNextService(const platform::DataSet &item)
{
    if (!onItem(item))
        return {};
    return {item.value(nextService), item.state() != platform::DataSet::State::Browse};
}

void subSaveService(platform::DataSet &service, platform::DataSet &item,
                    const NextServiceMark &mark)
{
    engine::BatchTransaction transaction;
    subPostService(service);
    if (nextServiceChanged(item, mark))
        subPostEquipment(item);
    transaction.commit();
}

void subRestoreNextService(platform::DataSet &item, const NextServiceMark &mark)
{
    if (!nextServiceChanged(item, mark))
        return;
    if (mark.itemEditing)
        item.setValue(nextService, mark.date);
    else
        item.cancel();
}

void subDeleteService(int seq)
{
    subDelete(QStringLiteral("DELETE FROM tblService WHERE Service_Seq = :Service_Seq"), serviceSeq,
              seq, QStringLiteral("service"));
}

} // namespace equipment
