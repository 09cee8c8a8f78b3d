#pragma once

#include "explain/model/TPlanStep.h"

#include <typeinfo>
#include <utility>
#include <vector>

// A value worked out once for each kind of step: the kind tests walk the class tree, and
// the builder asks them of every step it files or searches. A kind is told by the
// address of its type information, which a kind has once in the program; were it ever
// to have two, the value is only worked out twice.
template<typename Value>
class KindCache
{
public:
    template<class Work>
    Value of(const TPlanStep &step, const Work &work)
    {
        const std::type_info *kind = &typeid(step);
        for (const auto &[known, value] : m_known) {
            if (known == kind)
                return value;
        }
        const Value value = work(step);
        m_known.emplace_back(kind, value);
        return value;
    }

private:
    std::vector<std::pair<const std::type_info *, Value>> m_known;
};
