/*
 * Turns an EFFX chunk into a live effect on a bus, and an effect back into a chunk. Reading takes
 * the header, creates the effect for its code, reads that code's block, sets mix and preset marks,
 * and only then places the effect. A count of accounted bytes is built beside the reads and
 * returned with the chunk's size. Writing collects the hosted unit's state and the preset name
 * first, because the chunk's length goes out ahead of its content. ProjectEffectParameters
 * supplies block lengths and the plain effects' fields in both directions.
 */
#include "Model/File/ProjectEffectChunk.h"

#include <string>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectCatalogue.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/EffectTarget.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectEffectParameters.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Model/Project/AudioUnitToLoad.h"
#include "Model/Project/Song.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNEffectIAA.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Sonnery.h"
#include "platform/Dispatch.h"

namespace tonaro {

namespace {

constexpr uint16_t kFirstVersionWithMode = 9;
constexpr uint16_t kFirstVersionWithPreset = 25;
// The fields up to `wet` take 2 + 2 + 2 + 1 + 1 + 4 + 4 = 16 bytes, and the automation mode adds
// one. A change to the reads in readHeader must be matched here.
constexpr uint32_t kHeaderBeforeMode = 16;
constexpr uint32_t kHeaderWithMode = 17;
constexpr uint8_t kMasterBusNumber = 1;

struct Header {
    uint16_t offset = 0;
    uint16_t code = 0;
    int16_t bus = 0;
    uint8_t slot = 0;
    bool enabled = false;
    float dry = 0.0f, wet = 0.0f;
    uint8_t mode = 0;
    std::optional<std::string> presetName;
    bool factory = false, modified = false;
};

// Sets `known` to the header length that the file's version implies, for the caller to compare
// with the stored `offset`. Fields that an older file lacks keep the defaults of Header.
Header readHeader(ProjectLoad& load, uint32_t& known) {
    Header h;
    h.offset = load.need<uint16_t>("EFFX sub chunk offset %u too short", 0u);
    h.code = load.need<uint16_t>("Cannot read effect type %u", 0u);
    h.bus = load.need<int16_t>("Cannot read effect bus.");
    h.slot = load.need<uint8_t>("Cannot read effect bus order.");
    h.enabled = load.need<bool>("Cannot read effect enabled");
    h.dry = load.need<float>("Cannot read effect dry");
    h.wet = load.need<float>("Cannot read effect wet");
    known = kHeaderBeforeMode;
    if (load.version >= kFirstVersionWithMode) {
        h.mode = load.need<uint8_t>("Cannot read effect automation mode");
        known = kHeaderWithMode;
    }
    if (load.version >= kFirstVersionWithPreset) {
        h.presetName = load.file.readString();
        h.factory = load.need<uint8_t>("Cannot read effect factory preset flag") == 1;
        h.modified = load.need<uint8_t>("Cannot read effect preset modified flag") == 1;
        // Of the base of 21, 17 bytes are the fields above and 2 the flags, which leaves 2 for the
        // string besides its units. A name of 4 units gives 29.
        known = ProjectEffectChunk::kHeaderBase + 2 * uint32_t(ProjectLoad::unitsOf(h.presetName));
    }
    return h;
}

/** The slot's target id by the bus code. */
int32_t targetOf(int16_t bus, uint8_t slot) {
    // Zero and positive codes tell slots apart. A negative code gives one target for the whole
    // send bus, as `slot` plays no part in the last line.
    if (bus == 0) return EffectTarget::outputBusSlot(kMasterBusNumber, slot);
    if (bus > 0) return EffectTarget::trackSlot(uint16_t(bus), slot);
    return int32_t(bus) * EffectTarget::kStep - EffectTarget::kSendBase;
}

/** The hosted unit's block: its id and state, restored now from a kept unit or later by the loader. */
uint32_t readHostedUnit(ProjectLoad& load, const std::shared_ptr<SNEffectAU>& effect, const Header& h,
                        uint32_t room) {
    const uint32_t unitId = load.need<uint32_t>("Cannot read AU effect ID");
    const uint32_t size = load.need<uint32_t>("Cannot read AU state size of AU ID %u", unsigned(unitId));
    // This test has to come before the buffer is made: the length is taken from the file and could
    // ask for up to 4 GB.
    if (size > room) load.fail("Cannot read state of AU ID %u", unsigned(unitId));
    std::vector<uint8_t> state(size);
    if (size != 0 && !load.file.readBytes(state.data(), size)) load.fail("Cannot read state of AU ID %u", unsigned(unitId));
    // The block has been read by now even without an effect, so the file position still moves past
    // it. Only the state's size is returned, because the caller has already counted the 8 bytes of
    // id and length.
    if (!effect) return size;
    auto record = std::make_shared<AudioUnitToLoad>(effect, unitId, state.data(), state.size(), h.presetName.value_or(""));
    record->setIsFactoryPreset(h.factory);
    AudioUnitLoader& loader = AudioUnitLoader::sharedInstance();
    const auto cached = loader.getCachedAUEffect(*record);
    // A kept unit is used at once only if it has a non-zero blueprint id and an audio unit.
    // Otherwise the record goes to the loader.
    if (cached && cached->blueprintId() != 0 && cached->auAudioUnit()) {
        effect->setNode(cached);
        if (size != 0) cached->loadStateOnConnection(state.data(), state.size());
    } else {
        loader.addAudioUnitEffectToInit(record, unitId);
    }
    return size;
}

void readInterAppNode(ProjectLoad& load, const std::shared_ptr<SNEffectIAA>& effect) {
    const uint32_t nodeId = load.need<uint32_t>("Cannot read IAA effect ID");
    // The id is read while the file stands at it, and only the lookup goes to the queue. The
    // closure shares ownership of the effect, which can therefore be on its bus for a while before
    // its node arrives.
    platform::DispatchQueue::global().async([effect, nodeId] {
        if (SNInterAppAudio* iaa = Sonnery::sharedInstance().interAppAudio()) effect->setNode(iaa->getNodeWithId(nodeId));
    });
}

void place(ProjectLoad& load, const std::shared_ptr<SNEffectTemplate>& effect, const Header& h) {
    AudioController& audio = AudioController::sharedInstance();
    std::shared_ptr<SNBus> bus;
    if (h.bus > 0) {
        // The first effect of a track creates the parked bus, and later effects of the same track
        // join it in their own slots.
        auto& parked = load.parkedEffects[uint16_t(h.bus)];
        if (!parked) parked = std::make_shared<SNBus>();
        bus = parked;
    } else if (h.bus == 0) {
        bus = audio.getOutputBusNumber(kMasterBusNumber);
    } else {
        // Code −1 becomes index 0 and −3 becomes index 2. With one send bus present, index 2 makes
        // the loop add two more.
        const auto k = uint8_t(-int32_t(h.bus) - 1);
        while (audio.getSendBusCount() <= k) audio.addSendBus();
        bus = audio.getSendBus(k);
        if (bus) bus->setMute(!h.enabled);
    }
    if (!bus) return;
    bus->setEffect(effect, h.slot, true);
    bus->setTempo(load.io.song().tempo());
}

} // namespace

ChunkExtent ProjectEffectChunk::read(ProjectLoad& load) {
    ChunkExtent extent;
    extent.size = load.needChunkSize(kMinimumSize, "EFFX chunk size %u too short");
    uint32_t known = 0;
    const Header h = readHeader(load, known);
    // A header longer than the known one is skipped to its stored end: offset 40 against 29 known
    // skips 11, and the block starts at 40. With a smaller offset the bytes already read still
    // count, hence the maximum below.
    if (h.offset > known) load.file.skip(h.offset - known);
    const uint32_t start = std::max<uint32_t>(h.offset, known);
    if (h.code > EffectCatalogue::kLastProjectCode) {
        extent.accounted = start;
        return extent;
    }
    // The null effect makes readHostedUnit take the block from the file without using it.
    const bool dropHostedUnit = h.code == EffectCatalogue::kAudioUnitCode && Sonnery::sharedInstance().isiOSAppOnMac();
    std::shared_ptr<SNEffectTemplate> effect = dropHostedUnit ? nullptr : EffectCatalogue::makeForProjectCode(h.code);
    uint32_t bytes = ProjectEffectParameters::byteCount(h.code, load.version);
    if (h.code == EffectCatalogue::kAudioUnitCode) {
        // Room for the state is what the header and the fixed 8 bytes leave: size 100 and start 21
        // give 71. Comparing first keeps the unsigned subtraction from wrapping in a chunk that is
        // too short.
        const uint32_t room = extent.size > start + bytes ? extent.size - start - bytes : 0;
        bytes += readHostedUnit(load, std::dynamic_pointer_cast<SNEffectAU>(effect), h, room);
    } else if (h.code == EffectCatalogue::kInterAppCode) {
        if (auto iaa = std::dynamic_pointer_cast<SNEffectIAA>(effect)) readInterAppNode(load, iaa);
    } else if (effect) {
        ProjectEffectParameters::read(load, *effect, h.code);
    }
    extent.accounted = start + bytes;
    // Any other stored mode leaves the automator as it is for this target.
    if (h.mode == 1 || h.mode == 2) load.io.song().automator().setMode(h.mode, targetOf(h.bus, h.slot));
    if (!effect) return extent;
    effect->setEnabled(h.enabled);
    effect->setChannels(2);
    effect->setDry(h.dry);
    effect->setWet(h.wet);
    effect->setPresetName(h.presetName.value_or(""));
    effect->setIsFactoryPreset(h.factory);
    effect->setIsPresetModified(h.modified);
    place(load, effect, h);
    EffectMediator::updateAutomationTargetIdOfEffect(effect.get());
    return extent;
}

void ProjectEffectChunk::writeEffect(const SNEffectTemplate& effect, ChunkFile& file, int16_t bus, uint8_t order,
                                     const Automator& automator) {
    const EffectCatalogue::Entry* entry = EffectCatalogue::entryOf(effect);
    if (!entry) return;
    const uint16_t code = entry->projectCode;
    const bool nodeBacked = code == EffectCatalogue::kAudioUnitCode || code == EffectCatalogue::kInterAppCode;
    if (!nodeBacked && !ProjectEffectParameters::canWrite(code)) return;
    std::vector<uint8_t> state;
    uint32_t unitId = 0;
    if (code == EffectCatalogue::kAudioUnitCode) {
        // A hosted effect without a node is still written, with id 0 and an empty state.
        if (const auto node = static_cast<const SNEffectAU&>(effect).node()) {
            state = node->saveState(true);
            unitId = node->blueprintId();
        }
    }
    // UINT16_MAX passes the version test of every field, which matches write(), where no field is
    // left out for its version.
    const uint32_t bytes = ProjectEffectParameters::byteCount(code, UINT16_MAX) + uint32_t(state.size());
    const std::optional<std::string> name = effect.presetName();
    const auto offset = uint16_t(kHeaderBase + 2 * ChunkFile::stringUnits(name));
    const int32_t target = EffectMediator::getTargetId(&effect);
    int32_t mode = target != EffectTarget::kNone ? automator.getModeForTarget(target) : Automator::kModeOff;
    // Write mode is stored as read mode, so the file does not carry it.
    if (mode == Automator::kModeWrite) mode = Automator::kModeRead;
    // The length must equal the bytes written below, and their order must be the one that
    // readHeader and the block readers expect.
    file.writeChunkHeader("EFFX", uint32_t(offset) + bytes);
    file.write(offset);
    file.write(code);
    file.write(bus);
    file.write(order);
    file.write(effect.enabled());
    file.write(effect.dry());
    file.write(effect.wet());
    file.write(uint8_t(mode));
    file.writeString(name);
    file.write(effect.isFactoryPreset());
    file.write(false);
    if (code == EffectCatalogue::kAudioUnitCode) {
        file.write(unitId);
        file.write(uint32_t(state.size()));
        if (!state.empty()) file.writeBytes(state.data(), state.size());
    } else if (code == EffectCatalogue::kInterAppCode) {
        const auto& node = static_cast<const SNEffectIAA&>(effect).node();
        file.write(node ? node->nodeId() : 0u);
    } else {
        ProjectEffectParameters::write(file, effect, code);
    }
}

} // namespace tonaro
