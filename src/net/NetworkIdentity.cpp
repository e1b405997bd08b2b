/*
 * Reports the destruction to the manager, if one is still attached.
 */
#include "net/NetworkIdentity.h"

#include "net/NetworkManager.h"

namespace sl {

void NetworkIdentity::onDestroy() {
    if (manager_)
        manager_->identityDestroyed(*this);
}

}  // namespace sl
