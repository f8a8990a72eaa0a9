#pragma once
// A MIDI module of a module container: the module part, its MIDI source (another module whose
// output it takes, a document link only), and its role as a modulation source whose sinks are
// told when its identity or its processors change.

#include <cstdint>
#include <set>

#include "sonvar/documents/IModulationSource.h"
#include "sonvar/documents/KmxModuleDocImp.h"

namespace Sonvar {

class IMidiControllerEx;

/** Control side only; no locks. */
class MidiModuleDoc final : public KmxModuleDocBase<IMidiModuleDoc>, public IModulationSource {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A20, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    /** Added to the flags of every parameter announcement. */
    static constexpr uint32_t kParameterFlags = 0x4;
    static constexpr int32_t kSourceUndoContext = 1;

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    uint32_t retain() override { return retainDoc(); }
    uint32_t release() override { return releaseDoc(self()); }

    // Document
    /** Tells every sink after the change. */
    void setUID(const Brimvale::FUID& id) override;
    /** Without the MIDI source; null for a target of another class. */
    IObjectDoc* clone(IObjectDoc* target) override;
    /** Ignores the MIDI source. */
    bool isEqual(IObjectDoc* other) override;
    /** "midiSource" only for a source inside the subtree being stored. */
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    void dispose() override;

    // Processors
    void notifyParameterChanged(int32_t id, uint32_t flags) override;
    /** Without a controller or class id the built-in MIDI module processor. */
    bool createProcessor(int32_t index) override;
    bool releaseProcessor(int32_t index, bool wholeTree) override;

    // MIDI module
    IMidiModuleDoc* getMidiSource() override { return midiSource_; }
    bool setMidiSource(IMidiModuleDoc* source) override;
    /** Direct: retains the new source, announces with the previous one, then releases it. */
    void _setMidiSource(IMidiModuleDoc* source);

    // Modulation source
    int32_t addModulationSink(IModulationSink* sink) override;
    int32_t removeModulationSink(IModulationSink* sink) override;
    const Brimvale::FUID& getSourceUID() override { return uid; }
    int32_t getModulationOutputCount() override;
    int32_t getModulationOutputName(int32_t index, char16_t* buffer, int32_t capacity) override;
    int32_t getModulationOutputInfo(int32_t index) override;
    void notifyModulationSinks(int32_t value) override;
    int32_t sinkCount() const { return int32_t(sinks_.size()); }

private:
    /** The controller's output interface, retained; null without. */
    IMidiControllerEx* outputs();
    int32_t applyResolvedSource(IObjectDoc* requester, IObjectDoc* resolved, int32_t mode);

    /** One reference; null for none. */
    IMidiModuleDoc* midiSource_ = nullptr;
    /** Not retained; in pointer order. */
    std::set<IModulationSink*> sinks_;
};

} // namespace Sonvar
