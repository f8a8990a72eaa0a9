#pragma once
// The link groups of an algorithm's parameters, in the smallest form the algorithm's creation
// and update need.
#include <vector>

namespace qrQuarviV12_6_0_140 {

class sCONTROL_PARAM;

/** Over the algorithm's parameter table and its active setup (both not owned). */
class ZCLinkGroups {
public:
    /** Told when a linked parameter's value was changed by its group. */
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnLinkedParamValueModified(unsigned long paramIndex) { (void)paramIndex; }
    };

    ZCLinkGroups(std::vector<sCONTROL_PARAM>& params, const int& activeSetup)
        : fParams(&params), fActiveSetup(&activeSetup) {}
    virtual ~ZCLinkGroups() = default;
    ZCLinkGroups(const ZCLinkGroups&) = delete;
    ZCLinkGroups& operator=(const ZCLinkGroups&) = delete;

    void FinishCreate() { fFinished = true; }
    void SetListener(Listener* listener) { fListener = listener; }
    Listener* GetListener() const { return fListener; }
    void AtUpdateAlg() { ++fUpdates; }
    void AdjustLinkGroupsToCurrentGuiControls() { ++fAdjustments; }
    /** Whether the parameter moves with its group; this form links nothing. */
    virtual bool IsParamInLinkedMode(unsigned long paramIndex) const { (void)paramIndex; return false; }
    virtual bool IsLinkGroupEnabled(unsigned long paramIndex, int group) const {
        (void)paramIndex;
        (void)group;
        return false;
    }
    /** Moves the parameter's group with it; this form links nothing. */
    virtual void LinkParams(unsigned long paramIndex, bool link) {
        (void)paramIndex;
        (void)link;
    }
    virtual void UpdateLastValues(unsigned long paramIndex, int setup) {
        (void)paramIndex;
        (void)setup;
    }
    virtual void EqualizeAllAbsoluteControls(unsigned long paramIndex) { (void)paramIndex; }
    /** Whether the algorithm hears of parameters its groups moved. */
    void SetNotifyOnLinkedParams(bool notify) { fNotify = notify; }
    bool GetNotifyOnLinkedParams() const { return fNotify; }

    bool IsFinished() const { return fFinished; }
    int Updates() const { return fUpdates; }
    int Adjustments() const { return fAdjustments; }

private:
    std::vector<sCONTROL_PARAM>* fParams;
    const int* fActiveSetup;
    Listener* fListener = nullptr;
    bool fFinished = false;
    bool fNotify = false;
    int fUpdates = 0;
    int fAdjustments = 0;
};

} // namespace qrQuarviV12_6_0_140
