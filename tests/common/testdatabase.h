#pragma once

#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "platform/dialogs.h"

#include <QTemporaryDir>
#include <memory>

// A fresh APPDATA folder and a logbook copied from the seed database, opened by the
// data module, with scripted message boxes. Each test function makes its own.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    // Runs the data module's start-up on the copy; throws what start-up throws.
    void open(const foundation::DatabaseSettings &settings);
    void open();

    foundation::DatabaseSettings defaultSettings() const;
    QString folder() const { return m_dir.path(); }
    QString appData() const { return m_dir.path() + QStringLiteral("/appdata"); }

    foundation::Context context;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<foundation::TfrmData> data;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldAppData;
};
