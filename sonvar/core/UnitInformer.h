#pragma once
// The host's unit questions answered from a component layout's units and program lists.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brimvale/sdk/kmx/IUnitInfo.h"

namespace Sonvar {

/** Units that a controller may rename. */
class IUnitInfoEx : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x5B1E7C42, 0x0D9A4F63, 0xA1E8C735, 0x26F4B90D};

    virtual bool hasCustomNames() = 0;
    /** The unit's name, or null for an id without a unit. */
    virtual const char16_t* getUnitName(int32_t unitId) = 0;
    /** False, names unchanged, for an id without a unit. */
    virtual bool setUnitName(int32_t unitId, const char16_t* name) = 0;

protected:
    ~IUnitInfoEx() = default;
};

/** Starts with one reference. The records it reads (a layout's) outlive it and are not owned. */
class UnitInformer final : public Brimvale::Kmx::IUnitInfo, public IUnitInfoEx {
public:
    UnitInformer(int32_t unitCount, const Brimvale::Kmx::UnitInfo* units, int32_t programListCount,
                 const Brimvale::Kmx::ProgramListInfo* programLists);
    UnitInformer(const UnitInformer&) = delete;
    UnitInformer& operator=(const UnitInformer&) = delete;

    /** The unit-information and base ids answer this object; IUnitInfoEx its second face. */
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    uint32_t retain() override { return uint32_t(++references_); }
    uint32_t release() override;

    int32_t unitCount() override { return unitCount_; }
    /** 1 (record untouched) for an index outside the units. */
    Brimvale::tresult describeUnit(int32_t index, Brimvale::Kmx::UnitInfo& info) override;
    int32_t programListCount() override { return programListCount_; }
    /** -1 (record untouched) for an index outside the lists. */
    Brimvale::tresult describeProgramList(int32_t index, Brimvale::Kmx::ProgramListInfo& info) override;
    Brimvale::tresult programName(int32_t, int32_t, char16_t[128]) override { return Brimvale::kNotImplemented; }
    Brimvale::tresult programInfo(int32_t, int32_t, const char*, char16_t[128]) override {
        return Brimvale::kNotImplemented;
    }
    Brimvale::tresult programHasPitchNames(int32_t, int32_t) override { return Brimvale::kNotImplemented; }
    Brimvale::tresult programPitchName(int32_t, int32_t, int16_t, char16_t[128]) override {
        return Brimvale::kNotImplemented;
    }
    int32_t selectedUnit() override { return Brimvale::kNotImplemented; }
    Brimvale::tresult chooseUnit(int32_t) override { return Brimvale::kNotImplemented; }
    Brimvale::tresult unitByBus(int32_t, int32_t, int32_t, int32_t, int32_t&) override {
        return Brimvale::kNotImplemented;
    }
    Brimvale::tresult storeUnitProgramData(int32_t, int32_t, Brimvale::IBStream*) override {
        return Brimvale::kNotImplemented;
    }

    bool hasCustomNames() override { return customNames_ != nullptr; }
    const char16_t* getUnitName(int32_t unitId) override;
    /** Copies every unit's name on the first call, then renames. */
    bool setUnitName(int32_t unitId, const char16_t* name) override;

private:
    ~UnitInformer() = default;

    struct CustomName {
        int32_t unitId;
        std::u16string name;
    };

    std::atomic<int32_t> references_{1};
    const int32_t unitCount_;
    const Brimvale::Kmx::UnitInfo* units_;
    const int32_t programListCount_;
    const Brimvale::Kmx::ProgramListInfo* programLists_;
    std::unique_ptr<std::vector<CustomName>> customNames_;
};

} // namespace Sonvar
