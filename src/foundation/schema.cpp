#include "schema.h"

#include <stdexcept>

namespace foundation::schema {

namespace {

Column col(const QString &name, Type type, int width = 0)
{
    return Column{name, type, width, {}, false, 0, noLimit};
}
Column lng(const QString &n)
{
    return col(n, Type::Long);
}
Column intg(const QString &n)
{
    return col(n, Type::Integer);
}
Column byte(const QString &n)
{
    return col(n, Type::Byte);
}
Column text(const QString &n, int w = 255)
{
    return col(n, Type::Text, w);
}
Column memo(const QString &n)
{
    return col(n, Type::Memo);
}
// A memo the diver types, bounded like a text column.
Column note(const QString &n)
{
    return col(n, Type::Memo, memoWidth);
}
Column blob(const QString &n)
{
    return col(n, Type::Binary);
}
Column dbl(const QString &n)
{
    return col(n, Type::Double);
}
Column date(const QString &n)
{
    return col(n, Type::DateTime);
}
// Yes/No columns are never empty: false unless set.
Column yesNo(const QString &n)
{
    Column c = col(n, Type::YesNo);
    c.defaultValue = QStringLiteral("0");
    return c;
}
Column since(Column c, int version)
{
    c.since = version;
    return c;
}
Column until(Column c, int version)
{
    c.until = version;
    return c;
}
Column withDefault(Column c, const QString &value)
{
    c.defaultValue = value;
    return c;
}
Column notNull(Column c)
{
    c.notNull = true;
    return c;
}
// A global identity, given by the database where the row is first written.
Column identity(const QString &n, int version)
{
    Column c = since(text(n, identityWidth), version);
    c.identity = true;
    return c;
}

// A random (version 4) UUID as lower-case text, made anew for every row.
const QString newIdentitySql = QStringLiteral(
    "lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || "
    "substr(hex(randomblob(2)), 2) || '-' || substr('89AB', 1 + abs(random()) % 4, 1) || "
    "substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6)))");

QVector<Column> authorColumns(const QString &prefix, int socialSince)
{
    QVector<Column> result{
        since(dbl(prefix + "_Author_ID"), 7), since(text(prefix + "_Author_Name", 100), 7),
        since(text(prefix + "_Author_Email", 100), 7), since(text(prefix + "_Author_WWW", 100), 7)};
    for (const char *site : {"Facebook", "YouTube", "Twitter", "LinkedIn", "Flickr"})
        result.append(since(text(prefix + "_Author_" + QLatin1String(site), 100), socialSince));
    return result;
}

QVector<Table> buildTables()
{
    QVector<Table> t;

    QVector<Column> log{
        lng("Log_Seq"), withDefault(lng("Log_ID"), "0"), lng("Diver_Seq"), lng("Diver_ID"),
        lng("Log_Dive_Number"), date("Log_Date"), date("Log_Dive_Time_In"), lng("Log_Bottom_Time"),
        col("Log_Depth", Type::Decimal), intg("Log_Units"), intg("Log_Pressure_Start"),
        intg("Log_Pressure_End"), lng("Tank_ID"), lng("Mix_ID"), byte("Log_Weights"),
        text("Log_Weights_Units", 2), text("Log_Country", placeNameWidth),
        text("Log_Region", placeNameWidth), text("Log_Location", placeNameWidth),
        withDefault(lng("Location_ID"), "0"), text("Log_Buddy", 50), text("Log_Leader", 50),
        text("Log_Dive_Centre", 200), text("Log_Extras", 250), text("Log_Entry", 50),
        text("Log_Water", 50), byte("Log_5m_Safety"), byte("Log_Weather"), byte("Log_Visibility"),
        byte("Log_Current"), byte("Log_Temperature"), byte("Log_Rating"), yesNo("Log_Fun"),
        yesNo("Log_Training"), yesNo("Log_Night"), yesNo("Log_Wreck"), note("Log_Observations"),
        byte("Log_Suit"), yesNo("Log_Hood"), yesNo("Log_Gloves"), yesNo("Log_Booties"),
        blob("Log_Hangman"), lng("Log_Hangman_Index"),
        // 32-bit: a 16-bit running total ends at 546 hours of diving.
        lng("Log_Bottom_Time_TD"), text("Log_PG_Out_Last_Dive", 1), date("Log_SI"),
        text("Log_PG_In", 1), lng("Log_RNT"), lng("Log_TBT"), text("Log_PG_Out", 1),
        intg("Log_NDL"), yesNo("Log_PG_Error"), lng("Log_Air_Consumption")};
    for (int i = 1; i <= 10; ++i)
        log.append(lng(QStringLiteral("Log_Air_Consumption_%1").arg(i)));
    log += {intg("Log_Air_Consumption_Trend"), yesNo("Log_Air_Consumption_Visible"),
            intg("Log_Air_Consumption_Top"), withDefault(lng("Log_Sync_Status"), "0"),
            date("Change_DateTime"),
            // The dive's name on every installation and the internet logbook, and the
            // central revision this copy came from (0: not acknowledged by it).
            text("Log_Global_ID", 64), withDefault(lng("Log_Revision"), "0")};
    t.append({"tblLog", log, {"Log_Seq"}, {}, true, {}, 0});

    // Diver_Sync_Key: the installation's key for the internet logbook, sealed like the password.
    // Diver_Log_Revision: the highest central dive-log revision this installation has taken in.
    // Diver_Creation_Token: sealed too, the token the diver's central creation is asked for
    // with, from before the internet logbook hears of it until its answer is kept.
    t.append({"tblDiver",
              {lng("Diver_Seq"),
               withDefault(lng("Diver_ID"), "0"),
               lng("Login_ID"),
               text("Login_Username", 50),
               memo("Login_Password"),
               lng("Country_ID"),
               text("Diver_First_Name", 50),
               text("Diver_Last_Name", 50),
               date("Diver_DOB"),
               text("Diver_Sex", 1),
               intg("Diver_Height"),
               text("Diver_Body_Size", 20),
               intg("Diver_Foot_Size"),
               text("Diver_Email", 100),
               note("Diver_Special_Needs"),
               lng("Diver_First_Dive_Number"),
               lng("Diver_Previous_BT"),
               byte("Diver_Units"),
               lng("Diver_Languages"),
               since(text("Diver_WWW", 100), 9),
               since(text("Diver_Facebook", 100), 9),
               since(text("Diver_YouTube", 100), 9),
               since(text("Diver_Twitter", 100), 9),
               since(text("Diver_LinkedIn", 100), 9),
               since(text("Diver_Flickr", 100), 9),
               date("Change_DateTime"),
               since(memo("Diver_Sync_Key"), 9),
               since(memo("Diver_Creation_Token"), 9),
               withDefault(lng("Diver_Log_Revision"), "0")},
              {"Diver_Seq"},
              {},
              true,
              {},
              0});

    // Some files of version 9 were written before its change time and its global identity
    // (the one the internet logbook knows it by): the upgrade adds them.
    t.append(
        {"tblDiverQualification",
         {lng("Qualification_ID"), text("DiverQualification_Number", 50),
          date("DiverQualification_Certificate_Date"),
          text("DiverQualification_Instructor_Number", 50),
          text("DiverQualification_Instructor_Name", 100),
          text("DiverQualification_Centre_Number", 50), text("DiverQualification_Centre_Name", 100),
          since(date("Change_DateTime"), 9), since(text("DiverQualification_GUID", 36), 9)},
         {"Qualification_ID"},
         {},
         false,
         {},
         0});
    // What this installation last exchanged with the internet logbook, per entry of the
    // diver's own tables (the key is its global identity, empty for the profile): the central
    // revision it took in and a digest of its values then. A table's row with the empty key
    // holds the highest revision of the table taken in. Came late in version 9.
    t.append({"tblSyncBase",
              {text("SyncBase_Table", 50), text("SyncBase_Key", 36), lng("SyncBase_Revision"),
               text("SyncBase_Digest", 64)},
              {"SyncBase_Table", "SyncBase_Key"},
              {},
              false,
              {},
              9});
    t.append({"tblQualification",
              {lng("Qualification_ID"), lng("Organisation_ID"), text("Qualification_Name", 100),
               yesNo("Qualification_Level"), lng("Qualification_Order")},
              {"Qualification_ID"},
              {},
              false,
              {},
              0});
    t.append({"tblOrganisation",
              {lng("Organisation_ID"), text("Organisation_Code", 20),
               text("Organisation_Name", 100), yesNo("Organisation_Active")},
              {"Organisation_ID"},
              {},
              false,
              {},
              0});
    t.append({"tblTank",
              {lng("Tank_ID"), text("Tank_Name", 50), lng("Tank_Volume")},
              {"Tank_ID"},
              {},
              false,
              {},
              0});
    t.append({"tblMix", {lng("Mix_ID"), text("Mix_Name", 50)}, {"Mix_ID"}, {}, false, {}, 0});

    t.append({"tblContinent",
              {lng("Continent_ID"), text("Continent_Name", 50), text("Continent_Notes", 255)},
              {"Continent_ID"},
              {},
              false,
              {},
              0});
    t.append({"tblCountry",
              {lng("Country_ID"), lng("Continent_ID"), text("Country_Code", 2),
               text("Country_Name", placeNameWidth), text("Country_Notes", 255),
               yesNo("Country_Diving"), withDefault(lng("Country_FlagIndex"), "0")},
              {"Country_ID"},
              {},
              false,
              {},
              0});

    // Region_Withdrawn_ID and Location_Withdrawn_ID: the central ID of a row withdrawn from the
    // catalogue and kept because a dive names it; the row takes it back when it is restored.
    QVector<Column> region{lng("Region_Seq"),
                           withDefault(lng("Region_ID"), "0"),
                           lng("Country_ID"),
                           text("Region_Name", placeNameWidth),
                           text("Region_Notes", 255),
                           since(note("Region_Overview"), 7),
                           text("Region_Best_Time", 255),
                           text("Region_Marine_Life", 255),
                           text("Region_Water_Temp", 100),
                           text("Region_Suit", 100),
                           text("Region_Visibility", 100),
                           since(yesNo("Region_Private"), 7),
                           since(yesNo("Region_Publish"), 7),
                           since(yesNo("Region_Published"), 8)};
    region += authorColumns("Region", 9);
    region += {yesNo("Delete_Record"), date("Change_DateTime"),
               since(lng("Region_Withdrawn_ID"), 9), identity("Region_UUID", 10)};
    t.append({"tblRegion", region, {"Region_Seq"}, {}, true, {}, 0});

    QVector<Column> location{lng("Location_Seq"),
                             withDefault(lng("Location_ID"), "0"),
                             until(lng("Region_Seq"), 6),
                             until(lng("Region_ID"), 6),
                             until(lng("Livaboard_ID"), 6),
                             text("Location_Name", placeNameWidth),
                             lng("LocationType_ID"),
                             note("Location_Notes"),
                             withDefault(lng("Location_Stars"), "0"),
                             withDefault(lng("Location_Votes"), "0"),
                             text("Location_Latitude", 50),
                             text("Location_Longitude", 50),
                             lng("Location_Depth"),
                             since(text("Location_Depth_Text", 250), 7),
                             since(withDefault(dbl("Location_Level"), "0"), 7),
                             since(withDefault(dbl("Location_Access"), "0"), 7),
                             since(yesNo("Location_Drift"), 7),
                             since(yesNo("Location_Night"), 7),
                             since(yesNo("Location_Snorkel"), 7),
                             since(text("Location_Visibility", 100), 7),
                             since(note("Location_Dive_Plan"), 7),
                             since(note("Location_Conditions"), 7),
                             since(note("Location_Overview"), 7),
                             since(note("Location_What_To_See"), 7),
                             since(note("Location_How_To_Get_There"), 7),
                             since(note("Location_Google"), 7),
                             blob("Location_Picture"),
                             since(blob("Location_Map"), 7),
                             since(yesNo("Location_Private"), 7),
                             since(yesNo("Location_Publish"), 7),
                             since(yesNo("Location_Published"), 8)};
    location += authorColumns("Location", 9);
    location += {yesNo("Delete_Record"), date("Change_DateTime"),
                 since(lng("Location_Withdrawn_ID"), 9), identity("Location_UUID", 10)};
    t.append({"tblLocation",
              location,
              {"Location_Seq"},
              {},
              true,
              {{"tblRegiontblLocation", "Region_Seq", "tblRegion", "Region_Seq", 6}},
              0});

    t.append({"tblLocationRegion",
              {notNull(lng("Location_Seq")), notNull(lng("Region_Seq")), lng("Location_ID"),
               lng("Region_ID")},
              {"Region_Seq", "Location_Seq"},
              "PK_TBLLOCATIONREGION",
              false,
              {},
              6});
    t.append({"tblLocationType",
              {lng("LocationType_ID"), text("LocationType_Name", 50)},
              {"LocationType_ID"},
              {},
              false,
              {},
              0});
    t.append({"tblOperator",
              {lng("Operator_ID"), text("Operator_Name", 255), text("Operator_Address", 255),
               text("Operator_Phone", 50), text("Operator_Fax", 50), text("Operator_Email", 100),
               text("Operator_WWW", 100), text("Operator_Info", 255), yesNo("Operator_Active"),
               withDefault(dbl("Operator_Sales_In_Period"), "0"), yesNo("Delete_Record")},
              {"Operator_ID"},
              {},
              false,
              {},
              0});
    t.append({"tblOperatorRegion",
              {lng("Operator_ID"), lng("Region_ID")},
              {},
              {},
              false,
              {{"tblRegiontblOperatorRegion", "Region_ID", "tblRegion", "Region_Seq", 6}},
              0});
    t.append(
        {"tblImage",
         {lng("Image_Class"), lng("Image_Number"), text("Image_Name", 50), blob("Image_Picture")},
         {},
         {},
         false,
         {},
         0});

    t.append({"tblEquipment",
              {lng("Equipment_Seq"), text("Equipment_Name", 50), text("Equipment_Type", 50),
               text("Equipment_Make_Model", 100), text("Equipment_Serial_Number", 50),
               text("Equipment_Size", 50), text("Equipment_Purchased_From", 100),
               date("Equipment_Purchase_Date"), date("Equipment_Warranty_Expiry"),
               date("Equipment_Next_Service"), note("Equipment_Notes"),
               withDefault(lng("Remind_Seq"), "0")},
              {"Equipment_Seq"},
              {},
              false,
              {},
              0});
    t.append({"tblService",
              {lng("Service_Seq"), lng("Equipment_Seq"), date("Service_Date"),
               text("Service_Company", 100), note("Service_Notes")},
              {"Service_Seq"},
              {},
              false,
              {},
              0});
    t.append({"tblRemind",
              {lng("Remind_Seq"), text("Remind_Name", 50)},
              {"Remind_Seq"},
              {},
              false,
              {},
              0});
    t.append({"tblCalculator",
              {lng("Calculator_ID"), text("Calculator_Name", 100), lng("Calculator_Order")},
              {"Calculator_ID"},
              {},
              false,
              {},
              0});

    t.append({"tblPlannerPG",
              {dbl("PlannerPG_Depth"), dbl("PlannerPG_Time"), text("PlannerPG_Group", 1)},
              {},
              {},
              false,
              {},
              0});
    t.append({"tblPlannerRepeat",
              {dbl("PlannerRepeat_Depth"), text("PlannerRepeat_PG", 1), dbl("PlannerRepeat_RNT"),
               dbl("PlannerRepeat_NDL")},
              {},
              {},
              false,
              {},
              0});
    t.append({"tblPlannerSI",
              {text("PlannerSI_PG_Out", 1), date("PlannerSI_Time_To"), text("PlannerSI_PG", 1)},
              {},
              {},
              false,
              {},
              0});

    t.append({"tblSynchronise",
              {text("Synchronise_Table_Name", 50), text("Synchronise_Name", 100),
               lng("Synchronise_Method"), lng("Synchronise_Order"), date("Change_DateTime")},
              {"Synchronise_Table_Name"},
              {},
              false,
              {},
              0});
    t.append(
        {"tblSystem",
         {lng("System_Version"), date("System_Last_Synchronise"), date("System_Last_Update"),
          yesNo("System_Web_Updates"), lng("System_Web_Updates_Interval"),
          until(text("System_Author_Name", 100), 9), until(text("System_Author_Email", 100), 9),
          until(text("System_Author_WWW", 100), 9)},
         {},
         {},
         false,
         {},
         0});
    t.append({"tblVersion",
              {text("Version_Program_Name", 100), text("Version_Program_FileName", 255),
               text("Version_Number", 50), text("Version_Local_Number", 50), lng("Version_Status"),
               text("Version_FTP_Server", 255), text("Version_FTP_User", 100),
               memo("Version_FTP_Password"), text("Version_FTP_Folder", 255)},
              {"Version_Program_Name"},
              {},
              false,
              {},
              0});
    t.append(
        {"tblReport",
         {lng("Report_ID"), text("Report_Title", 50), text("Report_Name", 50), memo("Report_Data")},
         {"Report_ID"},
         {},
         false,
         {},
         0});
    return t;
}

QVector<Index> buildIndexes()
{
    return {
        {"idxLog_Date", "tblLog", {"Log_Date", "Log_Dive_Time_In"}, 0, noLimit},
        {"Livaboard_ID", "tblLocation", {"Livaboard_ID"}, 0, 6},
        {"tblLocationRegion_Seq", "tblLocation", {"Region_Seq"}, 0, 6},
        {"Region_ID", "tblLocation", {"Region_ID"}, 0, 6},
        {"Location_Name", "tblLocation", {"Location_Name"}, 0, 6},
        {"idxLocation_Name", "tblLocation", {"Location_Name"}, 6, noLimit},
        {"LocationRegion_ID", "tblLocationRegion", {"Location_ID", "Region_ID"}, 6, noLimit},
        {"idxRegionOperator", "tblOperatorRegion", {"Region_ID", "Operator_ID"}, 6, noLimit},
        {"CountryID", "tblCountry", {"Country_ID"}, 0, 7},
    };
}

} // namespace

const Column *Table::column(const QString &name) const
{
    for (const Column &c : columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

const QVector<Table> &tables()
{
    static const QVector<Table> all = buildTables();
    return all;
}

const QVector<Index> &indexes()
{
    static const QVector<Index> all = buildIndexes();
    return all;
}

const Table &table(const QString &name)
{
    for (const Table &t : tables())
        if (t.name == name)
            return t;
    throw std::out_of_range("unknown table " + name.toStdString());
}

QString sqlType(const Column &column)
{
    switch (column.type) {
    case Type::Long:
    case Type::Integer:
    case Type::Byte:
    case Type::YesNo:
        return QStringLiteral("INTEGER");
    case Type::Text:
        return QStringLiteral("VARCHAR(%1)").arg(column.width);
    case Type::Memo:
        return QStringLiteral("TEXT");
    case Type::Binary:
        return QStringLiteral("BLOB");
    case Type::Decimal:
    case Type::DateTime:
    case Type::Double:
        return QStringLiteral("REAL");
    }
    return {};
}

QString createTableStatement(const Table &t, int version)
{
    QStringList parts;
    const bool rowidKey =
        t.primaryKey.size() == 1 && t.column(t.primaryKey.first())->type == Type::Long;
    for (const Column &c : t.columns) {
        if (version < c.since || version >= c.until)
            continue;
        QString def = c.name + QLatin1Char(' ') + sqlType(c);
        if (rowidKey && c.name == t.primaryKey.first())
            def = c.name + QStringLiteral(" INTEGER PRIMARY KEY") +
                  (t.autoKey ? QStringLiteral(" AUTOINCREMENT") : QString());
        if (c.notNull)
            def += QStringLiteral(" NOT NULL");
        if (!c.defaultValue.isEmpty())
            def += QStringLiteral(" DEFAULT ") + c.defaultValue;
        parts.append(def);
    }
    if (!t.primaryKey.isEmpty() && !rowidKey)
        parts.append((t.primaryKeyName.isEmpty()
                          ? QString()
                          : QStringLiteral("CONSTRAINT ") + t.primaryKeyName + QLatin1Char(' ')) +
                     QStringLiteral("PRIMARY KEY (") + t.primaryKey.join(QStringLiteral(", ")) +
                     QLatin1Char(')'));
    for (const ForeignKey &fk : t.foreignKeys)
        if (version < fk.until)
            parts.append(QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
                             .arg(fk.name, fk.column, fk.refTable, fk.refColumn));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, parts.join(QStringLiteral(", ")));
}

QStringList createStatements(int version)
{
    QStringList result;
    for (const Table &t : tables())
        if (t.existsAt(version))
            result.append(createTableStatement(t, version));
    for (const Index &i : indexes())
        if (version >= i.since && version < i.until)
            result.append(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                              .arg(i.name, i.table, i.columns.join(QStringLiteral(", "))));
    for (const Table &t : tables())
        for (const Column &c : t.columns)
            if (c.identity && t.existsAt(version) && version >= c.since && version < c.until)
                result += identityStatements(t.name, c.name);
    return result;
}

QStringList identityStatements(const QString &table, const QString &column)
{
    // The index also finds the rows still without one at once.
    return {
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS idx%1 ON %2 (%1)").arg(column, table),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg%1 AFTER INSERT ON %2 WHEN NEW.%1 IS NULL "
                       "BEGIN "
                       "UPDATE %2 SET %1 = %3 WHERE rowid = NEW.rowid; END")
            .arg(column, table, newIdentitySql)};
}

QStringList missingIdentityStatements()
{
    QStringList result;
    for (const Table &t : tables())
        for (const Column &c : t.columns)
            if (c.identity && c.until > currentVersion)
                result.append(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL")
                                  .arg(t.name, c.name, newIdentitySql));
    return result;
}

} // namespace foundation::schema
