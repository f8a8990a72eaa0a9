#pragma once

#include <cstdint>

namespace tonaro {

struct RulerGridData;

/** An object that follows the song ruler's grid. */
class RulerDelegate {
public:
    virtual ~RulerDelegate() = default;
    /** Called inside the ruler's grid calculation with its lock held: the ruler's seven
        division records and the finest division calculated. The records stay valid while
        the ruler lives; read their xCoords under their own locks. */
    virtual void updateGrid(RulerGridData* gridData, uint8_t upToDivision) = 0;
};

} // namespace tonaro
