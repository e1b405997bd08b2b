/*
 * Describes a class as one line of text for comparison between peers, such as "Tower var hp:float
 * cmd Build#7(int,position)".
 */
#include "net/NetClass.h"

namespace sl {

std::string NetClass::signature() const {
    std::string s = name;
    // Order matters: a variable's index decides its dirty bit, so reordered variables must give a
    // different signature.
    for (const NetVar& v : vars)
        s += " var " + v.name + ":" + std::string(netArgKindName(v.kind));
    for (const NetMethod& m : methods) {
        s += m.command ? " cmd " : " rpc ";
        s += m.name + "#" + std::to_string(m.id) + "(";
        for (std::size_t i = 0; i < m.args.size(); ++i) {
            if (i)
                s += ",";
            s += netArgKindName(m.args[i]);
        }
        s += ")";
    }
    return s;
}

}  // namespace sl
