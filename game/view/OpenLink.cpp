/*
 * Hands the stored address to the device and ignores the result.
 */
#include "game/view/OpenLink.h"

#include "engine/platform/Device.h"

namespace game {

void OpenLink::ButtonClick() { engine::Device::OpenURL(Link); }

}  // namespace game
