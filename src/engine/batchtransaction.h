#pragma once

namespace engine {

// Runs the writes of one batch on the local database as one transaction: commit()
// keeps them, and a batch that ends early rolls them back. Inside a transaction that
// the caller already opened, the batch becomes part of it.
class BatchTransaction
{
public:
    BatchTransaction();
    ~BatchTransaction();
    BatchTransaction(const BatchTransaction &) = delete;
    BatchTransaction &operator=(const BatchTransaction &) = delete;

    void commit();

private:
    bool m_open = false;
};

} // namespace engine
