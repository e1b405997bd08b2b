/*
 * Three empty operations that give PlatformServices a receiver for these callbacks; the data is
 * dropped.
 */
#include "platform/AndroidSdkCallbackGameObject.h"

namespace sl {

void AndroidSdkCallbackGameObject::initCallback(std::string) {}

void AndroidSdkCallbackGameObject::showAdCallback(std::string) {}

void AndroidSdkCallbackGameObject::exitCallback(std::string) {}

}  // namespace sl
