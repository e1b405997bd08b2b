#pragma once

#include <cstdint>
#include <vector>

namespace sl {

// The classes that the instances of one registered component class are, by class id: the class
// itself, its registered bases, Component and Behaviour are written in when it is registered; any
// other class asked about is checked once on an instance and the answer kept (all instances of a
// class give the same). Kept per world, so it is read and learned on that world's thread only.
class TypeAncestry {
public:
    using Id = std::uint32_t;

    // A number for each C++ class, the same in every world of the process run.
    template <class T>
    static Id idOf() {
        static const Id id = newId();
        return id;
    }

    void add(Id ancestor) { set(ancestor, kIs); }
    // Everything the base is, its instances are too.
    void addAll(const TypeAncestry& base);

    // check() is the slow answer, asked only the first time a class is looked for.
    template <class Check>
    bool is(Id wanted, Check&& check) const {
        if (wanted < answers_.size() && answers_[wanted] != kUnknown) [[likely]]
            return answers_[wanted] == kIs;
        const bool answer = check();
        set(wanted, answer ? kIs : kIsNot);
        return answer;
    }

private:
    enum : std::uint8_t { kUnknown, kIs, kIsNot };
    static Id newId();
    void set(Id id, std::uint8_t answer) const;
    mutable std::vector<std::uint8_t> answers_;  // by class id
};

}  // namespace sl
