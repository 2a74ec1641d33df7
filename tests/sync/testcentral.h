#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// A fresh copy of the demo internet logbook for one test function, made from the server
// that scripts/central started (THALASSIX_CENTRAL, THALASSIX_CENTRAL_ADMIN) and dropped
// afterwards. Without the server the test is skipped, or fails where
// THALASSIX_REQUIRE_CENTRAL=1 says the server must be there.
class TestCentral
{
public:
    TestCentral();
    ~TestCentral();

    // False (after QSKIP/QFAIL in the caller's sense) when there is no server.
    bool ready() const { return m_ready; }
    QString why() const { return m_why; }

    // The shared login's and the administrator's connection strings for the copy.
    QString sharedString() const { return m_shared; }
    QString adminString() const { return m_admin; }

    // Runs a statement as the administrator on the copy; the first column of the first row.
    QVariant adminValue(const QString &sql, const QVariantMap &params = {});
    void adminExec(const QString &sql, const QVariantMap &params = {});

private:
    QString m_database;
    QString m_shared;
    QString m_admin;
    QString m_serverAdmin;
    bool m_ready = false;
    QString m_why;
};

// Use at the top of a test function.
#define REQUIRE_CENTRAL(central)                                                                   \
    do {                                                                                           \
        if (!(central).ready()) {                                                                  \
            if (qEnvironmentVariableIntValue("THALASSIX_REQUIRE_CENTRAL") == 1)                    \
                QFAIL(qPrintable((central).why()));                                                \
            QSKIP(qPrintable((central).why()));                                                    \
        }                                                                                          \
    } while (false)
