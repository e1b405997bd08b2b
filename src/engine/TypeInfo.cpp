/*
 * Looks names up along the base chain, nearest class first, so a derived field or operation hides
 * a base's of the same name; null when no class has it.
 */
#include "engine/TypeInfo.h"

namespace sl {

const FieldInfo* TypeInfo::findField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const FieldInfo& f : t->fields) {
            if (f.name == field)
                return &f;
        }
    }
    return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view op) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const OperationInfo& o : t->operations) {
            if (o.name == op)
                return &o;
        }
    }
    return nullptr;
}

}  // namespace sl
