/*
 * Passes the event logging switch to record, converted by flag.
 */
#include "platform/FlurrySdk.h"

namespace sl {

void FlurrySdk::setLogEvents(bool logEvents) {
    record("setLogEvents", {flag(logEvents)});
}

}  // namespace sl
