#pragma once

namespace engine {

// Runs the writes of one batch on the local database as one transaction: commit()
// keeps them, and a batch that ends early rolls them back. Inside a transaction that
// another BatchTransaction already opened, the batch becomes part of it, so that an
// operation made of several batches happens whole or not at all.
class BatchTransaction
{
public:
    // Throws platform::DbError when the database refuses to begin.
    BatchTransaction();
    ~BatchTransaction();
    BatchTransaction(const BatchTransaction &) = delete;
    BatchTransaction &operator=(const BatchTransaction &) = delete;

    void commit();

private:
    bool m_outermost = false;
    bool m_done = false;
};

} // namespace engine
