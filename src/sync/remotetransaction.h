#pragma once

namespace synchronise {

// Runs several calls to the internet logbook as one central transaction: commit() keeps
// them, and a scope that ends early rolls them back. Inside another RemoteTransaction it
// becomes part of that one.
class RemoteTransaction
{
public:
    // Throws platform::DbError when the server refuses to begin.
    RemoteTransaction();
    ~RemoteTransaction();
    RemoteTransaction(const RemoteTransaction &) = delete;
    RemoteTransaction &operator=(const RemoteTransaction &) = delete;

    void commit();

private:
    bool m_outermost = false;
    bool m_done = false;
};

} // namespace synchronise
