#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace tonaro {

class Instrument;
class PWTexture;

/** The app's library of instruments. Minimal form: the icon lookup that tracks use;
    loading, the instrument tree and instrument creation come with the instrument models. */
class InstrLibrary {
public:
    static InstrLibrary& sharedInstance();

    /** The texture of the instrument's icon; minimal form: none. */
    std::shared_ptr<PWTexture> getIconOfInstr(const Instrument* instr) const;
    /** The library's instrument with the id; nullptr when none. Minimal form: the
        instruments added with addInstr(). */
    std::shared_ptr<Instrument> getInstrWithId(uint32_t instrId) const;
    void addInstr(std::shared_ptr<Instrument> instr);

private:
    std::map<uint32_t, std::shared_ptr<Instrument>> instruments_;
};

} // namespace tonaro
