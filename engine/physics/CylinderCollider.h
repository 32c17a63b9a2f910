// CylinderCollider lives with the other collision shapes.
#pragma once
#include "engine/physics/Collider.h"
