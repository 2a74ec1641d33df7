#pragma once

#include "divelogfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// One diver's installations (a laptop, a desktop, ...): each a logbook file kept between
// its turns, since one logbook is open at a time. The first claims the identity; the
// others claim it with its web login.
namespace divelogtest {

class Household
{
public:
    explicit Household(TestCentral &server) : m_server(server) {}

    // Opens installation n as it was left, runs `turn` on it and keeps it.
    void at(int n, const std::function<void(TestDatabase &)> &turn)
    {
        TestDatabase db;
        const QString path = db.defaultSettings().databasePath;
        const QString kept = keptFile(n);
        // The key that seals the installation's secrets lives beside the logbook's folder.
        const QString secret = db.appData() + QStringLiteral("/Thalassix/secret.key");
        const QString keptSecret = kept + QStringLiteral(".key");
        const bool fresh = !QFile::exists(kept);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QDir().mkpath(QFileInfo(secret).absolutePath());
        if (fresh) {
            nameDiver(db);
            join(db);
            QFile::copy(secret, keptSecret);
        } else {
            QFile::copy(kept, path);
            QFile::copy(keptSecret, secret);
            db.open();
        }
        // Kept as the turn left it, even when the turn throws (a run cut short).
        const auto keep = [&] {
            // The file alone holds everything once the journal is written into it.
            foundation::fnLocalRows(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            db.data.reset();
            QFile::remove(kept);
            QFile::copy(path, kept);
        };
        try {
            turn(db);
        } catch (...) {
            keep();
            throw;
        }
        keep();
    }

    // A normal dive-log run of installation n through `connection` (the server's when
    // empty); throws what the run throws.
    TRunOutcome sync(int n, const QString &connection = QString(), RecordedView *seen = nullptr)
    {
        TRunOutcome outcome = TRunOutcome::Completed;
        at(n, [&](TestDatabase &db) {
            LogRun run(db);
            outcome = run.go(connection.isEmpty() ? m_server.sharedString() : connection);
            if (seen)
                seen->lines = run.view.lines;
        });
        return outcome;
    }

    // The logbook of installation n as a file, to be put back later (a backup).
    QString backup(int n, const QString &name)
    {
        const QString copy = m_dir.filePath(name);
        QFile::remove(copy);
        QFile::copy(keptFile(n), copy);
        return copy;
    }
    void restore(int n, const QString &backup)
    {
        QFile::remove(keptFile(n));
        QFile::copy(backup, keptFile(n));
    }

    // The web login the first installation was given.
    QString webUser() const { return m_user; }
    QString webPassword() const { return m_password; }

private:
    QString keptFile(int n) const { return m_dir.filePath(QStringLiteral("%1.db").arg(n)); }

    void join(TestDatabase &db)
    {
        LogRun run(db);
        if (!m_user.isEmpty()) {
            run.prompts.answer = true;
            run.prompts.login = {m_user, m_password};
        }
        QCOMPARE_EQ(run.go(m_server.sharedString()), TRunOutcome::Completed);
        if (m_user.isEmpty()) {
            m_user = local(QStringLiteral("SELECT Diver_Email FROM tblDiver")).toString();
            m_password = storedWebPassword();
        }
    }

    TestCentral &m_server;
    QTemporaryDir m_dir;
    QString m_user;
    QString m_password;
};

} // namespace divelogtest
