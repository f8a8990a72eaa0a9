#pragma once
// The preset manager lives with the other preset classes.
#include "quarvilib/params/presets/CPresetsManager.h"
