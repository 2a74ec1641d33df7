#pragma once

namespace synchronise {

class TRemoteProcedures;
class TSyncView;

// Exchanges the diver's qualifications with the internet logbook (registry method 5), one by
// one and by revision: every central addition, change or deletion above the highest revision
// this installation took in comes down, except onto a qualification changed or deleted here
// since, which goes up naming the revision it was based on; when the central one moved
// meanwhile, the one edited later stands (a local deletion counts as made at `deletedAt`,
// the local stamp of the qualifications), and comes down at once if it is the central one.
// A qualification added here joins the diver's central entry of the same qualification, if
// there is one, and takes its identity. One the internet logbook would refuse is not sent
// but noted on the view. A cut anywhere is finished by the next run.
void subExchangeQualifications(TRemoteProcedures &procedures, TSyncView &view, int diverId,
                               double deletedAt);

} // namespace synchronise
