#pragma once
// A zone of a layer: key and velocity ranges, its module (a zone controller and one zone
// processor per realisation), the modulation matrix it owns, the MIDI module that feeds it, the
// bus it plays into, four sends and an optional wavetable set. Every change reaches all of its
// processors at once.

#include <cstdint>
#include <memory>
#include <utility>

#include "sonvar/documents/KmxModuleDocImp.h"
#include "sonvar/documents/ObjectReferenceResolver.h"

namespace Sonvar {

class BusProcessor;
class ZoneProcessor;

/** Control side only; ranges, source, destinations and the wavetable set change undoably. The
    zone processors publish what they are given to the audio thread themselves. */
class ZoneDoc final : public KmxModuleDocBase<IZoneDoc>, public IAudioSource {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A21, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    static constexpr int32_t kUndoContext = 1;
    /** Resolver slots: the audio destination, then the four sends. */
    static constexpr int32_t kAudioDestSlot = 0;
    static constexpr int32_t kFirstSendSlot = 1;
    /** Row parameter ids whose changes carry the modulation bit in their mask. */
    static constexpr int32_t kRowSourceId = 0x10001;
    static constexpr int32_t kRowSecondSourceId = 0x20001;
    static constexpr int32_t kRowDestinationId = 0xA0001;
    /** A row parameter id on the zone processor: id | row << 22 | this bit. */
    static constexpr int32_t kRowParameterBit = 0x10000000;
    static constexpr int32_t kRowShift = 22;

    ZoneDoc();
    ~ZoneDoc() override;

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    uint32_t retain() override { return retainDoc(); }
    uint32_t release() override { return releaseDoc(self()); }

    // Document
    /** Null for a target that is no zone, or when the context refuses the destination's
        resolution (a zone made here is released first). Links wait for resolution. */
    IObjectDoc* clone(IObjectDoc* target) override;
    /** Ignores the MIDI source, the destination and the sends. */
    bool isEqual(IObjectDoc* other) override;
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    /** Resolves the links and row sources waiting for a context, then the module's steps. */
    bool contextChanged() override;
    void setRemoved(bool removed) override;
    void dispose() override;
    /** Sizes the matrix to the new controller's row count. */
    bool createModule(const Brimvale::FUID& processorClassId, const Brimvale::FUID& controllerClassId) override;

    // Processors
    /** False when the load is stopped or the processor cannot be made; a processor that fails
        after joining the list leaves it again. */
    bool createProcessor(int32_t index) override;
    bool releaseProcessor(int32_t index, bool wholeTree) override;
    ZoneProcessor* zoneProcessorAt(int32_t index);

    // Zone
    int32_t getKeyLo() override { return keyLo_; }
    int32_t getKeyHi() override { return keyHi_; }
    int32_t getVelLo() override { return velLo_; }
    int32_t getVelHi() override { return velHi_; }
    bool setKeyRange(int32_t lo, int32_t hi) override { return setRange(true, lo, hi); }
    bool setVelRange(int32_t lo, int32_t hi) override { return setRange(false, lo, hi); }
    ModulationMatrixDoc* getModulationMatrix() override { return matrix_; }
    IMidiModuleDoc* getMidiSource() override { return midiSource_; }
    IBusDoc* getAudioDest() override { return audioDest_; }
    bool setMidiSource(IMidiModuleDoc* source) override;
    bool setAudioDest(IBusDoc* bus) override;
    int32_t getSendDestCount() override { return kSendDestCount; }
    IBusDoc* getSendDest(int32_t index) override;
    bool setSendDest(int32_t index, IBusDoc* bus) override;
    bool setWavetableSet(IWavetableSetDoc* set) override;
    IWavetableSetDoc* getWavetableSet() override { return wavetableSet_; }
    /** Re-applies the destination and every send of the realisation (all when negative). */
    void relinkDestination(IBusDoc* bus, int32_t engineIndex) override;

    // Direct members (no undo recording)
    bool _setKeyRange(int32_t lo, int32_t hi) { return applyRange(true, lo, hi); }
    bool _setVelRange(int32_t lo, int32_t hi) { return applyRange(false, lo, hi); }
    bool _setMidiSource(IMidiModuleDoc* source);
    bool _setAudioDest(IBusDoc* bus);
    bool _setSendDest(int32_t index, IBusDoc* bus);
    bool _setWavetableSet(IWavetableSetDoc* set);

    // What the modulation matrix tells the zone
    void onMatrixRowInserted(int32_t row);
    void onMatrixRowRemoved(int32_t row);
    void onMatrixRowReplaced(int32_t row);
    /** Queued for every zone processor through the engine. */
    void onMatrixRowParamValue(int32_t row, int32_t id, double value);
    void onMatrixRowParamData(int32_t row, int32_t id, Brimvale::IBStream* data);
    void onMatrixRowParamChanged(int32_t row, int32_t id);
    void onMatrixRowModModuleChanged(int32_t row, int32_t number, IKmxModuleDoc* module, int32_t output);
    /** Pairs the zone's processors with the module's by the routing rule; each zone processor
        connects the row's source to its partner (none for a module without processors). */
    void linkModulationSource(int32_t row, int32_t number, IKmxModuleDoc* module, int32_t output,
                              int32_t engineIndex);

    /** Null until a reference needed one. */
    ObjectReferenceResolver* references() { return references_.get(); }

private:
    /** The key range, or the velocity range. */
    std::pair<int32_t, int32_t> range(bool key) const;
    bool setRange(bool key, int32_t lo, int32_t hi);
    bool applyRange(bool key, int32_t lo, int32_t hi);
    ObjectReferenceResolver& ensureReferences();
    /** Links the zone's processors to the bus's by the routing rule: the audio destination for
        `send` -1, else that send. */
    void routeTo(IBusDoc* bus, int32_t engineIndex, int32_t send);
    void relinkAll(int32_t engineIndex);
    void sizeMatrix();
    /** The row controller's state handed to the processor's row; false when it cannot be. */
    bool sendMatrixRow(ZoneProcessor& processor, int32_t row);
    void linkMatrixRowSources(int32_t engineIndex, int32_t row);
    /** The rows to the processor of the index (up to the first that cannot go), then their sources. */
    void sendRows(int32_t engineIndex);
    bool buildProcessor(int32_t index, ZoneProcessor& processor);
    /** With a context: the restored rows bind their waiting sources, while any are left. */
    void resolveRowSources();
    bool noteLoadStep(bool created);
    int32_t applyResolvedBus(int32_t slot, IObjectDoc* resolved, int32_t mode);
    int32_t applyResolvedSource(IObjectDoc* resolved, int32_t mode);
    void notifyRow(int32_t kind, uint64_t mask, int32_t row, int32_t detail = 0);

    int32_t keyLo_ = 0;
    int32_t keyHi_ = 127;
    int32_t velLo_ = 0;
    int32_t velHi_ = 127;
    /** Made with the first send to a bus; one reference per entry. */
    std::unique_ptr<IBusDoc*[]> sendDests_;
    /** One reference; its parent is the zone. */
    ModulationMatrixDoc* matrix_;
    std::unique_ptr<ObjectReferenceResolver> references_;
    /** Row sources restored unbound and not bound since. */
    int32_t pendingRowBindings_ = 0;
    IMidiModuleDoc* midiSource_ = nullptr;
    IBusDoc* audioDest_ = nullptr;
    IWavetableSetDoc* wavetableSet_ = nullptr;
};

} // namespace Sonvar
