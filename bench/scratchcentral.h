#pragma once

#include <QString>

namespace bench {

// A copy of the internet logbook named by THALASSIX_CENTRAL and THALASSIX_CENTRAL_ADMIN for
// one benchmark, so that what the benchmark adds never reaches the tests' logbook. The copy
// is dropped at the end, and at the start when a killed run left one behind.
class ScratchCentral
{
public:
    explicit ScratchCentral(const QString &benchmark);
    ~ScratchCentral();
    ScratchCentral(const ScratchCentral &) = delete;
    ScratchCentral &operator=(const ScratchCentral &) = delete;

    bool isValid() const { return m_valid; }
    QString why() const { return m_why; }

    // The shared login's connection string for the copy.
    QString sharedString() const { return m_shared; }

    // Runs a statement as the administrator on the copy; throws platform::DbError.
    void adminExec(const QString &sql);

private:
    QString m_database;
    QString m_shared;
    QString m_serverAdmin;
    bool m_valid = false;
    QString m_why;
};

} // namespace bench
