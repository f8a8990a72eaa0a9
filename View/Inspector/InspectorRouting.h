#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "View/Inspector/InspectorSectionTemplate.h"
#include "View/Inspector/LifeGuard.h"

namespace tonaro {

class MidiTrack;
class PopupBtnMatrixView;
class PopupListView;
class PWList;
class PWTexture;
class SNInterAppNode;
class SoundLane;

/** The "Routing" section: where the selected track's signal comes from and goes to. A MIDI
    track shows its MIDI input (port, channel, MIDI thru), its MIDI output and its audio output;
    an audio track its audio input (kind and channel) and its audio output. A tap on a row opens
    a popup to choose; the track's setters post "trackIOChanged", on which the section redraws.
    The audio choices and the connection spinner are in InspectorRoutingAudioChoices.cpp.
    Threads: the main thread's (ViewTemplate), but an inter-app source's name is looked up on a
    global queue, which hands its label's text to the main thread. */
class InspectorRouting final : public InspectorSectionTemplate {
public:
    // Port and channel codes of MIDI tracks
    static constexpr uint32_t kNoPort = 255;
    static constexpr uint32_t kRoutingMidiPort = 254;
    static constexpr uint32_t kAllPorts = 126;
    static constexpr uint32_t kVirtualPort = 127;
    static constexpr uint8_t kChannelOff = 0;
    static constexpr uint8_t kAllChannels = 126;
    /** The MIDI connection type of the inter-app routing client. */
    static constexpr int kRoutingMidiConnection = 2;
    // Audio input types
    static constexpr int32_t kHardwareInput = 0;
    static constexpr int32_t kRoutingInput = 1;
    static constexpr int32_t kInterAppInput = 2;
    /** Hardware channels the input popups offer. */
    static constexpr uint16_t kInputChannelButtons = 24;
    /** Output pairs the output popup offers, before "ALL". */
    static constexpr uint16_t kOutputPairButtons = 12;
    /** Matrix button states. */
    static constexpr int32_t kBtnOff = 0, kBtnOn = 1, kBtnDisabled = 2;

    explicit InspectorRouting(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    InspectorRouting(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~InspectorRouting() override;

    // Texts (exposed for their rules)

    /** A MIDI port label; `lookedUp` is the MIDI layer's name of the port. */
    static std::string midiPortText(uint32_t port, bool input, bool hasConnection,
                                    const std::optional<std::string>& storedName, const std::string& lookedUp);
    /** A MIDI channel label for a direction whose port is set. */
    static std::string midiChannelText(uint8_t channel);
    /** "1/2", "3/4..." for several buses, "Off" for none. */
    static std::string audioOutText(const std::vector<uint8_t>& outputBusNumbers);
    /** An inter-app node's name without a trailing " (Generator)". */
    static std::string interAppSourceName(std::string name);

    // Button states of the audio popups (exposed for their rules)

    /** What the input-kind popup needs to know of the track and the system. */
    struct InputKindFacts {
        int32_t inputType;
        bool stereo;
        uint32_t inputChannels;
        bool routingConnected;
        bool interAppAvailable;
    };
    /** Button 0 Mono, 1 Stereo, 2 Audiobus, 3 Inter-App. */
    static int32_t inputKindButtonState(uint16_t button, const InputKindFacts& facts);
    /** A hardware input button: a mono channel, or a pair that needs both of its channels. */
    static int32_t inputChannelButtonState(uint16_t button, bool stereo, uint32_t inputId, uint32_t inputChannels);
    /** An output pair button, or "ALL" after the twelve pairs. */
    static int32_t outputButtonState(uint16_t button, uint16_t busCount, const std::vector<uint8_t>& outputBusNumbers);

    // Layout and display

    /** Refreshes first; the content height follows the track's kind. */
    float getCurrentHeight() const override;
    void setFrame(const platform::CGRect& frame) override;
    /** The header icon always; rows and texts only while open and visible. */
    void update() override;
    void touchEnded(const PWTouch& touch) override;

    // MIDI choices (main thread, from the touch queue)

    void midiInPortTouched() { showMidiPortPopupForInput(true); }
    void midiOutPortTouched() { showMidiPortPopupForInput(false); }
    void midiInChannelTouched() { showMidiChannelPopupForInput(true); }
    void midiOutChannelTouched() { showMidiChannelPopupForInput(false); }
    void showMidiPortPopupForInput(bool input);
    void showMidiChannelPopupForInput(bool input);
    void midiThruBtnTouched();

    // Audio choices (main thread, from the touch queue)

    void audioInSourceLabelTouched();
    void audioInChannelLabelTouched();
    void audioOutChannelLabelTouched();
    void audioInIconTouched();
    void interAppConnecting(const std::shared_ptr<SNInterAppNode>& node);
    void interAppConnectingEnded(const std::shared_ptr<SNInterAppNode>& node);
    void showAudioInSpinner();
    void hideAudioInSpinner();

    // Nodes

    PWNodeGroup* groupMidiIn() const { return groupMidiIn_; }
    PWNodeGroup* groupMidiOut() const { return groupMidiOut_; }
    PWNodeGroup* groupAudioIn() const { return groupAudioIn_; }
    PWNodeGroup* groupAudioOut() const { return groupAudioOut_; }
    PWLabel* midiInPortLabel() const { return midiInPortLabel_; }
    PWLabel* midiInChannelLabel() const { return midiInChannelLabel_; }
    PWLabel* midiOutPortLabel() const { return midiOutPortLabel_; }
    PWLabel* midiOutChannelLabel() const { return midiOutChannelLabel_; }
    PWNode* midiThruBtn() const { return midiThruBtn_; }
    PWNode* audioInIcon() const { return audioInIcon_; }
    PWNode* audioInSpinner() const { return audioInSpinner_; }
    PWLabel* audioInSourceLabel() const { return audioInSourceLabel_; }
    PWLabel* audioInChannelLabel() const { return audioInChannelLabel_; }
    PWLabel* audioOutChannelLabel() const { return audioOutChannelLabel_; }
    PWNode* audioOutBg() const { return audioOutBg_; }

private:
    struct Row {
        PWNodeGroup* group;
        PWNode* bg;
        PWNode* icon;
        PWLabel* label;
        PWLabel* channel;
    };
    /** The track when it is exactly a MIDI track / an audio track. */
    std::shared_ptr<MidiTrack> midiTrack() const;
    std::shared_ptr<SoundLane> audioTrack() const;
    /** An audio track that is not recording (the input choices' condition). */
    std::shared_ptr<SoundLane> audioTrackNotRecording() const;
    bool trackFrozen() const;
    static bool routingMidiConnected();

    Row buildRow(const char* frame, const char* icon);
    PWLabel* addRowLabel(PWNodeGroup& row, uint8_t alignment, int32_t textAlignment);
    void layoutRow(const Row& row, double offset, uint32_t channelEntry);
    void updateMidiRows(const MidiTrack& track);
    void updateAudioInRow(const SoundLane& track);
    void updateAudioInIcon(const SoundLane& track);

    /** The row element's frame in the section's coordinates, enlarged by 1.3 unless `exact`. */
    platform::CGRect frameInSection(PWNode& node, PWNodeGroup& row, bool exact = false) const;
    /** The anchor of the matrix popups beside a row: its background's absolute origin moved
        by (its width, a quarter of its height). */
    static platform::CGPoint matrixAnchor(PWNode& bg);
    /** The list popups' frame beside a row. */
    static platform::CGRect listFrameBeside(PWNode& bg, PWNodeGroup& row, PopupListView& popup);
    static std::shared_ptr<PopupBtnMatrixView> makeMatrixPopup(const std::string& title, uint16_t count,
                                                               uint16_t columns, uint32_t sizeEntry,
                                                               bool closesAfterSelection, bool lastSpans);
    static std::shared_ptr<PopupListView> makeListPopup(const std::string& title, bool iconColumn);

    void addMidiPortRows(PWList& list, bool input, uint32_t current) const;
    void showHardwareInputPopup(const std::shared_ptr<SoundLane>& track);
    void showSourceListPopup(const std::shared_ptr<SoundLane>& track);
    void addRoutingSourceRows(PWList& list, uint32_t current) const;
    void addInterAppSourceRows(PWList& list, uint32_t current) const;
    /** Inter-app generators and then the instruments not named like one of them. */
    static std::vector<std::shared_ptr<SNInterAppNode>> interAppSourceCandidates();

    Row midiIn_{}, midiOut_{}, audioIn_{}, audioOut_{};
    PWNodeGroup* groupMidiIn_ = nullptr;
    PWNodeGroup* groupMidiOut_ = nullptr;
    PWNodeGroup* groupAudioIn_ = nullptr;
    PWNodeGroup* groupAudioOut_ = nullptr;
    PWLabel* midiInPortLabel_ = nullptr;
    PWLabel* midiInChannelLabel_ = nullptr;
    PWLabel* midiOutPortLabel_ = nullptr;
    PWLabel* midiOutChannelLabel_ = nullptr;
    PWNode* midiThruBtn_ = nullptr;
    PWNode* audioInIcon_ = nullptr;
    PWNode* audioInSpinner_ = nullptr;
    PWLabel* audioInSourceLabel_ = nullptr;
    PWLabel* audioInChannelLabel_ = nullptr;
    PWNode* audioOutBg_ = nullptr;
    PWLabel* audioOutChannelLabel_ = nullptr;
    std::shared_ptr<PWTexture> noneIcon_; // loaded with the section: list rows are filled under the popups' lock
    std::vector<platform::ObserverToken> observers_;
    LifeGuard life_; // last: queued tasks stop before the parts go
};

} // namespace tonaro
