#pragma once
// The program bank of an instance: its programs in bank order, each with a preload flag. The
// bank owns its programs; slots only point at them.

#include <cstdint>
#include <vector>

#include "brimvale/base/Observer.h"
#include "sonvar/documents/DocumentInterfaces.h"

namespace Sonvar {

/** One bank entry; the bank holds one reference to the program, never null in the list. */
struct ProgramData {
    IProgramDoc* program = nullptr;
    bool preload = false;
    bool operator==(const ProgramData& other) const { return program == other.program && preload == other.preload; }
};

class BankDoc final : public ObjectDocBase<IBankDoc>, public Brimvale::Observer {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A27, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

    /** Sent when an entry's preload flag changed. */
    struct ProgramPreloadChangedEvent final : DocEvent {
        static constexpr int32_t kKind = 2;
        explicit ProgramPreloadChangedEvent(int32_t index) : DocEvent(kKind, 0x800), index(index) {}
        int32_t index;
    };

    BankDoc() = default;

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        return answerDocInterface(this, static_cast<IBankDoc*>(this), iid, {classId, IBankDoc::iid}, obj);
    }
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    /** Inserts the stored programs at their indexes; a gap fails, a name that is no number ends
        the list. Records nothing. */
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    int32_t countChildren() override { return getProgramCount(); }
    IObjectDoc* getChild(int32_t index) override { return getProgram(index); }
    Brimvale::Observer* getObserver() override { return this; }
    void dispose() override;

    int32_t getProgramCount() override { return int32_t(programs_.size()); }
    IProgramDoc* getProgram(int32_t index) override;
    int32_t insertProgram(int32_t index, IProgramDoc* program) override;
    bool replaceProgram(int32_t index, IProgramDoc* program) override;
    bool removeProgram(int32_t index) override;
    bool swapProgram(int32_t a, int32_t b) override;
    bool getPreloadProgram(int32_t index) override;
    bool setPreloadProgram(int32_t index, bool preload) override;

    int32_t _insertProgram(int32_t index, IProgramDoc* program);
    bool _removeProgram(int32_t index);
    bool _replaceProgram(int32_t index, IProgramDoc* program);
    bool _swapProgram(int32_t a, int32_t b);
    bool _setPreloadProgram(int32_t index, bool preload);

    /** Wraps every program event, except ancestor changes, for the bank's observers. */
    int32_t notify(void* subject, const Brimvale::SubjectEvent* event) override;
    using ObjectDocBase<IBankDoc>::notify;

private:
    bool inList(int32_t index) const { return index >= 0 && index < int32_t(programs_.size()); }
    std::vector<ProgramData> programs_;
};

/** The first program of `bank` whose UID equals `uid`, or null; no reference added. */
IProgramDoc* findProgramByUID(IBankDoc* bank, const Brimvale::FUID& uid);
/** The first index holding `program`, or -1. */
int32_t indexOfProgram(IBankDoc* bank, IProgramDoc* program);

} // namespace Sonvar
