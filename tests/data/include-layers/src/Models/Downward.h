#pragma once

#include "Utilities/Geometry.h"
