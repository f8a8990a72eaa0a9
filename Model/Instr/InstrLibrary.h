#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"

namespace tonaro {

class Instrument;
class InstrFileIO;
class InstrTreeItem;
class Metronome;
class MidiTrack;
class PWTexture;
class SNAudioUnitExtNode;
class SNBus;
class SNInterAppNode;

/** The app's library of instruments: every instrument read from an instrument file (the
    factory files and the user's sampler instruments), the instruments made on demand
    (synth, inter-app, hosted units, new sampler instruments), the per-track copies, the
    loading of sample memory, the metronome, and the instrument tree of the browser.
    The instrument list and the tree are guarded by the library lock (re-entrant);
    notifications are posted after it is released. */
class InstrLibrary {
public:
    static constexpr uint32_t kSamplerNodeId = 100000;
    static constexpr int32_t kRetroRigsCategory = 14;

    static InstrLibrary& sharedInstance();
    InstrLibrary();
    virtual ~InstrLibrary();
    InstrLibrary(const InstrLibrary&) = delete;
    InstrLibrary& operator=(const InstrLibrary&) = delete;

    // Reading and adding

    /** Reads every factory and user instrument file, then rebuilds the tree. */
    void createAllInstruments();
    /** Reads one file and adds its instrument with an id no other instrument holds;
        nullptr when it cannot be read. */
    std::shared_ptr<Instrument> addInstrumentFromFile(const std::string& path);
    /** Adds an instrument, replacing one with the same id. */
    void addInstr(std::shared_ptr<Instrument> instr);
    /** false for nullptr or an instrument not in the library. */
    bool removeInstr(const std::shared_ptr<Instrument>& instr);
    /** Drum kits get the mute groups of their kit family; other kinds are left alone. */
    void setMuteGroupsForInstr(Instrument& instr) const;
    /** A copy of the list. */
    std::vector<std::shared_ptr<Instrument>> instruments() const;

    // Lookups

    /** 99001 answers a new synth instrument on every call; else the library instrument. */
    std::shared_ptr<Instrument> getInstrWithId(uint32_t instrId) const;
    /** The instrument of id 65. */
    std::shared_ptr<Instrument> getDefaultKit() const;
    /** Best General MIDI match, round by round over the equivalents; else the instrument of id 1. */
    std::shared_ptr<Instrument> getInstrForMidiProgram(uint32_t program) const;
    /** The localized synth name answers a new synth instrument; else the first of that name. */
    std::shared_ptr<Instrument> getInstrWithName(const std::optional<std::string>& name) const;
    /** The first instrument of that file name among the user (editable) or the factory ones. */
    std::shared_ptr<Instrument> getInstrWithFilename(const std::optional<std::string>& fileName, bool user) const;
    /** The object a track is to hold for `instr`: the shared sample instrument (a copy of
        its fields when it is not in the library), a new synth
        with the same preset, a hosted unit of its own; the instrument of id 1 for what
        cannot be copied. */
    std::shared_ptr<Instrument> getCopyOfInstr(const Instrument& instr, MidiTrack* track) const;
    /** The instrument's file or preset file; none for the other kinds. */
    std::optional<std::string> getPathOfInstr(const Instrument* instr) const;
    /** The texture of the instrument's icon; none without a texture manager. */
    std::shared_ptr<PWTexture> getIconOfInstr(const Instrument* instr) const;
    /** The icon texture name ("instr_icon_none" for nullptr). */
    std::string getIconNameOfInstr(const Instrument* instr) const;
    /** Categories 1 to 13; none for other ids. */
    std::optional<std::string> getCategoryNameForId(uint32_t categoryId) const;
    /** The preset file of that name among the user, then the factory synth presets. */
    std::optional<std::string> findSynthellePresetFileNamed(const std::string& name) const;
    bool isInstrumentNew(uint32_t) const { return false; }
    bool isSynthellePresetNew(const std::string&) const { return false; }

    // Creation

    /** An editable sampler instrument with a new id. */
    std::shared_ptr<Instrument> createNewUserInstr() const;
    /** A new synth instrument with a synth of its own. */
    std::shared_ptr<Instrument> createSynthelleInstr() const;
    /** An inter-app instrument playing the node, with the node's id; nullptr for none. */
    std::shared_ptr<Instrument>
    createInstrFromInterAppNode(const std::shared_ptr<SNInterAppNode>& node) const;
    /** A hosted-unit instrument for a node or blueprint: its id and name, keys from the
        first MIDI key over seven octaves. With a track, a node without a unit is connected
        for it (MIDI output installed, unit instantiated) and becomes the instrument's node;
        without one no node is set. nullptr for none. */
    std::shared_ptr<Instrument> createInstrFromAudioUnitNode(const std::shared_ptr<SNAudioUnitExtNode>& node,
                                                             MidiTrack* track) const;

    // Sample memory

    /** Unloads the instruments not in the set whose voices stop, then loads those in it;
        keeps count of the bytes in sampleMemoryByteCount. */
    void loadInstruments(const std::set<std::shared_ptr<Instrument>>& instruments);
    /** loadInstruments() on the default-priority global queue, unless a set asked for later
        has been loaded by then (the queue may run them in any order). Any thread. */
    void loadInstrumentsInBackground(std::set<std::shared_ptr<Instrument>> instruments);
    /** Returns once every load queued by loadInstrumentsInBackground() has run, those queued
        meanwhile too. Any thread but the queued loads'. */
    void waitForBackgroundLoads();
    int64_t sampleMemoryByteCount() const;

    /** Renames a user sampler instrument's file; nullptr when there is none of that file
        name, the cleaned name is empty or the file cannot be moved. */
    std::shared_ptr<Instrument> renameInstrumentAtPath(const std::string& path, const std::string& newName);

    // Metronome

    /** The one metronome; its click instrument comes from createMetronomeWithBus(). */
    Metronome& metronome();
    /** Gives the metronome the factory click instrument, loads it and adds the bus. */
    void createMetronomeWithBus(std::shared_ptr<SNBus> bus);

    // Instrument tree

    /** Rebuilds the whole tree (nothing while the library is empty); posts "instrTreeChanged". */
    void rebuildInstrTree();
    /** Refills the sampler's "My Presets"; posts "instrTreeFolderChanged" when asked. */
    void updateDeruRidarevUserTreeAndNotify(bool notify);
    /** Refills the synth's "My Presets"; posts "instrTreeFolderChanged" when asked. */
    void updateSynthelleUserTreeAndNotify(bool notify);
    /** Fills the "Factory Presets" of the connected unit of that unique id once; posts
        "instrTreeFolderChanged". */
    void fillTreeWithConnectedAuxFactoryPresets(uint32_t uniqueId);
    /** Refills the unit's "My Presets" from its user folder. */
    void updateAuxUserPresets(const SNAudioUnitExtNode& node, bool notify);
    /** The unit's item in "Audio Units"; nullptr when there is none. */
    std::shared_ptr<InstrTreeItem> getAuxFolderForNodeId(uint32_t blueprintId) const;
    /** The unit's user preset folder: "User" in its instrument folder. */
    std::string getUserDirForNodeName(const std::string& name) const;
    /** The preset item of the node's current preset, else the unit item; nullptr answers
        "No Instrument". */
    std::shared_ptr<InstrTreeItem> getInstrTreeItemForAuxNode(const SNAudioUnitExtNode* node) const;
    std::shared_ptr<InstrTreeItem> getTreeRootFolder() const;
    /** The item that stands for the instrument below `folder` (none: the root); nullptr
        answers "No Instrument". */
    std::shared_ptr<InstrTreeItem> getInstrTreeItemForInstr(const Instrument* instr,
                                                            const std::shared_ptr<InstrTreeItem>& folder = {}) const;
    const std::vector<std::string>& iconSortOrderInstr() const { return iconSortOrderInstr_; }

private:
    using Lock = std::lock_guard<std::recursive_mutex>;

    /** The plain fields of an instrument that is not in the library. */
    static std::shared_ptr<Instrument> copyOfFields(const Instrument& instr);
    bool removeSamplesOutsideFile(Instrument& instr, const std::string& path) const;
    std::shared_ptr<InstrTreeItem> makeInstrItem(const Instrument& instr,
                                                 const std::shared_ptr<InstrTreeItem>& parent) const;
    void buildAudioUnitBranch(const std::shared_ptr<InstrTreeItem>& root) const;
    void buildInterAppBranch(const std::shared_ptr<InstrTreeItem>& root) const;
    void fillWithUnitPresets(const std::shared_ptr<InstrTreeItem>& folder, const std::string& dir,
                             uint32_t blueprintId, const std::string& icon) const;
    void buildSynthelleBranch(const std::shared_ptr<InstrTreeItem>& root, const std::string& noneIcon) const;
    void fillWithSynthPresets(const std::shared_ptr<InstrTreeItem>& folder, const std::string& dir,
                              const std::string& icon, bool skipInitPreset) const;
    void sortByIconOrder(InstrTreeItem& folder) const;
    std::shared_ptr<InstrTreeItem> samplerFolder(bool user) const;

    std::unique_ptr<InstrFileIO> instrFileIO_;
    const std::array<const char*, 13> categories_;
    std::vector<std::shared_ptr<Instrument>> instruments_; // guarded by lock_
    mutable std::recursive_mutex lock_;
    std::shared_ptr<InstrTreeItem> instrTree_; // guarded by lock_
    std::unique_ptr<Metronome> metronome_;
    int64_t sampleMemoryByteCount_ = 0; // guarded by lock_
    std::mutex backgroundLoadsLock_;
    std::condition_variable backgroundLoadsDone_;
    int backgroundLoads_ = 0;       // guarded by backgroundLoadsLock_
    uint64_t askedLoads_ = 0;       // guarded by backgroundLoadsLock_: the newest set's number
    uint64_t loadedSetNumber_ = 0;  // guarded by lock_: the number of the set loaded last
    const std::set<uint32_t> altMuteGroupKitIds_;
    const std::set<int> muteGroupKits_{42, 44, 46};
    const std::set<int> muteGroupAltKits_{41, 42, 46};
    const std::vector<std::string> iconSortOrderInstr_;
    platform::ObserverToken rebuildObserver_;
    platform::ObserverToken connectedObserver_;
};

} // namespace tonaro
