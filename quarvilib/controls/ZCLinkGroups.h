#pragma once
// Link groups of an algorithm's parameters: members follow a moved parameter in step
// ("Absolute"), by the same amount ("Relative") or by the opposite amount ("Reverse"), switched
// by a controlling parameter's value or always active.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

class sCONTROL_PARAM;
class ZCLinkGroups;

/** How the members of a group follow the source. */
class ZCLinkFuncInterface {
public:
    explicit ZCLinkFuncInterface(ZCLinkGroups* groups) : fGroups(groups) {}
    virtual ~ZCLinkFuncInterface() = default;
    virtual bool AmIAbsolute() const { return false; }
    virtual void LinkFunc(unsigned long source, unsigned long target) = 0;

protected:
    ZCLinkGroups* fGroups; // not owned
};

/** The target takes the source's real-world value; no correction runs in that pass. */
class ZCLinkAbsoluteImpl final : public ZCLinkFuncInterface {
public:
    using ZCLinkFuncInterface::ZCLinkFuncInterface;
    bool AmIAbsolute() const override { return true; }
    void LinkFunc(unsigned long source, unsigned long target) override;
};

class ZCLinkRelativeImpl final : public ZCLinkFuncInterface {
public:
    using ZCLinkFuncInterface::ZCLinkFuncInterface;
    void LinkFunc(unsigned long source, unsigned long target) override;
};

class ZCLinkReverseImpl final : public ZCLinkFuncInterface {
public:
    using ZCLinkFuncInterface::ZCLinkFuncInterface;
    void LinkFunc(unsigned long source, unsigned long target) override;
};

/** Over the algorithm's parameter table and its active setup (both not owned). No lock of its
    own: the algorithm calls it under its parameter lock; one linking pass at a time. */
class ZCLinkGroups {
public:
    static constexpr unsigned long kNoParam = ~0ul;
    using FunctionName = ZCFixedString<15>;

    /** Told when a linked parameter's value was changed by its group. */
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnLinkedParamValueModified(unsigned long paramIndex) { (void)paramIndex; }
    };

    struct sLinkGroupInfo {
        bool enabled = true;
        bool alwaysActive = false;
        std::vector<unsigned long> params;
        unsigned long controllingParam = kNoParam;
        double enableValue = 1.0;
        ZCLinkFuncInterface* linkFunction = nullptr; // not owned
        int32_t groupNumber = 0;
    };
    struct sLastValues {
        double realWorld[2] = {0, 0};
        double state[2] = {0, 0};
    };

    ZCLinkGroups(std::vector<sCONTROL_PARAM>& params, const int& activeSetup);
    virtual ~ZCLinkGroups();
    ZCLinkGroups(const ZCLinkGroups&) = delete;
    ZCLinkGroups& operator=(const ZCLinkGroups&) = delete;

    // Creation and set-up.
    /** The functions, the groups, then the last values; 0. */
    int FinishCreate();
    void InitFunctionsMap();
    /** Stores the function under the name (owned; one stored there before is replaced). */
    void AddFunctionInMap(const FunctionName& name, ZCLinkFuncInterface* function);
    ZCLinkFuncInterface* GetFunction(const char* name) const;
    virtual void InitLinkGroupsInfoMap();
    virtual void InitLinkGroupsPropertiesMapSelf() {}
    /** Groups of parameters no GUI control is registered to become always active, absolute. */
    void AdjustLinkGroupsToCurrentGuiControls();
    void AtUpdateAlg() { InitLastValuesMap(); }
    void SetListener(Listener* listener) { fListener = listener; }
    Listener* GetListener() const { return fListener; }
    void SetNotifyOnLinkedParams(bool notify) { fNotify = notify; }
    bool GetNotifyOnLinkedParams() const { return fNotify; }

    // Groups.
    void SetGroupInfo(int32_t group, unsigned long controllingParam, double enableValue, ZCLinkFuncInterface& function,
                      bool enabled, bool alwaysActive);
    void SetGroupState(int32_t group, bool enabled);
    void SetGroupAlwaysActive(int32_t group, bool alwaysActive);
    bool IsEmpty() const { return fGroups.empty(); }
    const std::map<int32_t, sLinkGroupInfo>& GetGroups() const { return fGroups; }

    // Queries.
    /** False for kNoParam; else whether the parameter's real-world value is exactly `value`. */
    virtual bool ShouldLinkParams(unsigned long param, double value) const;
    virtual bool IsLinkGroupEnabled(unsigned long paramIndex, int group) const;
    virtual bool IsParamInLinkedMode(unsigned long paramIndex) const;
    const std::vector<int32_t>& GetParamLinkGroups(unsigned long param) const;
    /** Setup -1: the active one; above 1: nothing written. A parameter never recorded gets zeros. */
    void GetLastValues(unsigned long param, double& realWorld, double& state, int setup);
    void SanityCheck() const {}

    // Linking.
    /** Moves the members of the source's groups, through chains of groups; `first` for the
        top-level call, which ends the pass. */
    virtual void LinkParams(unsigned long source, bool first);
    virtual void LinkAbsolute(unsigned long source, unsigned long target);
    virtual void LinkRelative(unsigned long source, unsigned long target) { LinkReverseOrRelative(source, target, false); }
    virtual void LinkReverse(unsigned long source, unsigned long target) { LinkReverseOrRelative(source, target, true); }
    virtual void LinkReverseOrRelative(unsigned long source, unsigned long target, bool reverse);
    /** Keeps the distances of the pass: the parameter moves by the pass's smallest move. */
    virtual void CorrectParamModifications(unsigned long param);
    virtual void InitFunctionsMapSelf() {}
    void EqualizeAllAbsoluteControls(unsigned long param);
    /** Records the parameter's values of the setup (-1: the active one). */
    virtual void UpdateLastValues(unsigned long paramIndex, int setup);
    void InitLastValuesMap();
    void CopyLastValuesToOtherSetup(int from, int to);
    void ResetParamUpdatedMap();
    void InitAtFirstCall(unsigned long param);
    void ResetMinDelta(unsigned long param);
    void ResetLinkedParam(unsigned long param);
    /** Used by the absolute function: the pass ends without correction. */
    void SetCorrectModifications(bool correct) { fCorrectModifications = correct; }
    double GetMinDelta() const { return fMinDelta; }
    const std::vector<unsigned long>& GetLinkedParams() const { return fLinkedParams; }
    /** The parameter's record in the table (for the link functions). */
    sCONTROL_PARAM& Param(unsigned long param);
    int Setup() const { return *fActiveSetup; }
    /** State from real-world value when the parameter has an inverse scale. */
    static void RecomputeState(sCONTROL_PARAM& record, int setup);
    /** Real-world value from the state, unless the old value already stands for it. */
    static void RecomputeRealWorld(sCONTROL_PARAM& record, int setup);

private:
    bool takesPart(const sLinkGroupInfo& group, bool resetting) const;
    bool resetting(unsigned long param) const;

    std::map<unsigned long, sLastValues> fLastValues;
    bool fInfoMapReady = false;
    bool fCorrectModifications = true;
    std::vector<sCONTROL_PARAM>* fParams;
    const int* fActiveSetup;
    std::map<int32_t, sLinkGroupInfo> fGroups;
    std::map<unsigned long, bool> fParamUpdated;
    std::map<std::string, std::unique_ptr<ZCLinkFuncInterface>> fFunctions;
    double fMinDelta = 0;
    std::vector<unsigned long> fLinkedParams;
    Listener* fListener = nullptr;
    bool fNotify = false;
};

} // namespace qrQuarviV12_6_0_140
