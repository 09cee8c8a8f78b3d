/*
 * Keeps host programs under trimmed, upper-case names: a hash for lookup and a list for
 * first-registration order, both under one mutex. Registering a name again replaces its program
 * but keeps its place in the list. Test handlers are wrapped as programs that ignore the session.
 */
#include "hostsim/server/ProgramRegistry.h"

#include "hostsim/server/HostProgram.h"

namespace {

// A program given by a test as a function.
class FunctionProgram : public HostProgram
{
public:
    explicit FunctionProgram(HandlerFunction handler) : m_handler(std::move(handler)) {}
    void run(ProgramCall &call, HostSession &) override { m_handler(call); }

private:
    HandlerFunction m_handler;
};

} // namespace

void ProgramRegistry::add(const QString &name, std::shared_ptr<HostProgram> program)
{
    // For example, " calc" and "CALC" give the same key, so add and find agree however the name
    // was sent.
    const QString key = name.trimmed().toUpper();
    const std::lock_guard lock(m_mutex);
    // Checked before the insert so that a replaced program adds no second name.
    if (!m_programs.contains(key))
        m_names << key;
    m_programs.insert(key, std::move(program));
}

void ProgramRegistry::add(const QString &name, HandlerFunction handler)
{
    add(name, std::make_shared<FunctionProgram>(std::move(handler)));
}

std::shared_ptr<HostProgram> ProgramRegistry::find(const QString &name) const
{
    const std::lock_guard lock(m_mutex);
    // An unknown name gives an empty pointer.
    return m_programs.value(name.trimmed().toUpper());
}

QStringList ProgramRegistry::names() const
{
    const std::lock_guard lock(m_mutex);
    return m_names;
}
