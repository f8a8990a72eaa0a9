#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Sonnery/SNRenderScratch.h"
#include "platform/AudioTypes.h"
#include "platform/InterAppAudio.h"
#include "platform/Sync.h"

namespace tonaro {

/** One unit another app publishes through inter-app audio: its component, names, icon and
    id, the audio unit instance while connected, its stream format, MIDI to it, and the
    buffer through which an effect unit receives the audio it processes. The MIDI calls
    are virtual so that tests can count them. */
class SNInterAppNode {
public:
    /** Values of `type`. */
    enum Type : int { kGenerator = 0, kInstrument = 1, kEffect = 2, kMusicEffect = 3 };

    SNInterAppNode() = default;
    /** A node known by its id alone (a project refers to it). */
    explicit SNInterAppNode(uint32_t nodeId) : nodeId_(nodeId) {}
    virtual ~SNInterAppNode();
    SNInterAppNode(const SNInterAppNode&) = delete;
    SNInterAppNode& operator=(const SNInterAppNode&) = delete;

    /** The node type of a component type; -1 for types that are not listed. */
    static int typeOfComponentType(uint32_t componentType);
    /** djb2 hash of the name followed by the component type in decimal; 0 without a name. */
    static uint32_t idForName(const std::string& name, uint32_t componentType);

    // Identity (set while the catalogue is built)

    uint32_t nodeId() const { return nodeId_; }
    void setNodeId(uint32_t id) { nodeId_ = id; }
    /** nodeId from the name and the component type. */
    void autoSetId() { nodeId_ = idForName(name_, compDesc_.componentType); }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& shortName() const { return shortName_; }
    void setShortName(std::string name) { shortName_ = std::move(name); }
    const std::shared_ptr<const platform::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const platform::Image> image) { image_ = std::move(image); }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    const platform::InterAppComponentRef& comp() const { return comp_; }
    void setComp(platform::InterAppComponentRef comp) { comp_ = std::move(comp); }
    const platform::AudioComponentDescription& compDesc() const { return compDesc_; }
    void setCompDesc(const platform::AudioComponentDescription& d) { compDesc_ = d; }
    /** Instruments and music effects take MIDI. */
    bool acceptsMidi() const;
    /** Effects and music effects have an input. */
    bool hasInput() const;
    /** "IAA<id>": the name views register the icon under as a texture. */
    std::string getTextureFileName() const;
    std::string description() const;

    // State

    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
    void setEnabled(bool v) { enabled_.store(v, std::memory_order_relaxed); }
    bool restarting() const { return restarting_.load(std::memory_order_relaxed); }
    float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    /** A new rate re-initialises the unit. */
    void setSampleRate(float rate);
    /** The instance while connected, else nullptr. Tests and the connection listener
        compare it; rendering goes through renderUnit. */
    platform::InterAppAudioUnit* audioUnit() const { return audioUnit_.load(std::memory_order_acquire); }

    // The unit's life cycle (any thread but audio; serialised by the node's unit lock)

    /** Creates the instance of the component; answers whether there is one. */
    bool createAudioUnit();
    /** Sets the stream format (and the input's for effects). Called with the unit lock held. */
    void initAudioFormat();
    void initialize();
    void startAndReinitialize(bool reinitialize);
    void stop();
    /** Stops and disposes the unit; a render of it in progress finishes first. */
    void uninitialize();
    void setRenderingOffline(bool offline);
    /** Opens the app through its peer URL; false without a unit or a URL. */
    bool openApp();

    /** Audio thread. Renders the unit; kAudioUnitErr_Uninitialized without one. The unit
        is not disposed while this runs. */
    platform::OSStatus renderUnit(uint32_t* flags, const platform::AudioTimeStamp* timeStamp, uint32_t bus,
                                  uint32_t frames, platform::AudioBufferList* data);

    // MIDI (channels 1..16; any other value is channel 1). Nothing without a unit that takes MIDI.

    /** Velocity 0..1. */
    virtual void setKey(uint8_t key, bool down, float velocity, uint8_t channel);
    /** 14-bit bend, 8192 = centre. */
    virtual void setPitchbend(uint16_t value, uint8_t channel);
    virtual void setAftertouch(uint8_t value, uint8_t channel);
    virtual void setPolyAftertouch(uint8_t value, uint8_t key, uint8_t channel);
    virtual void setProgramChange(uint8_t program, uint8_t channel);
    virtual void setCC(uint8_t controller, uint8_t value, uint8_t channel);
    /** All notes off, then a note-off for every key. */
    virtual void releaseAllKeys();

    // Effect input

    /** Audio thread. Stores a block of the bus's audio for the unit to pull. */
    void receiveBuffer(float** buffers, uint32_t frames);
    /** Audio thread. Hands the stored block to the unit once; zeros where there is none. */
    void copyBufferToABL(platform::AudioBufferList* list, uint32_t frames);

private:
    static constexpr uint32_t kChannels = 2;

    void sendMidi(uint8_t status, uint8_t data1, uint8_t data2);

    uint32_t nodeId_ = 0;
    std::string name_;
    std::string shortName_;
    std::shared_ptr<const platform::Image> image_;
    int type_ = kGenerator;
    platform::InterAppComponentRef comp_;
    platform::AudioComponentDescription compDesc_;

    std::atomic<bool> enabled_{true};
    std::atomic<float> sampleRate_{44100.0f};
    bool justCreated_ = true; // guarded by audioUnitLock_
    std::atomic<bool> restarting_{false};
    std::atomic<bool> uninitializing_{false};

    platform::Semaphore audioUnitLock_{1}; // guards unit_ and the set-up calls
    std::unique_ptr<platform::InterAppAudioUnit> unit_;
    std::atomic<platform::InterAppAudioUnit*> audioUnit_{nullptr}; // unit_ as the audio thread sees it
    std::atomic<int> rendersInFlight_{0};

    platform::Semaphore bufferLock_{1}; // guards buffer_ and bufferLength_
    SNRenderScratch buffer_{kChannels};
    std::atomic<uint32_t> bufferLength_{0};
};

} // namespace tonaro
