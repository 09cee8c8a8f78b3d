#pragma once

class HostStorage;

// Told when objects were defined, altered or dropped: after such a statement of a job
// once its transaction has ended (so that what it sees is committed), and after the
// simulator's own definitions.
class DefinitionObserver
{
public:
    virtual ~DefinitionObserver() = default;
    virtual void definitionsChanged(const HostStorage &storage) = 0;
};
