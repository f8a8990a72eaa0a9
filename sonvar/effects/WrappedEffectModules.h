#pragma once
// The three wrapped effect-set modules: EQ, multi delay and phaser.

#include "sonvar/effects/EQModule.h"
#include "sonvar/effects/MultiDelayModule.h"
#include "sonvar/effects/PhaserModule.h"
