#include "Model/Instr/InstrLibrary.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "Model/Audio/Metronome.h"
#include "Model/File/FileManager.h"
#include "Model/File/InstrFileIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Synthelle.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Model/Project/MidiTrack.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Sonnery.h"

namespace tonaro {

InstrLibrary& InstrLibrary::sharedInstance() {
    static InstrLibrary instance;
    return instance;
}

std::shared_ptr<PWTexture> InstrLibrary::getIconOfInstr(const Instrument* /*instr*/) const {
    return nullptr;
}

namespace {

constexpr uint32_t kDefaultKitId = 65;
constexpr uint32_t kFallbackInstrId = 1;

} // namespace

std::shared_ptr<Instrument> InstrLibrary::getCopyOfInstr(const Instrument& instr, MidiTrack* /*track*/) const {
    auto copy = std::make_shared<Instrument>(instr.type());
    copy->setInstrId(instr.instrId());
    copy->setCategory(instr.category());
    copy->setName(instr.name());
    copy->setDefaultAttack(instr.defaultAttack());
    copy->setDefaultRelease(instr.defaultRelease());
    copy->setIsSamplerInstr(instr.isSamplerInstr());
    if (const auto* synth = dynamic_cast<const Synthelle*>(instr.synth().get())) {
        auto synthCopy = std::make_shared<Synthelle>();
        synthCopy->setPresetName(synth->presetName());
        copy->setSynth(std::move(synthCopy));
    }
    return copy;
}

Metronome& InstrLibrary::metronome() {
    static Metronome* metronome = new Metronome(); // lives for the process
    return *metronome;
}

void InstrLibrary::addInstr(std::shared_ptr<Instrument> instr) {
    if (!instr) return;
    std::lock_guard lock(lock_);
    std::erase_if(instruments_, [&](const auto& i) { return i->instrId() == instr->instrId(); });
    instruments_.push_back(std::move(instr));
}

std::shared_ptr<Instrument> InstrLibrary::getInstrWithId(uint32_t instrId) const {
    std::lock_guard lock(lock_);
    for (const auto& instr : instruments_)
        if (instr->instrId() == instrId) return instr;
    return nullptr;
}

std::shared_ptr<Instrument> InstrLibrary::getDefaultKit() const {
    return getInstrWithId(kDefaultKitId);
}

std::shared_ptr<Instrument> InstrLibrary::getInstrForMidiProgram(uint32_t program) const {
    {
        std::lock_guard lock(lock_);
        size_t longest = 0;
        for (const auto& instr : instruments_) longest = std::max(longest, instr->midiEquivalents().size());
        for (size_t position = 0; position < longest; ++position)
            for (const auto& instr : instruments_) {
                const auto& programs = instr->midiEquivalents();
                if (position < programs.size() && programs[position] >= 0 && uint32_t(programs[position]) == program)
                    return instr;
            }
    }
    return getInstrWithId(kFallbackInstrId);
}

std::shared_ptr<Instrument> InstrLibrary::getInstrWithFilename(const std::string& fileName, bool user) const {
    std::lock_guard lock(lock_);
    for (const auto& instr : instruments_)
        if (instr->sourceFileName() == fileName && instr->isEditable() == user) return instr;
    return nullptr;
}

std::shared_ptr<Instrument> InstrLibrary::addInstrumentFromFile(const std::string& path) {
    auto instr = InstrFileIO().loadInstrFromFile(path);
    if (!instr) return nullptr;
    const std::filesystem::path file(path);
    instr->setSourceFileName(file.filename().string());
    instr->setIsEditable(file.parent_path() == FileManager::sharedInstance().deruRidarevUserDir());
    addInstr(instr);
    return instr;
}

void InstrLibrary::loadInstruments(const std::set<std::shared_ptr<Instrument>>& instruments) {
    for (const auto& instr : instruments) {
        if (!instr) continue;
        try {
            instr->load();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "instrument load failed: %s: %s\n", instr->name().value_or("?").c_str(),
                         e.what());
        }
    }
}

std::shared_ptr<Instrument> InstrLibrary::createSynthelleInstr() const {
    auto instr = std::make_shared<Instrument>(Instrument::kSynth);
    instr->setInstrId(Instrument::kSynthInstrId);
    instr->setSynth(std::make_shared<Synthelle>());
    return instr;
}

std::shared_ptr<Instrument>
InstrLibrary::createInstrFromInterAppNode(const std::shared_ptr<SNInterAppNode>& node) const {
    if (!node) return nullptr;
    auto instr = std::make_shared<Instrument>(Instrument::kInterApp);
    instr->setInstrId(node->nodeId());
    instr->setInterAppNode(node);
    return instr;
}

std::shared_ptr<Instrument> InstrLibrary::createInstrFromAudioUnitNode(const std::shared_ptr<SNAudioUnitExtNode>& node,
                                                                     MidiTrack* track) const {
    constexpr uint8_t kFirstMidiKey = 24; // the instrument files' first key
    constexpr uint8_t kKeySpan = 84;
    if (!node) return nullptr;
    auto instr = std::make_shared<Instrument>(Instrument::kAudioUnit);
    instr->setInstrId(node->blueprintId());
    instr->setName(!node->shortName().empty() ? node->shortName()
                   : !node->name().empty()    ? node->name()
                                              : std::string("Audio Unit"));
    instr->setIconName(node->image() ? node->getTextureFileName() : std::string("instr_icon_none"));
    instr->setHighestKey(kFirstMidiKey + kKeySpan);
    instr->setLowestKey(kFirstMidiKey);
    if (!track) return instr;
    if (node->isInitialized()) {
        instr->setAuNode(node);
        return instr;
    }
    Sonnery* root = Sonnery::instanceIfCreated();
    SNAudioUnitExt* host = root ? root->audioUnitExt() : nullptr;
    auto connected = host ? host->connectNode(node) : nullptr;
    if (!connected) return instr;
    instr->setAuNode(connected);
    track->setMidiOutputEventBlockFor(connected, true, -1);
    connected->createAudioUnitAsync();
    return instr;
}

} // namespace tonaro
