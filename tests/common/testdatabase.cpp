#include "testdatabase.h"

#include <QDir>

TestDatabase::TestDatabase() : m_oldAppData(qgetenv("APPDATA"))
{
    QDir().mkpath(appData());
    qputenv("APPDATA", QFile::encodeName(appData()));
    context.dialogs = &dialogs;
    foundation::Context::install(&context);
    data = std::make_unique<foundation::TfrmData>(context);
    context.frmData = data.get();
}

TestDatabase::~TestDatabase()
{
    data.reset();
    foundation::Context::install(nullptr);
    qputenv("APPDATA", m_oldAppData);
}

foundation::DatabaseSettings TestDatabase::defaultSettings() const
{
    return {foundation::fnDefaultDatabasePath(), foundation::fnDefaultRemoteConnectionString(),
            QStringLiteral(THALASSIX_SEED_DATABASE)};
}

void TestDatabase::open(const foundation::DatabaseSettings &settings)
{
    data->DataModuleCreate(settings);
}

void TestDatabase::open()
{
    open(defaultSettings());
}
