#pragma once

#include "Models/CharmKind.h"
#include "Utilities/Geometry.h"
