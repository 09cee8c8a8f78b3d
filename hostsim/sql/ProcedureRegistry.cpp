/*
 * Keys each procedure by its routine name, trimmed and upper-cased, so add and find match across
 * case and blanks.
 */
#include "hostsim/sql/ProcedureRegistry.h"

void ProcedureRegistry::add(const QString &routine, Procedure procedure)
{
    m_procedures.insert(routine.trimmed().toUpper(), std::move(procedure));
}

ProcedureRegistry::Procedure ProcedureRegistry::find(const QString &routine) const
{
    // An unregistered name yields a default-constructed, empty function.
    return m_procedures.value(routine.trimmed().toUpper());
}
