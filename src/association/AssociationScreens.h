#pragma once

#include "association/AssScreen.h"

namespace zoz::app {
class ScreenRegistry;
}

namespace zoz::association {

// The association's screen: "/ass".
void registerAssociationScreens(app::ScreenRegistry &registry, AssociationServices services);

} // namespace zoz::association
