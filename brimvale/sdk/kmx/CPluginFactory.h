#pragma once

#include <vector>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/IPluginFactory3.h"
#include "brimvale/sdk/kmx/LightObject.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The class factory of a plug-in module: classes registered once after construction, listed by
    index and created by class id (the first record of an id wins). A module's factory may fill
    its list on demand by replacing classCount and attachHostContext. */
class CPluginFactory : public LightObject<IPluginFactory3> {
public:
    /** Makes a new object holding one reference, or null. */
    using CreateFunction = FUnknown* (*)(void* context);
    static constexpr int32_t kGrowth = 10;

    /** The module's factory, or null. */
    static CPluginFactory* globalFactory();
    static void setGlobalFactory(CPluginFactory* factory);

    explicit CPluginFactory(const FactoryInfo& info);

    /** Appends the class; false for null info or function, or when the array cannot grow. */
    bool registerClass(const ClassInfo* info, CreateFunction createFunction, void* context = nullptr);
    bool registerClass(const ClassInfo2* info, CreateFunction createFunction, void* context = nullptr);
    /** Records the array has room for. */
    int32_t classCapacity() const { return capacity_; }

    tresult findInterface(const FUID& iid, void** obj) override;

    tresult describeFactory(FactoryInfo* info) override;
    int32_t classCount() override { return int32_t(records_.size()); }
    tresult describeClass(int32_t index, ClassInfo* info) override;
    tresult createInstance(const FUID& classId, const FUID& interfaceId, void** obj) override;
    tresult describeClass2(int32_t index, ClassInfo2* info) override;
    tresult describeClassWide(int32_t index, ClassInfoWide* info) override;
    /** Keeps nothing: 0 on the synth side, 3 (not implemented) on the app side. */
    tresult attachHostContext(FUnknown* context) override;

protected:
    ~CPluginFactory() override;

private:
    struct ClassRecord {
        ClassInfo2 info;
        ClassInfoWide wide;
        CreateFunction createFunction;
        void* context;
    };

    bool validIndex(int32_t index, const void* out) const;

    FactoryInfo info_;
    std::vector<ClassRecord> records_;
    int32_t capacity_ = 0;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
